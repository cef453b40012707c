// A log's lines as they reach their descriptor: a reader that leaves raises
// no signal in the application and stops the log; a long line's room is not
// kept; a line that cannot be formatted leaves nothing behind; the logs that
// write to standard error take turns, however long their lines. This
// program exports the step key (its target is linked with its symbols
// exported) and replaces operator new (RefusingAllocator).
#include "ForkedProcess.h"
#include "RefusingAllocator.h"
#include "StepPeer.h"
#include "TempDirectory.h"

#include "platform/LogFile.h"
#include "platform/StepChannel.h"
#include "platform/StepUtilities.h"
#include "support/Platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>

extern "C" {
__attribute__((visibility("default"))) pthread_key_t Kolvo_stepKey;
}

using Kolvo::Support::LogFile;
using Kolvo::Support::kolvo_wstring;

namespace
{
    void Write(LogFile& io_log, const char* in_format, ...) __attribute__((format(printf, 2, 3)));
    void Write(LogFile& io_log, const char* in_format, ...)
    {
        va_list arguments;
        va_start(arguments, in_format);
        io_log.Write(in_format, arguments);
        va_end(arguments);
    }

    // To the end: until every writer has closed.
    std::string ReadAll(int in_fd)
    {
        std::string text;
        char buffer[65536];
        ssize_t n;
        while ((n = read(in_fd, buffer, sizeof(buffer))) > 0)
        {
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    bool SigpipeIn(const sigset_t& in_set)
    {
        return sigismember(&in_set, SIGPIPE) == 1;
    }

    bool SigpipePending()
    {
        sigset_t pending;
        sigpending(&pending);
        return SigpipeIn(pending);
    }

    // In a child (it replaces standard error): a log of the kind ("fifo",
    // "stderr pipe", "stderr socket", "start-up line") and the reading end
    // of its pipe; no log when the pipe could not be made.
    struct PipedLog
    {
        std::string kind;
        std::unique_ptr<LogFile> log;
        int reader = -1;

        PipedLog(const std::string& in_kind, const TempDirectory& in_directory) : kind(in_kind)
        {
            if (kind == "fifo")
            {
                const std::string path = in_directory / "fifo.log";
                mkfifo(path.c_str(), 0600);
                reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
                log.reset(new LogFile(kolvo_wstring(path), false));
            }
            else
            {
                int ends[2];
                const int made = (kind == "stderr socket") ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : pipe(ends);
                if (made != 0)
                {
                    return;
                }
                dup2(ends[1], STDERR_FILENO);
                close(ends[1]);
                reader = ends[0];
                log.reset(new LogFile());
            }
            Kolvo::Support::Platform::SetLogToStdErr(true);
        }

        void Line(const char* in_text)
        {
            if (kind == "start-up line")
            {
                Kolvo::Support::Platform::LogToStdErr(in_text);
            }
            else
            {
                Write(*log, "%s\n", in_text);
            }
        }

        void ReaderLeaves()
        {
            close(reader);
            reader = -1;
        }
    };

    sigset_t SigpipeOnly()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        return set;
    }

    volatile sig_atomic_t s_sigpipesHandled = 0;

    void CountSigpipe(int)
    {
        s_sigpipesHandled = s_sigpipesHandled + 1;
    }
}

// In a child, each kind of descriptor a log may write to, with the
// application's SIGPIPE at its default disposition, unblocked, blocked, and
// blocked with one of its own pending: a line written after the reader left
// ends nothing, the thread's mask is as before, and a SIGPIPE is pending
// afterwards exactly when one was before. A log file whose reader has gone
// writes nothing more, also once a new reader comes.
TEST(LogFile, AReaderThatLeavesRaisesNoSignalAndStopsTheLog)
{
    enum Mask
    {
        UNBLOCKED,
        BLOCKED,
        BLOCKED_WITH_ONE_PENDING
    };
    for (const Mask mask : { UNBLOCKED, BLOCKED, BLOCKED_WITH_ONE_PENDING })
    {
        for (const char* kind : { "fifo", "stderr pipe", "stderr socket", "start-up line" })
        {
            SCOPED_TRACE(std::string(kind) + " mask " + std::to_string(mask));
            TempDirectory directory;
            const std::string outcome = RunGuardedInChild(
                [&]() -> std::string {
                    struct sigaction initial = {};
                    initial.sa_handler = SIG_DFL;
                    sigaction(SIGPIPE, &initial, nullptr);
                    const sigset_t pipeOnly = SigpipeOnly();
                    pthread_sigmask((mask == UNBLOCKED) ? SIG_UNBLOCK : SIG_BLOCK, &pipeOnly, nullptr);
                    if (mask == BLOCKED_WITH_ONE_PENDING)
                    {
                        pthread_kill(pthread_self(), SIGPIPE);
                    }
                    PipedLog piped(kind, directory);
                    if (piped.log == nullptr)
                    {
                        return "no pipe";
                    }
                    const auto line = [&](const char* in_text) { piped.Line(in_text); };
                    sigset_t before;
                    pthread_sigmask(SIG_BLOCK, nullptr, &before);
                    const bool pendingBefore = SigpipePending();
                    line("read");
                    std::string outcome = ReadAvailable(piped.reader);
                    piped.ReaderLeaves();
                    line("after the reader left");
                    line("and again");
                    sigset_t after;
                    pthread_sigmask(SIG_BLOCK, nullptr, &after);
                    if (SigpipeIn(before) != SigpipeIn(after))
                    {
                        outcome += " mask changed";
                    }
                    if (SigpipePending() != pendingBefore)
                    {
                        outcome += pendingBefore ? " own SIGPIPE taken" : " SIGPIPE left pending";
                    }
                    if (piped.kind == "fifo")
                    {
                        const int reader = open((directory / "fifo.log").c_str(), O_RDONLY | O_NONBLOCK);
                        line("to a new reader");
                        outcome += ReadAvailable(reader);
                        close(reader);
                    }
                    return outcome;
                },
                std::chrono::seconds(60));
            EXPECT_EQ("read\n", outcome);
        }
    }
}

// In a child, whose one thread (every thread of the process) blocks SIGPIPE
// and counts it in a handler: a SIGPIPE of the application's pending for the
// thread (pthread_kill) or for the process (kill), then a line to a log whose
// reader has gone. The write
// raises one for the thread, which merges with the thread's own but not with
// the process's; either way, once the thread unblocks SIGPIPE, the handler
// runs once, as it would with no log.
TEST(LogFile, TheApplicationsPendingSigpipeReachesItOnce)
{
    const struct
    {
        const char* pendingFor;
        void (*send)();
    } pendings[] = {
        { "thread", [] { pthread_kill(pthread_self(), SIGPIPE); } },
        { "process", [] { kill(getpid(), SIGPIPE); } },
    };
    for (const auto& pending : pendings)
    {
        for (const char* kind : { "fifo", "stderr pipe" })
        {
            SCOPED_TRACE(std::string(kind) + ", pending for the " + pending.pendingFor);
            TempDirectory directory;
            const std::string outcome = RunGuardedInChild(
                [&]() -> std::string {
                    struct sigaction counting = {};
                    counting.sa_handler = CountSigpipe;
                    sigaction(SIGPIPE, &counting, nullptr);
                    const sigset_t pipeOnly = SigpipeOnly();
                    pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
                    PipedLog piped(kind, directory);
                    if (piped.log == nullptr)
                    {
                        return "no pipe";
                    }
                    piped.ReaderLeaves();
                    pending.send();
                    piped.Line("after the reader left");
                    pthread_sigmask(SIG_UNBLOCK, &pipeOnly, nullptr);
                    return "handled " + std::to_string(s_sigpipesHandled);
                },
                std::chrono::seconds(60));
            EXPECT_EQ("handled 1", outcome);
        }
    }
}

// In a child, a thread whose cancel is pending (deferred, as by default)
// writes a line to a FIFO whose reader has gone: the write returns, having
// taken its SIGPIPE, with the thread's mask as it was, and the thread ends
// cancelled at its next cancellation point.
TEST(LogFile, ALogWriteIsNoCancellationPoint)
{
    TempDirectory directory;
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            PipedLog piped("fifo", directory);
            piped.ReaderLeaves();
            struct Run
            {
                PipedLog* piped;
                bool written;
                bool maskRestored;
            } run = { &piped, false, false };
            pthread_t thread;
            const auto body = [](void* in_run) -> void* {
                Run& run = *static_cast<Run*>(in_run);
                const sigset_t pipeOnly = SigpipeOnly();
                pthread_sigmask(SIG_UNBLOCK, &pipeOnly, nullptr);
                pthread_cancel(pthread_self());
                run.piped->Line("cancel pending");
                run.written = true;
                sigset_t mask;
                pthread_sigmask(SIG_BLOCK, nullptr, &mask);
                run.maskRestored = !SigpipeIn(mask);
                pthread_testcancel();
                return nullptr;
            };
            if (pthread_create(&thread, nullptr, body, &run) != 0)
            {
                return "no thread";
            }
            void* result = nullptr;
            pthread_join(thread, &result);
            return std::string(run.written ? "written" : "not written") + (run.maskRestored ? ", mask restored" : "") +
                   ((result == PTHREAD_CANCELED) ? ", cancelled" : ", not cancelled");
        },
        std::chrono::seconds(60));
    EXPECT_EQ("written, mask restored, cancelled", outcome);
}

