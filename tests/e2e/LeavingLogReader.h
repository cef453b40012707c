// A reader of one of the driver's logs that reads 2,000 bytes and leaves:
// of a FIFO in place of a log file, or of standard error made a pipe. With
// the session that logs beside it: every call answers as without the log,
// also once the reader has gone, and nothing ends the process (SIGPIPE is
// at its default).
#ifndef KOLVO_TESTS_E2E_LEAVINGLOGREADER_H
#define KOLVO_TESTS_E2E_LEAVINGLOGREADER_H

#include "ApiSession.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace KolvoE2E
{
    class LeavingLogReader
    {
    public:
        // The FIFO, or standard error when in_fifo is empty. Made before the
        // driver opens the log: a FIFO without a reader is not waited for.
        explicit LeavingLogReader(const std::string& in_fifo)
        {
            if (in_fifo.empty())
            {
                int ends[2];
                if (pipe(ends) == 0)
                {
                    dup2(ends[1], STDERR_FILENO);
                    close(ends[1]);
                    m_reader = ends[0];
                }
            }
            else
            {
                m_reader = open(in_fifo.c_str(), O_RDONLY | O_NONBLOCK);
                fcntl(m_reader, F_SETFL, 0);
                // A writer of the reader's own: without one it would meet the
                // end before the driver opens its log.
                open(in_fifo.c_str(), O_WRONLY | O_CLOEXEC);
            }
            m_thread = std::thread([this] {
                char buffer[2000];
                ssize_t n = 0;
                while ((m_read < sizeof(buffer)) && ((n = read(m_reader, buffer, sizeof(buffer) - m_read)) > 0))
                {
                    m_read += static_cast<size_t>(n);
                }
                close(m_reader);
            });
        }

        ~LeavingLogReader()
        {
            Join();
        }

        LeavingLogReader(const LeavingLogReader&) = delete;
        LeavingLogReader& operator=(const LeavingLogReader&) = delete;

        // Once the reader has left: the bytes it read.
        size_t Join()
        {
            if (m_thread.joinable())
            {
                m_thread.join();
            }
            return m_read;
        }

    private:
        int m_reader = -1;
        size_t m_read = 0;
        std::thread m_thread;
    };

    // For a child process (SIGPIPE set to its default here), over an API
    // whose driver has not started yet: the reader made, a connection opened
    // and queried, the reader gone, queried again. "8 8 after 2000 bytes"
    // when every call answered.
    template <typename Api>
    std::string QueriesBesideALeavingLogReader(const std::string& in_fifo, Api& in_api, const std::string& in_connection)
    {
        signal(SIGPIPE, SIG_DFL);
        LeavingLogReader reader(in_fifo);
        ApiSession<Api> session(in_api);
        const std::string opened = session.Open(in_connection);
        std::string values = opened.empty() ? session.FirstValue(Sql::COUNT_REGIONS) : opened;
        const size_t read = reader.Join();
        values += " " + session.FirstValue(Sql::COUNT_REGIONS);
        session.Close();
        return values + " after " + std::to_string(read) + " bytes";
    }
}

#endif
