/*
 * Builds a mutex between processes on a System V semaphore whose value is 1 when free and 0 when
 * taken. The name is hashed to a key, and the key finds or creates the set. Lock and Unlock go
 * through semaphoreStep, which logs a failure and returns false; they turn that into MutexExcp.
 */
#include "client/tools/xGlobalMutex.h"

#include "client/tools/MutexExcp.h"
#include "client/tools/PelloxLog.h"
#include "client/tools/xDescriptor.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include <cerrno>
#include <cstdint>

namespace {

// semctl's fourth argument, which the program declares itself.
union SemArgument {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

// The failed call and the system's reason, in the library's log.
void logFailure(const char* call)
{
    // Reads errno, so it must be called straight after the failing call.
    PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, "%s: %s", call,
                          PelloxData::xDescriptor::systemText(errno).c_str());
}

bool semaphoreStep(int id, short delta)
{
    struct sembuf op;
    op.sem_num = 0;
    op.sem_op = delta;
    // Without IPC_NOWAIT a step of -1 sleeps while the value is 0.
    op.sem_flg = 0;
    if (::semop(id, &op, 1) == -1) {
        logFailure("semop");
        return false;
    }
    return true;
}

} // namespace

int xGlobalMutex::keyFor(const char* name)
{
    // FNV-1a of the name, kept positive and away from IPC_PRIVATE (0).
    std::uint32_t hash = 2166136261u;
    for (const char* p = name == nullptr ? "" : name; *p != '\0'; ++p) {
        hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    // Clearing the top bit keeps the key positive: "a" hashes to 0xE40C292C and gives 0x640C292C.
    // A result of 0 becomes 1, since IPC_PRIVATE would create a new set on each call. A null name
    // gets the key of an empty one.
    int key = static_cast<int>(hash & 0x7fffffffu);
    return key == IPC_PRIVATE ? 1 : key;
}

xGlobalMutex::xGlobalMutex(const char* name)
{
    // Without IPC_EXCL an existing set is opened rather than refused.
    m_id = ::semget(static_cast<key_t>(keyFor(name)), 1, IPC_CREAT | 0600);
    if (m_id == -1) {
        logFailure("semget");
        throw MutexExcp();
    }
    SemArgument arg;
    arg.val = 1;
    if (::semctl(m_id, 0, SETVAL, arg) == -1) {
        logFailure("semctl");
        throw MutexExcp();
    }
}

xGlobalMutex::~xGlobalMutex()
{
    if (::semctl(m_id, 0, IPC_RMID) == -1) {
        logFailure("semctl");
    }
}

void xGlobalMutex::Lock()
{
    if (!semaphoreStep(m_id, -1)) {
        throw MutexExcp();
    }
}

void xGlobalMutex::Unlock()
{
    if (!semaphoreStep(m_id, 1)) {
        throw MutexExcp();
    }
}
