// The conversion kernel of one default cell (C type C, SQL type S). Every
// cell has a type of its own; the kernel families of the source types say
// what it derives from (CToSqlKernelOf), and so which settings it holds and
// what it does with them. The kernel's constructor copies its settings from
// the two type descriptions once, when the converter is built.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLFUNCTOR_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLFUNCTOR_H

#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    // Specialised by each source family: typedef ... Type, the kernel class.
    template <TDWType C, TDWType S, typename Enable = void>
    struct CToSqlKernelOf;

    template <TDWType C, TDWType S>
    class CToSqlFunctor : public CToSqlKernelOf<C, S>::Type
    {
    public:
        typedef typename CToSqlKernelOf<C, S>::Type Kernel;

        CToSqlFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata) :
            Kernel(in_cMetadata, in_sqlMetadata)
        {
        }
    };

    // The groups of SQL targets that the kernel families tell apart.
    enum CToSqlTarget
    {
        TARGET_NARROW_CHAR,
        TARGET_WIDE_CHAR,
        TARGET_BIT,
        TARGET_BINARY,
        TARGET_EXACT,
        TARGET_INTEGER,
        TARGET_APPROXIMATE,
        TARGET_DATE,
        TARGET_TIME,
        TARGET_TIMESTAMP,
        // DAY, HOUR, MINUTE, MONTH, YEAR: one field, no seconds.
        TARGET_SINGLE_INTERVAL,
        TARGET_SECOND_INTERVAL,
        TARGET_MULTI_INTERVAL,
        TARGET_GUID,
        TARGET_NONE
    };

    constexpr CToSqlTarget TargetOf(TDWType in_sqlType)
    {
        switch (in_sqlType)
        {
            case TDW_SQL_CHAR:
            case TDW_SQL_VARCHAR:
            case TDW_SQL_LONGVARCHAR:
                return TARGET_NARROW_CHAR;
            case TDW_SQL_WCHAR:
            case TDW_SQL_WVARCHAR:
            case TDW_SQL_WLONGVARCHAR:
                return TARGET_WIDE_CHAR;
            case TDW_SQL_BIT:
                return TARGET_BIT;
            case TDW_SQL_BINARY:
            case TDW_SQL_VARBINARY:
            case TDW_SQL_LONGVARBINARY:
                return TARGET_BINARY;
            case TDW_SQL_NUMERIC:
            case TDW_SQL_DECIMAL:
                return TARGET_EXACT;
            case TDW_SQL_STINYINT:
            case TDW_SQL_UTINYINT:
            case TDW_SQL_SSMALLINT:
            case TDW_SQL_USMALLINT:
            case TDW_SQL_SINTEGER:
            case TDW_SQL_UINTEGER:
            case TDW_SQL_SBIGINT:
            case TDW_SQL_UBIGINT:
                return TARGET_INTEGER;
            case TDW_SQL_REAL:
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE:
                return TARGET_APPROXIMATE;
            case TDW_SQL_TYPE_DATE:
                return TARGET_DATE;
            case TDW_SQL_TYPE_TIME:
                return TARGET_TIME;
            case TDW_SQL_TYPE_TIMESTAMP:
                return TARGET_TIMESTAMP;
            case TDW_SQL_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_YEAR:
                return TARGET_SINGLE_INTERVAL;
            case TDW_SQL_INTERVAL_SECOND:
                return TARGET_SECOND_INTERVAL;
            case TDW_SQL_INTERVAL_DAY_TO_HOUR:
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
                return TARGET_MULTI_INTERVAL;
            case TDW_SQL_GUID:
                return TARGET_GUID;
            default:
                return TARGET_NONE;
        }
    }
}
}

#endif
