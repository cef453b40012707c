/*
 * Holds a reader-writer lock for a scope. The constructor takes it in the given mode, and the
 * destructor uses the mode to pick the matching release.
 */
#include "client/tools/xMutexRWLock.h"

#include "client/tools/MutexExcp.h"

using PelloxData::QXRWLock;

xMutexRWLock::xMutexRWLock(xMutexRW* rw, RWMode mode, bool skip) : m_rw(rw), m_mode(mode)
{
    if (skip) {
        // A null m_rw tells the destructor that there is nothing to release.
        m_rw = nullptr;
        return;
    }
    switch (mode) {
    case RW_READ:
        QXRWLock::rdlock(m_rw->ticket());
        break;
    case RW_WRITE:
        QXRWLock::wrlock(m_rw->ticket());
        break;
    case RW_TRY_READ:
        // Records whether the try succeeded; releasing a lock not taken would advance the ticket
        // counters and admit others too early.
        m_locked = QXRWLock::tryrdlock(m_rw->ticket()) == 0;
        break;
    case RW_TRY_WRITE:
        m_locked = QXRWLock::trywrlock(m_rw->ticket()) == 0;
        break;
    default:
        throw MutexExcp();
    }
}

xMutexRWLock::~xMutexRWLock()
{
    if (m_rw == nullptr) {
        return;
    }
    // The release must match the mode: wrunlock advances both counters, rdunlock only the write
    // counter, as rdlock has already advanced the read one.
    switch (m_mode) {
    case RW_READ:
        QXRWLock::rdunlock(m_rw->ticket());
        break;
    case RW_WRITE:
        QXRWLock::wrunlock(m_rw->ticket());
        break;
    case RW_TRY_READ:
        if (m_locked) {
            QXRWLock::rdunlock(m_rw->ticket());
        }
        break;
    case RW_TRY_WRITE:
        if (m_locked) {
            QXRWLock::wrunlock(m_rw->ticket());
        }
        break;
    }
}
