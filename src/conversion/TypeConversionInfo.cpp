/*
 * Answers questions about ODBC type codes from tables built at compile time, turning to helper
 * objects for custom types and for convertibility. Two arrays indexed by ODBC code give the TDW
 * type of a SQL or C code, and a third, indexed by TDW type, leads back to the code, the display
 * name and the default C type. The convertibility checks translate both codes first and then ask
 * the converter factory, while the support checks end at the tables or at the type utilities.
 * Unknown input gives a neutral value in the lookups but an exception in the default-type lookup
 * and the convertibility checks.
 */
#include "conversion/TypeConversionInfo.h"

#include "conversion/SqlConverterFactory.h"
#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <array>

KOLVO_TRACE_FILE("conversion/TypeConversionInfo");

namespace Kolvo
{
namespace Support
{
    // The default constructor is constexpr, so this object is initialised statically and exists
    // before any dynamic initialiser runs.
    TypeConversionInfo TypeConversionInfo::s_instance;

    namespace
    {
        // Both code tables cover the ODBC codes -28 to 113 directly.
        constexpr int LOWEST_CODE = -28;
        constexpr int HIGHEST_CODE = 113;
        // Both ends are included, hence the + 1: 113 - (-28) + 1 = 142.
        constexpr int CODE_TABLE_SIZE = HIGHEST_CODE - LOWEST_CODE + 1;
        static_assert(CODE_TABLE_SIZE == 142, "codes -28 to 113");

        // ODBC codes from here up are driver-specific C types.
        constexpr int FIRST_CUSTOM_C_CODE = 16384;

        // One row of the lists that fill the code tables. Several codes may share a type, as
        // SQL_DATE and SQL_TYPE_DATE do, but a code should have one row per list, since a later
        // row replaces an earlier one.
        struct CodeType
        {
            short m_code;
            TDWType m_type;
        };

        // clang-format off
        constexpr CodeType SQL_CODE_TYPES[] = {
            {SQL_CHAR, TDW_SQL_CHAR}, {SQL_VARCHAR, TDW_SQL_VARCHAR}, {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR},
            {SQL_WCHAR, TDW_SQL_WCHAR}, {SQL_WVARCHAR, TDW_SQL_WVARCHAR}, {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR},
            {SQL_BIT, TDW_SQL_BIT},
            {SQL_BINARY, TDW_SQL_BINARY}, {SQL_VARBINARY, TDW_SQL_VARBINARY}, {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY},
            {SQL_NUMERIC, TDW_SQL_NUMERIC}, {SQL_DECIMAL, TDW_SQL_DECIMAL},
            {SQL_TINYINT, TDW_SQL_UTINYINT}, // the unsigned variant
            {SQL_SMALLINT, TDW_SQL_SSMALLINT}, {SQL_INTEGER, TDW_SQL_SINTEGER}, {SQL_BIGINT, TDW_SQL_SBIGINT},
            {SQL_REAL, TDW_SQL_REAL}, {SQL_FLOAT, TDW_SQL_FLOAT}, {SQL_DOUBLE, TDW_SQL_DOUBLE},
            {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE}, {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME}, {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP},
            {SQL_DATE, TDW_SQL_TYPE_DATE}, {SQL_TIME, TDW_SQL_TYPE_TIME}, {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP},
            {SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR}, {SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_MONTH},
            {SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY}, {SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR},
            {SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE}, {SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_SECOND},
            {SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_INTERVAL_YEAR_TO_MONTH}, {SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_HOUR},
            {SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_MINUTE}, {SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_DAY_TO_SECOND},
            {SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_MINUTE}, {SQL_INTERVAL_HOUR_TO_SECOND, TDW_SQL_INTERVAL_HOUR_TO_SECOND},
            {SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MINUTE_TO_SECOND},
            {SQL_GUID, TDW_SQL_GUID},
        };

