// The groups of SQL types that the SQL-to-SQL table names, and the argument
// types that stand for each SQL type in the converter templates: char* and
// wchar_t* for narrow and wide text, unsigned char* for binary data, the
// C++ number types, TDWExactNumericType and the value records.
#ifndef KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLTYPEGROUPS_H
#define KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLTYPEGROUPS_H

#include "typeddata/TDWTypeMapping.h"
#include "typeddata/TDWType.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlGroups
{
    constexpr bool IsNarrowText(TDWType t)
    {
        return t == TDW_SQL_CHAR || t == TDW_SQL_VARCHAR || t == TDW_SQL_LONGVARCHAR;
    }
    constexpr bool IsWideText(TDWType t)
    {
        return t == TDW_SQL_WCHAR || t == TDW_SQL_WVARCHAR || t == TDW_SQL_WLONGVARCHAR;
    }
    constexpr bool IsText(TDWType t) { return IsNarrowText(t) || IsWideText(t); }
    constexpr bool IsBinary(TDWType t)
    {
        return t == TDW_SQL_BINARY || t == TDW_SQL_VARBINARY || t == TDW_SQL_LONGVARBINARY;
    }
    constexpr bool IsExact(TDWType t) { return t == TDW_SQL_NUMERIC || t == TDW_SQL_DECIMAL; }
    constexpr bool IsInteger(TDWType t) { return t >= TDW_SQL_STINYINT && t <= TDW_SQL_UBIGINT; }
    constexpr bool IsUnsignedInteger(TDWType t)
    {
        return t == TDW_SQL_UTINYINT || t == TDW_SQL_USMALLINT || t == TDW_SQL_UINTEGER || t == TDW_SQL_UBIGINT;
    }
    constexpr bool IsApproximate(TDWType t) { return t == TDW_SQL_REAL || t == TDW_SQL_FLOAT || t == TDW_SQL_DOUBLE; }
    constexpr bool IsDouble(TDWType t) { return t == TDW_SQL_FLOAT || t == TDW_SQL_DOUBLE; }
    constexpr bool IsDateTime(TDWType t) { return t >= TDW_SQL_TYPE_DATE && t <= TDW_SQL_TYPE_TIMESTAMP; }
    constexpr bool IsInterval(TDWType t) { return t >= TDW_SQL_INTERVAL_DAY && t <= TDW_SQL_INTERVAL_YEAR_TO_MONTH; }
    constexpr bool IsYearMonthInterval(TDWType t)
    {
        return t == TDW_SQL_INTERVAL_MONTH || t == TDW_SQL_INTERVAL_YEAR || t == TDW_SQL_INTERVAL_YEAR_TO_MONTH;
    }
    constexpr bool IsDayTimeInterval(TDWType t) { return IsInterval(t) && !IsYearMonthInterval(t); }
    constexpr bool IsSingleFieldInterval(TDWType t)
    {
        return t == TDW_SQL_INTERVAL_DAY || t == TDW_SQL_INTERVAL_HOUR || t == TDW_SQL_INTERVAL_MINUTE ||
               t == TDW_SQL_INTERVAL_MONTH || t == TDW_SQL_INTERVAL_YEAR;
    }
    constexpr bool IsMultiFieldInterval(TDWType t)
    {
        return IsInterval(t) && !IsSingleFieldInterval(t) && t != TDW_SQL_INTERVAL_SECOND;
    }

    // The number types of the integer, approximate and exact types.
    template <TDWType T>
    struct NumberOf;
#define KOLVO_SQL_NUMBER(type, value) \
    template <> \
    struct NumberOf<type> \
    { \
        typedef value Type; \
    };
    KOLVO_SQL_NUMBER(TDW_SQL_STINYINT, signed char)
    KOLVO_SQL_NUMBER(TDW_SQL_UTINYINT, unsigned char)
    KOLVO_SQL_NUMBER(TDW_SQL_SSMALLINT, short)
    KOLVO_SQL_NUMBER(TDW_SQL_USMALLINT, unsigned short)
    KOLVO_SQL_NUMBER(TDW_SQL_SINTEGER, int)
    KOLVO_SQL_NUMBER(TDW_SQL_UINTEGER, unsigned int)
    KOLVO_SQL_NUMBER(TDW_SQL_SBIGINT, long long)
    KOLVO_SQL_NUMBER(TDW_SQL_UBIGINT, unsigned long long)
    KOLVO_SQL_NUMBER(TDW_SQL_REAL, float)
    KOLVO_SQL_NUMBER(TDW_SQL_FLOAT, double)
    KOLVO_SQL_NUMBER(TDW_SQL_DOUBLE, double)
    KOLVO_SQL_NUMBER(TDW_SQL_NUMERIC, TDWExactNumericType)
    KOLVO_SQL_NUMBER(TDW_SQL_DECIMAL, TDWExactNumericType)
#undef KOLVO_SQL_NUMBER

    template <TDWType T>
    using Number = typename NumberOf<T>::Type;

    // char* for the narrow, wchar_t* for the wide character types.
    template <TDWType T>
    using Text = typename std::conditional<IsWideText(T), wchar_t*, char*>::type;

    // The value record of a fixed-size type.
    template <TDWType T>
    using Record = typename TDWTypeMapping<T>::DataType;
}
}
}

#endif
