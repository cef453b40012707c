// A fair ticket reader-writer lock: readers and writers are served strictly
// in the order they drew their tickets; consecutive readers share the lock.
// Waiters sleep in the kernel until their ticket comes up.
#pragma once

#include "client/tools/QXRWTicket.h"

namespace PelloxData {

class QXRWLock {
public:
    static void init(QXRWTicket* t);
    static void wrlock(QXRWTicket* t);
    static void wrunlock(QXRWTicket* t);
    static void rdlock(QXRWTicket* t);
    static void rdunlock(QXRWTicket* t);
    // 0 when the lock was taken, 1 when it was not free; a ticket is drawn
    // only when it would be served at once.
    static int trywrlock(QXRWTicket* t);
    static int tryrdlock(QXRWTicket* t);
};

} // namespace PelloxData
