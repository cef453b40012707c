// A log's lines as they reach their descriptor: a reader that leaves, a file
// at the size limit or standard error closed raises no signal in the
// application and stops the log; a long line's room is not kept; a line that
// cannot be formatted leaves nothing behind; the logs that write to standard
// error take turns, however long their lines. This program exports the step
// key (its target is linked with its symbols exported) and replaces operator
// new (RefusingAllocator).
#include "ForkedProcess.h"
#include "LongStatus.h"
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
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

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

    bool Holds(const sigset_t& in_set, int in_signal)
    {
        return sigismember(&in_set, in_signal) == 1;
    }

    bool Pending(int in_signal)
    {
        sigset_t pending;
        sigpending(&pending);
        return Holds(pending, in_signal);
    }

    sigset_t Only(int in_signal)
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, in_signal);
        return set;
    }

    // In a child (it replaces standard error and lowers the file size
    // limit): a log of the kind, and what stops it. The pipe kinds ("fifo",
    // "stderr pipe", "stderr socket", "stderr seqpacket", "start-up line")
    // stop when their reader leaves, and their write may raise SIGPIPE; the
    // file kinds ("file", "stderr file", "start-up line to a file") when the
    // file size limit is lowered to what the file holds, and their write may
    // raise SIGXFSZ. No log when its descriptor could not be made.
    struct StoppingLog
    {
        std::string kind;
        int signal;
        std::unique_ptr<LogFile> log;
        // The reading end of a pipe kind; the file of a file kind, and how
        // much of it was read.
        int reader = -1;
        std::string file;
        size_t read = 0;

        StoppingLog(const std::string& in_kind, const TempDirectory& in_directory) :
            kind(in_kind), signal(in_kind.find("file") != std::string::npos ? SIGXFSZ : SIGPIPE)
        {
            if (kind == "fifo")
            {
                file = in_directory / "fifo.log";
                mkfifo(file.c_str(), 0600);
                reader = open(file.c_str(), O_RDONLY | O_NONBLOCK);
                log.reset(new LogFile(kolvo_wstring(file), false));
            }
            else if (kind == "file")
            {
                file = in_directory / "file.log";
                log.reset(new LogFile(kolvo_wstring(file), false));
            }
            else if (signal == SIGXFSZ)
            {
                file = in_directory / "stderr";
                const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(descriptor, STDERR_FILENO);
                close(descriptor);
                log.reset(new LogFile());
            }
            else
            {
                int ends[2];
                const int type = (kind == "stderr socket") ? SOCK_STREAM : SOCK_SEQPACKET;
                const int made = (kind.find("socket") != std::string::npos || kind.find("seqpacket") != std::string::npos)
                                     ? socketpair(AF_UNIX, type, 0, ends)
                                     : pipe(ends);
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
            if (kind.compare(0, 13, "start-up line") == 0)
            {
                Kolvo::Support::Platform::LogToStdErr(in_text);
            }
            else
            {
                Write(*log, "%s\n", in_text);
            }
        }

        // What reached the reader or the file since the last read.
        std::string Read()
        {
            if (signal == SIGPIPE)
            {
                return (reader < 0) ? std::string() : ReadAvailable(reader);
            }
            const std::string text = TempDirectory::Read(file).substr(read);
            read += text.size();
            return text;
        }

        // From now on a write fails, and raises the kind's signal.
        void Stop()
        {
            if (signal == SIGPIPE)
            {
                close(reader);
                reader = -1;
                return;
            }
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = TempDirectory::Read(file).size();
            setrlimit(RLIMIT_FSIZE, &limit);
        }

        // A write could go on again: a new reader of the FIFO, the limit
        // raised again.
        void Resume()
        {
            if (kind == "fifo")
            {
                reader = open(file.c_str(), O_RDONLY | O_NONBLOCK);
            }
            else if (signal == SIGXFSZ)
            {
                struct rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = limit.rlim_max;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
        }
    };

    volatile sig_atomic_t s_signalsHandled = 0;

    void CountSignal(int)
    {
        s_signalsHandled = s_signalsHandled + 1;
    }

    // In a child, whose one thread (every thread of the process) blocks the
    // kind's signal and counts it in a handler: with 1,000 supplementary
    // groups when in_groups (the thread's status then runs past 4 KiB before
    // its pending set), a signal of the application's pending for the
    // "thread" (pthread_kill) or the "process" (kill), then a line to a log
    // that has stopped. "handled N" once the thread has unblocked the signal.
    std::string HandledAfterAStoppedLine(const char* in_kind, const std::string& in_pendingFor, bool in_groups)
    {
        TempDirectory directory;
        return RunGuardedInChild(
            [&]() -> std::string {
                const std::string lengthened = in_groups ? LengthenTheStatus() : "";
                if (!lengthened.empty())
                {
                    return lengthened;
                }
                StoppingLog stopping(in_kind, directory);
                if (stopping.log == nullptr)
                {
                    return "no log";
                }
                struct sigaction counting = {};
                counting.sa_handler = CountSignal;
                sigaction(stopping.signal, &counting, nullptr);
                const sigset_t only = Only(stopping.signal);
                pthread_sigmask(SIG_BLOCK, &only, nullptr);
                stopping.Stop();
                if (in_pendingFor == "thread")
                {
                    pthread_kill(pthread_self(), stopping.signal);
                }
                else
                {
                    kill(getpid(), stopping.signal);
                }
                stopping.Line("after it stopped");
                pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
                return "handled " + std::to_string(s_signalsHandled);
            },
            std::chrono::seconds(60));
    }
}

// In a child, each kind of descriptor a log may write to, with the
// application's signal of that kind at its default disposition, unblocked,
// blocked, and blocked with one of its own pending, and with no descriptor
// free (the thread's pending set cannot be read then): a line written after
// the log stopped (its reader left, its file reached the size limit) ends
// nothing, the thread's mask is as before, and the signal is pending
// afterwards exactly when it was before. A log that stopped writes nothing
// more, also once it could go on (a new reader of the FIFO, the limit
// raised again).
TEST(LogFile, AWriteThatStopsTheLogRaisesNoSignal)
{
    enum Mask
    {
        UNBLOCKED,
        BLOCKED,
        BLOCKED_WITH_ONE_PENDING
    };
    for (const bool noneFree : { false, true })
    {
        for (const Mask mask : { UNBLOCKED, BLOCKED, BLOCKED_WITH_ONE_PENDING })
        {
            for (const char* kind : { "fifo", "stderr pipe", "stderr socket", "stderr seqpacket", "start-up line", "file", "stderr file",
                     "start-up line to a file" })
            {
                SCOPED_TRACE(std::string(kind) + " mask " + std::to_string(mask) + (noneFree ? ", no descriptor free" : ""));
                TempDirectory directory;
                const std::string outcome = RunGuardedInChild(
                    [&]() -> std::string {
                        StoppingLog stopping(kind, directory);
                        if (stopping.log == nullptr)
                        {
                            return "no log";
                        }
                        const int signal = stopping.signal;
                        struct sigaction initial = {};
                        initial.sa_handler = SIG_DFL;
                        sigaction(signal, &initial, nullptr);
                        const sigset_t only = Only(signal);
                        pthread_sigmask((mask == UNBLOCKED) ? SIG_UNBLOCK : SIG_BLOCK, &only, nullptr);
                        if (mask == BLOCKED_WITH_ONE_PENDING)
                        {
                            pthread_kill(pthread_self(), signal);
                        }
                        sigset_t before;
                        pthread_sigmask(SIG_BLOCK, nullptr, &before);
                        const bool pendingBefore = Pending(signal);
                        stopping.Line("read");
                        std::string outcome = stopping.Read();
                        stopping.Stop();
                        struct rlimit descriptors;
                        getrlimit(RLIMIT_NOFILE, &descriptors);
                        if (noneFree)
                        {
                            const struct rlimit none = { 0, descriptors.rlim_max };
                            setrlimit(RLIMIT_NOFILE, &none);
                            if (open("/proc/thread-self/status", O_RDONLY) >= 0 || errno != EMFILE)
                            {
                                return "a descriptor free";
                            }
                        }
                        stopping.Line("after it stopped");
                        stopping.Line("and again");
                        setrlimit(RLIMIT_NOFILE, &descriptors);
                        sigset_t after;
                        pthread_sigmask(SIG_BLOCK, nullptr, &after);
                        if (Holds(before, signal) != Holds(after, signal))
                        {
                            outcome += " mask changed";
                        }
                        if (Pending(signal) != pendingBefore)
                        {
                            outcome += pendingBefore ? " own signal taken" : " signal left pending";
                        }
                        stopping.Resume();
                        stopping.Line("once it could go on");
                        return outcome + stopping.Read();
                    },
                    std::chrono::seconds(60));
                EXPECT_EQ("read\n", outcome);
            }
        }
    }
}

// A signal of the application's pending for the thread or for the process,
// then a line to a log that has stopped. The write raises its signal for
// the thread, where it merges with the thread's own but not with the
// process's, or (a SOCK_SEQPACKET socket) raises none; either way, once the
// thread unblocks the signal, the handler runs once, as it would with no
// log.
TEST(LogFile, TheApplicationsPendingSignalReachesItOnce)
{
    for (const char* pendingFor : { "thread", "process" })
    {
        for (const char* kind : { "fifo", "stderr pipe", "stderr seqpacket", "file", "stderr file" })
        {
            SCOPED_TRACE(std::string(kind) + ", pending for the " + pendingFor);
            EXPECT_EQ("handled 1", HandledAfterAStoppedLine(kind, pendingFor, false));
        }
    }
}

// As above, pending for the process, with a status of the thread that holds
// its pending set past 4 KiB (1,000 supplementary groups): the set is read
// there, and the handler runs once.
TEST(LogFile, TheThreadsOwnPendingSetIsReadPastALongStatus)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "setgroups needs root: run as root to test a status longer than 4 KiB";
    }
    for (const char* kind : { "fifo", "file", "stderr file" })
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ("handled 1", HandledAfterAStoppedLine(kind, "process", true));
    }
}

