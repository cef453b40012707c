// A host of the environment server that a connect passes over and the
// connection's reconnect thread then waits for: hosts 7 and 8 never answer a
// log-in. Stopped, the host refuses the connect at once; it listens again
// while the reconnect thread's first pass is held, so that pass waits for it.
#ifndef KOLVO_TESTS_E2E_PASSEDOVERHOST_H
#define KOLVO_TESTS_E2E_PASSEDOVERHOST_H

#include "Endpoints.h"
#include "StepHold.h"

#include <string>

namespace KolvoE2E
{
    // Runs the call, which connects with the host among its hosts, on a
    // thread joined to io_firstPass, a hold of Step::HOLD_POOL_LOCK that
    // outlives the connection. The call leaves the connection open: its
    // reconnect thread may begin only once the connect has returned, and
    // makes no pass once the connection has closed. The call's answer;
    // out_failure is empty, or says what went wrong.
    template <typename Call>
    auto WithHostPassedOver(StepHold& io_firstPass, int in_host, Call in_call, std::string& out_failure) -> decltype(in_call())
    {
        const std::string host = std::to_string(in_host);
        out_failure = (ServerCommand("stop-host " + host) == "OK") ? "" : "host " + host + " did not stop; ";
        auto called = RunJoined(io_firstPass, in_call);
        if (!io_firstPass.WaitUntilHeld())
        {
            out_failure += "the reconnect thread made no pass (steps reported: " + io_firstPass.Reported() + "); ";
        }
        if (ServerCommand("start-host " + host) != "OK")
        {
            out_failure += "host " + host + " did not start; ";
        }
        io_firstPass.Release();
        return called.get();
    }
}

#endif
