// This executable is a host that asks for the step hook: it exports the key
// "Kolvo_stepKey" (the target is linked with its symbols exported).
#include "ForkedProcess.h"
#include "StepPeer.h"
#include "TempDirectory.h"

#include "platform/FileHandler.h"
#include "platform/StepChannel.h"
#include "platform/StepUtilities.h"
#include "platform/threading/ITask.h"
#include "platform/threading/ThreadPool.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <future>
#include <pthread.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
// Shared by all the tests here: the suite creates the key once, and a test puts a channel into the
// calling thread's slot of it. SendStepMessage then reports on that channel, and the StepPeer at
// the other end records the step before answering it. A new thread's slot starts out null, so a
// thread that is to report must set its own.
__attribute__((visibility("default"))) pthread_key_t Kolvo_stepKey;
}

using Kolvo::Support::StepUtilities;

namespace
{
    class StepHook : public ::testing::Test
    {
    protected:
        // Creates the key before GetStepKey is called, so that the variable already holds a valid
        // key by then.
        static void SetUpTestSuite()
        {
            ASSERT_EQ(0, pthread_key_create(&Kolvo_stepKey, nullptr));
            StepUtilities::GetStepKey();
        }

        static void TearDownTestSuite() { pthread_key_delete(Kolvo_stepKey); }

        // Tests destroy their channel while it is still in the slot, so the slot is cleared here,
        // or the next test would start with a dangling pointer. The key has no destructor, so
        // clearing it frees nothing.
        void TearDown() override
        {
            pthread_setspecific(Kolvo_stepKey, nullptr);
            unsetenv("STEP");
        }

        // A channel named "app" to the peer.
        static step_channel* Open(const StepPeer& in_peer, const char* in_name = "app")
        {
            // The variable reads word:host:port. The name passed to step_create wins over the
            // word, so with the default name the prefix is "@app:" and "ignored" appears nowhere.
            // The caller must destroy the channel returned.
            setenv("STEP", ("ignored:127.0.0.1:" + std::to_string(in_peer.Port())).c_str(), 1);
            return step_create(in_name);
        }
    };

    // Declared apart from its definition because GCC takes no such attribute on a definition. It
    // has the compiler check the arguments from the third parameter on against the format, the
    // second.
    void WriteLine(Kolvo::Support::FileHandler& io_handler, const char* in_format, ...) __attribute__((format(printf, 2, 3)));
    void WriteLine(Kolvo::Support::FileHandler& io_handler, const char* in_format, ...)
    {
        va_list arguments;
        va_start(arguments, in_format);
        io_handler.WriteFormattedLine(in_format, arguments);
        va_end(arguments);
    }

    // One row of the tables below: what STEP holds, the name passed to step_create, and the prefix
    // the channel must then have.
    struct StepEnv
    {
        const char* value; // null: unset
        const char* name;  // argument of step_create
        const char* prefix; // null: no channel
    };
}

TEST_F(StepHook, StepsArriveInOrderEachAcknowledged)
{
    StepPeer peer;
    ASSERT_TRUE(peer.IsListening());
    step_channel* channel = Open(peer);
    ASSERT_NE(nullptr, channel);
    EXPECT_STREQ("@app:", channel->prefix);
    pthread_setspecific(Kolvo_stepKey, channel);

    const char* steps[] = {
        "GetConnectionLock_SQLExecDirect", "SetCancelable_SQLExecDirect", "FreeConnectionLock_SQLExecDirect",
        "GetConnectionLock_ExecuteCatalogFunction", "FreeConnectionLock_ExecuteCatalogFunction",
    };
    for (const char* step : steps)
    {
        StepUtilities::SendStepMessage(step);
        // The socket becomes -1 once a channel is closed, so this names the first step that was
        // not acknowledged.
        ASSERT_NE(-1, channel->skt) << step;
    }
    std::vector<std::string> expected;
    for (const char* step : steps)
    {
        expected.push_back(std::string("@app:") + step);
    }
    // Needs no wait: the peer records a message before it answers, and each send has returned only
    // after its answer.
    EXPECT_EQ(expected, peer.Messages());

    // Names of any length go out whole.
    const std::string longName(5000, 's');
    StepUtilities::SendStepMessage(longName.c_str());
    ASSERT_TRUE(peer.WaitForMessages(expected.size() + 1));
    EXPECT_EQ("@app:" + longName, peer.Messages().back());
    step_destroy(channel);
}