// In a child, a thread whose cancel is pending (deferred, as by default)
// writes a line to a log that has stopped (a FIFO whose reader has gone, a
// file at the size limit): the write returns, having taken its signal, with
// the thread's mask as it was, and the thread ends cancelled at its next
// cancellation point.
TEST(LogFile, ALogWriteIsNoCancellationPoint)
{
    for (const char* kind : { "fifo", "file" })
    {
        SCOPED_TRACE(kind);
        TempDirectory directory;
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                StoppingLog stopping(kind, directory);
                stopping.Stop();
                struct Run
                {
                    StoppingLog* stopping;
                    bool written;
                    bool maskRestored;
                } run = { &stopping, false, false };
                pthread_t thread;
                const auto body = [](void* in_run) -> void* {
                    Run& run = *static_cast<Run*>(in_run);
                    const sigset_t only = Only(run.stopping->signal);
                    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
                    pthread_cancel(pthread_self());
                    run.stopping->Line("cancel pending");
                    run.written = true;
                    sigset_t mask;
                    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
                    run.maskRestored = !Holds(mask, run.stopping->signal);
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
}

// In a child whose standard error is closed before the first line: the log
// there stops at that line, so that a file the application opens next, which
// the system numbers 2, receives no line of the driver's.
TEST(LogFile, StandardErrorClosedStopsTheLogsThere)
{
    for (const char* kind : { "stderr", "start-up line" })
    {
        SCOPED_TRACE(kind);
        TempDirectory directory;
        const std::string own = directory / "own";
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                close(STDERR_FILENO);
                Kolvo::Support::Platform::SetLogToStdErr(true);
                LogFile log;
                const auto line = [&](const char* in_text) {
                    if (std::string(kind) == "stderr")
                    {
                        Write(log, "%s\n", in_text);
                    }
                    else
                    {
                        Kolvo::Support::Platform::LogToStdErr(in_text);
                    }
                };
                line("while closed");
                const int descriptor = open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (descriptor != STDERR_FILENO)
                {
                    return "the application's file is descriptor " + std::to_string(descriptor);
                }
                line("into the application's file");
                close(descriptor);
                return TempDirectory::Read(own);
            },
            std::chrono::seconds(60));
        EXPECT_EQ("", outcome);
    }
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
