// The host's end of a step channel for tests: a loopback listener on its own
// thread that reads zero-terminated step messages and answers each as told.
#ifndef KOLVO_TESTS_PLATFORM_STEPPEER_H
#define KOLVO_TESTS_PLATFORM_STEPPEER_H

#include "support/tools/sock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StepPeer
{
public:
    enum Answer
    {
        ACK,     // one zero byte
        NAK,     // one byte 1
        HANG_UP, // close the connection
        HOLD     // a zero byte once Release() is called
    };

    // Listens on 127.0.0.1 at the port (0: any free port).
    explicit StepPeer(int in_port = 0) : m_listener(sock_bind("127.0.0.1", in_port))
    {
        if (m_listener >= 0)
        {
            sock_addr(m_listener, nullptr, &m_port, nullptr, 0);
            m_thread = std::thread([this] { Run(); });
        }
    }

    ~StepPeer()
    {
        m_stop = true;
        Release();
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        sock_close(m_listener);
    }

    StepPeer(const StepPeer&) = delete;
    StepPeer& operator=(const StepPeer&) = delete;

    bool IsListening() const { return m_listener >= 0; }
    int Port() const { return m_port; }

    void SetAnswer(Answer in_answer) { m_answer = in_answer; }

    // Holds the first message that is exactly in_step as HOLD does, and
    // answers every other one as told.
    void HoldAt(const std::string& in_step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAt = in_step;
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    // Waits (at most a minute, so that a fault cannot hang the suite) until
    // that many messages, or that many connections, have arrived.
    bool WaitForMessages(size_t in_count) { return WaitFor([&] { return m_messages.size() >= in_count; }); }
    bool WaitForConnections(int in_count) { return WaitFor([&] { return m_connections >= in_count; }); }
    bool WaitForMessage(const std::string& in_text)
    {
        return WaitFor([&] { return std::find(m_messages.begin(), m_messages.end(), in_text) != m_messages.end(); });
    }

    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    int Connections()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connections;
    }

private:
    template <typename Predicate>
    bool WaitFor(Predicate in_done)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), in_done);
    }

    void Run()
    {
        std::vector<int> connections;
        while (!m_stop)
        {
            if (sock_ready(m_listener, 0, 0) == 1)
            {
                int c = sock_accept(m_listener);
                if (c >= 0)
                {
                    connections.push_back(c);
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_connections;
                    m_changed.notify_all();
                }
            }
            bool idle = true;
            for (int& c : connections)
            {
                if (c >= 0 && sock_ready(c, 0, 0) == 1)
                {
                    idle = false;
                    Serve(c);
                }
            }
            if (idle)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        for (int c : connections)
        {
            sock_close(c);
        }
    }

    // Reads one message up to its zero byte and answers it.
    void Serve(int& io_connection)
    {
        std::string text;
        char ch;
        while (true)
        {
            if (sock_recv(io_connection, &ch, 1) != 1)
            {
                sock_close(io_connection);
                io_connection = -1;
                return;
            }
            if (ch == '\0')
            {
                break;
            }
            text += ch;
        }
        Answer answer = m_answer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(text);
            if (!m_holdAt.empty() && (text == m_holdAt))
            {
                answer = HOLD;
                m_holdAt.clear();
            }
            m_changed.notify_all();
        }
        if (answer == HOLD)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_released; });
            m_released = false;
        }
        if (answer == HANG_UP)
        {
            sock_close(io_connection);
            io_connection = -1;
            return;
        }
        const char reply = (answer == NAK) ? 1 : 0;
        sock_send(io_connection, &reply, 1);
    }

    int m_listener;
    int m_port = 0;
    std::atomic<bool> m_stop{ false };
    std::atomic<Answer> m_answer{ ACK };
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_messages;
    int m_connections = 0;
    bool m_released = false;
    std::string m_holdAt;
};

#endif
