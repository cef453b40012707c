// The holder made for each SQL type description, and the text it holds.
#include "TypedDataTestSupport.h"

#include "support/InvalidOperationException.h"
#include "support/RightTrimmer.h"
#include "support/SupportException.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlDataText.h"
#include "typeddata/SqlFixedLengthType.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/SqlVarLengthAttachedType.h"
#include "typeddata/SqlVarLengthOwnedType.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWTimestamp.h"

#include <sqlext.h>

#include <cstring>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Checks which holder SqlDataFactory makes for a type description and how that holder behaves.
    // A description is made first, with its signedness and buffer ownership, and the holder made
    // from it points back to that same description, so the description is declared first and
    // outlives it. Fixed-size holders keep their length and refuse a foreign buffer, while
    // variable-length ones come in an owned and an attached class. The last test puts bytes into
    // such holders and reads them back as text by way of the description's encoding.
    struct HolderCase
    {
        short code;
        // Selects between types of equal size, so the length alone cannot show a wrong choice; the
        // BIGINT check in the next test looks at the class instead.
        bool isUnsigned;
        unsigned int length; // 0: a variable-length holder
    };

    // Every type is made under both ownerships. For a fixed type the result must not depend on it,
    // so one expected length serves both; for a variable type it decides the class.
    TEST(SqlDataFactoryTest, HolderOfEveryType)
    {
        // clang-format off
        const HolderCase cases[] = {
            {SQL_BIT, false, 1}, {SQL_TINYINT, false, 1}, {SQL_TINYINT, true, 1}, {SQL_SMALLINT, false, 2},
            {SQL_SMALLINT, true, 2}, {SQL_INTEGER, false, 4}, {SQL_INTEGER, true, 4}, {SQL_BIGINT, false, 8},
            {SQL_BIGINT, true, 8}, {SQL_REAL, false, 4}, {SQL_FLOAT, false, 8}, {SQL_DOUBLE, false, 8},
            {SQL_TYPE_DATE, false, 6}, {SQL_TYPE_TIME, false, 12}, {SQL_TYPE_TIMESTAMP, false, 16},
            {SQL_NUMERIC, false, 68}, {SQL_DECIMAL, false, 68}, {SQL_GUID, false, 20},
            {SQL_INTERVAL_YEAR, false, 8}, {SQL_INTERVAL_MONTH, false, 8}, {SQL_INTERVAL_DAY, false, 8},
            {SQL_INTERVAL_HOUR, false, 8}, {SQL_INTERVAL_MINUTE, false, 8}, {SQL_INTERVAL_SECOND, false, 12},
            {SQL_INTERVAL_YEAR_TO_MONTH, false, 12}, {SQL_INTERVAL_DAY_TO_HOUR, false, 12},
            {SQL_INTERVAL_DAY_TO_MINUTE, false, 16}, {SQL_INTERVAL_DAY_TO_SECOND, false, 24},
            {SQL_INTERVAL_HOUR_TO_MINUTE, false, 12}, {SQL_INTERVAL_HOUR_TO_SECOND, false, 20},
            {SQL_INTERVAL_MINUTE_TO_SECOND, false, 16},
            {SQL_CHAR, false, 0}, {SQL_VARCHAR, false, 0}, {SQL_LONGVARCHAR, false, 0}, {SQL_WCHAR, false, 0},
            {SQL_WVARCHAR, false, 0}, {SQL_WLONGVARCHAR, false, 0}, {SQL_BINARY, false, 0},
            {SQL_VARBINARY, false, 0}, {SQL_LONGVARBINARY, false, 0},
        };
        // clang-format on
        SqlTypeMetadataFactory metadataFactory;
        SqlDataFactory factory;
        for (const HolderCase& c : cases)
        {
            SCOPED_TRACE(c.code);
            for (TDWBufferOwnership ownership : {TDW_BUFFER_OWNED, TDW_BUFFER_ATTACHED})
            {
                // Ownership travels inside the description; the holder factory receives nothing
                // else to choose by.
                AutoPtr<SqlTypeMetadata> metadata =
                    metadataFactory.CreateNewSqlTypeMetadata(c.code, c.isUnsigned, ownership);
                AutoPtr<SqlData> data = factory.CreateNewSqlData(metadata.Get());
                EXPECT_EQ(metadata.Get(), data->GetMetadata());
                EXPECT_FALSE(data->IsNull());
                EXPECT_EQ(0, data->GetConvertedLength());
                if (c.length == 0)
                {
                    EXPECT_EQ(0u, data->GetLength());
                    const bool attached = ownership != TDW_BUFFER_OWNED;
                    // Both casts are checked, so a holder of the wrong class, or of neither,
                    // fails.
                    EXPECT_EQ(attached, dynamic_cast<SqlVarLengthAttachedType*>(data.Get()) != nullptr);
                    EXPECT_EQ(!attached, dynamic_cast<SqlVarLengthOwnedType*>(data.Get()) != nullptr);
                    // The remaining checks hold for fixed-size holders only.
                    continue;
                }
                EXPECT_EQ(c.length, data->GetLength());
                // A fixed-size holder keeps its length and refuses a foreign buffer.
                data->SetLength(c.length + 8);
                // The request for 8 more bytes is ignored without an error: an SQL_INTEGER holder
                // asked for 12 still reports 4.
                EXPECT_EQ(c.length, data->GetLength());
                // The attach is expected to be refused, so only an address is needed and the bytes
                // are left unset.
                unsigned char foreign[4];
                Raised r = Catch<InvalidOperationException>([&] { data->AttachBuffer(foreign, 4); });
                ASSERT_EQ(3u, r.params.size());
                EXPECT_EQ("AttachBuffer", r.params[0]);
                // Asked again after the exception, since a refused attach must not have taken over
                // the foreign length of 4.
                EXPECT_EQ(c.length, data->GetLength());
            }
        }
    }

    // A new holder already contains a usable value: zero for a number, and 1 January 1900 for a
    // date, whose month and day could not validly be zero.
    TEST(SqlDataFactoryTest, FixedHoldersStartAtTheValueDefault)
    {
        SqlTypeMetadataFactory metadataFactory;
        SqlDataFactory factory;
        AutoPtr<SqlTypeMetadata> integer = metadataFactory.CreateNewSqlTypeMetadata(SQL_INTEGER);
        AutoPtr<SqlData> number = factory.CreateNewSqlData(integer.Get());
        // Fatal, because the next line reads the untyped buffer as an int and that is valid only
        // for this class.
        ASSERT_NE(nullptr, dynamic_cast<SqlFixedLengthType<int>*>(number.Get()));
        EXPECT_EQ(0, *static_cast<int*>(number->GetBuffer()));

        AutoPtr<SqlTypeMetadata> date = metadataFactory.CreateNewSqlTypeMetadata(SQL_TYPE_DATE);
        AutoPtr<SqlData> day = factory.CreateNewSqlData(date.Get());
        const TDWDate* value = static_cast<const TDWDate*>(day->GetBuffer());
        EXPECT_EQ(1900, value->year);
        EXPECT_EQ(1, value->month);
        EXPECT_EQ(1, value->day);

        AutoPtr<SqlTypeMetadata> stamp = metadataFactory.CreateNewSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
        AutoPtr<SqlData> moment = factory.CreateNewSqlData(stamp.Get());
        // The buffer has no type of its own; the cast relies on the timestamp description having
        // produced a holder of TDWTimestamp.
        const TDWTimestamp* timestamp = static_cast<const TDWTimestamp*>(moment->GetBuffer());
        EXPECT_EQ(1900, timestamp->year);
        EXPECT_EQ(0, timestamp->hour);
        EXPECT_EQ(0u, timestamp->fraction);

        AutoPtr<SqlTypeMetadata> bigint = metadataFactory.CreateNewSqlTypeMetadata(SQL_BIGINT, true, TDW_BUFFER_OWNED);
        // The holder is a temporary that lives until the end of this statement, long enough for
        // the cast pointer to be compared.
        EXPECT_NE(nullptr, dynamic_cast<SqlFixedLengthType<unsigned long long>*>(factory.CreateNewSqlData(bigint.Get()).Get()));
    }

    // The holder factory decides by the TDW type in the description, not by the SQL code. The code
    // stays 0 throughout while the type is replaced on each pass by one that has no holder.
    TEST(SqlDataFactoryTest, TypesWithoutHolderAreRefused)
    {
        SqlTypeMetadataFactory metadataFactory;
        SqlDataFactory factory;
        // Unlike the C type factory, this one accepts code 0, which gives a description to modify.
        AutoPtr<SqlTypeMetadata> metadata = metadataFactory.CreateNewSqlTypeMetadata(0);
        for (TDWType type : {TDW_SQL_NOTYPE, TDW_SQL_C_SLONG, TDW_SQL_CUSTOM})
        {
            metadata->SetTDWType(type);
            Raised r = Catch<SupportException>([&] { factory.CreateNewSqlData(metadata.Get()); });
            EXPECT_EQ("SQLTDWTypeNotSupported", r.key);
            // The refused type is reported as its number in decimal text, so TDW_SQL_CUSTOM
            // appears as "80".
            EXPECT_EQ((std::vector<std::string>{std::to_string(type)}), r.params);
        }
    }
}