        // SQL_C_DEFAULT has a row so that IsSupportedCType accepts it. The convertibility checks
        // return before they look it up.
        constexpr CodeType C_CODE_TYPES[] = {
            {SQL_C_CHAR, TDW_SQL_C_CHAR}, {SQL_C_WCHAR, TDW_SQL_C_WCHAR}, {SQL_C_BIT, TDW_SQL_C_BIT},
            {SQL_C_BINARY, TDW_SQL_C_BINARY}, {SQL_C_NUMERIC, TDW_SQL_C_NUMERIC},
            {SQL_C_STINYINT, TDW_SQL_C_STINYINT}, {SQL_C_UTINYINT, TDW_SQL_C_UTINYINT},
            {SQL_C_TINYINT, TDW_SQL_C_UTINYINT}, // the unsigned variant, like the SQL code
            {SQL_C_SBIGINT, TDW_SQL_C_SBIGINT}, {SQL_C_UBIGINT, TDW_SQL_C_UBIGINT},
            {SQL_C_SSHORT, TDW_SQL_C_SSHORT}, {SQL_C_USHORT, TDW_SQL_C_USHORT}, {SQL_C_SHORT, TDW_SQL_C_SSHORT},
            {SQL_C_SLONG, TDW_SQL_C_SLONG}, {SQL_C_ULONG, TDW_SQL_C_ULONG}, {SQL_C_LONG, TDW_SQL_C_SLONG},
            {SQL_C_FLOAT, TDW_SQL_C_FLOAT}, {SQL_C_DOUBLE, TDW_SQL_C_DOUBLE},
            {SQL_C_TYPE_DATE, TDW_SQL_C_TYPE_DATE}, {SQL_C_TYPE_TIME, TDW_SQL_C_TYPE_TIME}, {SQL_C_TYPE_TIMESTAMP, TDW_SQL_C_TYPE_TIMESTAMP},
            {SQL_C_DATE, TDW_SQL_C_TYPE_DATE}, {SQL_C_TIME, TDW_SQL_C_TYPE_TIME}, {SQL_C_TIMESTAMP, TDW_SQL_C_TYPE_TIMESTAMP},
            {SQL_C_INTERVAL_YEAR, TDW_SQL_C_INTERVAL_YEAR}, {SQL_C_INTERVAL_MONTH, TDW_SQL_C_INTERVAL_MONTH},
            {SQL_C_INTERVAL_DAY, TDW_SQL_C_INTERVAL_DAY}, {SQL_C_INTERVAL_HOUR, TDW_SQL_C_INTERVAL_HOUR},
            {SQL_C_INTERVAL_MINUTE, TDW_SQL_C_INTERVAL_MINUTE}, {SQL_C_INTERVAL_SECOND, TDW_SQL_C_INTERVAL_SECOND},
            {SQL_C_INTERVAL_YEAR_TO_MONTH, TDW_SQL_C_INTERVAL_YEAR_TO_MONTH}, {SQL_C_INTERVAL_DAY_TO_HOUR, TDW_SQL_C_INTERVAL_DAY_TO_HOUR},
            {SQL_C_INTERVAL_DAY_TO_MINUTE, TDW_SQL_C_INTERVAL_DAY_TO_MINUTE}, {SQL_C_INTERVAL_DAY_TO_SECOND, TDW_SQL_C_INTERVAL_DAY_TO_SECOND},
            {SQL_C_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE}, {SQL_C_INTERVAL_HOUR_TO_SECOND, TDW_SQL_C_INTERVAL_HOUR_TO_SECOND},
            {SQL_C_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND},
            {SQL_C_GUID, TDW_SQL_C_GUID},
            {SQL_C_DEFAULT, TDW_SQL_C_DEFAULT},
        };
        // clang-format on

        template <size_t N>
        constexpr std::array<TDWType, CODE_TABLE_SIZE> MakeCodeTable(const CodeType (&in_entries)[N])
        {
            std::array<TDWType, CODE_TABLE_SIZE> table{};
            for (TDWType& entry : table)
            {
                // Value initialisation leaves 0, which lies in the range of TDW types and does not
                // mean "no type". Every slot is therefore marked first, so that codes missing from
                // the list read as TDW_SQL_NOTYPE.
                entry = TDW_SQL_NOTYPE;
            }
            for (const CodeType& entry : in_entries)
            {
                // The offset moves the lowest code to slot 0: -28 goes to 0, SQL_GUID (-11) to 17
                // and 113 to 141. The tables are constexpr, so a listed code outside the range
                // stops the build instead of writing beyond the array.
                table[entry.m_code - LOWEST_CODE] = entry.m_type;
            }
            return table;
        }

