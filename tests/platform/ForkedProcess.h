// Runs a function in a child process and hands back what it returned, for
// tests of process-wide state that cannot be reset (loaded libraries, the
// settings reader once it has read its file).
#ifndef KOLVO_TESTS_PLATFORM_FORKEDPROCESS_H
#define KOLVO_TESTS_PLATFORM_FORKEDPROCESS_H

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

#endif
