/*
 * Turns a time-out into a fixed end on the steady clock and answers with what is left of it,
 * rounded down by LeftMs and up by WaitMs.
 */
#include "support/Deadline.h"

#include <algorithm>
#include <climits>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // About 31 years: far beyond any time-out, far from the clock's overflow.
        const int64_t LONGEST_MS = 1000000000000LL;
    }

    // The clock is read only for a deadline that is set.
    Deadline::Deadline(int64_t in_milliseconds) :
        Deadline((in_milliseconds > 0) ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point(), in_milliseconds)
    {
    }

    // m_end is worked out from m_set, so m_set must stay declared before it.
    Deadline::Deadline(std::chrono::steady_clock::time_point in_from, int64_t in_milliseconds) :
        m_set(in_milliseconds > 0), m_end(in_from + std::chrono::milliseconds(m_set ? std::min(in_milliseconds, LONGEST_MS) : 0))
    {
    }

    int32_t Deadline::LeftMs() const
    {
        if (!m_set)
        {
            return INT32_MAX;
        }
        const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(left, INT32_MAX)));
    }

    int32_t Deadline::WaitMs() const
    {
        if (!m_set)
        {
            return 0;
        }
        // With 0.4 ms left this gives 1 where LeftMs gives 0. A passed deadline gives 1 too, since
        // 0 would mean no limit.
        const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(left, INT32_MAX)));
    }
}
}
