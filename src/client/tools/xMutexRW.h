// A reader-writer mutex: one ticket of the ticket lock, nothing else.
#pragma once

#include "client/tools/QXRWLock.h"

class xMutexRW {
public:
    xMutexRW() { PelloxData::QXRWLock::init(&m_ticket); }
    ~xMutexRW() = default;
    xMutexRW(const xMutexRW&) = delete;
    xMutexRW& operator=(const xMutexRW&) = delete;

    PelloxData::QXRWTicket* ticket() { return &m_ticket; }

private:
    PelloxData::QXRWTicket m_ticket;
};
