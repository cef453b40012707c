#include "client/tools/xThread.h"

#include "client/tools/xDescriptor.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

struct StartRecord {
    void (*fn)(void*);
    void* arg;
};

void* threadStart(void* p)
{
    StartRecord record = *static_cast<StartRecord*>(p);
    delete static_cast<StartRecord*>(p);
    record.fn(record.arg);
    return nullptr;
}

// The new thread blocks every asynchronous signal from its first instruction,
// so the kernel hands the process's signals to the application's threads, the
// only ones their handlers may run on. Faults stay open: they go to the thread
// that raised them. The caller's mask is put back.
int createThread(pthread_t* thread, const pthread_attr_t* attributes, void* record)
{
    sigset_t asynchronous;
    sigfillset(&asynchronous);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        sigdelset(&asynchronous, fault);
    }
    sigset_t caller;
    pthread_sigmask(SIG_SETMASK, &asynchronous, &caller);
    const int result = pthread_create(thread, attributes, threadStart, record);
    pthread_sigmask(SIG_SETMASK, &caller, nullptr);
    return result;
}

} // namespace

pthread_t xThread::Begin(void (*fn)(void*), void* arg, unsigned int, bool joinable, const char* role)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (!joinable) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    }
    auto* record = new StartRecord{fn, arg};
    pthread_t thread;
    int result = createThread(&thread, &attributes, record);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete record;
        throwCreateFailed(role, result);
    }
    return thread;
}

// pthread_create answers the error number itself and leaves errno alone.
void xThread::throwCreateFailed(const char* role, int result)
{
    throw xThreadStartFailed(std::string("could not start ") + role + ": " +
                             PelloxData::xDescriptor::systemText(result));
}

void xThread::End()
{
    pthread_exit(nullptr);
}

void xThread::Wait(int milliseconds)
{
    ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
}

void xThread::WaitForTermination(pthread_t thread)
{
    pthread_join(thread, nullptr);
}

void* xThread::GetThreadId()
{
    const auto id = static_cast<std::int32_t>(::gettid());
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}

std::uint64_t xThread::GetProcessId()
{
    return static_cast<std::uint64_t>(::getpid());
}

void xThread::SetThreadAffinity(pthread_t, unsigned long long)
{
}
