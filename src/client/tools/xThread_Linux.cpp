#include "client/tools/xThread.h"

#include "client/tools/QXException.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

} // namespace

pthread_t xThread::Begin(void (*fn)(void*), void* arg, unsigned int, bool joinable)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (!joinable) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    }
    auto* record = new StartRecord{fn, arg};
    pthread_t thread;
    int result = pthread_create(&thread, &attributes, threadStart, record);
    const int error = errno;
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete record;
        throwCreateFailed(result, error);
    }
    return thread;
}

void xThread::throwCreateFailed(int result, int error)
{
    throw PelloxData::QXException(
        PelloxData::UserMessage::plain(""),
        PelloxData::TechMessage(PelloxLog::SEVERITY_FATAL, PelloxLog::CATEGORY_PROCESS,
                                "create thread failed with error code %d, errno is %d", result, error),
        "throwCreateFailed", "./source/Tools/xThread", 125);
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
