// The bulk converter factory: its table against the cells the rows' owners
// give, the converter each cell builds, the lookup with SQL_C_DEFAULT and
// the pairs without a converter, the character cells' choice between
// copying and re-encoding, and settings fixed when a converter is built.
#include "conversion/SqlToCTestSupport.h"
#include "conversion/bulk/BulkTestSupport.h"
#include "dsi/bases/BaseTestDataStore.h"
#include "dsi/bases/TestErrors.h"
#include "typeddata/RecordingWarningListener.h"

#include "conversion/TypeConversionInfo.h"
#include "conversion/bulk/SqlToCBulkConverter.h"
#include "conversion/sqltoc/CharToCharIdentEncCvtFunctor.h"
#include "conversion/sqltoc/CharToFromWCharCvtFunctor.h"
#include "conversion/shared/IntervalFields.h"
#include "conversion/shared/IntervalShape.h"
#include "dsi/bulk/DSISqlToCBulkConverterFactory.h"
#include "dsi/bulk/DefaultSqlToCBulkBuilderFuncGenerator.h"
#include "dsi/bulk/SqlToCBulkCellList.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWGuid.h"
#include "typeddata/TDWTime.h"
#include "typeddata/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>
#include <utility>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;
namespace Bulk = Kolvo::DSI::Impl;

namespace
{
    typedef DSISqlToCBulkConverterFactory<Bulk::DefaultSqlToCBulkBuilderFuncGenerator> BulkFactory;

    // The SQL types (rows) and, for each, the C types (columns) with a bulk
    // converter, as ranges; the character cells are C_CHAR and C_WCHAR of
    // rows 39 to 44.
    struct ExpectedRow
    {
        int sqlType;
        std::vector<std::pair<int, int>> columns;
    };

    const std::vector<std::pair<int, int>> TEXT = {{0, 14}, {16, 34}};
    const std::vector<std::pair<int, int>> NUMBER = {{0, 17}, {21, 33}};
    const std::vector<std::pair<int, int>> BYTES = {{0, 0}, {2, 3}};
    const std::vector<std::pair<int, int>> SINGLE_DAY_TIME = {{0, 0}, {2, 15}, {21, 29}, {31, 31}};
    const std::vector<std::pair<int, int>> MULTI_DAY_TIME = {{0, 0}, {2, 3}, {21, 29}, {31, 31}};
    const std::vector<std::pair<int, int>> SINGLE_YEAR_MONTH = {{0, 0}, {2, 15}, {30, 30}, {32, 33}};

    const std::vector<ExpectedRow> EXPECTED_ROWS = {
        {39, TEXT}, {40, TEXT}, {41, {{0, 34}}}, {42, TEXT}, {43, TEXT}, {44, TEXT},
        {45, NUMBER},
        {46, BYTES}, {47, BYTES}, {48, BYTES},
        {49, {{0, 14}, {16, 17}, {21, 33}}}, {50, {{0, 14}, {16, 17}, {21, 33}}},
        {51, NUMBER}, {52, NUMBER}, {53, NUMBER}, {54, NUMBER},
        {55, {{0, 17}, {21, 28}, {30, 33}}}, {56, NUMBER},
        {57, NUMBER}, {58, NUMBER}, {59, NUMBER}, {60, NUMBER}, {61, NUMBER},
        {62, {{0, 0}, {2, 3}, {18, 18}, {20, 20}}}, {63, {{0, 0}, {2, 3}, {19, 20}}}, {64, {{0, 0}, {2, 3}, {18, 20}}},
        {65, SINGLE_DAY_TIME}, {66, MULTI_DAY_TIME}, {67, MULTI_DAY_TIME}, {68, MULTI_DAY_TIME},
        {69, SINGLE_DAY_TIME}, {70, MULTI_DAY_TIME}, {71, MULTI_DAY_TIME},
        {72, {{0, 0}, {2, 6}, {8, 15}, {21, 29}, {31, 31}}}, {73, MULTI_DAY_TIME},
        {74, SINGLE_YEAR_MONTH}, {75, SINGLE_DAY_TIME}, {76, SINGLE_YEAR_MONTH}, {77, {{0, 0}, {2, 3}, {30, 30}, {32, 33}}},
        {78, {{0, 0}, {2, 3}, {34, 34}}},
    };

