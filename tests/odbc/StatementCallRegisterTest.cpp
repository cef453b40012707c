// Which call a cancel reaches, by what is in the statement: the posted call
// before the call inside, the call inside before the call started, and a
// call that waited beside the call inside and gave up changes nothing of it.
// The state hears of a cancel aimed at a call only once the call has passed
// its frame's entry.
#include "odbc/statement/StatementCallRegister.h"

#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Kolvo::ODBC;

namespace
{
    bool AimedAt(const StatementCallRegister& in_calls, uint64_t in_call)
    {
        try
        {
            in_calls.ThrowIfAimedAt(in_call);
            return false;
        }
        catch (const Kolvo::Support::ErrorException&)
        {
            return true;
        }
    }

    const char* ReachName(CancelReach in_reach)
    {
        switch (in_reach)
        {
            case CancelReach::NO_CALL:
                return "no call";
            case CancelReach::CALL_BEFORE_STATE:
                return "before its state";
            case CancelReach::CALL_OUTSIDE_ITS_WORK:
                return "outside its work";
            default:
                return "at work";
        }
    }
}

TEST(StatementCallRegisterTest, ACancelReachesTheCallTheRuleNames)
{
    // Numbers: 5 a started call, 7 the call inside, 9 a posted call.
    const struct
    {
        const char* m_name;
        bool m_started;
        bool m_inside;
        bool m_workEnded;
        bool m_posted;
        // The posted call ran and left, not collected.
        bool m_postedRan;
        // The call inside has not passed its frame's entry.
        bool m_atEntry;
        // The started call gave up before the cancel.
        bool m_startedGaveUp;
        const char* m_reach;
        uint64_t m_aimed;
    } cases[] = {
        { "nothing", false, false, false, false, false, false, false, "no call", 0 },
        { "a call waiting for the connection", true, false, false, false, false, false, false, "before its state", 5 },
        { "a call at its frame's entry", false, true, false, false, false, true, false, "before its state", 7 },
        { "a call at work", false, true, false, false, false, false, false, "at work", 7 },
        { "a call past its work", false, true, true, false, false, false, false, "outside its work", 7 },
        { "a call at work, another waiting", true, true, false, false, false, false, false, "at work", 7 },
        { "a call at work, another that waited and gave up", true, true, false, false, false, false, true, "at work", 7 },
        { "a waiting call that gave up", true, false, false, false, false, false, true, "no call", 0 },
        { "a posted call not begun, a call at work", false, true, false, true, false, false, false, "before its state", 9 },
        { "a posted call not begun", false, false, false, true, false, false, false, "before its state", 9 },
        { "a posted call that ran, not collected", false, false, false, true, true, false, false, "outside its work", 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        StatementCallRegister calls;
        if (c.m_started)
        {
            calls.Start(5);
        }
        if (c.m_posted)
        {
            calls.SetPosted(9);
        }
        if (c.m_postedRan)
        {
            calls.Enter(9);
            calls.BeginWork(9);
            EXPECT_FALSE(calls.WorkEndsCancelled());
            calls.Leave();
        }
        if (c.m_inside)
        {
            calls.Enter(7);
            if (!c.m_atEntry)
            {
                calls.BeginWork(7);
            }
            if (c.m_workEnded)
            {
                EXPECT_FALSE(calls.WorkEndsCancelled());
            }
        }
        if (c.m_startedGaveUp)
        {
            EXPECT_TRUE(calls.WaitGoesOn(5));
            calls.End(5);
        }
        EXPECT_EQ(c.m_reach, std::string(ReachName(StatementCallRegister::Decision(calls).GetReach())));
        for (const uint64_t call : { 5, 7, 9 })
        {
            EXPECT_EQ(call == c.m_aimed, AimedAt(calls, call)) << call;
        }
        // A started call's wait ends only on a cancel aimed at it.
        if (c.m_started && !c.m_startedGaveUp)
        {
            EXPECT_EQ(c.m_aimed == 5, !calls.WaitGoesOn(5));
        }
        // The call inside answers HY008 as its work ends only for a cancel
        // that came while it was at work.
        if (c.m_inside && !c.m_workEnded && !c.m_atEntry)
        {
            EXPECT_EQ(c.m_aimed == 7, calls.WorkEndsCancelled());
        }
        EXPECT_EQ((c.m_started && !c.m_startedGaveUp) || c.m_inside || c.m_posted, calls.HasCallOtherThan(0));
    }
}

// A cancel reaches no later call: the next call to enter withdraws one aimed
// at a call no longer in the statement, and keeps one aimed at itself or at
// a call still there.
TEST(StatementCallRegisterTest, TheNextCallWithdrawsACancelAimedAtACallThatLeft)
{
    StatementCallRegister calls;
    calls.Enter(7);
    calls.BeginWork(7);
    EXPECT_EQ(CancelReach::CALL_AT_WORK, StatementCallRegister::Decision(calls).GetReach());
    EXPECT_TRUE(calls.WorkEndsCancelled());
    calls.Leave();
    calls.Enter(8);
    calls.BeginWork(8);
    EXPECT_FALSE(AimedAt(calls, 7));
    EXPECT_FALSE(calls.WorkEndsCancelled());
    calls.Leave();

    // Aimed at a posted call not begun: another call's entry keeps it, and
    // the posted call ends as it begins.
    calls.SetPosted(9);
    EXPECT_EQ(CancelReach::CALL_BEFORE_STATE, StatementCallRegister::Decision(calls).GetReach());
    calls.Enter(10);
    calls.BeginWork(10);
    calls.Leave();
    calls.Start(9);
    EXPECT_FALSE(calls.WaitGoesOn(9));
    EXPECT_TRUE(AimedAt(calls, 9));
    calls.End(9);
    calls.SetPosted(0);
    EXPECT_FALSE(calls.HasCallOtherThan(0));
}

// A call that only reads what the driver holds is never at work: a cancel
// aimed at it past its entry reaches it outside its work (the data store is
// not told), and its end answers no cancel.
TEST(StatementCallRegisterTest, ACallThatOnlyReadsIsNeverAtWork)
{
    StatementCallRegister calls;
    calls.Enter(7);
    calls.BeginCall(7);
    EXPECT_EQ(CancelReach::CALL_OUTSIDE_ITS_WORK, StatementCallRegister::Decision(calls).GetReach());
    EXPECT_TRUE(AimedAt(calls, 7));
    EXPECT_FALSE(calls.WorkEndsCancelled());
    calls.Leave();
    calls.Enter(8);
    calls.BeginWork(8);
    EXPECT_FALSE(AimedAt(calls, 7));
    EXPECT_FALSE(calls.WorkEndsCancelled());
    calls.Leave();
}

// A call that may wait for the server is at work only once its body
// begins. A cancel that meets it at its entry reaches it before the state
// has it (neither the state nor the data store is told) and ends it as its
// work would begin; the call is then not at work, so a later decision does
// not tell either. A cancel that comes once its work began reaches it at
// work, and its work goes on until the cancel ends it.
TEST(StatementCallRegisterTest, ACancelAtACallsEntryEndsItBeforeItsWork)
{
    StatementCallRegister calls;
    calls.Enter(7);
    EXPECT_EQ(CancelReach::CALL_BEFORE_STATE, StatementCallRegister::Decision(calls).GetReach());
    EXPECT_THROW(calls.BeginWork(7), Kolvo::Support::ErrorException);
    EXPECT_EQ(CancelReach::CALL_BEFORE_STATE, StatementCallRegister::Decision(calls).GetReach());
    EXPECT_FALSE(calls.WorkEndsCancelled());
    calls.Leave();

    calls.Enter(8);
    calls.BeginWork(8);
    EXPECT_EQ(CancelReach::CALL_AT_WORK, StatementCallRegister::Decision(calls).GetReach());
    // Another call's cancel, or this one heard by the data store: the work
    // goes on, and ends cancelled.
    EXPECT_NO_THROW(calls.BeginWork(8));
    EXPECT_TRUE(calls.WorkEndsCancelled());
    calls.Leave();
}
