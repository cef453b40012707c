/*
 * A reader thread collects bytes from one end of a socket pair into zero-terminated messages and
 * answers each with a single zero byte. Join publishes the other end to the calling thread through
 * the pthread key, and Leave withdraws it. The reader and the test's threads meet in fields
 * guarded by m_mutex, with m_changed signalling a hold, a release or a departure. Withholding the
 * answer is what holds a step.
 */
#include "StepHold.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern "C" {
// Read by the driver at its start-up (see StepHold.h).
__attribute__((visibility("default"))) pthread_key_t Kolvo_stepKey;
}

namespace
{
    [[maybe_unused]] const int s_stepKeyMade = pthread_key_create(&Kolvo_stepKey, nullptr);

    const char PREFIX[] = "@e2e:";
}

namespace KolvoE2E
{
    StepHold::StepHold(const std::string& in_step, int in_count, bool in_armed) :
        m_step(in_step), m_count(in_count), m_armed(in_armed)
    {
        int ends[2] = { -1, -1 };
        // If no pair can be made, both ends stay -1 and the channel stays null: no reader runs,
        // and Join then sets a null value.
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0)
        {
            m_driverEnd = ends[0];
            m_readerEnd = ends[1];
            // sizeof(PREFIX) counts the terminating zero, so "@e2e:" takes 6 bytes.
            m_channel = static_cast<step_channel*>(malloc(sizeof(step_channel) + sizeof(PREFIX)));
            m_channel->skt = m_driverEnd;
            memcpy(m_channel->prefix, PREFIX, sizeof(PREFIX));
            m_reader = std::thread([this] { Read(); });
        }
    }

    StepHold::~StepHold()
    {
        // Must come first: a reader waiting on m_changed would not notice the shutdown, and join
        // would never return.
        Release();
        if (m_driverEnd >= 0)
        {
            // The reader sees the end of the stream and stops.
            shutdown(m_driverEnd, SHUT_RDWR);
            m_reader.join();
            close(m_driverEnd);
            close(m_readerEnd);
        }
        free(m_channel);
    }

    void StepHold::Join()
    {
        pthread_setspecific(Kolvo_stepKey, m_channel);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_joined;
    }

    void StepHold::Leave()
    {
        pthread_setspecific(Kolvo_stepKey, nullptr);
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_joined;
        m_changed.notify_all();
    }

    void StepHold::Arm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = true;
    }

    bool StepHold::WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_held; });
    }

    bool StepHold::WaitUntilHeldOrLeft()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_joined is also 0 before the first Join, so a call made that early returns false at
        // once.
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_held || m_joined == 0; });
        return m_held;
    }

    void StepHold::ReleaseAndHold(const std::string& in_step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = in_step;
        m_count = 1;
        m_seen = 0;
        m_held = false;
        // The reader compares this with the value it saved when its hold began, so the change ends
        // that hold alone.
        ++m_moves;
        m_changed.notify_all();
    }

    void StepHold::Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stays set, so later matches are counted but no longer wait.
        m_released = true;
        m_changed.notify_all();
    }

    int StepHold::Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

    std::string StepHold::Reported()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string reported = (m_dropped > 0) ? std::to_string(m_dropped) + " earlier" : std::string();
        for (const std::string& step : m_reported)
        {
            reported += (reported.empty() ? "" : ", ") + step;
        }
        return reported.empty() ? "none" : reported;
    }

    void StepHold::Read()
    {
        std::string message;
        char byte = 0;
        while (recv(m_readerEnd, &byte, 1, 0) == 1)
        {
            if (byte != '\0')
            {
                message += byte;
                continue;
            }
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_reported.push_back(message.compare(0, sizeof(PREFIX) - 1, PREFIX) == 0 ? message.substr(sizeof(PREFIX) - 1) : message);
                if (m_reported.size() > REPORTS_KEPT)
                {
                    m_reported.pop_front();
                    ++m_dropped;
                }
                // Counts matches only while armed. With m_count 2, the first is answered at once,
                // the second held, the third answered at once.
                if (message == PREFIX + m_step && m_armed && ++m_seen == m_count)
                {
                    const int moves = m_moves;
                    m_held = true;
                    m_changed.notify_all();
                    // Waiting gives up the mutex, so other threads can still query or release the
                    // hold.
                    m_changed.wait(lock, [this, moves] { return m_released || m_moves != moves; });
                }
            }
            message.clear();
            const char answer = 0;
            if (send(m_readerEnd, &answer, 1, MSG_NOSIGNAL) != 1)
            {
                return;
            }
        }
    }
}
