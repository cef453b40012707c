#include "client/tools/QXRWLock.h"

#include "client/tools/Futex_Linux.h"

namespace PelloxData {

namespace {

constexpr int kSpins = 100;

// Returns once `counter` equals `ticket`: a short spin, then sleeps until the
// counter changes.
void awaitTurn(std::atomic<std::uint32_t>& counter, std::uint32_t ticket)
{
    for (int i = 0; i < kSpins; ++i) {
        if (counter.load(std::memory_order_acquire) == ticket) {
            return;
        }
        __builtin_ia32_pause();
    }
    for (;;) {
        std::uint32_t seen = counter.load(std::memory_order_acquire);
        if (seen == ticket) {
            return;
        }
        futexWait(counter, seen);
    }
}

} // namespace

void QXRWLock::init(QXRWTicket* t)
{
    t->write = 0;
    t->read = 0;
    t->users = 0;
}

void QXRWLock::wrlock(QXRWTicket* t)
{
    awaitTurn(t->write, t->users.fetch_add(1));
}

void QXRWLock::wrunlock(QXRWTicket* t)
{
    t->write.fetch_add(1);
    t->read.fetch_add(1);
    futexWakeAll(t->write);
    futexWakeAll(t->read);
}

void QXRWLock::rdlock(QXRWTicket* t)
{
    awaitTurn(t->read, t->users.fetch_add(1));
    t->read.fetch_add(1); // lets the next ticket in if it is a reader
    futexWakeAll(t->read);
}

void QXRWLock::rdunlock(QXRWTicket* t)
{
    t->write.fetch_add(1);
    futexWakeAll(t->write);
}

int QXRWLock::trywrlock(QXRWTicket* t)
{
    // The loads and the exchange are sequentially consistent: no fence is
    // needed (and ThreadSanitizer refuses one).
    std::uint32_t u = t->users.load();
    if (u != t->write.load()) {
        return 1;
    }
    return t->users.compare_exchange_strong(u, u + 1) ? 0 : 1;
}

int QXRWLock::tryrdlock(QXRWTicket* t)
{
    // The loads and the exchange are sequentially consistent: no fence is
    // needed (and ThreadSanitizer refuses one).
    std::uint32_t u = t->users.load();
    if (u != t->read.load()) {
        return 1;
    }
    if (!t->users.compare_exchange_strong(u, u + 1)) {
        return 1;
    }
    t->read.fetch_add(1);
    futexWakeAll(t->read);
    return 0;
}

} // namespace PelloxData
