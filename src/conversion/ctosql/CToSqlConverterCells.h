// Which pairs of a C type and an SQL type convert: the C-to-SQL table as
// data, one row per C type with the set of SQL types it reaches. Every cell
// holds a default builder except the twelve from C CHAR and C WCHAR to the
// SQL character types, which hold the character-cell builder.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLCONVERTERCELLS_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLCONVERTERCELLS_H

#include "typeddata/TDWType.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace CToSqlCells
{
    // SQL types 39 to 78 as bits 0 to 39.
    constexpr uint64_t Sql(TDWType in_type)
    {
        // TDW_SQL_CHAR (39) gives bit 0 and TDW_SQL_GUID (78) gives bit 39. The one has to be 64
        // bits wide, because shifts above 31 do not fit an int. A type below TDW_SQL_CHAR, or 64
        // or more above it, makes the shift undefined, so callers pass SQL types only.
        return uint64_t(1) << (in_type - TDW_SQL_CHAR);
    }

    constexpr uint64_t NARROW_CHARACTER = Sql(TDW_SQL_CHAR) | Sql(TDW_SQL_VARCHAR) | Sql(TDW_SQL_LONGVARCHAR);
    constexpr uint64_t WIDE_CHARACTER = Sql(TDW_SQL_WCHAR) | Sql(TDW_SQL_WVARCHAR) | Sql(TDW_SQL_WLONGVARCHAR);
    constexpr uint64_t CHARACTER = NARROW_CHARACTER | WIDE_CHARACTER;
    constexpr uint64_t BIT = Sql(TDW_SQL_BIT);
    constexpr uint64_t BINARY = Sql(TDW_SQL_BINARY) | Sql(TDW_SQL_VARBINARY) | Sql(TDW_SQL_LONGVARBINARY);
    constexpr uint64_t EXACT = Sql(TDW_SQL_NUMERIC) | Sql(TDW_SQL_DECIMAL);
    constexpr uint64_t INTEGER = Sql(TDW_SQL_STINYINT) | Sql(TDW_SQL_UTINYINT) | Sql(TDW_SQL_SSMALLINT) |
        Sql(TDW_SQL_USMALLINT) | Sql(TDW_SQL_SINTEGER) | Sql(TDW_SQL_UINTEGER) | Sql(TDW_SQL_SBIGINT) |
        Sql(TDW_SQL_UBIGINT);
    constexpr uint64_t APPROXIMATE = Sql(TDW_SQL_REAL) | Sql(TDW_SQL_FLOAT) | Sql(TDW_SQL_DOUBLE);
    constexpr uint64_t DATE = Sql(TDW_SQL_TYPE_DATE);
    constexpr uint64_t TIME = Sql(TDW_SQL_TYPE_TIME);
    constexpr uint64_t TIMESTAMP = Sql(TDW_SQL_TYPE_TIMESTAMP);
    // Cuts across the two interval families: day-time and year-month types with one field. SECOND
    // is included here, although TargetOf puts it in a group of its own.
    constexpr uint64_t SINGLE_FIELD_INTERVALS = Sql(TDW_SQL_INTERVAL_DAY) | Sql(TDW_SQL_INTERVAL_HOUR) |
        Sql(TDW_SQL_INTERVAL_MINUTE) | Sql(TDW_SQL_INTERVAL_MONTH) | Sql(TDW_SQL_INTERVAL_SECOND) |
        Sql(TDW_SQL_INTERVAL_YEAR);
    // Single-field and multi-field types together, so an interval can reach a type with other
    // fields of its family. No type is shared with YEAR_MONTH_INTERVALS, which keeps the two
    // families from converting into each other.
    constexpr uint64_t DAY_TIME_INTERVALS = Sql(TDW_SQL_INTERVAL_DAY) | Sql(TDW_SQL_INTERVAL_DAY_TO_HOUR) |
        Sql(TDW_SQL_INTERVAL_DAY_TO_MINUTE) | Sql(TDW_SQL_INTERVAL_DAY_TO_SECOND) | Sql(TDW_SQL_INTERVAL_HOUR) |
        Sql(TDW_SQL_INTERVAL_HOUR_TO_MINUTE) | Sql(TDW_SQL_INTERVAL_HOUR_TO_SECOND) | Sql(TDW_SQL_INTERVAL_MINUTE) |
        Sql(TDW_SQL_INTERVAL_MINUTE_TO_SECOND) | Sql(TDW_SQL_INTERVAL_SECOND);
    constexpr uint64_t YEAR_MONTH_INTERVALS =
        Sql(TDW_SQL_INTERVAL_MONTH) | Sql(TDW_SQL_INTERVAL_YEAR) | Sql(TDW_SQL_INTERVAL_YEAR_TO_MONTH);
    constexpr uint64_t GUID = Sql(TDW_SQL_GUID);
    // 78 - 39 + 1 = 40 types, and (1 << 40) - 1 sets bits 0 to 39. This holds only while
    // TDW_SQL_CHAR is the first SQL type and TDW_SQL_GUID the last.
    constexpr uint64_t EVERY_SQL_TYPE = (uint64_t(1) << (TDW_SQL_GUID - TDW_SQL_CHAR + 1)) - 1;

    // A plain number can fill one interval field but not several, so the multi-field intervals are
    // left out, as are the binary, date, time and GUID types.
    constexpr uint64_t NUMBER_TARGETS = CHARACTER | BIT | EXACT | INTEGER | APPROXIMATE | SINGLE_FIELD_INTERVALS;
    // The numeric targets are for C intervals with one field, which amount to a single number. The
    // multi-field rows below use CHARACTER and the interval set alone.
    constexpr uint64_t DAY_TIME_SINGLE_TARGETS = CHARACTER | EXACT | INTEGER | DAY_TIME_INTERVALS;
    constexpr uint64_t YEAR_MONTH_SINGLE_TARGETS = CHARACTER | EXACT | INTEGER | YEAR_MONTH_INTERVALS;

    struct Row
    {
        // The key of the table. Each C type has one row; a second row for the same type would have
        // no effect, because RowOf stops at the first match.
        TDWType m_cType;
        // A union of Sql() bits; a pair converts when the bit of its SQL type is set.
        uint64_t m_sqlTypes;
    };

    // clang-format off
    constexpr Row ROWS[] = {
        {TDW_SQL_C_CHAR, EVERY_SQL_TYPE},
        {TDW_SQL_C_WCHAR, EVERY_SQL_TYPE},
        {TDW_SQL_C_BINARY, EVERY_SQL_TYPE},
        {TDW_SQL_C_BIT, NUMBER_TARGETS},
        {TDW_SQL_C_NUMERIC, NUMBER_TARGETS},
        {TDW_SQL_C_STINYINT, NUMBER_TARGETS},
        {TDW_SQL_C_UTINYINT, NUMBER_TARGETS},
        {TDW_SQL_C_TINYINT, NUMBER_TARGETS},
        {TDW_SQL_C_SBIGINT, NUMBER_TARGETS},
        {TDW_SQL_C_UBIGINT, NUMBER_TARGETS},
        {TDW_SQL_C_SSHORT, NUMBER_TARGETS},
        {TDW_SQL_C_USHORT, NUMBER_TARGETS},
        {TDW_SQL_C_SHORT, NUMBER_TARGETS},
        {TDW_SQL_C_SLONG, NUMBER_TARGETS},
        {TDW_SQL_C_ULONG, NUMBER_TARGETS},
        {TDW_SQL_C_LONG, NUMBER_TARGETS},
        {TDW_SQL_C_FLOAT, NUMBER_TARGETS},
        {TDW_SQL_C_DOUBLE, NUMBER_TARGETS},
        {TDW_SQL_C_TYPE_DATE, CHARACTER | DATE | TIMESTAMP},
        {TDW_SQL_C_TYPE_TIME, CHARACTER | TIME | TIMESTAMP},
        {TDW_SQL_C_TYPE_TIMESTAMP, CHARACTER | DATE | TIME | TIMESTAMP},
        {TDW_SQL_C_INTERVAL_DAY, DAY_TIME_SINGLE_TARGETS},
        {TDW_SQL_C_INTERVAL_HOUR, DAY_TIME_SINGLE_TARGETS},
        {TDW_SQL_C_INTERVAL_MINUTE, DAY_TIME_SINGLE_TARGETS},
        {TDW_SQL_C_INTERVAL_SECOND, DAY_TIME_SINGLE_TARGETS},
        {TDW_SQL_C_INTERVAL_DAY_TO_HOUR, CHARACTER | DAY_TIME_INTERVALS},
        {TDW_SQL_C_INTERVAL_DAY_TO_MINUTE, CHARACTER | DAY_TIME_INTERVALS},
        {TDW_SQL_C_INTERVAL_DAY_TO_SECOND, CHARACTER | DAY_TIME_INTERVALS},
        {TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE, CHARACTER | DAY_TIME_INTERVALS},
        {TDW_SQL_C_INTERVAL_HOUR_TO_SECOND, CHARACTER | DAY_TIME_INTERVALS},
        {TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND, CHARACTER | DAY_TIME_INTERVALS},
        {TDW_SQL_C_INTERVAL_MONTH, YEAR_MONTH_SINGLE_TARGETS},
        {TDW_SQL_C_INTERVAL_YEAR, YEAR_MONTH_SINGLE_TARGETS},
        {TDW_SQL_C_INTERVAL_YEAR_TO_MONTH, CHARACTER | YEAR_MONTH_INTERVALS},
        {TDW_SQL_C_GUID, CHARACTER | GUID},
    };
    // clang-format on

    // The SQL types of a C type's row; none for a C type without one.
    constexpr uint64_t RowOf(TDWType in_cType)
    {
        // A linear search that can run at compile time. The 0 after it has no bit set, so a test
        // against any SQL type fails without a special case.
        for (const Row& row : ROWS)
        {
            if (row.m_cType == in_cType)
            {
                return row.m_sqlTypes;
            }
        }
        return 0;
    }

    constexpr bool IsCharacterCell(TDWType in_cType, TDWType in_sqlType)
    {
        // Two C types times six character types give the twelve cells. C BINARY is not among them,
        // though it reaches the same SQL types. The C type is tested first, so Sql() is evaluated
        // only for the two character sources.
        return (in_cType == TDW_SQL_C_CHAR || in_cType == TDW_SQL_C_WCHAR) && (CHARACTER & Sql(in_sqlType)) != 0;
    }
}
}
}

#endif
