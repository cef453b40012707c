// A manual-reset event: once set it stays set for every waiter until Reset.
#pragma once

#include <pthread.h>

class xEvent {
public:
    xEvent();
    ~xEvent();
    xEvent(const xEvent&) = delete;
    xEvent& operator=(const xEvent&) = delete;

    // Set the event; wake one waiter (Signal) or all (Broadcast) when it was clear.
    void Signal();
    void Broadcast();
    void Reset();
    // Sets the event and wakes nobody; true when it was clear before.
    bool releaseTriger();
    // Blocks until the event is set; 0 milliseconds means no limit. True when
    // the event is set, false when the time ran out first.
    bool Wait(unsigned int milliseconds);

    bool isSet();

private:
    bool set(bool broadcast);

    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    bool m_signalled = false;
};
