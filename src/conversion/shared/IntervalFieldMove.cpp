/*
 * Moves an interval value between types by turning it into one count of the target's last level
 * and splitting that count again from the finest level up. The whole ladder of in_value is read,
 * so levels its type does not use have to be 0. Sign and fraction bypass the count.
 */
#include "conversion/shared/IntervalFieldMove.h"

namespace Kolvo
{
namespace Support
{
    bool MoveIntervalFields(const IntervalFields& in_value, const IntervalShape& in_target, IntervalFields& out_value)
    {
        const IntervalLevel first = (in_target.m_leading <= LEVEL_MONTH) ? LEVEL_YEAR : LEVEL_DAY;
        const IntervalLevel last = in_target.m_last;
        // The whole value in units of the target's last level.
        unsigned long long total = 0;
        bool lost = false;
        for (int level = first; level <= ((LEVEL_YEAR == first) ? LEVEL_MONTH : LEVEL_SECOND); ++level)
        {
            const IntervalLevel at = static_cast<IntervalLevel>(level);
            const unsigned long long value = in_value.m_values[level];
            if (at <= last)
            {
                total += value * IntervalFields::UnitsIn(at, last);
            }
            else
            {
                const unsigned long long units = IntervalFields::UnitsIn(last, at);
                total += value / units;
                lost = lost || 0 != value % units;
            }
        }
        // The result is cleared before sign and fraction are read from in_value, so the two must
        // be different objects.
        out_value = IntervalFields();
        out_value.m_isNegative = in_value.m_isNegative;
        for (int level = last; level > in_target.m_leading; --level)
        {
            const unsigned long long units =
                IntervalFields::UnitsIn(static_cast<IntervalLevel>(level - 1), static_cast<IntervalLevel>(level));
            // One day, 2 hours and 30 minutes make 1590 minutes for HOUR TO MINUTE: 30 stay as
            // minutes, and 26 move on to the hours.
            out_value.m_values[level] = total % units;
            total /= units;
        }
        out_value.m_values[in_target.m_leading] = total;
        if (in_target.HasFraction())
        {
            out_value.m_fraction = in_value.m_fraction;
        }
        else
        {
            lost = lost || 0 != in_value.m_fraction;
        }
        return !lost;
    }
}
}
