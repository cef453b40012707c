// The defaults of every C type code, the C type utilities and the reset of
// a description.
#include "TypedDataTestSupport.h"

#include "support/BadPrecisionException.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/SingletonWrapperT.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"

#include <sqlext.h>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Pins down the description that SqlCTypeMetadataFactory makes for each C type code, with one
    // table of expected defaults driving both creation and in-place change. The creation test
    // compares every row with a new description and with what the utilities answer for the same
    // code. The later change test fills a description with foreign values, switches its code and
    // compares it with a newly made one, so a stale field shows up. Other tests cover refused
    // codes, the custom-code hook, reset, the interval helpers and the precision check.
    // Descriptions are held by AutoPtr, while a factory given its own utilities hands back that
    // very pointer.
    struct CDefaultsCase
    {
        short code;
        // Several codes can share one value: 5 and -15 both expect 10, and 9 and 91 both expect
        // 18.
        int tdw;
        // False for the character and binary rows and for the unknown code 99; those rows carry a
        // capacity of 0.
        bool hasFixedCapacity;
        long long capacity;
        // Interval rows hold the leading field's precision here, 2 by default; for the other rows
        // it is a length, such as 38 for SQL_C_NUMERIC.
        unsigned long long length;
        // Among the interval rows only those that end in seconds expect 6; the others expect 0.
        short precision;
        // Equals the precision for timestamps and for intervals with seconds, but stays 0 for
        // SQL_C_NUMERIC, whose precision is 38.
        short scale;
        // Tells how to read the precision: 10 means decimal digits (38 for numeric), 2 means bits
        // (24 for float, 53 for double), and 0 is expected of every other row.
        int radix;
        // The whole flag set is compared, not single bits, so an extra flag fails the row just as
        // a missing one does. Time and timestamp rows need both DT and TI.
        unsigned int flags;
        // Not the same as having a non-zero precision: SQL_C_BIT and SQL_C_TIME require one while
        // their default is 0.
        bool requiresPrecision;
        // A code without a name of its own is expected back as its decimal text, as in the rows
        // for -11 and 99.
        const char* name; // GetStringForCType
    };

    // clang-format off
    const CDefaultsCase CASES[] = {
        {1, 0, false, 0, 1, 1, 0, 0, CH, false, "SQL_C_CHAR"},
        {-8, 2, false, 0, 0, 0, 0, 0, WI, false, "SQL_C_WCHAR"},
        {-2, 3, false, 0, 1, 1, 0, 0, BI, false, "SQL_C_BINARY"},
        {-7, 1, true, 1, 0, 0, 0, 0, 0, true, "SQL_C_BIT"},
        {2, 4, true, 19, 38, 38, 0, 10, EX, true, "SQL_C_NUMERIC"},
        {-6, 5, true, 1, 0, 0, 0, 0, IN, false, "SQL_C_TINYINT"},
        {-26, 5, true, 1, 0, 0, 0, 0, IN, false, "SQL_C_STINYINT"},
        {-28, 6, true, 1, 0, 0, 0, 0, IN, false, "SQL_C_UTINYINT"},
        {-25, 8, true, 8, 0, 0, 0, 0, IN, false, "SQL_C_SBIGINT"},
        {-27, 9, true, 8, 0, 0, 0, 0, IN, false, "SQL_C_UBIGINT"},
        {5, 10, true, 2, 0, 0, 0, 0, IN, false, "SQL_C_SHORT"},
        {-15, 10, true, 2, 0, 0, 0, 0, IN, false, "SQL_C_SSHORT"},
        {-17, 11, true, 2, 0, 0, 0, 0, IN, false, "SQL_C_USHORT"},
        {4, 13, true, 4, 0, 0, 0, 0, IN, false, "SQL_C_LONG"},
        {-16, 13, true, 4, 0, 0, 0, 0, IN, false, "SQL_C_SLONG"},
        {-18, 14, true, 4, 0, 0, 0, 0, IN, false, "SQL_C_ULONG"},
        {7, 16, true, 4, 24, 24, 0, 2, AP, true, "SQL_C_FLOAT"},
        {8, 17, true, 8, 53, 53, 0, 2, AP, true, "SQL_C_DOUBLE"},
        {9, 18, true, 6, 0, 0, 0, 0, DT, false, "SQL_C_DATE"},
        {91, 18, true, 6, 0, 0, 0, 0, DT, false, "SQL_C_TYPE_DATE"},
        {10, 19, true, 6, 0, 0, 0, 0, DT | TI, true, "SQL_C_TIME"},
        {92, 19, true, 6, 0, 0, 0, 0, DT | TI, true, "SQL_C_TYPE_TIME"},
        {11, 20, true, 16, 0, 6, 6, 0, DT | TI, true, "SQL_C_TIMESTAMP"},
        {93, 20, true, 16, 0, 6, 6, 0, DT | TI, true, "SQL_C_TYPE_TIMESTAMP"},
        {101, 32, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_YEAR"},
        {102, 30, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_MONTH"},
        {103, 21, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_DAY"},
        {104, 25, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_HOUR"},
        {105, 28, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_MINUTE"},
        {106, 31, true, 28, 2, 6, 6, 0, IV, true, "SQL_C_INTERVAL_SECOND"},
        {107, 33, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_YEAR_TO_MONTH"},
        {108, 22, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_DAY_TO_HOUR"},
        {109, 23, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_DAY_TO_MINUTE"},
        {110, 24, true, 28, 2, 6, 6, 0, IV, true, "SQL_C_INTERVAL_DAY_TO_SECOND"},
        {111, 26, true, 28, 2, 0, 0, 0, IV, true, "SQL_C_INTERVAL_HOUR_TO_MINUTE"},
        {112, 27, true, 28, 2, 6, 6, 0, IV, true, "SQL_C_INTERVAL_HOUR_TO_SECOND"},
        {113, 29, true, 28, 2, 6, 6, 0, IV, true, "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
        // One SQLGUID of 16 bytes: a fixed-length C type.
        {-11, 34, true, 16, 16, 16, 0, 0, 0, true, "-11"},
        {99, 35, false, 0, 0, 0, 0, 0, 0, false, "99"},
    };
    // clang-format on

    TEST(SqlCTypeMetadataTest, DefaultsOfEveryCode)
    {
        // Ties the table to its row count, so a row lost in an edit stops the test instead of
        // silently narrowing what is covered.
        ASSERT_EQ(39u, sizeof(CASES) / sizeof(CASES[0]));
        SqlCTypeMetadataFactory factory;
        // Must come before the descriptions are made; only the SQL_C_CHAR row expects to carry
        // this encoding.
        factory.SetCCharEncoding(ENC_UTF32_BE);
        // Read once ahead of the loop, so every row is held against the same value.
        const EncodingType driverManager = kolvo_wstring::s_driverManagerEncoding.load();
        SqlCDataTypeUtilities utilities;
        for (const CDefaultsCase& c : CASES)
        {
            // All rows run the same checks, so the code has to be in the failure message to tell
            // which row broke.
            SCOPED_TRACE(c.code);
            AutoPtr<SqlCTypeMetadata> m = factory.CreateNewSqlCTypeMetadata(c.code);
            EXPECT_EQ(c.code, m->GetCType());
            EXPECT_EQ(c.tdw, m->GetTDWType());
            EXPECT_EQ(c.hasFixedCapacity, m->HasFixedCapacity());
            EXPECT_EQ(c.capacity, m->GetFixedCapacity());
            EXPECT_EQ(c.length, m->GetLengthOrIntervalPrecision());
            EXPECT_EQ(c.precision, m->GetPrecision());
            EXPECT_EQ(c.scale, m->GetScale());
            EXPECT_EQ(c.radix, m->GetNumPrecRadix());
            EXPECT_EQ(c.flags, FlagsOf(*m));
            EXPECT_EQ(c.requiresPrecision, m->IsPrecisionRequired());
            // The description and the utilities answer the same question by separate calls; one
            // expected value keeps the two in agreement.
            EXPECT_EQ(c.requiresPrecision, utilities.RequiresPrecision(c.code));
            // Code 1 expects the encoding set on the factory; every other code, SQL_C_WCHAR
            // included, expects the driver manager's.
            EXPECT_EQ(c.code == SQL_C_CHAR ? ENC_UTF32_BE : driverManager, m->GetEncoding());
            // A new description has no buffer length and no override marks; the reset test below
            // relies on this starting point when it sets them.
            EXPECT_EQ(0, m->GetOctetLength());
            EXPECT_TRUE(m->IsLengthOrIntervalPrecisionDefault());
            EXPECT_TRUE(m->IsPrecisionDefault());
            EXPECT_EQ(c.name, Utf8(utilities.GetStringForCType(c.code)));
        }
    }

    // The codes 12, 3 and 6 are valid SQL types (SQL_VARCHAR, SQL_DECIMAL, SQL_FLOAT) but not C
    // types, so accepting them would hide a mix-up between the two code sets. With the default
    // utilities 16384 is refused in the same way, as a bad argument.
    TEST(SqlCTypeMetadataTest, CodesWithoutCTypeAreRefused)
    {
        SqlCTypeMetadataFactory factory;
        for (short code : {12, 3, 6, 0, 16384})
        {
            Raised r = Catch<InvalidArgumentException>([&] { factory.CreateNewSqlCTypeMetadata(code); });
            EXPECT_EQ("InvalidArgumentParam", r.key) << code;
            // Has to be fatal, because the next line indexes the list.
            ASSERT_EQ(3u, r.params.size());
            EXPECT_EQ("io_typeMetadata", r.params[0]);
        }
    }

    // What an application sets on a description: precision, scale, their
    // overrides, a buffer length, and a type flag of its own.
    void TakeApplicationChoices(SqlCTypeMetadata& io_metadata)
    {
        // Differs from the numeric defaults of 38 and 0, so the callers can tell whether a default
        // was written back.
        io_metadata.SetPrecision(10);
        io_metadata.SetScale(2);
        // These two marks are what makes the matching Is...Default questions answer false.
        io_metadata.SetLengthOrIntervalPrecisionOverridden();
        io_metadata.SetPrecisionOverridden();
        io_metadata.SetOctetLength(64);
        io_metadata.SetIsLOBType(true);
    }

    // Reset splits the settings into two groups. Precision 10 and scale 2 go back to 38 and 0 and
    // the LOB flag is cleared, while both override marks and the buffer length of 64 survive. What
    // is kept of the application's choice is thus the mark that it was made, not the value.
    TEST(SqlCTypeMetadataTest, ResetKeepsTheApplicationsChoicesAndBufferLength)
    {
        SqlCTypeMetadataFactory factory;
        AutoPtr<SqlCTypeMetadata> m = factory.CreateNewSqlCTypeMetadata(SQL_C_NUMERIC);
        TakeApplicationChoices(*m);
        factory.ResetTypeDefaults(*m);
        EXPECT_EQ(38, m->GetPrecision());
        EXPECT_EQ(0, m->GetScale());
        EXPECT_FALSE(m->IsLOBType());
        EXPECT_FALSE(m->IsLengthOrIntervalPrecisionDefault());
        EXPECT_FALSE(m->IsPrecisionDefault());
        EXPECT_EQ(64, m->GetOctetLength());
    }

    // Runs both helpers on one object, the seconds helper first. The order matters: the plain
    // helper's zeros prove something only because precision and scale were 6 just before.
    TEST(SqlCTypeMetadataTest, IntervalSetupHelpers)
    {
        SqlCTypeMetadataFactory factory;
        // Built directly instead of by the factory, so the helpers are tested without the
        // factory's own choice of defaults for the code.
        SqlCTypeMetadata m(SQL_C_INTERVAL_DAY_TO_SECOND, true);
        factory.SetupIntervalSecondsMetadata(m);
        EXPECT_TRUE(m.HasFixedCapacity());
        EXPECT_EQ(2u, m.GetLengthOrIntervalPrecision());
        EXPECT_EQ(6, m.GetPrecision());
        EXPECT_EQ(6, m.GetScale());
        EXPECT_EQ(kolvo_wstring::s_driverManagerEncoding.load(), m.GetEncoding());
        // Has to write precision and scale even when they are already set; otherwise an interval
        // without seconds would keep the 6 of an earlier setup.
        factory.SetupIntervalMetadata(m);
        EXPECT_EQ(0, m.GetPrecision());
        EXPECT_EQ(0, m.GetScale());
        EXPECT_TRUE(m.IsIntervalType());
    }

    // The sign check depends on the C type: a precision of -1 raises an exception for
    // SQL_C_NUMERIC but passes for SQL_C_DOUBLE.
    TEST(SqlCTypeMetadataTest, ValidityOfNumericPrecision)
    {
        SqlCTypeMetadataFactory factory;
        AutoPtr<SqlCTypeMetadata> numeric = factory.CreateNewSqlCTypeMetadata(SQL_C_NUMERIC);
        numeric->SetPrecision(-1);
        EXPECT_EQ("PrecLessThanZero", Catch<BadPrecisionException>([&] { numeric->CheckValidity(); }).key);
        AutoPtr<SqlCTypeMetadata> other = factory.CreateNewSqlCTypeMetadata(SQL_C_DOUBLE);
        other->SetPrecision(-1);
        EXPECT_NO_THROW(other->CheckValidity());
    }

    TEST(SqlCTypeMetadataTest, UtilityPredicates)
    {
        SqlCDataTypeUtilities u;
        // Each row lists the classes that must hold, and a letter left out is an expected false.
        // Code 10 with "DT" must be a datetime and a time type and none of the other five; an
        // empty string expects all seven to be false. The pair 113 and 114 marks the upper end of
        // the interval codes.
        const struct
        {
            short code;
            const char* predicates; // B char/binary, A approx, E exact, D datetime, I integer, V interval, T time
        } cases[] = {
            {1, "B"}, {-8, "B"}, {-2, "B"}, {-7, ""}, {2, "E"}, {7, "A"}, {8, "A"}, {9, "D"}, {91, "D"},
            {10, "DT"}, {92, "DT"}, {11, "DT"}, {93, "DT"}, {101, "V"}, {113, "V"}, {114, ""}, {-11, ""},
            {99, ""}, {-6, "I"}, {-26, "I"}, {-28, "I"}, {5, "I"}, {-15, "I"}, {-17, "I"}, {4, "I"},
            {-16, "I"}, {-18, "I"}, {-25, "I"}, {-27, "I"}, {12, ""},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.code);
            const std::string p(c.predicates);
            EXPECT_EQ(p.find('B') != std::string::npos, u.IsCharacterOrBinaryType(c.code));
            EXPECT_EQ(p.find('A') != std::string::npos, u.IsApproximateNumericType(c.code));
            EXPECT_EQ(p.find('E') != std::string::npos, u.IsExactNumericType(c.code));
            EXPECT_EQ(p.find('D') != std::string::npos, u.IsDatetimeType(c.code));
            EXPECT_EQ(p.find('I') != std::string::npos, u.IsIntegerType(c.code));
            EXPECT_EQ(p.find('V') != std::string::npos, u.IsIntervalType(c.code));
            EXPECT_EQ(p.find('T') != std::string::npos, u.IsTimeType(c.code));
            // The base utilities accept no custom code for these rows; a subclass has to override
            // the hook, as AcceptingUtilities does below.
            EXPECT_FALSE(u.IsSupportedCustomType(c.code));
            EXPECT_FALSE(u.IsSupportedCustomMetadataField(c.code, 3));
        }
        EXPECT_TRUE(u.RequiresPrecision(12)); // an unlisted code requires one
        EXPECT_EQ(ATTR_UINT32, u.GetCustomMetadataFieldType(1));
    }

    // Utilities that accept a custom C code: the factory's base refuses to
    // make its description.
    class AcceptingUtilities : public SqlCDataTypeUtilities
    {
    public:
        // Exactly one code is accepted, so every other code still takes the ordinary path through
        // the same factory.
        bool IsSupportedCustomType(short in_cType) const override { return in_cType == 16400; }
    };

    TEST(SqlCTypeMetadataTest, CustomCodesGoThroughTheHook)
    {
        // Declared ahead of the factory so that it is destroyed after it; the factory returns this
        // same pointer, not a copy.
        AcceptingUtilities utilities;
        SqlCTypeMetadataFactory factory(&utilities);
        EXPECT_EQ(&utilities, factory.GetSqlCDataTypeUtilities());
        // The kind of exception shows the path taken: an accepted custom code reaches the hook and
        // ends in InvalidOperationException, whereas an unknown code ends in
        // InvalidArgumentException.
        Raised r = Catch<InvalidOperationException>([&] { factory.CreateNewSqlCTypeMetadata(16400); });
        EXPECT_EQ("InvalidOperation", r.key);
        ASSERT_EQ(3u, r.params.size());
        EXPECT_EQ("SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata", r.params[0]);
        // Below the custom range the code is an ordinary one.
        EXPECT_EQ(TDW_SQL_C_SLONG, factory.CreateNewSqlCTypeMetadata(SQL_C_SLONG)->GetTDWType());
    }
}

namespace
{
    // Every field a description has, for comparing two of them.
    void ExpectSameDescription(const SqlCTypeMetadata& in_expected, const SqlCTypeMetadata& in_actual)
    {
        // These checks are not fatal, so one run reports every field that differs. A field added
        // to the description needs a line here too, or a change of code could leave it stale
        // unnoticed.
        EXPECT_EQ(in_expected.GetCType(), in_actual.GetCType());
        EXPECT_EQ(in_expected.GetTDWType(), in_actual.GetTDWType());
        EXPECT_EQ(in_expected.HasFixedCapacity(), in_actual.HasFixedCapacity());
        EXPECT_EQ(in_expected.GetFixedCapacity(), in_actual.GetFixedCapacity());
        EXPECT_EQ(in_expected.GetLengthOrIntervalPrecision(), in_actual.GetLengthOrIntervalPrecision());
        EXPECT_EQ(in_expected.GetPrecision(), in_actual.GetPrecision());
        EXPECT_EQ(in_expected.GetScale(), in_actual.GetScale());
        EXPECT_EQ(in_expected.GetNumPrecRadix(), in_actual.GetNumPrecRadix());
        EXPECT_EQ(FlagsOf(in_expected), FlagsOf(in_actual));
        EXPECT_EQ(in_expected.IsPrecisionRequired(), in_actual.IsPrecisionRequired());
        EXPECT_EQ(in_expected.GetEncoding(), in_actual.GetEncoding());
        // Changing the code is stricter than a reset: buffer length and override marks must return
        // to those of a new description, where ResetTypeDefaults keeps them.
        EXPECT_EQ(in_expected.GetOctetLength(), in_actual.GetOctetLength());
        EXPECT_EQ(in_expected.IsLengthOrIntervalPrecisionDefault(), in_actual.IsLengthOrIntervalPrecisionDefault());
        EXPECT_EQ(in_expected.IsPrecisionDefault(), in_actual.IsPrecisionDefault());
    }

    // SQLGetData changes the C type of one holder from call to call: the
    // description is rewritten where it is, as if made new.
    TEST(SqlCTypeMetadataTest, ChangingTheCodeRewritesTheDescriptionInPlace)
    {
        SqlCTypeMetadataFactory factory;
        factory.SetCCharEncoding(ENC_UTF32_BE);
        for (const CDefaultsCase& c : CASES)
        {
            SCOPED_TRACE(c.code);
            // The starting code must differ from the target for the change to be a real one: every
            // row starts from SQL_C_NUMERIC, except the numeric row itself, which starts from
            // SQL_C_CHAR.
            AutoPtr<SqlCTypeMetadata> m = factory.CreateNewSqlCTypeMetadata(c.code == SQL_C_NUMERIC ? SQL_C_CHAR : SQL_C_NUMERIC);
            // Leaves non-default values behind, so a field that the change forgets to rewrite
            // differs from the new description.
            TakeApplicationChoices(*m);
            const SqlCTypeMetadata* before = m.Get();
            factory.ChangeSqlCType(m, c.code);
            // The AutoPtr is handed over and could be given another object; equal addresses show
            // that pointers taken earlier remain good.
            EXPECT_EQ(before, m.Get());
            // Made by the same factory, so the SQL_C_CHAR row expects the same configured encoding
            // on both sides.
            ExpectSameDescription(*factory.CreateNewSqlCTypeMetadata(c.code), *m);
        }

        SqlCData holder(factory, SQL_C_SLONG);
        const SqlCTypeMetadata* before = holder.GetMetadata();
        // Moves between fixed and variable capacities and ends on the starting code, so the way
        // back is covered as well.
        for (short code : { SQL_C_SBIGINT, SQL_C_DOUBLE, SQL_C_CHAR, SQL_C_TYPE_TIMESTAMP, SQL_C_SLONG })
        {
            holder.SetSqlCType(code);
            EXPECT_EQ(before, holder.GetMetadata());
            EXPECT_EQ(code, holder.GetMetadata()->GetCType());
        }
    }

    // A failed change must leave the description as it was. After code 12 is refused, every field
    // is compared with a new SQL_C_DOUBLE; after the custom code, the C type alone is.
    TEST(SqlCTypeMetadataTest, ChangingToAnUnknownOrCustomCode)
    {
        SqlCTypeMetadataFactory factory;
        AutoPtr<SqlCTypeMetadata> m = factory.CreateNewSqlCTypeMetadata(SQL_C_DOUBLE);
        Raised r = Catch<InvalidArgumentException>([&] { factory.ChangeSqlCType(m, 12); });
        EXPECT_EQ("InvalidArgumentParam", r.key);
        ExpectSameDescription(*factory.CreateNewSqlCTypeMetadata(SQL_C_DOUBLE), *m);

        // A custom code is made by the hook, never written over a plain one.
        AcceptingUtilities utilities;
        // A second factory is needed because the first one's utilities do not accept 16400 and
        // would refuse it as an unknown code.
        SqlCTypeMetadataFactory custom(&utilities);
        Raised hooked = Catch<InvalidOperationException>([&] { custom.ChangeSqlCType(m, 16400); });
        EXPECT_EQ("InvalidOperation", hooked.key);
        EXPECT_EQ(SQL_C_DOUBLE, m->GetCType());
    }
}