// A line of 512 KiB grows the log's room; the room is given back after it,
// so a log holds no more than a small line's room between lines. The lines
// are whole in the file.
TEST(LogFile, ALongLinesRoomGoesWithIt)
{
    TempDirectory directory;
    const std::string path = directory / "room.log";
    const std::string longText(512 * 1024, 'x');
    const std::ptrdiff_t before = RefusingAllocator::Held();
    {
        LogFile log(kolvo_wstring(path), false);
        Write(log, "%s\n", longText.c_str());
        const std::ptrdiff_t kept = RefusingAllocator::Held() - before;
        EXPECT_LE(kept, static_cast<std::ptrdiff_t>(LogFile::KEPT_ROOM) + 4096);
        Write(log, "short %d\n", 1);
        EXPECT_LE(RefusingAllocator::Held() - before, static_cast<std::ptrdiff_t>(LogFile::KEPT_ROOM) + 4096);
    }
    EXPECT_EQ(longText + "\nshort 1\n", TempDirectory::Read(path));
}

// An allocation refused while a long line is formatted: the call fails with
// it, the line is lost whole, and the next line is whole.
TEST(LogFile, ALineThatCannotBeFormattedLeavesNothingBehind)
{
    TempDirectory directory;
    const std::string path = directory / "refused.log";
    const std::string longText(64 * 1024, 'x');
    LogFile log(kolvo_wstring(path), false);
    Write(log, "first %d\n", 1);
    {
        RefusingAllocator::Refusal refusal(32 * 1024);
        EXPECT_THROW(Write(log, "lost: %s\n", longText.c_str()), std::bad_alloc);
        EXPECT_EQ(1, refusal.Refused());
    }
    Write(log, "next %d\n", 2);
    Write(log, "long: %s\n", longText.c_str());
    EXPECT_EQ("first 1\nnext 2\nlong: " + longText + "\n", TempDirectory::Read(path));
}

