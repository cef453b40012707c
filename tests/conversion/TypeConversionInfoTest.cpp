// Type conversion information: code tables, defaults, ODBC codes, names,
// supported codes and the legality of bindings.
#include "TestConverters.h"
#include "typeddata/TypedDataTestSupport.h"

#include "conversion/TypeConversionInfo.h"
#include "support/InvalidArgumentException.h"
#include "support/SingletonWrapperT.h"
#include "support/SupportException.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <map>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Checks both lookups against hand-written maps. An SQL code alone does not tell signedness,
    // so one variant is expected for it: -6 gives 52, the unsigned TINYINT, while 5, 4 and -5 give
    // the signed 53, 55 and 57. The ODBC 2 codes 9, 10 and 11 give the same types as 91, 92 and
    // 93.
    TEST(TypeConversionInfoTest, CodeTables)
    {
        // clang-format off
        const std::map<short, int> sqlCodes = {
            {1, 39}, {12, 40}, {-1, 41}, {-8, 42}, {-9, 43}, {-10, 44}, {-7, 45}, {-2, 46}, {-3, 47}, {-4, 48},
            {2, 49}, {3, 50}, {-6, 52}, {5, 53}, {4, 55}, {-5, 57}, {7, 59}, {6, 60}, {8, 61},
            {91, 62}, {92, 63}, {93, 64}, {9, 62}, {10, 63}, {11, 64},
            {101, 76}, {102, 74}, {103, 65}, {104, 69}, {105, 72}, {106, 75}, {107, 77}, {108, 66}, {109, 67},
            {110, 68}, {111, 70}, {112, 71}, {113, 73}, {-11, 78},
        };
        // Codes without a sign share a type with a signed or unsigned one: 5 gives 10 like -15, 4
        // gives 13 like -16, and -6 gives 6 like -28. Types 7, 12 and 15 therefore never come out
        // of this lookup. Code 99 appears here but not in the SQL map.
        const std::map<short, int> cCodes = {
            {1, 0}, {-8, 2}, {-7, 1}, {-2, 3}, {2, 4}, {-26, 5}, {-28, 6}, {-6, 6}, {-25, 8}, {-27, 9},
            {-15, 10}, {-17, 11}, {5, 10}, {-16, 13}, {-18, 14}, {4, 13}, {7, 16}, {8, 17},
            {91, 18}, {92, 19}, {93, 20}, {9, 18}, {10, 19}, {11, 20},
            {101, 32}, {102, 30}, {103, 21}, {104, 25}, {105, 28}, {106, 31}, {107, 33}, {108, 22}, {109, 23},
            {110, 24}, {111, 26}, {112, 27}, {113, 29}, {-11, 34}, {99, 35},
        };
        // clang-format on
        TypeConversionInfo info;
        // The sweep runs past both ends of the maps, whose keys lie between -28 and 113, so the
        // gaps and the neighbours are checked as well as the known codes.
        for (int code = -40; code <= 130; ++code)
        {
            SCOPED_TRACE(code);
            const short c = static_cast<short>(code);
            const auto sql = sqlCodes.find(c);
            const auto cType = cCodes.find(c);
            // A code without an entry is expected to give 79, which the numbering test below names
            // SQL_NOTYPE. The C lookup uses the same value for its own misses.
            EXPECT_EQ(sql == sqlCodes.end() ? 79 : sql->second, TypeConversionInfo::GetTDWTypeForSqlCode(c));
            EXPECT_EQ(cType == cCodes.end() ? 79 : cType->second, TypeConversionInfo::GetTDWTypeForCCode(c));
            EXPECT_EQ(sql != sqlCodes.end(), info.IsSupportedSQLType(c));
            EXPECT_EQ(cType != cCodes.end(), info.IsSupportedCType(c));
        }
        // These codes lie far outside the sweep. An instance made without utilities of its own
        // accepts no custom code, and the lowest short must also get a plain false.
        EXPECT_FALSE(info.IsSupportedCType(16384));
        EXPECT_FALSE(info.IsSupportedSQLType(16384));
        EXPECT_FALSE(info.IsSupportedSQLType(-32768));
    }

    // Fixes the numeric value of each TDWType, since a position in the table is the enumerator's
    // value. Inserting or moving an enumerator shifts the entries after it and fails here. SQL
    // types with two signs take two neighbouring positions with the same code and name, such as 55
    // and 56 for INTEGER, and differ in their default C type, 13 and 14.
    TEST(TypeConversionInfoTest, TypeNumbering)
    {
        // clang-format off
        // ODBC code, display name and default C type (-1: none) of 0 to 81.
        const struct { int code; const char* name; int defaultC; } facts[] = {
            {1, "SQL_C_CHAR", -1}, {-7, "SQL_C_BIT", -1}, {-8, "SQL_C_WCHAR", -1}, {-2, "SQL_C_BINARY", -1},
            {2, "SQL_C_NUMERIC", -1}, {-26, "SQL_C_STINYINT", -1}, {-28, "SQL_C_UTINYINT", -1}, {-6, "SQL_C_TINYINT", -1},
            {-25, "SQL_C_SBIGINT", -1}, {-27, "SQL_C_UBIGINT", -1}, {-15, "SQL_C_SSHORT", -1}, {-17, "SQL_C_USHORT", -1},
            {5, "SQL_C_SHORT", -1}, {-16, "SQL_C_SLONG", -1}, {-18, "SQL_C_ULONG", -1}, {4, "SQL_C_LONG", -1},
            {7, "SQL_C_FLOAT", -1}, {8, "SQL_C_DOUBLE", -1}, {91, "SQL_C_TYPE_DATE", -1}, {92, "SQL_C_TYPE_TIME", -1},
            {93, "SQL_C_TYPE_TIMESTAMP", -1}, {103, "SQL_C_INTERVAL_DAY", -1}, {108, "SQL_C_INTERVAL_DAY_TO_HOUR", -1},
            {109, "SQL_C_INTERVAL_DAY_TO_MINUTE", -1}, {110, "SQL_C_INTERVAL_DAY_TO_SECOND", -1},
            {104, "SQL_C_INTERVAL_HOUR", -1}, {111, "SQL_C_INTERVAL_HOUR_TO_MINUTE", -1},
            {112, "SQL_C_INTERVAL_HOUR_TO_SECOND", -1}, {105, "SQL_C_INTERVAL_MINUTE", -1},
            {113, "SQL_C_INTERVAL_MINUTE_TO_SECOND", -1}, {102, "SQL_C_INTERVAL_MONTH", -1},
            {106, "SQL_C_INTERVAL_SECOND", -1}, {101, "SQL_C_INTERVAL_YEAR", -1}, {107, "SQL_C_INTERVAL_YEAR_TO_MONTH", -1},
            {-11, "SQL_C_GUID", -1}, {99, "SQL_C_DEFAULT", -1}, {0, "SQL_C_XML", -1}, {0, "-", -1}, {0, "UNKNOWN", -1},
            {1, "SQL_CHAR", 0}, {12, "SQL_VARCHAR", 0}, {-1, "SQL_LONGVARCHAR", 0}, {-8, "SQL_WCHAR", 2},
            {-9, "SQL_WVARCHAR", 2}, {-10, "SQL_WLONGVARCHAR", 2}, {-7, "SQL_BIT", 1}, {-2, "SQL_BINARY", 3},
            {-3, "SQL_VARBINARY", 3}, {-4, "SQL_LONGVARBINARY", 3}, {2, "SQL_NUMERIC", 0}, {3, "SQL_DECIMAL", 0},
            {-6, "SQL_TINYINT", 5}, {-6, "SQL_TINYINT", 6}, {5, "SQL_SMALLINT", 10}, {5, "SQL_SMALLINT", 11},
            {4, "SQL_INTEGER", 13}, {4, "SQL_INTEGER", 14}, {-5, "SQL_BIGINT", 8}, {-5, "SQL_BIGINT", 9},
            {7, "SQL_REAL", 16}, {6, "SQL_FLOAT", 17}, {8, "SQL_DOUBLE", 17}, {91, "SQL_TYPE_DATE", 18},
            {92, "SQL_TYPE_TIME", 19}, {93, "SQL_TYPE_TIMESTAMP", 20}, {103, "SQL_INTERVAL_DAY", 21},
            {108, "SQL_INTERVAL_DAY_TO_HOUR", 22}, {109, "SQL_INTERVAL_DAY_TO_MINUTE", 23},
            {110, "SQL_INTERVAL_DAY_TO_SECOND", 24}, {104, "SQL_INTERVAL_HOUR", 25},
            {111, "SQL_INTERVAL_HOUR_TO_MINUTE", 26}, {112, "SQL_INTERVAL_HOUR_TO_SECOND", 27},
            {105, "SQL_INTERVAL_MINUTE", 28}, {113, "SQL_INTERVAL_MINUTE_TO_SECOND", 29},
            {102, "SQL_INTERVAL_MONTH", 30}, {106, "SQL_INTERVAL_SECOND", 31}, {101, "SQL_INTERVAL_YEAR", 32},
            {107, "SQL_INTERVAL_YEAR_TO_MONTH", 33}, {-11, "SQL_GUID", 34}, {0, "SQL_NOTYPE", -1}, {0, "-", 3},
            {0, "UNKNOWN", -1},
        };
        // clang-format on
        ASSERT_EQ(82u, sizeof(facts) / sizeof(facts[0]));
        TypeConversionInfo info;
        SqlCTypeMetadataFactory cFactory;
        for (int value = 0; value < 82; ++value)
        {
            SCOPED_TRACE(value);
            const TDWType type = static_cast<TDWType>(value);
            // Values 0 to 38 belong to the C side and 39 onwards to the SQL side, so this boundary
            // must move if a C type is added.
            EXPECT_EQ(value > 38, TypeConversionInfo::IsSqlType(type));
            EXPECT_EQ(value < 80 ? facts[value].code : 0, TypeConversionInfo::GetSqlTypeForTDWType(type));
            if (facts[value].defaultC < 0)
            {
                // Types with no default raise an exception instead of returning a marker. That
                // covers the C types as well as 79 and 81. Only the first of the three parameters,
                // the argument's name, is compared.
                Raised r = Catch<InvalidArgumentException>([&] { info.GetCDefaultType(type); });
                EXPECT_EQ("InvalidArgumentParam", r.key);
                ASSERT_EQ(3u, r.params.size());
                EXPECT_EQ("in_srcTDWType", r.params[0]);
            }
            else
            {
                EXPECT_EQ(facts[value].defaultC, info.GetCDefaultType(type));
            }
            // A dash marks a type whose name is not fixed by the type alone, so the loop has
            // nothing to compare it with. The next test covers custom types.
            if (std::string(facts[value].name) != "-")
            {
                // Any description will do for the fixed names.
                SqlCTypeMetadata metadata(SQL_C_CHAR, false);
                // Overwrites the type that SQL_C_CHAR gave the description, which lets one C
                // description stand in for SQL types too: the name must follow the TDWType alone.
                metadata.SetTDWType(type);
                EXPECT_EQ(facts[value].name, Utf8(info.GetNameStringForTypeMetadata(&metadata)));
            }
        }
        // The default C type of TIMESTAMP as a code: what SQL_C_DEFAULT means.
        EXPECT_EQ(SQL_C_TYPE_TIMESTAMP,
            TypeConversionInfo::GetSqlTypeForTDWType(info.GetCDefaultType(TDW_SQL_TYPE_TIMESTAMP)));
        // A null description is allowed and gets a name instead of an exception.
        EXPECT_EQ("UNKNOWN", Utf8(info.GetNameStringForTypeMetadata(nullptr)));
    }

    // Covers names that depend on more than the TDWType: a type name set by hand, the code of a
    // custom SQL type, and the code of a custom C type.
    TEST(TypeConversionInfoTest, NamesOfCustomAndUntypedDescriptions)
    {
        TypeConversionInfo info;
        SqlTypeMetadataFactory sqlFactory;
        AutoPtr<SqlTypeMetadata> none = sqlFactory.CreateNewSqlTypeMetadata(0);
        EXPECT_EQ("SQL_NOTYPE", Utf8(info.GetNameStringForTypeMetadata(none.Get())));
        // The same untyped description now has a user data type and a type name, and the type name
        // replaces SQL_NOTYPE.
        none->SetUserDataType(7);
        none->SetTypeName(kolvo_wstring(L"GEOMETRY"));
        EXPECT_EQ("GEOMETRY", Utf8(info.GetNameStringForTypeMetadata(none.Get())));

        AutoPtr<SqlTypeMetadata> custom = sqlFactory.CreateNewSqlTypeMetadata(SQL_VARCHAR);
        // Only the TDWType becomes custom; the description was created for SQL_VARCHAR, and the
        // expected name still comes from that code.
        custom->SetTDWType(TDW_SQL_CUSTOM);
        EXPECT_EQ("SQL_VARCHAR", Utf8(info.GetNameStringForTypeMetadata(custom.Get())));

        // The default utilities have no name for 16400, so the number itself is the expected text.
        SqlCTypeMetadata cCustom(16400, true);
        cCustom.SetTDWType(TDW_SQL_C_CUSTOM);
        EXPECT_EQ("16400", Utf8(info.GetNameStringForTypeMetadata(&cCustom)));
    }

    // Utilities that name and accept custom codes, to see which ones an
    // instance asks.
    class NamingCUtilities : public SqlCDataTypeUtilities
    {
    public:
        // The answer is the same for any code, so seeing this text proves that the instance asked
        // this object.
        kolvo_wstring GetStringForCType(short) const override { return kolvo_wstring(L"MY_C_TYPE"); }
        bool IsSupportedCustomType(short in_cType) const override { return in_cType == 20000; }
    };

    // The SQL counterpart. Its custom code 150 lies above the ODBC codes of the tables, the
    // highest of which is 113.
    class NamingSqlUtilities : public SqlDataTypeUtilities
    {
    public:
        kolvo_wstring GetStringForSqlType(short) const override { return kolvo_wstring(L"MY_SQL_TYPE"); }
        bool IsSupportedCustomType(short in_sqlType) const override { return in_sqlType == 150; }
    };

    // Keeps the converters of TestConverterFactory and answers for one custom pair only, C code
    // 20000 with VARCHAR, in both directions. Counting the questions shows when the hooks are
    // used.
    class CustomLegalityFactory : public TestConverterFactory
    {
    public:
        // Mutable because the hooks that count are const.
        mutable int m_asked = 0;
        bool CanConvertCustomCTypeToSql(short in_cType, TDWType in_sqlType) const override
        {
            ++m_asked;
            return in_cType == 20000 && in_sqlType == TDW_SQL_VARCHAR;
        }
        bool CanConvertSqlToCustomCType(TDWType in_sqlType, short in_cType) const override
        {
            ++m_asked;
            return in_cType == 20000 && in_sqlType == TDW_SQL_VARCHAR;
        }
    };

    // Follows the order in which a pair is judged: custom C codes go to the factory's hooks,
    // SQL_C_DEFAULT and SQL codes beyond the ODBC range are accepted outright, and the rest is
    // decided by the factory's converter tables.
    TEST(TypeConversionInfoTest, LegalityFromTheTables)
    {
        CustomLegalityFactory factory;
        SqlDataTypeUtilities sqlUtilities;
        SqlCDataTypeUtilities cUtilities;
        TypeConversionInfo info(&cUtilities, &sqlUtilities, &factory);

        // The answers depend on the converters that this factory has, not on what ODBC permits.
        // INTEGER into ULONG is a legal ODBC conversion and is still false here.
        EXPECT_TRUE(info.CanConvertSqlToC(SQL_INTEGER, SQL_C_SLONG));
        EXPECT_TRUE(info.CanConvertSqlToC(SQL_INTEGER, SQL_C_LONG));   // the ODBC 2 code, same type
        EXPECT_FALSE(info.CanConvertSqlToC(SQL_INTEGER, SQL_C_ULONG));
        EXPECT_TRUE(info.CanConvertSqlToC(SQL_TINYINT, SQL_C_TINYINT)); // unsigned row, unsigned column
        EXPECT_TRUE(info.CanConvertSqlToC(SQL_TINYINT, SQL_C_STINYINT));
        EXPECT_FALSE(info.CanConvertSqlToC(SQL_VARCHAR, SQL_C_WCHAR));
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_SLONG, SQL_INTEGER));
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_TINYINT, SQL_TINYINT));
        EXPECT_FALSE(info.CanConvertCToSql(SQL_C_SLONG, SQL_BIGINT));

        // Codes outside the ODBC range and SQL_C_DEFAULT are convertible.
        for (short sqlType : {-29, 200})
        {
            EXPECT_TRUE(info.CanConvertSqlToC(sqlType, SQL_C_SLONG));
            EXPECT_TRUE(info.CanConvertSqlToC(sqlType, 12)); // before the C code is looked at
        }
        // The list mixes mapped codes with 0 and 13, which have no type. Both raise an exception
        // when paired with SQL_C_SLONG in the next test, so SQL_C_DEFAULT must be accepted before
        // the SQL code is looked up.
        for (short sqlType : {1, 12, 4, 93, 113, -11, 0, 13})
        {
            EXPECT_TRUE(info.CanConvertSqlToC(sqlType, SQL_C_DEFAULT)) << sqlType;
            EXPECT_TRUE(info.CanConvertCToSql(SQL_C_DEFAULT, sqlType)) << sqlType;
        }
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_SLONG, -29));
        // 113 is the highest code in the tables, so 114 is the first one beyond them and is
        // accepted. A gap inside the range, such as 94, raises an exception instead.
        EXPECT_TRUE(info.CanConvertCToSql(SQL_C_SLONG, 114));

        // Custom C codes go to the factory's hooks.
        EXPECT_TRUE(info.CanConvertSqlToC(SQL_VARCHAR, 20000));
        // The hook's refusal is passed on as false; a custom pair that cannot be converted is not
        // an error.
        EXPECT_FALSE(info.CanConvertSqlToC(SQL_INTEGER, 20000));
        EXPECT_TRUE(info.CanConvertCToSql(20000, SQL_VARCHAR));
        EXPECT_FALSE(info.CanConvertCToSql(16384, SQL_VARCHAR));
        // One question for each of the four custom-code calls just above. The total also proves
        // that none of the earlier calls reached a hook.
        EXPECT_EQ(4, factory.m_asked);
    }

    // Codes that cannot be mapped raise an exception, unlike mapped pairs without a converter,
    // which give false. The parameters are the code's name and then its number.
    TEST(TypeConversionInfoTest, LegalityErrors)
    {
        TestConverterFactory factory;
        NamingSqlUtilities sqlUtilities;
        SqlCDataTypeUtilities cUtilities;
        TypeConversionInfo info(&cUtilities, &sqlUtilities, &factory);
        // Both utilities may be null. The instance then still produces a name for its messages, as
        // the next checks show.
        TypeConversionInfo plain(nullptr, nullptr, &factory);

        Raised r = Catch<SupportException>([&] { plain.CanConvertSqlToC(0, SQL_C_SLONG); });
        EXPECT_EQ("TDWTypeNotFoundForSqlType", r.key);
        EXPECT_EQ((std::vector<std::string>{"UNKNOWN", "0"}), r.params);
        // The instance's own SQL utilities name the code.
        r = Catch<SupportException>([&] { info.CanConvertSqlToC(13, SQL_C_SLONG); });
        EXPECT_EQ((std::vector<std::string>{"MY_SQL_TYPE", "13"}), r.params);

        r = Catch<SupportException>([&] { plain.CanConvertSqlToC(SQL_INTEGER, 12); });
        EXPECT_EQ("TDWTypeNotFoundForCType", r.key);
        // A C code without a name is shown by its number, so both parameters read the same. An SQL
        // code without a name gave UNKNOWN above.
        EXPECT_EQ((std::vector<std::string>{"12", "12"}), r.params);
        // 500 is above the ODBC codes but below the driver-specific range, and on the C side that
        // is an error. An SQL code such as 200 is accepted as convertible.
        r = Catch<SupportException>([&] { plain.CanConvertSqlToC(SQL_INTEGER, 500); });
        EXPECT_EQ((std::vector<std::string>{"500", "500"}), r.params);
        r = Catch<SupportException>([&] { plain.CanConvertCToSql(3, SQL_INTEGER); });
        EXPECT_EQ("TDWTypeNotFoundForCType", r.key);
        // 94 falls in the gap between the timestamp code 93 and the interval codes that start at
        // 101.
        r = Catch<SupportException>([&] { plain.CanConvertCToSql(SQL_C_SLONG, 94); });
        EXPECT_EQ("TDWTypeNotFoundForSqlType", r.key);

        // SQL_C_DEFAULT as an SQL type: HY004, unless the C type is SQL_C_DEFAULT too.
        r = Catch<SupportException>([&] { plain.CanConvertCToSql(SQL_C_SLONG, 99); });
        EXPECT_EQ("InvalidParamSqlDataType", r.key);
        EXPECT_STREQ("HY004", GetDiagStateSqlState(r.state));
        EXPECT_TRUE(r.params.empty());
        EXPECT_TRUE(plain.CanConvertCToSql(SQL_C_DEFAULT, 99));
    }

    // Support and naming questions need no converters, so the factory can be null here.
    TEST(TypeConversionInfoTest, InstanceUtilitiesDecideSupportedCustomCodes)
    {
        NamingSqlUtilities sqlUtilities;
        NamingCUtilities cUtilities;
        TypeConversionInfo info(&cUtilities, &sqlUtilities, nullptr);
        EXPECT_TRUE(info.IsSupportedSQLType(150));
        EXPECT_TRUE(info.IsSupportedCType(20000));
        EXPECT_FALSE(info.IsSupportedCType(150)); // below the driver-specific range
        // The process instance does not know this test's utilities, so accepting 150 is a matter
        // of the instance asked and not a global setting.
        EXPECT_FALSE(TypeConversionInfo::s_instance.IsSupportedSQLType(150));
        SqlCTypeMetadata cCustom(20000, true);
        cCustom.SetTDWType(TDW_SQL_C_CUSTOM);
        EXPECT_EQ("MY_C_TYPE", Utf8(info.GetNameStringForTypeMetadata(&cCustom)));
    }

    TEST(TypeConversionInfoTest, ProcessInstanceUsesTheInstalledFactory)
    {
        // The first half depends on an empty singleton. A factory left behind by another test
        // would answer instead, so the test stops here in that case.
        ASSERT_EQ(nullptr, SingletonWrapperT<SqlConverterFactory>::s_instance);
        // Nothing installed: the process answers from its own factory.
        EXPECT_TRUE(TypeConversionInfo::s_instance.CanConvertSqlToC(SQL_INTEGER, SQL_C_DOUBLE));

        TestConverterFactory factory;
        // Declared after the factory and therefore destroyed before it, so the factory outlives
        // the object that installed it.
        InstalledSingleton<SqlConverterFactory> installed(factory);
        // The same question was answered with true a moment ago. The process instance must
        // therefore look up the factory when it is asked and must not keep the one it used first.
        EXPECT_FALSE(TypeConversionInfo::s_instance.CanConvertSqlToC(SQL_INTEGER, SQL_C_DOUBLE));
        EXPECT_TRUE(TypeConversionInfo::s_instance.CanConvertSqlToC(SQL_INTEGER, SQL_C_SLONG));
        EXPECT_TRUE(TypeConversionInfo::s_instance.CanConvertCToSql(SQL_C_CHAR, SQL_VARCHAR));
    }
}