// A step named by two parts goes out as one name, the parts joined whole
// whatever their length.
TEST_F(StepHook, ATwoPartNameArrivesJoined)
{
    StepPeer peer;
    step_channel* channel = Open(peer);
    ASSERT_NE(nullptr, channel);
    // Sent before the slot is set, so it must be missing from the expected messages.
    StepUtilities::SendStepMessage("GetConnectionLock_", "dropped");
    pthread_setspecific(Kolvo_stepKey, channel);
    const std::string longPart(5000, 'p');
    // Either part may be empty and then adds nothing. The last pair makes a name of 10000
    // characters, 10005 with "@app:" in front.
    const std::pair<std::string, std::string> names[] = {
        { "GetConnectionLock_", "SQLAllocHandle" }, { "FreeConnectionLock_", "SQLFreeHandle" },
        { "", "whole" }, { "prefix_", "" }, { longPart, longPart },
    };
    std::vector<std::string> expected;
    for (const auto& name : names)
    {
        StepUtilities::SendStepMessage(name.first.c_str(), name.second.c_str());
        expected.push_back("@app:" + name.first + name.second);
    }
    ASSERT_TRUE(peer.WaitForMessages(expected.size()));
    EXPECT_EQ(expected, peer.Messages());
    step_destroy(channel);
}

TEST_F(StepHook, AThreadWithoutAChannelSendsNothing)
{
    StepPeer peer;
    step_channel* channel = Open(peer);
    ASSERT_NE(nullptr, channel);
    StepUtilities::SendStepMessage("dropped");
    // A null channel is accepted and the step dropped, just as for a thread whose slot is empty.
    step_at(nullptr, "dropped too");
    pthread_setspecific(Kolvo_stepKey, channel);
    StepUtilities::SendStepMessage("kept");
    EXPECT_EQ(std::vector<std::string>{ "@app:kept" }, peer.Messages());
    step_destroy(channel);
}

TEST_F(StepHook, AnyAnswerButZeroClosesTheChannelForGood)
{
    // NAK answers with a byte of 1, HANG_UP closes the connection without a byte; the channel must
    // treat both alike.
    for (StepPeer::Answer answer : { StepPeer::NAK, StepPeer::HANG_UP })
    {
        StepPeer peer;
        step_channel* channel = Open(peer);
        ASSERT_NE(nullptr, channel);
        pthread_setspecific(Kolvo_stepKey, channel);
        peer.SetAnswer(answer);
        StepUtilities::SendStepMessage("first");
        EXPECT_EQ(-1, channel->skt);
        // The peer would acknowledge again from here on, so a missing "second" or "third" shows
        // that the channel itself stays closed.
        peer.SetAnswer(StepPeer::ACK);
        StepUtilities::SendStepMessage("second");
        // Goes to the channel directly, past the thread's slot, and must still send nothing.
        step_send(channel, "third");
        EXPECT_EQ(std::vector<std::string>{ "@app:first" }, peer.Messages());
        // TearDown runs only after both rounds, so the slot is cleared here before its channel is
        // destroyed.
        pthread_setspecific(Kolvo_stepKey, nullptr);
        step_destroy(channel);
    }
}

TEST_F(StepHook, ThePeerHoldsTheThreadUntilItAnswers)
{
    StepPeer peer;
    peer.SetAnswer(StepPeer::HOLD);
    step_channel* channel = Open(peer);
    ASSERT_NE(nullptr, channel);
    std::atomic<bool> returned(false);
    // The slot belongs to one thread, so the worker sets the channel itself; the main thread's
    // slot stays null.
    std::thread worker([&] {
        pthread_setspecific(Kolvo_stepKey, channel);
        StepUtilities::SendStepMessage("GetConnectionLock_SQLPrepare");
        returned = true;
    });
    ASSERT_TRUE(peer.WaitForMessages(1));
    EXPECT_FALSE(returned); // no answer yet, so the step has not returned
    peer.Release();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_NE(-1, channel->skt);
    step_destroy(channel);
}

