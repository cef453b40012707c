// Blocking on a 32-bit atomic word until it changes (Linux futex), used by
// the ticket lock and the counting semaphore instead of spinning.
#pragma once

#include <atomic>
#include <cstdint>

namespace PelloxData {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex word is 32 bits");

// Sleeps while `word` holds `expected` (returns at once otherwise, and may
// return early: callers re-check their condition).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected);
void futexWakeOne(std::atomic<std::uint32_t>& word);
void futexWakeAll(std::atomic<std::uint32_t>& word);

} // namespace PelloxData
