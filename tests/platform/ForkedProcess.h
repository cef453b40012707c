// Runs a function in a child process and hands back what it returned, for
// tests of process-wide state that cannot be reset (loaded libraries, the
// settings reader once it has read its file).
#ifndef KOLVO_TESTS_PLATFORM_FORKEDPROCESS_H
#define KOLVO_TESTS_PLATFORM_FORKEDPROCESS_H

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Forks; the child runs in_child with the writing end of a pipe and must not
// return from it. The parent reads the pipe to its end and waits for the
// child; out_status receives its exit status, or -1 when it did not exit.
inline std::string RunChildWithChannel(const std::function<void(int)>& in_child, int& out_status)
{
    out_status = -1;
    int channel[2];
    if (pipe(channel) != 0)
    {
        return "<no pipe>";
    }
    pid_t child = fork();
    if (child < 0)
    {
        return "<no fork>";
    }
    if (child == 0)
    {
        close(channel[0]);
        in_child(channel[1]);
        _exit(1);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof(buffer))) > 0)
    {
        result.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    out_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The child's text; "<child failed>" when it died or could not report.
// The child leaves with _exit, so no destructor or exit handler of the
// parent's state runs twice.
inline std::string RunInChild(const std::function<std::string()>& in_body)
{
    int status = -1;
    std::string result = RunChildWithChannel(
        [&in_body](int in_fd) {
            std::string text;
            try
            {
                text = in_body();
            }
            catch (...)
            {
                text = "<exception>";
            }
            size_t written = 0;
            while (written < text.size())
            {
                ssize_t n = write(in_fd, text.data() + written, text.size() - written);
                if (n <= 0)
                {
                    _exit(1);
                }
                written += static_cast<size_t>(n);
            }
            _exit(0);
        },
        status);
    return (status == 0) ? result : std::string("<child failed>");
}

// Runs a function in a child process that then leaves through exit(), so that
// its exit handlers and the destructors of its statics run; what the child
// writes to the descriptor it is given comes back. out_status receives the
// child's exit status, or -1 when it did not exit normally.
inline std::string RunUntilExit(const std::function<void(int)>& in_body, int* out_status = nullptr)
{
    int status = -1;
    std::string result = RunChildWithChannel(
        [&in_body](int in_fd) {
            in_body(in_fd);
            exit(0);
        },
        status);
    if (out_status != nullptr)
    {
        *out_status = status;
    }
    return result;
}

// How a child that should end by itself ended: "exit N" or "signal N"; or
// "still running", killed, after the guard, which detects a hang and does
// not bound how long ending takes.
inline std::string WaitForEnd(pid_t in_child, std::chrono::seconds in_guard = std::chrono::seconds(60))
{
    const auto until = std::chrono::steady_clock::now() + in_guard;
    int status = 0;
    while (waitpid(in_child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > until)
        {
            kill(in_child, SIGKILL);
            waitpid(in_child, &status, 0);
            return "still running";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status));
}

// What the pipe holds now, without waiting for more.
inline std::string ReadAvailable(int in_fd)
{
    fcntl(in_fd, F_SETFL, fcntl(in_fd, F_GETFL) | O_NONBLOCK);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(in_fd, buffer, sizeof(buffer))) > 0)
    {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Runs the body in a child that leaves with _exit, so that no exit handler
// runs, and hands back its text (short: it goes through a pipe that nobody
// reads before the child ends); or, when the child did not end by itself
// within the guard or ended otherwise, "<child: " how it ended ">".
inline std::string RunGuardedInChild(const std::function<std::string()>& in_body, std::chrono::seconds in_guard)
{
    int channel[2];
    if (pipe(channel) != 0)
    {
        return "<no pipe>";
    }
    const pid_t child = fork();
    if (child < 0)
    {
        return "<no fork>";
    }
    if (child == 0)
    {
        close(channel[0]);
        const std::string text = in_body();
        if (write(channel[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        {
            _exit(1);
        }
        _exit(0);
    }
    close(channel[1]);
    const std::string end = WaitForEnd(child, in_guard);
    const std::string text = ReadAvailable(channel[0]);
    close(channel[0]);
    return (end == "exit 0") ? text : "<child: " + end + ">" + text;
}

// The system call that each other thread of the process is blocked in, -1
// for one that runs (from /proc): a test that forks sees which threads are
// in the middle of something, a test of a wait sees who waits.
inline std::vector<long> OtherThreadsCalls()
{
    const std::string own = std::to_string(syscall(SYS_gettid));
    std::vector<long> calls;
    DIR* tasks = opendir("/proc/self/task");
    for (dirent* entry = readdir(tasks); entry != nullptr; entry = readdir(tasks))
    {
        const std::string thread = entry->d_name;
        if (thread != "." && thread != ".." && thread != own)
        {
            long call = -1;
            std::ifstream("/proc/self/task/" + thread + "/syscall") >> call;
            calls.push_back(call);
        }
    }
    closedir(tasks);
    return calls;
}

#endif
