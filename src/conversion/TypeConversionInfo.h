// Translation between ODBC type codes and TDW types: the type of each SQL and
// C code, the default C type that SQL_C_DEFAULT stands for, the ODBC code of
// each type, which codes are supported, display names, and whether a column
// or parameter of one type may be bound to a buffer of another (answered
// from a converter factory's tables). Read-only, so any thread may use it.
#ifndef KOLVO_CONVERSION_TYPECONVERSIONINFO_H
#define KOLVO_CONVERSION_TYPECONVERSIONINFO_H

#include "support/kolvo_wstring.h"
#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    class SqlCDataTypeUtilities;
    class SqlConverterFactory;
    class SqlDataTypeUtilities;
    class TypeMetadata;

    class TypeConversionInfo
    {
    public:
        // The process instance; it uses the process singletons.
        static TypeConversionInfo s_instance;

        // Null pointers: the process singletons, looked up at each call.
        constexpr TypeConversionInfo() : m_cUtilities(nullptr), m_sqlUtilities(nullptr), m_converterFactory(nullptr) {}

        // A connection's instance over its own objects (borrowed).
        TypeConversionInfo(
            SqlCDataTypeUtilities* in_cUtilities,
            SqlDataTypeUtilities* in_sqlUtilities,
            SqlConverterFactory* in_converterFactory);

        // The TDW type of an ODBC SQL or C code; 79 for a code without one
        // (TINYINT maps to the unsigned type, the other integers to the
        // signed ones; the ODBC 2 codes to the ODBC 3 types).
        static TDWType GetTDWTypeForSqlCode(short in_sqlType);
        static TDWType GetTDWTypeForCCode(short in_cType);

        bool IsSupportedSQLType(short in_sqlType) const;
        bool IsSupportedCType(short in_cType) const;

        static bool IsSqlType(TDWType in_type) { return in_type >= TDW_FIRST_SQL_TYPE; }

        // What SQL_C_DEFAULT stands for with the SQL type; a type without a
        // default raises "InvalidArgumentParam".
        TDWType GetCDefaultType(TDWType in_srcTDWType) const;

        // The ODBC code of a type; 0 outside 0 to 79.
        static short GetSqlTypeForTDWType(TDWType in_type);

        // "SQL_C_SLONG", "SQL_VARCHAR" ...; custom types named by the type
        // utilities; "SQL_NOTYPE" for no type; "UNKNOWN" otherwise.
        kolvo_wstring GetNameStringForTypeMetadata(const TypeMetadata* in_metadata) const;

        // Whether a column of the SQL type may be got as the C type, and a
        // parameter of the C type be sent as the SQL type. Codes outside the
        // ODBC range count as convertible; a code without a type raises
        // "TDWTypeNotFoundForSqlType" or "TDWTypeNotFoundForCType".
        bool CanConvertSqlToC(short in_sqlType, short in_cType) const;
        bool CanConvertCToSql(short in_cType, short in_sqlType) const;

    private:
        const SqlCDataTypeUtilities& GetCUtilities() const;
        const SqlDataTypeUtilities& GetSqlUtilities() const;
        const SqlConverterFactory& GetConverterFactory() const;

        // The codes' types, then the factory's custom hook or table.
        bool CanConvertPair(short in_sqlType, short in_cType, bool in_sqlToC) const;

        [[noreturn]] void ThrowSqlTypeNotFound(short in_sqlType) const;
        [[noreturn]] void ThrowCTypeNotFound(short in_cType) const;

        SqlCDataTypeUtilities* m_cUtilities;
        SqlDataTypeUtilities* m_sqlUtilities;
        SqlConverterFactory* m_converterFactory;
    };
}
}

#endif
