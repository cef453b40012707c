// pellox-testserver started as a process of its own (PELLOX_TESTSERVER_PATH
// names the executable), for tests that need a server with options of their
// own: its start-up lines are read up to "ready".
#ifndef PELLOX_TESTS_SERVER_SERVERPROCESS_H
#define PELLOX_TESTS_SERVER_SERVERPROCESS_H

#include <cstdio>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ServerTest {

// A started pellox-testserver; killed, if still running, when the object goes.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args)
    {
        args.insert(args.begin(), PELLOX_TESTSERVER_PATH);
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            throw std::runtime_error("posix_spawn failed");
        }
        m_out = ::fdopen(out[0], "r");
        char line[1024];
        while (std::fgets(line, sizeof line, m_out) != nullptr) {
            std::string l(line);
            if (!l.empty() && l.back() == '\n') {
                l.pop_back();
            }
            m_lines.push_back(l);
            if (l == "ready") {
                break;
            }
            std::istringstream words(l);
            std::string kind, a, b;
            words >> kind >> a >> b;
            if (kind == "host") {
                m_hosts.push_back(b);
            } else if (kind == "control") {
                m_control = a;
            }
        }
    }
    ~ServerProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        if (m_out != nullptr) {
            std::fclose(m_out);
        }
    }

    // The exit status; blocks until the process ends.
    int wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void signal(int sig) { ::kill(m_pid, sig); }

    const std::vector<std::string>& lines() const { return m_lines; }
    const std::vector<std::string>& hosts() const { return m_hosts; }
    const std::string& control() const { return m_control; }

private:
    pid_t m_pid = 0;
    std::FILE* m_out = nullptr;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_hosts;
    std::string m_control;
};

} // namespace ServerTest

#endif