// A pool worker reports a task's steps on the channel of the thread that
// posted it, held there before the task runs, and has no channel once the
// task is done: a later task of a thread without one sends nothing.
TEST_F(StepHook, AWorkerReportsATaskOnItsPostersChannel)
{
    // Hands the channel seen inside Run back to the test. The step is sent first, so once the
    // future is ready "task" has been answered. A promise takes one value only, so an instance can
    // be run just once.
    struct ChannelTask : Kolvo::Support::ITask
    {
        std::promise<void*> m_channel;
        void Run() override
        {
            StepUtilities::SendStepMessage("task");
            m_channel.set_value(StepUtilities::CurrentChannel());
        }
    };
    StepPeer peer;
    // Only the first match is held; "@app:task" is then acknowledged at once.
    peer.HoldAt("@app:BeginTask_RunTaskThreadFunction");
    step_channel* channel = Open(peer);
    ASSERT_NE(nullptr, channel);
    Kolvo::Support::ThreadPool pool(1);
    pool.Start();
    ChannelTask first;
    ChannelTask second;
    std::future<void*> firstChannel = first.m_channel.get_future();
    std::future<void*> secondChannel = second.m_channel.get_future();
    // The slot is set only around the first post. It is null again while the task is still held,
    // so the channel the task sees must have been taken when it was posted.
    pthread_setspecific(Kolvo_stepKey, channel);
    pool.PostTask(&first);
    pthread_setspecific(Kolvo_stepKey, nullptr);
    ASSERT_TRUE(peer.WaitForMessages(1));
    // A wait of zero seconds only polls: timeout means Run has not yet set its promise.
    EXPECT_EQ(std::future_status::timeout, firstChannel.wait_for(std::chrono::seconds(0))); // held before it runs
    peer.Release();
    EXPECT_EQ(channel, firstChannel.get());
    pool.PostTask(&second);
    // Null shows that the first task's channel did not stay with the worker. The second task's own
    // step is dropped, which is why two messages are expected below and not three.
    EXPECT_EQ(nullptr, secondChannel.get());
    pool.Stop();
    EXPECT_EQ((std::vector<std::string>{ "@app:BeginTask_RunTaskThreadFunction", "@app:task" }), peer.Messages());
    step_destroy(channel);
}

TEST_F(StepHook, ChannelFromTheVariable)
{
    StepPeer peer;
    ASSERT_TRUE(peer.IsListening());
    // These strings must outlive the table, which keeps only pointers into them.
    const std::string port = std::to_string(peer.Port());
    const std::string named = "name:127.0.0.1:" + port;
    const std::string local = "name:LocalHost:" + port;
    const std::string nameless = ":127.0.0.1:" + port;
    // A given name wins over the word before the first colon: "name:..." with "given" makes
    // "@given:", with null "@name:". With neither there is no channel, though host and port are
    // usable. An unset variable gives none even when a name is passed.
    const StepEnv cases[] = {
        { named.c_str(), nullptr, "@name:" },  { named.c_str(), "", "@name:" },
        { named.c_str(), "given", "@given:" }, { local.c_str(), nullptr, "@name:" },
        { nameless.c_str(), "given", "@given:" }, { nameless.c_str(), nullptr, nullptr },
        { nameless.c_str(), "", nullptr },     { "", "given", nullptr },
        { nullptr, "given", nullptr },
    };
    int connections = 0;
    for (const StepEnv& c : cases)
    {
        // Null pointers are replaced by text because a std::string cannot be built from null.
        SCOPED_TRACE(std::string(c.value ? c.value : "(unset)") + " / " + (c.name ? c.name : "(null)"));
        if (c.value)
        {
            setenv("STEP", c.value, 1);
        }
        else
        {
            unsetenv("STEP");
        }
        step_channel* channel = step_create(c.name);
        if (c.prefix == nullptr)
        {
            EXPECT_EQ(nullptr, channel);
            continue;
        }
        ASSERT_NE(nullptr, channel);
        EXPECT_STREQ(c.prefix, channel->prefix);
        // The connection can be complete for step_create before the peer's thread has accepted it,
        // so the count is waited for. It rises only for rows that expect a channel.
        EXPECT_TRUE(peer.WaitForConnections(++connections));
        step_destroy(channel);
    }
    // Five of the nine rows connect. The wait above is met by more connections too, so this
    // equality is what catches a row that connected without returning a channel.
    EXPECT_EQ(connections, peer.Connections());
    step_destroy(nullptr);
}