        constexpr std::array<TDWType, CODE_TABLE_SIZE> SQL_CODE_TABLE = MakeCodeTable(SQL_CODE_TYPES);
        constexpr std::array<TDWType, CODE_TABLE_SIZE> C_CODE_TABLE = MakeCodeTable(C_CODE_TYPES);

        // Per TDW type: display name, ODBC code and default C type (79: none).
        struct TypeFacts
        {
            const char* m_name;
            short m_code;
            TDWType m_defaultCType;
        };

        constexpr std::array<TypeFacts, TDW_TYPE_COUNT> MakeTypeFacts()
        {
            std::array<TypeFacts, TDW_TYPE_COUNT> facts{};
            for (TypeFacts& entry : facts)
            {
                // What a type keeps when the list below has no row for it: a printable name, code
                // 0 and no default C type.
                entry = TypeFacts{"UNKNOWN", 0, TDW_SQL_NOTYPE};
            }
// KOLVO_TDW_TYPES applies this macro to its rows, and each row lands in the slot given by its
// value, so the order of the rows does not matter. A value of TDW_TYPE_COUNT or more fails to
// compile, because the result initialises a constexpr array.
#define KOLVO_TDW_FACTS(name, value, display, code, defaultC) facts[value] = TypeFacts{display, code, defaultC};
            KOLVO_TDW_TYPES(KOLVO_TDW_FACTS)
#undef KOLVO_TDW_FACTS
            return facts;
        }

        constexpr std::array<TypeFacts, TDW_TYPE_COUNT> TYPE_FACTS = MakeTypeFacts();

        // ASCII bytes are valid UTF-8 as they stand, so the UTF-8 setter suits the literals passed
        // here.
        kolvo_wstring Ascii(const char* in_text)
        {
            kolvo_wstring text;
            text.SetFromUTF8(in_text, -3);
            return text;
        }

        // This bound is TDW_CONVERSION_TABLE_SIZE, while the name and default-type lookups use
        // TDW_TYPE_COUNT. A type between the two limits would have a name but report code 0.
        bool InConversionTable(TDWType in_type)
        {
            return 0 <= in_type && in_type < TDW_CONVERSION_TABLE_SIZE;
        }
    }

    TypeConversionInfo::TypeConversionInfo(
        SqlCDataTypeUtilities* in_cUtilities,
        SqlDataTypeUtilities* in_sqlUtilities,
        SqlConverterFactory* in_converterFactory) :
        m_cUtilities(in_cUtilities),
        m_sqlUtilities(in_sqlUtilities),
        m_converterFactory(in_converterFactory)
    {
    }

    TDWType TypeConversionInfo::GetTDWTypeForSqlCode(short in_sqlType)
    {
        // The range test must precede the index, which std::array does not check. SQL_VARCHAR
        // (12), for example, is read from slot 40.
        if (in_sqlType < LOWEST_CODE || in_sqlType > HIGHEST_CODE)
        {
            return TDW_SQL_NOTYPE;
        }
        return SQL_CODE_TABLE[in_sqlType - LOWEST_CODE];
    }

    TDWType TypeConversionInfo::GetTDWTypeForCCode(short in_cType)
    {
        // Driver-specific codes from 16384 up also end here as TDW_SQL_NOTYPE, so a caller has to
        // test for them before it takes that result to mean an unknown code, as CanConvertPair
        // does.
        if (in_cType < LOWEST_CODE || in_cType > HIGHEST_CODE)
        {
            return TDW_SQL_NOTYPE;
        }
        return C_CODE_TABLE[in_cType - LOWEST_CODE];
    }

    // This getter and the next two each resolve their own pointer, so an instance may combine
    // objects of its own with process singletons.
    const SqlCDataTypeUtilities& TypeConversionInfo::GetCUtilities() const
    {
        return ProcessSingleton<SqlCDataTypeUtilities>(m_cUtilities);
    }

