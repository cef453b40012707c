// The timestamp encoding a server supports.
#pragma once

namespace PelloxData {

enum TimestampFormat : int {
    TIMESTAMP_FORMAT_NONE = 0,     // a peer of no known kind
    TIMESTAMP_FORMAT_SECONDS = 1,  // seconds in the high, microseconds in the low 32 bits
    TIMESTAMP_FORMAT_JULIAN = 2    // microseconds counted from Julian day 0
};

} // namespace PelloxData
