// The step a statement's dispatch reports as it begins to wait for a host
// ("WaitForHost_sendQuery": a connect not made at once, or room to send),
// followed by the client tests: one flag raised there, which a test hands in
// as the call's cancel, and a count of such waits.
#pragma once

#include <atomic>
#include <cstring>

namespace ClientTest {

inline std::atomic<bool> raisedAtHostWait{false};
inline std::atomic<int> hostWaits{0};

inline bool isHostWait(const char* step)
{
    return std::strcmp(step, "WaitForHost_sendQuery") == 0;
}

inline void raiseAtHostWait(const char* step)
{
    if (isHostWait(step)) {
        raisedAtHostWait = true;
    }
}

inline void countHostWaits(const char* step)
{
    if (isHostWait(step)) {
        ++hostWaits;
    }
}

} // namespace ClientTest