    const SqlDataTypeUtilities& TypeConversionInfo::GetSqlUtilities() const
    {
        return ProcessSingleton<SqlDataTypeUtilities>(m_sqlUtilities);
    }

    const SqlConverterFactory& TypeConversionInfo::GetConverterFactory() const
    {
        return ProcessSingleton<SqlConverterFactory>(m_converterFactory);
    }

    bool TypeConversionInfo::IsSupportedSQLType(short in_sqlType) const
    {
        // The lower bound is SQL_GUID (-11), the lowest code in the SQL list, and not LOWEST_CODE:
        // codes from -28 to -12 are C codes in these tables, and as SQL types they are put to the
        // utilities as custom ones. A gap inside the range, such as 50, is refused without asking
        // them.
        if (SQL_GUID <= in_sqlType && in_sqlType <= HIGHEST_CODE)
        {
            return GetTDWTypeForSqlCode(in_sqlType) != TDW_SQL_NOTYPE;
        }
        return GetSqlUtilities().IsSupportedCustomType(in_sqlType);
    }

    bool TypeConversionInfo::IsSupportedCType(short in_cType) const
    {
        if (LOWEST_CODE <= in_cType && in_cType <= HIGHEST_CODE)
        {
            return GetTDWTypeForCCode(in_cType) != TDW_SQL_NOTYPE;
        }
        if (in_cType >= FIRST_CUSTOM_C_CODE)
        {
            return GetCUtilities().IsSupportedCustomType(in_cType);
        }
        // Left over are the codes below -28 and those from 114 to 16383, which are neither in the
        // table nor in the driver-specific range.
        return false;
    }

    TDWType TypeConversionInfo::GetCDefaultType(TDWType in_srcTDWType) const
    {
        KOLVO_ENTRANCE();
        // IsSqlType tests only the lower bound, so the upper one has to be tested before the array
        // is read. C types and SQL types without a default fall through to the exception.
        if (IsSqlType(in_srcTDWType) && in_srcTDWType < TDW_TYPE_COUNT &&
            TYPE_FACTS[in_srcTDWType].m_defaultCType != TDW_SQL_NOTYPE)
        {
            return TYPE_FACTS[in_srcTDWType].m_defaultCType;
        }
        KOLVO_THROW(InvalidArgumentException(
            SupportError(ZV_ERR_INVALID_ARG_PARAM), ArgumentErrorParams("in_srcTDWType", kolvo_trace_src, __LINE__)));
    }

    short TypeConversionInfo::GetSqlTypeForTDWType(TDWType in_type)
    {
        // A result of 0 can mean a type out of range or a slot that no row filled; the two look
        // the same to the caller.
        return InConversionTable(in_type) ? TYPE_FACTS[in_type].m_code : 0;
    }

    kolvo_wstring TypeConversionInfo::GetNameStringForTypeMetadata(const TypeMetadata* in_metadata) const
    {
        if (in_metadata == nullptr)
        {
            return Ascii("UNKNOWN");
        }
        const TDWType type = in_metadata->GetTDWType();
        // Custom types are handled before the table because one TDW type stands for many of them;
        // the name has to come from the code held in the metadata.
        if (type == TDW_SQL_C_CUSTOM)
        {
            // The cast gives null when the metadata is of another class than its TDW type
            // suggests; the name is then "UNKNOWN" and no exception is raised.
            const SqlCTypeMetadata* cMetadata = dynamic_cast<const SqlCTypeMetadata*>(in_metadata);
            return cMetadata == nullptr ? Ascii("UNKNOWN") : GetCUtilities().GetStringForCType(cMetadata->GetCType());
        }
        if (type == TDW_SQL_NOTYPE || type == TDW_SQL_CUSTOM)
        {
            const SqlTypeMetadata* sqlMetadata = dynamic_cast<const SqlTypeMetadata*>(in_metadata);
            if (type == TDW_SQL_CUSTOM)
            {
                return sqlMetadata == nullptr ? Ascii("UNKNOWN")
                                              : GetSqlUtilities().GetStringForSqlType(sqlMetadata->GetSqlType());
            }
            // A type without a TDW type may still be user-defined; a nonzero user data type means
            // that the metadata's own type name is used.
            if (sqlMetadata != nullptr && sqlMetadata->GetUserDataType() != 0)
            {
                return sqlMetadata->GetTypeName();
            }
            return Ascii("SQL_NOTYPE");
        }
        if (0 <= type && type < TDW_TYPE_COUNT)
        {
            return Ascii(TYPE_FACTS[type].m_name);
        }
        return Ascii("UNKNOWN");
    }