namespace
{
    TEST(SqlDataTextTest, TextOfAHolder)
    {
        SqlTypeMetadataFactory metadataFactory;
        // Both encodings are set before any description is made, and the text conversions below
        // depend on them.
        metadataFactory.SetSqlCharEncoding(ENC_UTF8);
        metadataFactory.SetSqlWCharEncoding(ENC_UTF16_LE);
        SqlDataFactory factory;

        AutoPtr<SqlTypeMetadata> narrow = metadataFactory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        AutoPtr<SqlData> text = factory.CreateNewSqlData(narrow.Get());
        // The accented letter takes two bytes in UTF-8, so the text has 8 bytes: five for the
        // word, then two spaces and a tab.
        const char utf8[] = "caf\xc3\xa9  \t";
        // The length comes first, so that the owned buffer has room for the copy; the terminating
        // zero is left out of both.
        text->SetLength(sizeof(utf8) - 1);
        std::memcpy(text->GetBuffer(), utf8, sizeof(utf8) - 1);
        // Conversion keeps the trailing blanks; removing them is a separate step.
        EXPECT_EQ("caf\xc3\xa9  \t", Utf8(GetWStringFromSqlData(*text)));

        // The trimmer must be made for the encoding of the stored bytes, since it works on them
        // directly.
        AutoPtr<RightTrimmer> trimmer = RightTrimmer::CreateRightTrimmer(ENC_UTF8);
        std::pair<const unsigned char*, uint32_t> trimmed = RightTrimSqlData(*trimmer, *text);
        // The result is a pointer and a byte count, here 5 of the 8 bytes, so the string is built
        // from both and not from a terminator.
        EXPECT_EQ("caf\xc3\xa9", std::string(reinterpret_cast<const char*>(trimmed.first), trimmed.second));

        text->SetLength(0);
        EXPECT_EQ("", Utf8(GetWStringFromSqlData(*text)));
        // An empty value and a null one are different results: length 0 gives an empty string that
        // is not null.
        EXPECT_FALSE(GetWStringFromSqlData(*text).IsNull());
        text->SetNull(true);
        EXPECT_TRUE(GetWStringFromSqlData(*text).IsNull());
        trimmed = RightTrimSqlData(*trimmer, *text);
        // A null holder gives no pointer at all, so callers have to look at the count before
        // reading.
        EXPECT_EQ(nullptr, trimmed.first);
        EXPECT_EQ(0u, trimmed.second);

        AutoPtr<SqlTypeMetadata> wide = metadataFactory.CreateNewSqlTypeMetadata(SQL_WCHAR, false, TDW_BUFFER_ATTACHED);
        AutoPtr<SqlData> attached = factory.CreateNewSqlData(wide.Get());
        unsigned char units[] = {'a', 0, 'b', 0};
        // The length is in bytes: two UTF-16 units of two bytes each make 4 and read back as "ab".
        // The array stays the caller's and must remain in place while the holder is read.
        attached->AttachBuffer(units, 4);
        EXPECT_EQ("ab", Utf8(GetWStringFromSqlData(*attached)));

        AutoPtr<SqlTypeMetadata> binary = metadataFactory.CreateNewSqlTypeMetadata(SQL_VARBINARY);
        // Without an encoding there is no way to turn bytes into text, so the conversion must
        // raise an exception instead of guessing one.
        binary->SetEncoding(ENC_NONE);
        AutoPtr<SqlData> bytes = factory.CreateNewSqlData(binary.Get());
        EXPECT_EQ("InvalidOperation", Catch<InvalidOperationException>([&] { GetWStringFromSqlData(*bytes); }).key);
    }
}
