// Signals that interrupt a thread's blocking calls, from a handler installed
// without SA_RESTART, as Python and Perl's POSIX::sigaction install theirs.
// While an Interruptions lives, a thread of its own sends the thread that
// made it SIGALRM again and again, each once the handler has run for the one
// before, so every wait of that thread is interrupted over and over. After
// each handled signal it asks `release` (on its own thread) until that
// answers true: what ends the wait is let go there. One at a time in a
// process.
#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

namespace ClientTest {

class Interruptions {
public:
    explicit Interruptions(std::function<bool()> release = nullptr) : m_target(::pthread_self())
    {
        ::sem_init(&handledSignal(), 0, 0);
        struct sigaction action {};
        action.sa_handler = &onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART
        ::sigaction(SIGALRM, &action, &m_previous);
        m_sender = std::thread([this, release] {
            bool released = !release;
            while (!m_stop.load()) {
                ::pthread_kill(m_target, SIGALRM);
                while (::sem_wait(&handledSignal()) != 0 && errno == EINTR) {
                }
                released = released || release();
            }
        });
    }

    // Every signal sent has been handled once the sender has ended, so none
    // is left pending for the previous action.
    ~Interruptions()
    {
        m_stop = true;
        m_sender.join();
        ::sigaction(SIGALRM, &m_previous, nullptr);
        ::sem_destroy(&handledSignal());
    }

    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

private:
    static sem_t& handledSignal()
    {
        static sem_t semaphore;
        return semaphore;
    }

    static void onSignal(int)
    {
        const int saved = errno;
        ::sem_post(&handledSignal());
        errno = saved;
    }

    pthread_t m_target;
    struct sigaction m_previous {};
    std::atomic<bool> m_stop{false};
    std::thread m_sender;
};

} // namespace ClientTest