    bool Expected(int in_sqlType, int in_cType)
    {
        for (const ExpectedRow& row : EXPECTED_ROWS)
        {
            if (row.sqlType == in_sqlType)
            {
                for (const auto& range : row.columns)
                {
                    if (in_cType >= range.first && in_cType <= range.second)
                    {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The factory of a connection of the bases, and descriptions made as the
    // driver makes them (narrow data in UTF-8, wide in UTF-16LE).
    struct Environment
    {
        Environment() : m_factory(dynamic_cast<BulkFactory*>(m_store.m_connection->GetSqlToCBulkConverterFactory())) {}

        // The standard description of an SQL type by its TDW type; the
        // types without one (no type, custom) keep a VARCHAR's with the type.
        AutoPtr<SqlTypeMetadata> Sql(int in_sqlType)
        {
            const TDWType type = static_cast<TDWType>(in_sqlType);
            const short code = TypeConversionInfo::GetSqlTypeForTDWType(type);
            const bool isUnsigned = (TDW_SQL_UTINYINT == type || TDW_SQL_USMALLINT == type ||
                                     TDW_SQL_UINTEGER == type || TDW_SQL_UBIGINT == type);
            AutoPtr<SqlTypeMetadata> metadata =
                m_runner.GetSqlFactory().CreateNewSqlTypeMetadata((0 == code) ? SQL_VARCHAR : code, isUnsigned);
            metadata->SetTDWType(type);
            return metadata;
        }

        // The same for a C type; C_TINYINT, C_SHORT, C_LONG, C_XML and the
        // custom type, which no code gives, take their signed or character
        // sibling's description with their own type.
        AutoPtr<SqlCTypeMetadata> C(int in_cType, long long in_octetLength = 64)
        {
            const TDWType type = static_cast<TDWType>(in_cType);
            short code = TypeConversionInfo::GetSqlTypeForTDWType(type);
            if (TDW_SQL_C_TINYINT == type || TDW_SQL_C_SHORT == type || TDW_SQL_C_LONG == type)
            {
                code = TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(in_cType - 2));
            }
            if (0 == code)
            {
                code = SQL_C_CHAR;
            }
            AutoPtr<SqlCTypeMetadata> metadata = m_runner.GetCFactory().CreateNewSqlCTypeMetadata(code);
            metadata->SetTDWType(type);
            metadata->SetOctetLength(in_octetLength);
            return metadata;
        }

        AutoPtr<ISqlToCBulkConverter> Create(int in_sqlType, int in_cType, long long in_octetLength = 64)
        {
            RecordingWarningListener warnings;
            return m_factory->Create(*Sql(in_sqlType), *C(in_cType, in_octetLength), warnings);
        }

        SqlToCRunner m_runner;
        BaseTestDataStore m_store;
        BulkFactory* m_factory;
    };

    // A value of each SQL type: "1" as text or a byte, one as a number,
    // dates and times, an interval whose leading field is 1, a GUID.
    std::string SampleValue(int in_sqlType)
    {
        switch (in_sqlType)
        {
        case TDW_SQL_CHAR:
        case TDW_SQL_VARCHAR:
        case TDW_SQL_LONGVARCHAR:
            return "1";
        case TDW_SQL_WCHAR:
        case TDW_SQL_WVARCHAR:
        case TDW_SQL_WLONGVARCHAR:
            return std::string("1\0", 2);
        case TDW_SQL_BIT:
        case TDW_SQL_BINARY:
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY:
        case TDW_SQL_STINYINT:
        case TDW_SQL_UTINYINT:
            return std::string(1, '\1');
        case TDW_SQL_NUMERIC:
        case TDW_SQL_DECIMAL:
            return Raw(TDWExactNumericType(1));
        case TDW_SQL_SSMALLINT:
        case TDW_SQL_USMALLINT:
            return Raw(static_cast<short>(1));
        case TDW_SQL_SINTEGER:
        case TDW_SQL_UINTEGER:
            return Raw(1);
        case TDW_SQL_SBIGINT:
        case TDW_SQL_UBIGINT:
            return Raw(1LL);
        case TDW_SQL_REAL:
            return Raw(1.0f);
        case TDW_SQL_FLOAT:
        case TDW_SQL_DOUBLE:
            return Raw(1.0);
        case TDW_SQL_TYPE_DATE:
        {
            TDWDate date;
            date.year = 2024;
            date.month = 2;
            date.day = 29;
            return Raw(date);
        }
        case TDW_SQL_TYPE_TIME:
        {
            TDWTime time;
            time.hour = 1;
            time.minute = 2;
            time.second = 3;
            time.fraction = 0;
            return Raw(time);
        }
        case TDW_SQL_TYPE_TIMESTAMP:
            return Timestamp(2024, 2, 29, 1, 2, 3, 0).bytes;
        case TDW_SQL_GUID:
        {
            const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            return Raw(TDWGuid(0x01020304, 0x0506, 0x0708, bytes));
        }
        default:
        {
            std::string record(
                static_cast<size_t>(IntervalFields::GetRecordSize(IntervalShapeOf(static_cast<TDWType>(in_sqlType)))), '\0');
            record[0] = '\1';
            return record;
        }
        }
    }

    // The pair of the kernel of a converter over SqlToCFunctor, from its
    // type's name; {-1, -1} for any other converter.
    std::pair<int, int> KernelPair(const ISqlToCBulkConverter& in_converter)
    {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(in_converter).name(), nullptr, nullptr, &status);
        const std::string text = (0 == status && nullptr != name) ? name : "";
        std::free(name);
        static const std::string KERNEL = "SqlToCFunctor<(Kolvo::Support::TDWType)";
        static const std::string SECOND = ", (Kolvo::Support::TDWType)";
        const size_t kernel = text.find(KERNEL);
        const size_t second = text.find(SECOND, kernel);
        if (std::string::npos == kernel || std::string::npos == second)
        {
            return {-1, -1};
        }
        return {std::atoi(text.c_str() + kernel + KERNEL.size()), std::atoi(text.c_str() + second + SECOND.size())};
    }

    bool IsCharacterConverter(ISqlToCBulkConverter* in_converter)
    {
        return nullptr != dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<1>>*>(in_converter) ||
               nullptr != dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<2>>*>(in_converter) ||
               nullptr != dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<4>>*>(in_converter) ||
               nullptr != dynamic_cast<SqlToCBulkConverter<CharToFromWCharCvtFunctor>*>(in_converter);
    }
}

// Every cell of the 81 x 81 table against the rows' cells: 884 builders, in
// rows 39 to 78 and columns 0 to 34 only.
TEST(SqlToCBulkConverterFactory, TableHoldsTheCellsOfEachRow)
{
    Environment environment;
    ASSERT_NE(nullptr, environment.m_factory);
    const Bulk::SqlToCBulkBuilderTable& table = environment.m_factory->GetBuilderTable();
    int count = 0;
    for (int row = 0; row < Bulk::SQL_TO_C_BULK_TABLE_SIZE; ++row)
    {
        for (int column = 0; column < Bulk::SQL_TO_C_BULK_TABLE_SIZE; ++column)
        {
            EXPECT_EQ(Expected(row, column), nullptr != table[row][column]) << "cell " << row << ", " << column;
            count += (nullptr != table[row][column]) ? 1 : 0;
        }
    }
    EXPECT_EQ(884, count);
    EXPECT_EQ(884, Bulk::CountSqlToCBulkCells());
}

// Each cell builds the converter over its own pair's kernel (the character
// cells one of the character converters), straight from its builder, for the
// columns that no description carries too; it converts a NULL and a value,
// with buffers and without.
TEST(SqlToCBulkConverterFactory, EachCellBuildsItsPairsConverter)
{
    Environment environment;
    const Bulk::SqlToCBulkBuilderTable& table = environment.m_factory->GetBuilderTable();
    for (int row = Bulk::SQL_TO_C_BULK_FIRST_ROW; row <= Bulk::SQL_TO_C_BULK_LAST_ROW; ++row)
    {
        for (int column = 0; column < Bulk::SQL_TO_C_BULK_COLUMNS; ++column)
        {
            if (nullptr == table[row][column])
            {
                continue;
            }
            SCOPED_TRACE("cell " + std::to_string(row) + ", " + std::to_string(column));
            AutoPtr<SqlTypeMetadata> sql = environment.Sql(row);
            AutoPtr<SqlCTypeMetadata> c = environment.C(column);
            AutoPtr<ISqlToCBulkConverter> converter = table[row][column](*environment.m_store.m_connection, *sql, *c);
            ASSERT_FALSE(converter.IsNull());
            const bool isCharacterCell = (row <= TDW_SQL_WLONGVARCHAR && (TDW_SQL_C_CHAR == column || TDW_SQL_C_WCHAR == column));
            EXPECT_EQ(isCharacterCell, IsCharacterConverter(converter.Get()));
            EXPECT_EQ(isCharacterCell ? std::make_pair(-1, -1) : std::make_pair(row, column), KernelPair(*converter));

            Column values({Row::Null(), Row::Value(SampleValue(row))});
            const DataLengthColumnSegment segment = values.DataLength();
            std::vector<unsigned char> output(2 * 128, 0);
            int64_t lengths[2] = {0, 0};
            RecordingBulkListener listener;
            EXPECT_EQ(2, converter->Convert(segment, output.data(), TargetLengthOf(*c), 128, lengths, sizeof(int64_t), listener));
            EXPECT_EQ(INT64_MIN, lengths[0]);
            EXPECT_GE(lengths[1], 0);
            EXPECT_LE(lengths[1], 128);
            // Without buffers nothing is written and the lengths still come.
            int64_t measured[2] = {0, -1};
            EXPECT_EQ(2, converter->Convert(segment, nullptr, TargetLengthOf(*c), 128, measured, sizeof(int64_t), listener));
            EXPECT_EQ(INT64_MIN, measured[0]);
            EXPECT_GE(measured[1], 0);
        }
    }
}

// Pairs without a converter give none; SQL_C_DEFAULT stands for the SQL
// type's default C type; a type without a default raises the lookup's error.
TEST(SqlToCBulkConverterFactory, Lookup)
{
    Environment environment;
    EXPECT_TRUE(environment.Create(TDW_SQL_CHAR, TDW_SQL_C_LONG).IsNull());
    EXPECT_FALSE(environment.Create(TDW_SQL_LONGVARCHAR, TDW_SQL_C_LONG).IsNull());
    EXPECT_TRUE(environment.Create(TDW_SQL_NUMERIC, TDW_SQL_C_LONG).IsNull());
    EXPECT_TRUE(environment.Create(TDW_SQL_SINTEGER, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND).IsNull());
    EXPECT_FALSE(environment.Create(TDW_SQL_UINTEGER, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND).IsNull());
    EXPECT_TRUE(environment.Create(TDW_SQL_INTERVAL_MINUTE, TDW_SQL_C_TINYINT).IsNull());
    EXPECT_FALSE(environment.Create(TDW_SQL_INTERVAL_MINUTE, TDW_SQL_C_UTINYINT).IsNull());
    for (int cType : {TDW_SQL_C_XML, TDW_SQL_C_CUSTOM})
    {
        EXPECT_TRUE(environment.Create(TDW_SQL_CHAR, cType).IsNull());
    }
    for (int sqlType : {TDW_SQL_NOTYPE, TDW_SQL_CUSTOM})
    {
        EXPECT_TRUE(environment.Create(sqlType, TDW_SQL_C_CHAR).IsNull());
    }

    for (int sqlType = TDW_SQL_CHAR; sqlType <= TDW_SQL_GUID; ++sqlType)
    {
        SCOPED_TRACE(sqlType);
        const TDWType defaultType = TypeConversionInfo::s_instance.GetCDefaultType(static_cast<TDWType>(sqlType));
        AutoPtr<ISqlToCBulkConverter> byDefault = environment.Create(sqlType, TDW_SQL_C_DEFAULT);
        AutoPtr<ISqlToCBulkConverter> byType = environment.Create(sqlType, defaultType);
        ASSERT_FALSE(byDefault.IsNull());
        ASSERT_FALSE(byType.IsNull());
        EXPECT_EQ(std::string(typeid(*byType).name()), typeid(*byDefault).name());
    }
    const RaisedError raised = ErrorOf([&]() { environment.Create(TDW_SQL_NOTYPE, TDW_SQL_C_DEFAULT); });
    EXPECT_EQ("InvalidArgumentParam", raised.m_key);
}

namespace
{
    // The code-unit size of a copying converter, 0 for any other.
    int CopyUnit(ISqlToCBulkConverter* in_converter)
    {
        if (dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<1>>*>(in_converter))
        {
            return 1;
        }
        if (dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<2>>*>(in_converter))
        {
            return 2;
        }
        return dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<4>>*>(in_converter) ? 4 : 0;
    }

    int64_t CopyTargetLength(ISqlToCBulkConverter* in_converter)
    {
        const TargetLengthSetting* settings = nullptr;
        switch (CopyUnit(in_converter))
        {
        case 1:
            settings = dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<1>>*>(in_converter);
            break;
        case 2:
            settings = dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<2>>*>(in_converter);
            break;
        case 4:
            settings = dynamic_cast<SqlToCBulkConverter<CharToCharIdentEncCvtFunctor<4>>*>(in_converter);
            break;
        default:
            return -1;
        }
        return settings->m_targetLength;
    }
}

// The character cells compare the two descriptions' encodings: equal ones
// copy in code units of their size (whatever the C type), different ones
// re-encode from the SQL encoding into the C one; the copy holds the target
// length, the fixed capacity when the description has one.
TEST(SqlToCBulkConverterFactory, CharacterCellsChooseByEncodings)
{
    struct Case
    {
        int sqlType;
        EncodingType sqlEncoding;
        int cType;
        EncodingType cEncoding;
        int unit; // 0: re-encoding
    };
    const Case cases[] = {
        {TDW_SQL_CHAR, ENC_UTF8, TDW_SQL_C_CHAR, ENC_UTF8, 1},
        {TDW_SQL_CHAR, ENC_UTF16_LE, TDW_SQL_C_CHAR, ENC_UTF16_LE, 2},
        {TDW_SQL_VARCHAR, ENC_UTF32_BE, TDW_SQL_C_WCHAR, ENC_UTF32_BE, 4},
        {TDW_SQL_LONGVARCHAR, ENC_LATIN1, TDW_SQL_C_CHAR, ENC_LATIN1, 1},
        {TDW_SQL_WCHAR, ENC_UTF16_LE, TDW_SQL_C_WCHAR, ENC_UTF16_LE, 2},
        {TDW_SQL_WVARCHAR, ENC_UTF8, TDW_SQL_C_CHAR, ENC_UTF8, 1},
        {TDW_SQL_WLONGVARCHAR, ENC_UTF32_LE, TDW_SQL_C_WCHAR, ENC_UTF32_LE, 4},
        {TDW_SQL_CHAR, ENC_UTF8, TDW_SQL_C_WCHAR, ENC_UTF16_LE, 0},
        {TDW_SQL_WVARCHAR, ENC_UTF16_LE, TDW_SQL_C_WCHAR, ENC_UTF32_LE, 0},
        {TDW_SQL_WVARCHAR, ENC_UTF16_BE, TDW_SQL_C_WCHAR, ENC_UTF16_LE, 0},
        {TDW_SQL_WLONGVARCHAR, ENC_UTF32_LE, TDW_SQL_C_CHAR, ENC_UTF32_BE, 0},
    };
    Environment environment;
    RecordingWarningListener warnings;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sqlType) + " " + std::to_string(c.sqlEncoding) + " to " + std::to_string(c.cType) +
                     " " + std::to_string(c.cEncoding));
        AutoPtr<SqlTypeMetadata> sql = environment.Sql(c.sqlType);
        sql->SetEncoding(c.sqlEncoding);
        AutoPtr<SqlCTypeMetadata> cMetadata = environment.C(c.cType, 40);
        cMetadata->SetEncoding(c.cEncoding);
        AutoPtr<ISqlToCBulkConverter> converter = environment.m_factory->Create(*sql, *cMetadata, warnings);
        EXPECT_EQ(c.unit, CopyUnit(converter.Get()));
        if (0 == c.unit)
        {
            auto* reencoding = dynamic_cast<SqlToCBulkConverter<CharToFromWCharCvtFunctor>*>(converter.Get());
            ASSERT_NE(nullptr, reencoding);
            EXPECT_EQ(c.sqlEncoding, reencoding->m_sourceEncoding);
            EXPECT_EQ(c.cEncoding, reencoding->m_targetEncoding);
            EXPECT_EQ(nullptr, reencoding->m_streamConverter);
            continue;
        }
        EXPECT_EQ(40, CopyTargetLength(converter.Get()));
        cMetadata->SetFixedCapacity(12);
        EXPECT_EQ(12, CopyTargetLength(environment.m_factory->Create(*sql, *cMetadata, warnings).Get()));
    }
}