    void TypeConversionInfo::ThrowSqlTypeNotFound(short in_sqlType) const
    {
        // The message takes the name first and then the number, so the code can still be
        // identified when the name says little.
        KOLVO_THROW(SupportException(
            SupportError(ZV_ERR_TDW_SQL_TYPE_NOT_FOUND),
            std::vector<kolvo_wstring>{
                GetSqlUtilities().GetStringForSqlType(in_sqlType), NumberConverter::ConvertToWString(in_sqlType)}));
    }

    void TypeConversionInfo::ThrowCTypeNotFound(short in_cType) const
    {
        KOLVO_THROW(SupportException(
            SupportError(ZV_ERR_TDW_C_TYPE_NOT_FOUND),
            std::vector<kolvo_wstring>{
                GetCUtilities().GetStringForCType(in_cType), NumberConverter::ConvertToWString(in_cType)}));
    }

    bool TypeConversionInfo::CanConvertSqlToC(short in_sqlType, short in_cType) const
    {
        // A SQL code out of range returns true whatever the C code is, even an unknown one. A gap
        // inside the range, such as 50, goes on to CanConvertPair and raises there.
        if (in_sqlType < LOWEST_CODE || in_cType == SQL_C_DEFAULT || in_sqlType > HIGHEST_CODE)
        {
            return true;
        }
        return CanConvertPair(in_sqlType, in_cType, true);
    }

    bool TypeConversionInfo::CanConvertCToSql(short in_cType, short in_sqlType) const
    {
        // This test comes first, so with SQL_C_DEFAULT the SQL code is not examined at all.
        if (in_cType == SQL_C_DEFAULT)
        {
            return true;
        }
        // SQL_C_DEFAULT is 99 and so within the range; without this test CanConvertPair would
        // report it as a SQL type not found instead of as an invalid parameter type.
        if (in_sqlType == SQL_C_DEFAULT)
        {
            KOLVO_THROW(SupportException(SupportError(ZV_ERR_INVALID_PARAM_SQL_DATA_TYPE)));
        }
        if (in_sqlType < LOWEST_CODE || in_sqlType > HIGHEST_CODE)
        {
            return true;
        }
        return CanConvertPair(in_sqlType, in_cType, false);
    }

    bool TypeConversionInfo::CanConvertPair(short in_sqlType, short in_cType, bool in_sqlToC) const
    {
        const TDWType sqlType = GetTDWTypeForSqlCode(in_sqlType);
        // The SQL code is checked before the C code, so when both are unknown the error names the
        // SQL type.
        if (sqlType == TDW_SQL_NOTYPE)
        {
            ThrowSqlTypeNotFound(in_sqlType);
        }
        const SqlConverterFactory& factory = GetConverterFactory();
        const TDWType cType = GetTDWTypeForCCode(in_cType);
        // This has to come before the TDW_SQL_NOTYPE test: a driver-specific code has no table
        // slot, so it would otherwise raise "not found". The factory gets the raw C code, since
        // the TDW type cannot tell such codes apart.
        if (in_cType >= FIRST_CUSTOM_C_CODE || cType == TDW_SQL_C_CUSTOM)
        {
            return in_sqlToC ? factory.CanConvertSqlToCustomCType(sqlType, in_cType)
                             : factory.CanConvertCustomCTypeToSql(in_cType, sqlType);
        }
        if (cType == TDW_SQL_NOTYPE)
        {
            ThrowCTypeNotFound(in_cType);
        }
        return in_sqlToC ? factory.HasSqlToCConverter(sqlType, cType) : factory.HasCToSqlConverter(cType, sqlType);
    }
}
}
