// The standard description of every SQL type code, its size rules and
// checks, the sign switch and the reset to another code's defaults.
//
// The expectations are this driver's set-up. Against the public ODBC
// appendix on column size, decimal digits, octet length and display size
// they agree except where a row says "pinned": those are deliberate
// differences the rest of the driver relies on.
#include "TypedDataTestSupport.h"

#include "support/BadPrecisionException.h"
#include "support/BadScaleException.h"
#include "support/InvalidOperationException.h"
#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // One row of expectations: code and askUnsigned are the request, every other field is what the
    // new description must answer. Values that are the same for all rows, such as scale 0 and
    // version 1, are not fields here; the loop below checks them as constants.
    struct SetupCase
    {
        // Serves as input and as the expected GetSqlType. The older date and time codes therefore
        // keep their own number: 9 and 91 share type 62, but each row expects its own code back.
        short code;
        // Only the integer codes follow this request. The CHAR row asks for signed and still
        // expects isUnsigned to be true, so the request and the answer need separate fields.
        bool askUnsigned;
        int tdw;
        const char* typeName;
        // Differs from typeName only in the integer rows, where a letter for the sign is put in
        // front: TINYINT becomes STINYINT or UTINYINT.
        const char* localName;
        const char* createParams;
        const char* prefix;
        const char* suffix;
        bool isUnsigned;
        // The argument 100 shows through only for character and binary types. An INTEGER row
        // expects 10 whatever is passed.
        unsigned int columnSize;  // GetColumnSize(100)
        // Binary types need two hex digits a byte, so 100 bytes give 200. Exact numerics add a
        // sign and a decimal point to the precision: 38 gives 40.
        unsigned int displaySize; // GetDisplaySize(100)
        long long octetLength;
        // Holds two meanings, as the getter does: the leading precision for intervals (2 by
        // default) and a length for the other types.
        unsigned long long length;
        // Counted in the unit that radix names: REAL has 24 binary digits with radix 2, DECIMAL 38
        // decimal digits with radix 10. For times, timestamps and intervals it is the number of
        // fractional second digits, so TIMESTAMP expects 6 and TIME 0.
        short precision;
        int radix;
        // The expected result of FlagsOf. The loop also derives the expected encoding, buffer
        // ownership and HasPrecision from these bits, so a wrong flag in a row makes several
        // checks fail at once.
        unsigned int flags;
        // All date, time and timestamp rows expect 9 here and are told apart by intervalCode
        // alone; in the other rows it repeats the code.
        short verboseType;
        // Runs from 1 to 3 for date, time and timestamp. For intervals it is the code less 100, so
        // 110 gives 10. The other rows have 0.
        short intervalCode;
    };

    // clang-format off
    const SetupCase SETUP_CASES[] = {
        {0, false, 79, "", "", "", "", "", true, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {1, false, 39, "CHAR", "CHAR", "length", "'", "'", true, 100, 100, 0, 1, 1, 0, CH, 1, 0},
        {12, false, 40, "VARCHAR", "VARCHAR", "length", "'", "'", true, 100, 100, 0, 1, 1, 0, CH, 12, 0},
        {-1, false, 41, "LONGVARCHAR", "LONGVARCHAR", "length", "'", "'", true, 100, 100, 0, 1, 1, 0, CH | LO, -1, 0},
        {-8, false, 42, "WCHAR", "WCHAR", "max length", "'", "'", true, 100, 100, 0, 0, 0, 0, WI, -8, 0},
        {-9, false, 43, "WVARCHAR", "WVARCHAR", "length", "'", "'", true, 100, 100, 0, 0, 0, 0, WI, -9, 0},
        {-10, false, 44, "WLONGVARCHAR", "WLONGVARCHAR", "length", "'", "'", true, 100, 100, 0, 0, 0, 0, WI | LO, -10, 0},
        {-7, false, 45, "BIT", "BIT", "", "", "", true, 1, 1, 1, 1, 1, 0, 0, -7, 0},
        {-2, false, 46, "BINARY", "BINARY", "length", "0x", "", true, 100, 200, 0, 1, 1, 0, BI, -2, 0},
        {-3, false, 47, "VARBINARY", "VARBINARY", "length", "0x", "", true, 100, 200, 0, 1, 1, 0, BI, -3, 0},
        {-4, false, 48, "LONGVARBINARY", "LONGVARBINARY", "length", "0x", "", true, 100, 200, 0, 1, 1, 0, BI | LO, -4, 0},
        {2, false, 49, "NUMERIC", "NUMERIC", "precision,scale", "", "", false, 38, 40, 40, 38, 38, 10, EX, 2, 0},
        {3, false, 50, "DECIMAL", "DECIMAL", "precision,scale", "", "", false, 38, 40, 40, 38, 38, 10, EX, 3, 0},
        {-6, false, 51, "TINYINT", "STINYINT", "", "", "", false, 3, 4, 1, 3, 3, 10, IN, -6, 0},
        {-6, true, 52, "TINYINT", "UTINYINT", "", "", "", true, 3, 3, 1, 3, 3, 10, IN, -6, 0},
        {5, false, 53, "SMALLINT", "SSMALLINT", "", "", "", false, 5, 6, 2, 5, 5, 10, IN, 5, 0},
        {5, true, 54, "SMALLINT", "USMALLINT", "", "", "", true, 5, 5, 2, 5, 5, 10, IN, 5, 0},
        {4, false, 55, "INTEGER", "SINTEGER", "", "", "", false, 10, 11, 4, 10, 10, 10, IN, 4, 0},
        {4, true, 56, "INTEGER", "UINTEGER", "", "", "", true, 10, 10, 4, 10, 10, 10, IN, 4, 0},
        // pinned: octet length 20 (the text width), where ODBC gives 8
        {-5, false, 57, "BIGINT", "SBIGINT", "", "", "", false, 19, 20, 20, 19, 19, 10, IN, -5, 0},
        {-5, true, 58, "BIGINT", "UBIGINT", "", "", "", true, 20, 20, 20, 19, 20, 10, IN, -5, 0},
        {7, false, 59, "REAL", "REAL", "", "", "", false, 7, 14, 4, 14, 24, 2, AP, 7, 0},
        {6, false, 60, "FLOAT", "FLOAT", "", "", "", false, 15, 24, 8, 24, 53, 2, AP, 6, 0},
        {8, false, 61, "DOUBLE", "DOUBLE", "", "", "", false, 15, 24, 8, 24, 53, 2, AP, 8, 0},
        {9, false, 62, "DATE", "DATE", "", "'", "'", true, 10, 10, 6, 10, 0, 0, DT, 9, 1},
        {91, false, 62, "TYPE_DATE", "TYPE_DATE", "", "'", "'", true, 10, 10, 6, 10, 0, 0, DT, 9, 1},
        {10, false, 63, "TIME", "TIME", "", "'", "'", true, 8, 8, 6, 8, 0, 0, DT | TI, 9, 2},
        {92, false, 63, "TYPE_TIME", "TYPE_TIME", "", "'", "'", true, 8, 8, 6, 8, 0, 0, DT | TI, 9, 2},
        {11, false, 64, "TIMESTAMP", "TIMESTAMP", "", "'", "'", true, 26, 26, 16, 26, 6, 0, DT | TI, 9, 3},
        {93, false, 64, "TYPE_TIMESTAMP", "TYPE_TIMESTAMP", "", "'", "'", true, 26, 26, 16, 26, 6, 0, DT | TI, 9, 3},
        // pinned for the intervals: octet length 34 (the text width)
        {101, false, 76, "INTERVAL_YEAR", "INTERVAL_YEAR", "precision", "", "", true, 2, 3, 34, 2, 0, 0, IV, 101, 1},
        {102, false, 74, "INTERVAL_MONTH", "INTERVAL_MONTH", "precision", "", "", true, 2, 3, 34, 2, 0, 0, IV, 102, 2},
        {103, false, 65, "INTERVAL_DAY", "INTERVAL_DAY", "precision", "", "", true, 2, 3, 34, 2, 0, 0, IV, 103, 3},
        {104, false, 69, "INTERVAL_HOUR", "INTERVAL_HOUR", "precision", "", "", true, 2, 3, 34, 2, 0, 0, IV, 104, 4},
        {105, false, 72, "INTERVAL_MINUTE", "INTERVAL_MINUTE", "precision", "", "", true, 2, 3, 34, 2, 0, 0, IV, 105, 5},
        {106, false, 75, "INTERVAL_SECOND", "INTERVAL_SECOND", "precision", "", "", true, 9, 10, 34, 2, 6, 0, IV, 106, 6},
        {107, false, 77, "INTERVAL_YEAR_TO_MONTH", "INTERVAL_YEAR_TO_MONTH", "precision", "", "", true, 5, 6, 34, 2, 0, 0, IV, 107, 7},
        {108, false, 66, "INTERVAL_DAY_TO_HOUR", "INTERVAL_DAY_TO_HOUR", "precision", "", "", true, 5, 6, 34, 2, 0, 0, IV, 108, 8},
        {109, false, 67, "INTERVAL_DAY_TO_MINUTE", "INTERVAL_DAY_TO_MINUTE", "precision", "", "", true, 8, 9, 34, 2, 0, 0, IV, 109, 9},
        {110, false, 68, "INTERVAL_DAY_TO_SECOND", "INTERVAL_DAY_TO_SECOND", "precision", "", "", true, 18, 19, 34, 2, 6, 0, IV, 110, 10},
        {111, false, 70, "INTERVAL_HOUR_TO_MINUTE", "INTERVAL_HOUR_TO_MINUTE", "precision", "", "", true, 5, 6, 34, 2, 0, 0, IV, 111, 11},
        {112, false, 71, "INTERVAL_HOUR_TO_SECOND", "INTERVAL_HOUR_TO_SECOND", "precision", "", "", true, 15, 16, 34, 2, 6, 0, IV, 112, 12},
        {113, false, 73, "INTERVAL_MINUTE_TO_SECOND", "INTERVAL_MINUTE_TO_SECOND", "precision", "", "", true, 12, 13, 34, 2, 6, 0, IV, 113, 13},
        {-11, false, 78, "GUID", "GUID", "", "", "", true, 36, 36, 16, 36, 16, 0, 0, -11, 0},
    };
    // clang-format on

    TEST(SqlTypeMetadataTest, StandardSetupOfEveryCode)
    {
        // 40 codes, the four integer codes in both signs.
        ASSERT_EQ(44u, sizeof(SETUP_CASES) / sizeof(SETUP_CASES[0]));
        // Declared ahead of the descriptions in this and the other tests. A description points
        // back at its factory, and locals are destroyed in reverse order, so the factory is still
        // there when they go.
        SqlTypeMetadataFactory factory;
        // Two different encodings are set before the first description is made, so that the
        // encoding check below can tell which of the two settings a type took.
        factory.SetSqlCharEncoding(ENC_UTF8);
        factory.SetSqlWCharEncoding(ENC_UTF16_LE);
        for (const SetupCase& c : SETUP_CASES)
        {
            // All rows fail at the same source lines, so the trace has to name the row. The sign
            // is included because each integer code appears twice.
            SCOPED_TRACE(testing::Message() << "code " << c.code << (c.askUnsigned ? " unsigned" : ""));
            // Attached ownership is requested for every row on purpose: types that hold no bytes
            // must turn it into owned, which the ownership check below relies on.
            AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(c.code, c.askUnsigned, TDW_BUFFER_ATTACHED);
            EXPECT_EQ(c.tdw, m->GetTDWType());
            EXPECT_EQ(c.code, m->GetSqlType());
            EXPECT_EQ(c.typeName, Utf8(m->GetTypeName()));
            EXPECT_EQ(c.localName, Utf8(m->GetLocalTypeName()));
            EXPECT_EQ(c.createParams, Utf8(m->GetCreateParams()));
            EXPECT_EQ(c.prefix, Utf8(m->GetLiteralPrefix()));
            EXPECT_EQ(c.suffix, Utf8(m->GetLiteralSuffix()));
            EXPECT_EQ(c.isUnsigned, m->IsUnsigned());
            EXPECT_EQ(c.columnSize, m->GetColumnSize(100));
            EXPECT_EQ(c.displaySize, m->GetDisplaySize(100));
            EXPECT_EQ(c.octetLength, m->GetOctetLength());
            EXPECT_EQ(c.length, m->GetLengthOrIntervalPrecision());
            EXPECT_EQ(c.precision, m->GetPrecision());
            // Scale starts at 0 even for NUMERIC and DECIMAL, and for fractional seconds too,
            // whose digits are kept in the precision.
            EXPECT_EQ(0, m->GetScale());
            EXPECT_EQ(c.radix, m->GetNumPrecRadix());
            EXPECT_EQ(c.flags, FlagsOf(*m));
            EXPECT_EQ(c.verboseType, m->GetVerboseType());
            EXPECT_EQ(c.intervalCode, m->GetIntervalCode());
            EXPECT_EQ(0, m->GetUserDataType());
            EXPECT_EQ(1, m->GetDataTypeVersion());
            EXPECT_FALSE(m->IsFixedPrecScale());

            const bool wide = (c.flags & WI) != 0;
            EXPECT_EQ(wide, m->IsWideType());
            // Types that are not wide take the SQL char encoding, including those with no text at
            // all, such as INTEGER.
            EXPECT_EQ(wide ? ENC_UTF16_LE : ENC_UTF8, m->GetEncoding());
            // Character, wide and binary types are the ones that can point at a caller's buffer,
            // so only they keep the attached ownership asked for above.
            const bool holdsBytes = (c.flags & (CH | WI | BI)) != 0;
            EXPECT_EQ(holdsBytes ? TDW_BUFFER_ATTACHED : TDW_BUFFER_OWNED, m->GetBufferOwnership());
            // Narrower than "precision is not 0". Integers store a precision of 10 and still
            // answer false, and DATE answers false because its row has the DT flag without TI.
            EXPECT_EQ((c.flags & (AP | EX | TI | IV)) != 0, m->HasPrecision());
            // Compares addresses: the description must refer to the very factory that made it, not
            // to an equal one.
            EXPECT_EQ(&factory, m->GetFactory());
            // Untouched defaults have to pass the check, including those of the row for code 0,
            // which has no type.
            EXPECT_NO_THROW(m->CheckValidity());
        }
    }

    // Creation throws instead of returning an empty pointer or a default type. Most of the codes
    // sit just outside a run of valid ones: 13 follows 12, 94 follows 93, -12 lies below -11 and
    // 114 follows 113. Code 0 is absent because creating it succeeds with the no-type description.
    TEST(SqlTypeMetadataTest, CodesWithoutTypeAreRefused)
    {
        SqlTypeMetadataFactory factory;
        for (short code : {13, 94, -12, 114, 99})
        {
            Raised r = Catch<SupportException>([&] { factory.CreateNewSqlTypeMetadata(code, false, TDW_BUFFER_OWNED); });
            EXPECT_EQ("SQLTypeNotSupported", r.key);
            // The parameters are the type name, which is UNKNOWN for a code without one, and then
            // the code as decimal text.
            EXPECT_EQ((std::vector<std::string>{"UNKNOWN", std::to_string(code)}), r.params);
            EXPECT_EQ(DIAG_GENERAL_ERROR, r.state);
        }
    }

    // The first three fields are set on a fresh description, and the last two are the sizes it
    // must then compute.
    struct SizeCase
    {
        short code;
        unsigned long long leading;
        short precision;
        unsigned int columnSize;
        unsigned int displaySize;
    };

    // Sizes are worked out from the current fields. DAY TO SECOND with leading 2 and precision 6
    // has 2 day digits, 9 characters for the blank and hh:mm:ss, a point and 6 digits, which makes
    // 18. With precision 0 the point goes too, leaving 11. Display adds 1 for the sign, but 2 for
    // the SECOND intervals without a fraction: 11 gives 13. TIMESTAMP is 19, or 19 + 1 + 3 = 23
    // with three digits.
    TEST(SqlTypeMetadataTest, SizesFollowPrecisionAndLeadingPrecision)
    {
        // clang-format off
        const SizeCase cases[] = {
            {SQL_INTERVAL_DAY_TO_SECOND, 2, 6, 18, 19},
            {SQL_INTERVAL_DAY_TO_SECOND, 2, 0, 11, 13},
            {SQL_INTERVAL_HOUR_TO_SECOND, 2, 6, 15, 16},
            {SQL_INTERVAL_HOUR_TO_SECOND, 3, 0, 9, 11},
            {SQL_INTERVAL_MINUTE_TO_SECOND, 4, 0, 7, 9},
            {SQL_INTERVAL_SECOND, 5, 0, 5, 7},
            {SQL_INTERVAL_SECOND, 5, 3, 9, 10},
            {SQL_INTERVAL_DAY_TO_MINUTE, 9, 0, 15, 16},
            {SQL_INTERVAL_YEAR, 9, 0, 9, 10},
            {SQL_TYPE_TIMESTAMP, 26, 0, 19, 19},
            {SQL_TYPE_TIMESTAMP, 26, 3, 23, 23},
            {SQL_TYPE_TIME, 8, 9, 18, 18},
            {SQL_DECIMAL, 38, 10, 10, 12},
        };
        // clang-format on
        SqlTypeMetadataFactory factory;
        for (const SizeCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.code << " " << c.leading << " " << c.precision);
            AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(c.code);
            // Matters only to the interval rows. The TIMESTAMP rows set 26 and still expect 19 or
            // 23, and DECIMAL sets 38 and expects 10, because their sizes follow the precision.
            m->SetLengthOrIntervalPrecision(c.leading);
            m->SetPrecision(c.precision);
            // Passing 0 shows that the argument plays no part for these types; a size taken from
            // it would come out as 0.
            EXPECT_EQ(c.columnSize, m->GetColumnSize(0));
            EXPECT_EQ(c.displaySize, m->GetDisplaySize(0));
        }
    }

    // The counterpart of the computed sizes above: an INTEGER returns whatever was stored. The
    // values 7 and 9 differ from its defaults of 10 and 11 and from the argument 100, so each
    // possible source can be told apart.
    TEST(SqlTypeMetadataTest, StoredSizesAnswerForTheOtherTypes)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        m->SetColumnSize(7);
        m->SetDisplaySize(9);
        EXPECT_EQ(7u, m->GetColumnSize(100));
        EXPECT_EQ(9u, m->GetDisplaySize(100));
    }

    // The setter itself checks, and its rule depends on the type. Fractional seconds accept 0 to
    // 9, exact numerics refuse only negative values, and the remaining types accept any. A refused
    // call must leave the description as it was.
    TEST(SqlTypeMetadataTest, PrecisionChecksByType)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> interval = factory.CreateNewSqlTypeMetadata(SQL_INTERVAL_DAY_TO_SECOND);
        // 9 is the highest value accepted, and 10 below is the first one refused.
        interval->SetPrecision(9);
        EXPECT_EQ(9, interval->GetPrecision());

        Raised r = Catch<BadPrecisionException>([&] { interval->SetPrecision(10); });
        EXPECT_EQ("MaxPrecisionExceeded", r.key);
        // The parameters are the refused value and then the limit. A negative value is reported
        // under another key with no parameters.
        EXPECT_EQ((std::vector<std::string>{"10", "9"}), r.params);
        EXPECT_EQ(9, interval->GetPrecision());
        r = Catch<BadPrecisionException>([&] { interval->SetPrecision(-1); });
        EXPECT_EQ("PrecLessThanZero", r.key);
        EXPECT_TRUE(r.params.empty());

        AutoPtr<SqlTypeMetadata> decimal = factory.CreateNewSqlTypeMetadata(SQL_DECIMAL);
        decimal->SetPrecision(10);
        // For exact numerics the setter also renews the octet length as precision plus 2: 10 gives
        // 12 and 38 gives 40.
        EXPECT_EQ(12, decimal->GetOctetLength());
        decimal->SetPrecision(38);
        EXPECT_EQ(40, decimal->GetOctetLength());
        r = Catch<BadPrecisionException>([&] { decimal->SetPrecision(-1); });
        EXPECT_EQ("PrecLessThanZero", r.key);
        // Precision and octet length depend on each other, so the check has to come before either
        // is written. After the refusal both still have the values for 38.
        EXPECT_EQ(40, decimal->GetOctetLength());
        EXPECT_EQ(38, decimal->GetPrecision());
        decimal->SetPrecision(200); // no upper bound for exact numerics
        EXPECT_EQ(202, decimal->GetOctetLength());

        for (short code : {SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP})
        {
            AutoPtr<SqlTypeMetadata> time = factory.CreateNewSqlTypeMetadata(code);
            EXPECT_EQ("PrecLessThanZero", Catch<BadPrecisionException>([&] { time->SetPrecision(-1); }).key);
            r = Catch<BadPrecisionException>([&] { time->SetPrecision(12); });
            EXPECT_EQ("MaxPrecisionExceeded", r.key);
            EXPECT_EQ((std::vector<std::string>{"12", "9"}), r.params);
            // Both refusals left the default in place, which is 0 for TIME and 6 for TIMESTAMP.
            EXPECT_EQ(code == SQL_TYPE_TIME ? 0 : 6, time->GetPrecision());
        }

        // DATE and the other types store anything.
        AutoPtr<SqlTypeMetadata> varchar = factory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        varchar->SetPrecision(-5);
        EXPECT_EQ(-5, varchar->GetPrecision());
    }

    // One setter serves two meanings. For an interval the value is a leading precision of at most
    // 9, for other types a length without that limit, so the same 10 is refused for INTERVAL DAY
    // and stored for VARCHAR. The value is unsigned, so there is no negative case as there is for
    // SetPrecision.
    TEST(SqlTypeMetadataTest, LeadingPrecisionCheckedForIntervalsOnly)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> interval = factory.CreateNewSqlTypeMetadata(SQL_INTERVAL_DAY);
        interval->SetLengthOrIntervalPrecision(9);
        Raised r = Catch<BadPrecisionException>([&] { interval->SetLengthOrIntervalPrecision(10); });
        EXPECT_EQ("MaxPrecisionExceeded", r.key);
        EXPECT_EQ((std::vector<std::string>{"10", "9"}), r.params);
        // The refused 10 did not replace the 9 stored before it.
        EXPECT_EQ(9u, interval->GetLengthOrIntervalPrecision());

        AutoPtr<SqlTypeMetadata> varchar = factory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        varchar->SetLengthOrIntervalPrecision(10);
        EXPECT_EQ(10u, varchar->GetLengthOrIntervalPrecision());
    }

    // Unlike precision, a scale is not checked when it is set. A negative one stays in the
    // description until CheckValidity is called, and then only exact numerics are refused.
    TEST(SqlTypeMetadataTest, ValidityOfExactNumericsOnly)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> decimal = factory.CreateNewSqlTypeMetadata(SQL_DECIMAL);
        // A valid precision leaves the scale as the only reason for the refusal.
        decimal->SetPrecision(5);
        decimal->SetScale(-1);
        Raised r = Catch<BadScaleException>([&] { decimal->CheckValidity(); });
        EXPECT_EQ("ScaleLessThanZero", r.key);

        AutoPtr<SqlTypeMetadata> varchar = factory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        varchar->SetScale(-1);
        // Both values are negative here, and SetPrecision does not throw either, because VARCHAR
        // has no precision rule.
        varchar->SetPrecision(-1);
        EXPECT_NO_THROW(varchar->CheckValidity());
    }

    // The standard description has no custom fields, so reading and writing one both raise an
    // error instead of returning an empty value or ignoring the call.
    TEST(SqlTypeMetadataTest, CustomFieldsAreRefused)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        Raised r = Catch<InvalidOperationException>([&] { m->GetField(1); });
        EXPECT_EQ("InvalidOperation", r.key);
        // An ASSERT, because the next line reads the first parameter and must not run on an empty
        // list. Only that parameter, the function name, is compared.
        ASSERT_EQ(3u, r.params.size());
        EXPECT_EQ("TypeMetadata::GetField", r.params[0]);
        r = Catch<InvalidOperationException>(
            [&] { m->SetField(1, AutoPtr<AttributeData>(AttributeData::MakeNewInt32AttributeData(5))); });
        ASSERT_EQ(3u, r.params.size());
        EXPECT_EQ("TypeMetadata::SetField", r.params[0]);
        // The refused SetField must not have left an entry behind.
        EXPECT_TRUE(m->GetCustomFields().empty());
    }

    // For integer types a change of sign moves the description to the sibling type and renews its
    // name and sizes. SMALLINT goes from display size 6 to 5, since the unsigned form needs no
    // place for a minus.
    TEST(SqlTypeMetadataTest, SignSwitch)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(SQL_SMALLINT, false, TDW_BUFFER_OWNED);
        m->SetIsUnsigned(true);
        EXPECT_EQ(TDW_SQL_USMALLINT, m->GetTDWType());
        EXPECT_EQ(5u, m->GetDisplaySize(0));
        EXPECT_EQ("USMALLINT", Utf8(m->GetLocalTypeName()));
        // 77 acts as a marker: if the second call ran the set-up again, the display size would be
        // back at 5.
        m->SetDisplaySize(77); // asking again for unsigned changes nothing
        m->SetIsUnsigned(true);
        EXPECT_EQ(77u, m->GetDisplaySize(0));

        AutoPtr<SqlTypeMetadata> big = factory.CreateNewSqlTypeMetadata(SQL_BIGINT, true, TDW_BUFFER_OWNED);
        // The switch in the other direction, on the type where more than the display size changes:
        // column size and precision go from 20 to 19, while the display size is 20 for both signs.
        big->SetIsUnsigned(false);
        EXPECT_EQ(TDW_SQL_SBIGINT, big->GetTDWType());
        EXPECT_EQ(19u, big->GetColumnSize(0));
        EXPECT_EQ(19, big->GetPrecision());
        EXPECT_EQ(20u, big->GetDisplaySize(0));

        // Other types only record the flag.
        AutoPtr<SqlTypeMetadata> real = factory.CreateNewSqlTypeMetadata(SQL_REAL);
        real->SetIsUnsigned(true);
        EXPECT_TRUE(real->IsUnsigned());
        EXPECT_EQ(TDW_SQL_REAL, real->GetTDWType());
    }

    // A source type with three values set on it, the code it is reset to, and what must be left of
    // those values afterwards.
    struct ResetCase
    {
        short from;
        unsigned long long length;
        short precision;
        short scale;
        short to;
        int tdw;
        unsigned long long expectedLength;
        short expectedPrecision;
        short expectedScale;
    };

    // A reset writes the new code's defaults but may leave some old values standing. DOUBLE to
    // REAL takes 14 and 24 from REAL and keeps scale 4. REAL to BIT keeps 14, 24 and 1, although a
    // fresh BIT has 1, 1 and 0. DECIMAL to NUMERIC returns to 38, 38 and 0. The groups in the
    // table name what survives.
    TEST(SqlTypeMetadataTest, ResetKeepsWhatTheCodeKeeps)
    {
        // clang-format off
        const ResetCase cases[] = {
            // scale only
            {SQL_VARCHAR, 200, 5, 3, SQL_VARCHAR, TDW_SQL_VARCHAR, 1, 1, 3},
            {SQL_VARCHAR, 200, 5, 3, SQL_GUID, TDW_SQL_GUID, 36, 16, 3},
            {SQL_INTERVAL_DAY, 5, 3, 2, SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY, 2, 0, 2},
            {SQL_DOUBLE, 24, 53, 4, SQL_REAL, TDW_SQL_REAL, 14, 24, 4},
            // length, precision and scale
            {SQL_WVARCHAR, 200, 5, 3, SQL_WVARCHAR, TDW_SQL_WVARCHAR, 200, 5, 3},
            {SQL_REAL, 14, 24, 1, SQL_BIT, TDW_SQL_BIT, 14, 24, 1},
            {SQL_INTEGER, 10, 7, 2, SQL_BIGINT, TDW_SQL_SBIGINT, 10, 7, 2},
            // nothing
            {SQL_DECIMAL, 10, 10, 4, SQL_NUMERIC, TDW_SQL_NUMERIC, 38, 38, 0},
            // length only
            {SQL_TYPE_TIMESTAMP, 23, 3, 3, SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, 23, 0, 0},
        };
        // clang-format on
        SqlTypeMetadataFactory factory;
        for (const ResetCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
            // Starts with attached ownership, so that a type which drops it during the reset can
            // be seen.
            AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(c.from, false, TDW_BUFFER_ATTACHED);
            m->SetLengthOrIntervalPrecision(c.length);
            // The setters still apply the source type's rules, so the table's precisions for
            // interval and timestamp sources have to stay within 0 to 9.
            m->SetPrecision(c.precision);
            m->SetScale(c.scale);
            factory.SetTypeDefaults(c.to, *m);
            EXPECT_EQ(c.tdw, m->GetTDWType());
            EXPECT_EQ(c.expectedLength, m->GetLengthOrIntervalPrecision());
            EXPECT_EQ(c.expectedPrecision, m->GetPrecision());
            EXPECT_EQ(c.expectedScale, m->GetScale());
            // The buffer ownership of character and binary types stays.
            const bool holdsBytes = m->IsCharacterType() || m->IsWideCharacterType() || m->IsBinaryType();
            // Lists the source codes of the table that hold bytes. A new row that starts from
            // another character or binary type has to be added here, or the wrong ownership is
            // expected.
            const bool heldBytes = c.from == SQL_VARCHAR || c.from == SQL_WVARCHAR;
            // Both ends must hold bytes. VARCHAR to VARCHAR stays attached, while VARCHAR to GUID
            // ends as owned because a GUID has no such buffer.
            EXPECT_EQ(holdsBytes && heldBytes ? TDW_BUFFER_ATTACHED : TDW_BUFFER_OWNED, m->GetBufferOwnership());
        }
    }

    // This refusal is not undone, unlike a refused precision. The error comes after the
    // description has been changed, so the former INTEGER is left without a type. A caller that
    // catches the error cannot go on using the old type.
    TEST(SqlTypeMetadataTest, ResetToNoTypeIsRefusedAfterTheSetup)
    {
        SqlTypeMetadataFactory factory;
        AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        Raised r = Catch<SupportException>([&] { factory.SetTypeDefaults(0, *m); });
        EXPECT_EQ("SQLTypeNotSupported", r.key);
        EXPECT_EQ((std::vector<std::string>{"UNKNOWN", "0"}), r.params);
        EXPECT_EQ(TDW_SQL_NOTYPE, m->GetTDWType());
    }

    // Has no expected flag of its own, since the sign shows in the type: TINYINT, SMALLINT,
    // INTEGER and BIGINT each have a signed and an unsigned one.
    struct ResetSignCase
    {
        short from;
        // Matters for integer sources only. VARCHAR is created here with false and reports
        // unsigned all the same, and that is the flag the reset must not carry over.
        bool fromUnsigned;
        short to;
        int tdw;
    };

    // The sign passes from integer to integer: unsigned SMALLINT becomes unsigned INTEGER, and
    // signed TINYINT becomes signed BIGINT, although a fresh TINYINT would be unsigned.
    TEST(SqlTypeMetadataTest, ResetCarriesTheSignOnlyBetweenIntegerTypes)
    {
        // A description without a type, or of a non-integer type, gets the
        // sign of a fresh description: TINYINT unsigned, the others signed.
        // A character type's unsigned flag must not make a rebound INTEGER
        // parameter unsigned.
        // clang-format off
        const ResetSignCase cases[] = {
            {0, false, SQL_TINYINT, TDW_SQL_UTINYINT},
            {0, false, SQL_INTEGER, TDW_SQL_SINTEGER},
            {SQL_VARCHAR, false, SQL_INTEGER, TDW_SQL_SINTEGER},
            {SQL_VARCHAR, false, SQL_TINYINT, TDW_SQL_UTINYINT},
            {SQL_TYPE_DATE, false, SQL_BIGINT, TDW_SQL_SBIGINT},
            {SQL_DOUBLE, false, SQL_SMALLINT, TDW_SQL_SSMALLINT},
            {SQL_SMALLINT, true, SQL_INTEGER, TDW_SQL_UINTEGER},
            {SQL_TINYINT, false, SQL_BIGINT, TDW_SQL_SBIGINT},
            {SQL_TINYINT, true, SQL_TINYINT, TDW_SQL_UTINYINT},
        };
        // clang-format on
        SqlTypeMetadataFactory factory;
        for (const ResetSignCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
            AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(c.from, c.fromUnsigned, TDW_BUFFER_OWNED);
            factory.SetTypeDefaults(c.to, *m);
            EXPECT_EQ(c.tdw, m->GetTDWType());
        }
    }

    // Cloning and assigning treat the factory differently. A clone refers to the source's factory,
    // while an assigned description takes over all the values checked here but stays with the
    // factory that made it. Two factories are needed to see the difference.
    TEST(SqlTypeMetadataTest, CopyAssignmentAndClone)
    {
        SqlTypeMetadataFactory first;
        SqlTypeMetadataFactory second;
        AutoPtr<SqlTypeMetadata> source = first.CreateNewSqlTypeMetadata(SQL_DECIMAL);
        source->SetPrecision(12);
        source->SetScale(3);
        // A name the set-up would never give, so a clone that was merely set up again from its
        // code would answer DECIMAL and fail.
        source->SetTypeName(kolvo_wstring(L"MONEY"));

        AutoPtr<SqlTypeMetadata> clone = source->Clone();
        EXPECT_EQ(&first, clone->GetFactory());
        EXPECT_EQ(12, clone->GetPrecision());
        EXPECT_EQ("MONEY", Utf8(clone->GetTypeName()));

        // Starts as a VARCHAR so that each value checked below must have come from the assignment.
        AutoPtr<SqlTypeMetadata> target = second.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        *target = *source;
        EXPECT_EQ(&second, target->GetFactory());
        EXPECT_EQ(TDW_SQL_DECIMAL, target->GetTDWType());
        EXPECT_EQ(3, target->GetScale());
        // The derived octet length comes along with the precision: 12 + 2 = 14.
        EXPECT_EQ(14, target->GetOctetLength());
        EXPECT_TRUE(target->IsExactNumericType());
        // The type class has to be replaced, not added to; the VARCHAR's character flag must be
        // gone.
        EXPECT_FALSE(target->IsCharacterType());
    }

    // A data store's factory: its hooks are asked before the standard set-up.
    class CustomFactory : public SqlTypeMetadataFactory
    {
    public:
        // Counts calls of all three hooks, including those that decline, so a test can show that a
        // hook was asked even when the standard set-up did the work.
        int m_asked = 0;

    protected:
        // An empty pointer means "not mine" and lets the factory go on with its standard set-up;
        // any other result is handed out as it is.
        AutoPtr<SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(short in_sqlType, bool, TDWBufferOwnership) override
        {
            ++m_asked;
            if (in_sqlType != 200)
            {
                return AutoPtr<SqlTypeMetadata>();
            }
            AutoPtr<SqlTypeMetadata> m(new SqlTypeMetadata(this));
            // Borrows the VARBINARY set-up for everything but the type. The order matters, as the
            // set-up writes its own TDW type and would overwrite the custom one if it came second.
            SetupStandardMetadata(*m, SQL_VARBINARY, false, TDW_BUFFER_OWNED);
            m->SetTDWType(TDW_SQL_CUSTOM);
            return m;
        }

        // Here the answer is a bool: false leaves the reset to the standard code, true says the
        // description is finished.
        bool SetCustomTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata) override
        {
            ++m_asked;
            if (in_sqlType != 200)
            {
                return false;
            }
            io_metadata.SetTDWType(TDW_SQL_CUSTOM);
            return true;
        }

        // Claims every sign change without making it, so the test can see that the standard switch
        // is then skipped.
        bool SetCustomTypeSign(SqlTypeMetadata&, bool) override
        {
            ++m_asked;
            return true;
        }
    };

    // Runs each hook through the public call that leads to it: creation, reset and sign switch.
    // Code 200 has no standard description, so its success can only come from the hooks.
    TEST(SqlTypeMetadataTest, CustomHooksComeFirst)
    {
        CustomFactory factory;
        AutoPtr<SqlTypeMetadata> custom = factory.CreateNewSqlTypeMetadata(200, false, TDW_BUFFER_OWNED);
        EXPECT_EQ(TDW_SQL_CUSTOM, custom->GetTDWType());
        AutoPtr<SqlTypeMetadata> integer = factory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        EXPECT_EQ(TDW_SQL_SINTEGER, integer->GetTDWType());
        // One call for 200 and one for INTEGER; the second was declined, yet it was asked first.
        EXPECT_EQ(2, factory.m_asked);

        // Reuses the standard INTEGER description, so the type seen next can only have been
        // written by the reset hook.
        factory.SetTypeDefaults(200, *integer);
        EXPECT_EQ(TDW_SQL_CUSTOM, integer->GetTDWType());

        AutoPtr<SqlTypeMetadata> small = factory.CreateNewSqlTypeMetadata(SQL_SMALLINT);
        // Taken after the creation, because creating the SMALLINT has already asked a hook and
        // would spoil the count.
        const int before = factory.m_asked;
        small->SetIsUnsigned(true); // the hook handles it
        EXPECT_EQ(before + 1, factory.m_asked);
        // The hook answered true and changed nothing, so the type is still the signed one.
        EXPECT_EQ(TDW_SQL_SSMALLINT, small->GetTDWType());
    }
}