namespace
{
    // One value converted by a converter alone, into a buffer of the given
    // length: the bytes up to the length it reports (and a terminator of
    // the given size), and its posts.
    std::string ConvertOne(ISqlToCBulkConverter& in_converter, const std::string& in_value, int64_t in_bufferLength,
        int64_t& out_length, std::string& out_posts)
    {
        Column column({Row::Value(in_value)});
        const DataLengthColumnSegment segment = column.DataLength();
        unsigned char output[64];
        std::memset(output, 0xEE, sizeof(output));
        RecordingBulkListener listener;
        in_converter.Convert(segment, output, in_bufferLength, sizeof(output), &out_length, sizeof(int64_t), listener);
        out_posts = listener.m_posts;
        size_t end = sizeof(output);
        while (end > 0 && output[end - 1] == 0xEE)
        {
            --end;
        }
        return Render(output, end);
    }
}

// SQL_C_DEFAULT stands for the default C type of the column, so narrow
// character data stays in the application's encoding although the
// description carries the driver manager's; wide data takes the latter.
TEST(SqlToCBulkConverterFactory, DefaultBufferOfCharacterData)
{
    Environment environment;
    AutoPtr<ISqlToCBulkConverter> narrow = environment.Create(TDW_SQL_VARCHAR, TDW_SQL_C_DEFAULT, 8);
    AutoPtr<ISqlToCBulkConverter> wide = environment.Create(TDW_SQL_WVARCHAR, TDW_SQL_C_DEFAULT, 8);
    EXPECT_EQ(1, CopyUnit(narrow.Get()));
    EXPECT_EQ(2, CopyUnit(wide.Get()));
    int64_t length = 0;
    std::string posts;
    EXPECT_EQ(Text("abc"), ConvertOne(*narrow, "abc", 8, length, posts));
    EXPECT_EQ(3, length);
    EXPECT_EQ(Wide("ab"), ConvertOne(*wide, std::string("a\0b\0", 4), 8, length, posts));
    EXPECT_EQ(4, length);
}

