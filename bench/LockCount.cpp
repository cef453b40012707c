// liblockcount.so: counts the lock acquisitions of each thread, for
// fetch_bench's and call_bench's lock counts (the run scripts preload it).
// Interposes pthread_mutex_lock and trylock and the read and write locks of
// pthread_rwlock_t, counts each call in the calling thread, and hands it
// on to the C library. A blocking acquisition first tries the lock: one
// that finds it taken counts as a wait, and as a wait in the driver when
// its caller lies in the driver's library. The benchmarks find the
// counters through dlsym (see Instrument.h); without the preload they
// report no count.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t t_locks = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t t_waits = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t t_driverWaits = 0;

void countWait(void* in_caller)
{
    ++t_waits;
    Dl_info info{};
    if (::dladdr(in_caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "PelloxODBC") != nullptr) {
        ++t_driverWaits;
    }
}

// The C library's function, looked up at the first call; no guarded static,
// whose guard could take a lock itself.
template <typename F>
F next(std::atomic<F>& slot, const char* name)
{
    F f = slot.load(std::memory_order_acquire);
    if (f == nullptr) {
        f = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::uint64_t pellox_lock_count()
{
    return t_locks;
}

__attribute__((visibility("default"))) std::uint64_t pellox_lock_waits()
{
    return t_waits;
}

__attribute__((visibility("default"))) std::uint64_t pellox_lock_driver_waits()
{
    return t_driverWaits;
}

#define PELLOX_COUNTED(name, type)                                            \
    __attribute__((visibility("default"))) int name(type* lock)               \
    {                                                                         \
        static std::atomic<int (*)(type*)> real{nullptr};                     \
        ++t_locks;                                                            \
        return next(real, #name)(lock);                                       \
    }

// A blocking acquisition that tries first, to tell a wait.
#define PELLOX_COUNTED_WAIT(name, tryName, type)                              \
    __attribute__((visibility("default"))) int name(type* lock)               \
    {                                                                         \
        static std::atomic<int (*)(type*)> real{nullptr};                     \
        static std::atomic<int (*)(type*)> realTry{nullptr};                  \
        ++t_locks;                                                            \
        const int tried = next(realTry, #tryName)(lock);                      \
        if (tried != EBUSY) {                                                 \
            return tried;                                                     \
        }                                                                     \
        countWait(__builtin_return_address(0));                               \
        return next(real, #name)(lock);                                       \
    }

PELLOX_COUNTED_WAIT(pthread_mutex_lock, pthread_mutex_trylock, pthread_mutex_t)
PELLOX_COUNTED(pthread_mutex_trylock, pthread_mutex_t)
PELLOX_COUNTED_WAIT(pthread_rwlock_rdlock, pthread_rwlock_tryrdlock, pthread_rwlock_t)
PELLOX_COUNTED_WAIT(pthread_rwlock_wrlock, pthread_rwlock_trywrlock, pthread_rwlock_t)
PELLOX_COUNTED(pthread_rwlock_tryrdlock, pthread_rwlock_t)
PELLOX_COUNTED(pthread_rwlock_trywrlock, pthread_rwlock_t)

#undef PELLOX_COUNTED_WAIT
#undef PELLOX_COUNTED
}