// Two logs on standard error, a pipe that takes lines of 300,000 bytes in
// pieces: while one thread is held at its write, the other waits for it
// before its own, and the pipe's reader gets each line whole.
TEST(LogFile, TheLogsOnStandardErrorTakeTurns)
{
    pthread_key_create(&Kolvo_stepKey, nullptr);
    Kolvo::Support::StepUtilities::GetStepKey();
    // A peer each: a peer that holds a step serves no other channel meanwhile.
    StepPeer heldPeer;
    StepPeer otherPeer;
    ASSERT_TRUE(heldPeer.IsListening() && otherPeer.IsListening());
    heldPeer.HoldAt("@a:WriteLine_LogFile");
    const auto open = [](const StepPeer& in_peer, const char* in_name) {
        setenv("STEP", ("ignored:127.0.0.1:" + std::to_string(in_peer.Port())).c_str(), 1);
        step_channel* const channel = step_create(in_name);
        unsetenv("STEP");
        return channel;
    };
    step_channel* const first = open(heldPeer, "a");
    step_channel* const second = open(otherPeer, "b");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);

    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    std::string read;
    std::thread reader([&] { read = ReadAll(ends[0]); });

    const std::string a(300000, 'a');
    const std::string b(300000, 'b');
    const auto writer = [](step_channel* in_channel, const std::string& in_text) {
        return std::thread([in_channel, &in_text] {
            pthread_setspecific(Kolvo_stepKey, in_channel);
            LogFile log;
            Write(log, "%s\n", in_text.c_str());
            pthread_setspecific(Kolvo_stepKey, nullptr);
        });
    };
    std::thread held = writer(first, a);
    EXPECT_TRUE(heldPeer.WaitForMessage("@a:WriteLine_LogFile"));
    std::thread waiting = writer(second, b);
    EXPECT_TRUE(otherPeer.WaitForMessages(1));
    const std::vector<std::string> steps = otherPeer.Messages();
    heldPeer.Release();
    held.join();
    waiting.join();
    dup2(saved, STDERR_FILENO);
    close(saved);
    reader.join();
    close(ends[0]);
    step_destroy(first);
    step_destroy(second);

    ASSERT_LE(1u, steps.size());
    EXPECT_EQ("@b:WaitForStandardError_LogFile", steps[0]);
    EXPECT_TRUE(read == a + "\n" + b + "\n") << "lines of " << read.size() << " bytes, not each whole";
}