// A converter keeps the settings it was built with: the driver manager's
// encoding of the BIT row's wide text, and the description's lengths.
TEST(SqlToCBulkConverterFactory, SettingsAreFixedWhenBuilt)
{
    Environment environment;
    AutoPtr<SqlTypeMetadata> bit = environment.Sql(TDW_SQL_BIT);
    AutoPtr<SqlCTypeMetadata> wide = environment.C(TDW_SQL_C_WCHAR, 8);
    RecordingWarningListener warnings;
    AutoPtr<ISqlToCBulkConverter> before = environment.m_factory->Create(*bit, *wide, warnings);
    kolvo_wstring::s_driverManagerEncoding = ENC_UTF32_LE;
    wide->SetOctetLength(2);
    AutoPtr<ISqlToCBulkConverter> after = environment.m_factory->Create(*bit, *wide, warnings);
    int64_t length = 0;
    std::string posts;
    EXPECT_EQ(Wide("1", 2), ConvertOne(*before, std::string(1, '\1'), 8, length, posts));
    EXPECT_EQ(2, length);
    EXPECT_EQ("", posts);
    // The new one holds a target length of 2, too short for the UTF-32 text.
    EXPECT_EQ("\\x00\\x00", ConvertOne(*after, std::string(1, '\1'), 8, length, posts));
    EXPECT_EQ(4, length);
    EXPECT_EQ("1:22003(2)", posts);
    wide->SetOctetLength(8);
    AutoPtr<ISqlToCBulkConverter> wider = environment.m_factory->Create(*bit, *wide, warnings);
    EXPECT_EQ(Wide("1", 4), ConvertOne(*wider, std::string(1, '\1'), 8, length, posts));
    EXPECT_EQ(4, length);
}

// A converter whose kernel keeps the target length it was built with never
// writes beyond the buffer length of the call when the buffers shrank.
TEST(SqlToCBulkConverterFactory, ShorterBuffersThanBuiltFor)
{
    Environment environment;
    AutoPtr<ISqlToCBulkConverter> text = environment.Create(TDW_SQL_VARCHAR, TDW_SQL_C_CHAR, 32);
    AutoPtr<ISqlToCBulkConverter> number = environment.Create(TDW_SQL_SINTEGER, TDW_SQL_C_CHAR, 32);
    int64_t length = 0;
    std::string posts;
    EXPECT_EQ(Text("abc"), ConvertOne(*text, "abcdef", 4, length, posts));
    EXPECT_EQ(6, length);
    EXPECT_EQ("1:01004", posts);
    EXPECT_EQ("", ConvertOne(*number, Raw(123456), 4, length, posts));
    EXPECT_EQ("1:22003(2)", posts);
    // The buffers it was built for are used whole.
    EXPECT_EQ(Text("abcdef"), ConvertOne(*text, "abcdef", 32, length, posts));
    EXPECT_EQ(Text("123456"), ConvertOne(*number, Raw(123456), 32, length, posts));
}
