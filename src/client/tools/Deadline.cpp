/*
 * Turns a limit in milliseconds into a fixed end on the steady clock and derives the time left
 * from it at each call.
 */
#include "client/tools/Deadline.h"

#include <climits>

namespace PelloxData {

Deadline::Deadline(std::int32_t limitMs)
    : m_limited(limitMs > 0),
      m_limitMs(limitMs > 0 ? limitMs : 0),
      m_end(m_limited ? std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limitMs)
                      : std::chrono::steady_clock::time_point())
{
}

const Deadline& Deadline::earlier(const Deadline& a, const Deadline& b)
{
    if (!a.m_limited) {
        return b;
    }
    // With both limited, b wins only if it ends strictly sooner; the result refers to an argument,
    // which must outlive it.
    return b.m_limited && b.m_end < a.m_end ? b : a;
}

std::int32_t Deadline::leftMs() const
{
    if (!m_limited) {
        return INT32_MAX;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<std::int32_t>(left.count()) : 0;
}

std::int32_t Deadline::waitMs() const
{
    if (!m_limited) {
        return 0;
    }
    // Rounding up turns 0.2 ms into 1, and a passed deadline also gives 1, as 0 would mean no
    // limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
    return left < 1 ? 1 : left > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(left);
}

} // namespace PelloxData
