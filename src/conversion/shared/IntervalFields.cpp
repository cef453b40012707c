/*
 * Carries interval values between the ODBC C structure, the 32-bit interval records and one common
 * set of 64-bit fields indexed by level. Reading fills the levels that the shape names and leaves
 * the others 0. Storing checks nothing and cuts each field to 32 bits, so IsValid has to be asked
 * beforehand. Storing also leaves the record's sign as it was, so m_isNegative has to be carried
 * over separately.
 */
#include "conversion/shared/IntervalFields.h"

#include <sql.h>

#include <cstddef>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Each level in units of the finest level of its ladder.
        const unsigned long long UNITS[LEVEL_COUNT] = {12, 1, 86400, 3600, 60, 1};

        const unsigned long long MAX_LEADING = 999999999ULL;
        const unsigned long long MAX_FRACTION = 999999999ULL;

        // Every record is its 32-bit fields, then the one-byte sign.
        static_assert(offsetof(TDWSingleFieldInterval, IsNegative) == 4 && sizeof(TDWSingleFieldInterval) == 8,
            "interval record layout");
        static_assert(offsetof(TDWDaySecondInterval, IsNegative) == 20 && sizeof(TDWDaySecondInterval) == 24,
            "interval record layout");
        static_assert(offsetof(TDWMinuteSecondInterval, IsNegative) == 12 && sizeof(TDWMinuteSecondInterval) == 16,
            "interval record layout");

        // Keeps the low 32 bits: 4294967297 would be stored as 1. Fields within the limits of
        // IsValid have at most nine digits and come through unchanged.
        unsigned int Cut(unsigned long long in_value)
        {
            return static_cast<unsigned int>(in_value);
        }
    }

    IntervalFields IntervalFields::Read(const SQL_INTERVAL_STRUCT& in_interval, const IntervalShape& in_shape)
    {
        const SQL_YEAR_MONTH_STRUCT& yearMonth = in_interval.intval.year_month;
        const SQL_DAY_SECOND_STRUCT& daySecond = in_interval.intval.day_second;
        const unsigned long long all[LEVEL_COUNT] = {
            yearMonth.year, yearMonth.month, daySecond.day, daySecond.hour, daySecond.minute, daySecond.second};
        IntervalFields fields = {};
        for (int level = in_shape.m_leading; level <= in_shape.m_last; ++level)
        {
            // The year-month and day-second structures share a union, so the same bytes show up in
            // both halves of the list. Taking only the shape's levels keeps the half that does not
            // apply out of the result.
            fields.m_values[level] = all[level];
        }
        fields.m_fraction = in_shape.HasFraction() ? daySecond.fraction : 0;
        // Only SQL_TRUE makes the value negative here, whereas ReadRecord takes any nonzero sign
        // byte as negative.
        fields.m_isNegative = in_interval.interval_sign == SQL_TRUE;
        return fields;
    }

    IntervalFields IntervalFields::ReadRecord(const void* in_record, const IntervalShape& in_shape)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(in_record);
        IntervalFields fields = {};
        unsigned int field = 0;
        for (int level = in_shape.m_leading; level <= in_shape.m_last; ++level)
        {
            // memcpy spares the record any alignment need. The fields lie in level order, and the
            // pointer must step over each of them, the fraction included, to arrive at the sign:
            // byte 20 for DAY TO SECOND.
            std::memcpy(&field, bytes, sizeof(field));
            fields.m_values[level] = field;
            bytes += sizeof(field);
        }
        if (in_shape.HasFraction())
        {
            std::memcpy(&field, bytes, sizeof(field));
            fields.m_fraction = field;
            bytes += sizeof(field);
        }
        fields.m_isNegative = 0 != *bytes;
        return fields;
    }

    // DAY TO SECOND has four levels and a fraction, so 4 * 5 + 4 = 24, the size asserted above. A
    // single field without a fraction gives 8.
    long long IntervalFields::GetRecordSize(const IntervalShape& in_shape)
    {
        // The fields, then the sign padded to four bytes.
        return 4LL * (in_shape.m_last - in_shape.m_leading + 1 + (in_shape.HasFraction() ? 1 : 0)) + 4;
    }

    unsigned long long IntervalFields::UnitsIn(IntervalLevel in_coarse, IntervalLevel in_fine)
    {
        // Both levels must be of one ladder, the coarser one first: a day in minutes is 86400 / 60
        // = 1440. Swapped, the integer division can give 0, and MoveIntervalFields divides by the
        // result.
        return UNITS[in_coarse] / UNITS[in_fine];
    }

    bool IntervalFields::IsValid(const IntervalShape& in_shape) const
    {
        // The leading field has a digit limit but no unit limit: 100 hours pass for HOUR TO
        // MINUTE, while 60 minutes below them fail. Levels outside the shape are not looked at.
        if (m_values[in_shape.m_leading] > MAX_LEADING || m_fraction > MAX_FRACTION)
        {
            return false;
        }
        for (int level = in_shape.m_leading + 1; level <= in_shape.m_last; ++level)
        {
            const IntervalLevel lower = static_cast<IntervalLevel>(level);
            if (m_values[level] >= UnitsIn(static_cast<IntervalLevel>(level - 1), lower))
            {
                return false;
            }
        }
        return true;
    }

    void IntervalFields::StoreInto(TDWSingleFieldInterval& io_record) const
    {
        // The one value stands at the type's level; the others are 0.
        unsigned long long value = 0;
        for (unsigned long long field : m_values)
        {
            // With one nonzero level the OR yields just that value, so the level need not be
            // known. Two nonzero levels would mix their bits, so the value must be folded into one
            // level first.
            value |= field;
        }
        io_record.Value = Cut(value);
    }

    void IntervalFields::StoreInto(TDWSecondInterval& io_record) const
    {
        io_record.Second = Cut(m_values[LEVEL_SECOND]);
        io_record.Fraction = Cut(m_fraction);
    }

    void IntervalFields::StoreInto(TDWYearMonthInterval& io_record) const
    {
        io_record.Year = Cut(m_values[LEVEL_YEAR]);
        io_record.Month = Cut(m_values[LEVEL_MONTH]);
    }

    void IntervalFields::StoreInto(TDWDayHourInterval& io_record) const
    {
        io_record.Day = Cut(m_values[LEVEL_DAY]);
        io_record.Hour = Cut(m_values[LEVEL_HOUR]);
    }

    void IntervalFields::StoreInto(TDWDayMinuteInterval& io_record) const
    {
        io_record.Day = Cut(m_values[LEVEL_DAY]);
        io_record.Hour = Cut(m_values[LEVEL_HOUR]);
        io_record.Minute = Cut(m_values[LEVEL_MINUTE]);
    }

    void IntervalFields::StoreInto(TDWDaySecondInterval& io_record) const
    {
        io_record.Day = Cut(m_values[LEVEL_DAY]);
        io_record.Hour = Cut(m_values[LEVEL_HOUR]);
        io_record.Minute = Cut(m_values[LEVEL_MINUTE]);
        io_record.Second = Cut(m_values[LEVEL_SECOND]);
        io_record.Fraction = Cut(m_fraction);
    }

    void IntervalFields::StoreInto(TDWHourMinuteInterval& io_record) const
    {
        io_record.Hour = Cut(m_values[LEVEL_HOUR]);
        io_record.Minute = Cut(m_values[LEVEL_MINUTE]);
    }

    void IntervalFields::StoreInto(TDWHourSecondInterval& io_record) const
    {
        io_record.Hour = Cut(m_values[LEVEL_HOUR]);
        io_record.Minute = Cut(m_values[LEVEL_MINUTE]);
        io_record.Second = Cut(m_values[LEVEL_SECOND]);
        io_record.Fraction = Cut(m_fraction);
    }

    // Coarser levels are not carried into Minute: 1 hour and 5 minutes must arrive as 65 minutes,
    // as MoveIntervalFields makes them, or the hour is lost.
    void IntervalFields::StoreInto(TDWMinuteSecondInterval& io_record) const
    {
        io_record.Minute = Cut(m_values[LEVEL_MINUTE]);
        io_record.Second = Cut(m_values[LEVEL_SECOND]);
        io_record.Fraction = Cut(m_fraction);
    }
}
}
