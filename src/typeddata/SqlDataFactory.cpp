/*
 * Maps an SQL type description to a new value holder through a function table built at compile
 * time. CreateNewSqlData first offers the description to the virtual hook, and only when that
 * yields nothing does it check the type's range and call the maker in the type's slot. The makers
 * share one signature, so fixed-size and variable-length holders are reached by the same indexed
 * call. The holder keeps the pointer to the description, which therefore has to outlive it.
 */
#include "typeddata/SqlDataFactory.h"

#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"
#include "typeddata/SqlFixedLengthType.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlVarLengthAttachedType.h"
#include "typeddata/SqlVarLengthOwnedType.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWDayHourInterval.h"
#include "typeddata/TDWDayMinuteInterval.h"
#include "typeddata/TDWDaySecondInterval.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWGuid.h"
#include "typeddata/TDWHourMinuteInterval.h"
#include "typeddata/TDWHourSecondInterval.h"
#include "typeddata/TDWMinuteSecondInterval.h"
#include "typeddata/TDWSecondInterval.h"
#include "typeddata/TDWSingleFieldInterval.h"
#include "typeddata/TDWTime.h"
#include "typeddata/TDWTimestamp.h"
#include "typeddata/TDWYearMonthInterval.h"

#include <array>

KOLVO_TRACE_FILE("typeddata/SqlDataFactory");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        typedef AutoPtr<SqlData> (*HolderMaker)(SqlTypeMetadata* in_metadata);

        // One instance per value type rather than per SQL type: FLOAT and DOUBLE share the double
        // instance, BIT and UTINYINT the unsigned char one. The description is what still tells
        // them apart.
        template <typename T>
        AutoPtr<SqlData> MakeFixed(SqlTypeMetadata* in_metadata)
        {
            return AutoPtr<SqlData>(new SqlFixedLengthType<T>(in_metadata));
        }

        AutoPtr<SqlData> MakeVariable(SqlTypeMetadata* in_metadata)
        {
            // The class is settled here once from the description's ownership; changing the
            // ownership later doesn't turn an existing holder into the other class.
            if (in_metadata->GetBufferOwnership() != TDW_BUFFER_OWNED)
            {
                return AutoPtr<SqlData>(new SqlVarLengthAttachedType(in_metadata));
            }
            return AutoPtr<SqlData>(new SqlVarLengthOwnedType(in_metadata));
        }

        // A row names its type explicitly, so the order of HOLDER_ROWS doesn't matter;
        // MakeHolderTable puts the makers into their slots.
        struct HolderRow
        {
            TDWType m_type;
            HolderMaker m_maker;
        };

        // clang-format off
        constexpr HolderRow HOLDER_ROWS[] = {
            {TDW_SQL_CHAR, &MakeVariable}, {TDW_SQL_VARCHAR, &MakeVariable}, {TDW_SQL_LONGVARCHAR, &MakeVariable},
            {TDW_SQL_WCHAR, &MakeVariable}, {TDW_SQL_WVARCHAR, &MakeVariable}, {TDW_SQL_WLONGVARCHAR, &MakeVariable},
            {TDW_SQL_BIT, &MakeFixed<unsigned char>},
            {TDW_SQL_BINARY, &MakeVariable}, {TDW_SQL_VARBINARY, &MakeVariable}, {TDW_SQL_LONGVARBINARY, &MakeVariable},
            {TDW_SQL_NUMERIC, &MakeFixed<TDWExactNumericType>}, {TDW_SQL_DECIMAL, &MakeFixed<TDWExactNumericType>},
            {TDW_SQL_STINYINT, &MakeFixed<signed char>}, {TDW_SQL_UTINYINT, &MakeFixed<unsigned char>},
            {TDW_SQL_SSMALLINT, &MakeFixed<short>}, {TDW_SQL_USMALLINT, &MakeFixed<unsigned short>},
            {TDW_SQL_SINTEGER, &MakeFixed<int>}, {TDW_SQL_UINTEGER, &MakeFixed<unsigned int>},
            {TDW_SQL_SBIGINT, &MakeFixed<long long>}, {TDW_SQL_UBIGINT, &MakeFixed<unsigned long long>},
            {TDW_SQL_REAL, &MakeFixed<float>}, {TDW_SQL_FLOAT, &MakeFixed<double>}, {TDW_SQL_DOUBLE, &MakeFixed<double>},
            {TDW_SQL_TYPE_DATE, &MakeFixed<TDWDate>}, {TDW_SQL_TYPE_TIME, &MakeFixed<TDWTime>},
            {TDW_SQL_TYPE_TIMESTAMP, &MakeFixed<TDWTimestamp>},
            {TDW_SQL_INTERVAL_DAY, &MakeFixed<TDWSingleFieldInterval>},
            {TDW_SQL_INTERVAL_DAY_TO_HOUR, &MakeFixed<TDWDayHourInterval>},
            {TDW_SQL_INTERVAL_DAY_TO_MINUTE, &MakeFixed<TDWDayMinuteInterval>},
            {TDW_SQL_INTERVAL_DAY_TO_SECOND, &MakeFixed<TDWDaySecondInterval>},
            {TDW_SQL_INTERVAL_HOUR, &MakeFixed<TDWSingleFieldInterval>},
            {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, &MakeFixed<TDWHourMinuteInterval>},
            {TDW_SQL_INTERVAL_HOUR_TO_SECOND, &MakeFixed<TDWHourSecondInterval>},
            {TDW_SQL_INTERVAL_MINUTE, &MakeFixed<TDWSingleFieldInterval>},
            {TDW_SQL_INTERVAL_MINUTE_TO_SECOND, &MakeFixed<TDWMinuteSecondInterval>},
            {TDW_SQL_INTERVAL_MONTH, &MakeFixed<TDWSingleFieldInterval>},
            {TDW_SQL_INTERVAL_SECOND, &MakeFixed<TDWSecondInterval>},
            {TDW_SQL_INTERVAL_YEAR, &MakeFixed<TDWSingleFieldInterval>},
            {TDW_SQL_INTERVAL_YEAR_TO_MONTH, &MakeFixed<TDWYearMonthInterval>},
            {TDW_SQL_GUID, &MakeFixed<TDWGuid>},
        };
        // clang-format on

        constexpr int HOLDER_COUNT = sizeof(HOLDER_ROWS) / sizeof(HOLDER_ROWS[0]);
        // There are 78 - 39 + 1 = 40 slots for 40 rows. The check counts rows only, so each type
        // must be listed once: a duplicate would leave some other slot null.
        static_assert(HOLDER_COUNT == TDW_SQL_GUID - TDW_FIRST_SQL_TYPE + 1, "one holder per SQL type 39 to 78");

        // Indexed by TDW type - 39.
        constexpr std::array<HolderMaker, HOLDER_COUNT> MakeHolderTable()
        {
            std::array<HolderMaker, HOLDER_COUNT> table{};
            for (const HolderRow& row : HOLDER_ROWS)
            {
                // Type 39 goes to slot 0 and type 78 to slot 39. A type outside that range would
                // index past the array, which a constant expression can't do, so the build would
                // stop.
                table[row.m_type - TDW_FIRST_SQL_TYPE] = row.m_maker;
            }
            return table;
        }

        constexpr std::array<HolderMaker, HOLDER_COUNT> HOLDER_TABLE = MakeHolderTable();
    }

    SqlDataFactory::SqlDataFactory()
    {
    }

    SqlDataFactory::~SqlDataFactory()
    {
    }

    AutoPtr<SqlData> SqlDataFactory::CreateNewSqlData(SqlTypeMetadata* in_metadata)
    {
        KOLVO_ENTRANCE();
        // The hook runs before the range check, so a derived factory can serve types beyond the
        // table as well as replace the holder of a standard one.
        AutoPtr<SqlData> custom = CreateNewCustomSqlData(in_metadata);
        if (!custom.IsNull())
        {
            return custom;
        }
        const int type = in_metadata->GetTDWType();
        // The table is indexed without a check of its own, so both bounds have to be tested first.
        // TDW_SQL_NOTYPE, 79, is already one past the last slot.
        if (type < TDW_FIRST_SQL_TYPE || type > TDW_SQL_GUID)
        {
            KOLVO_THROW(SupportException(
                SupportError(ZV_ERR_INVALID_SQL_TDW_TYPE),
                std::vector<kolvo_wstring>{NumberConverter::ConvertToWString(type)}));
        }
        return HOLDER_TABLE[type - TDW_FIRST_SQL_TYPE](in_metadata);
    }

    AutoPtr<SqlData> SqlDataFactory::CreateNewCustomSqlData(SqlTypeMetadata* in_metadata)
    {
        (void)in_metadata;
        return AutoPtr<SqlData>();
    }
}
}
