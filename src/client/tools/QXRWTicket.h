// The state of a fair ticket reader-writer lock; arithmetic wraps at 2^32.
#pragma once

#include <atomic>
#include <cstdint>

namespace PelloxData {

struct QXRWTicket {
    std::atomic<std::uint32_t> write{0}; // the ticket that may take the lock for writing next
    std::atomic<std::uint32_t> read{0};  // the ticket that may take the lock for reading next
    std::atomic<std::uint32_t> users{0}; // the next ticket to hand out
};

} // namespace PelloxData