TEST_F(StepHook, NoChannelWhenNothingListens)
{
    int port;
    {
        // The peer closes its listener at the end of this block, which leaves a port number that
        // was free a moment ago and has no listener.
        StepPeer gone;
        port = gone.Port();
    }
    setenv("STEP", ("name:127.0.0.1:" + std::to_string(port)).c_str(), 1);
    EXPECT_EQ(nullptr, step_create(nullptr));
}

// Everything that falls back to the local host at port 5305, in one test so
// that no two tests need that port at once.
TEST_F(StepHook, DefaultPortOnTheLocalHost)
{
    StepPeer peer(STEP_DEFAULT_PORT);
    if (!peer.IsListening())
    {
        GTEST_SKIP() << "port " << STEP_DEFAULT_PORT << " is in use on this machine";
    }
    // Host and port are missing, zero or not a number in various ways: "word" has neither,
    // "name::abc" has no host and an unusable port, and "00" counts as zero like "0". Every row
    // must reach the same peer.
    const StepEnv cases[] = {
        { "word", nullptr, "@word:" },       { "name:localhost:0", nullptr, "@name:" },
        { "name:", nullptr, "@name:" },      { "name::", nullptr, "@name:" },
        { "name::abc", nullptr, "@name:" },  { "name:127.0.0.1:00", "x", "@x:" },
    };
    int connections = 0;
    for (const StepEnv& c : cases)
    {
        SCOPED_TRACE(c.value);
        setenv("STEP", c.value, 1);
        step_channel* channel = step_create(c.name);
        ASSERT_NE(nullptr, channel);
        EXPECT_STREQ(c.prefix, channel->prefix);
        EXPECT_TRUE(peer.WaitForConnections(++connections));
        step_at(channel, "ping");
        // The peer keeps the messages of all rows, so only the last one belongs to this row.
        EXPECT_EQ(std::string(c.prefix) + "ping", peer.Messages().back());
        step_destroy(channel);
    }
}

// A log line held at its write while the main thread calls exit(): the C
// library flushes its buffers then, whatever another thread is in the middle
// of, and the held thread never goes on. The line is in the file whole or not
// at all.
TEST_F(StepHook, ALogLineHeldAtItsWriteBesideExitIsWholeOrAbsent)
{
    TempDirectory dir;
    const std::string path = dir / "held.log";
    // Starts as a value the check below rejects, so the test cannot pass on a status that was
    // never set.
    int status = -1;
    const std::string failure = RunChildWithChannel(
        [&](int in_fd) {
            // Built inside the child because the peer runs a thread, and a fork carries over only
            // the thread that called it.
            StepPeer peer;
            peer.HoldAt("@app:WriteLine_LogFile");
            step_channel* channel = Open(peer);
            Kolvo::Support::FileHandler handler(Kolvo::Support::kolvo_wstring(path), 0, 1);
            // The main thread has no channel in its slot, so this line reports no step and does
            // not use up the hold meant for the next one.
            WriteLine(handler, "before %d", 1);
            // Never joined: exit() does not unwind this frame, so the destructor of a still
            // joinable std::thread, which would terminate the process, does not run.
            std::thread logging([&] {
                pthread_setspecific(Kolvo_stepKey, channel);
                WriteLine(handler, "held %d", 2);
            });
            if (!peer.WaitForMessage("@app:WriteLine_LogFile"))
            {
                (void)!write(in_fd, "not held", 8);
            }
            // As returning from main does; what this frame holds stays.
            exit(0);
        },
        status);
    EXPECT_EQ("", failure);
    EXPECT_EQ(0, status);
    // Read once the child has ended. Both outcomes are allowed because the flush may or may not
    // include the held line; a part of it, such as "before 1\nhe", fails.
    const std::string written = TempDirectory::Read(path);
    EXPECT_TRUE((written == "before 1\n") || (written == "before 1\nheld 2\n")) << written;
}
