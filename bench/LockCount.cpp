// liblockcount.so: counts the lock acquisitions of each thread, for
// fetch_bench's lock count (run-fetch.sh preloads it). Interposes
// pthread_mutex_lock and trylock and the read and write locks of
// pthread_rwlock_t, counts each call in the calling thread, and hands it
// on to the C library. fetch_bench finds pellox_lock_count through dlsym;
// without the preload it reports no count.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace {

__attribute__((tls_model("initial-exec"))) thread_local std::uint64_t t_locks = 0;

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

#define PELLOX_COUNTED(name, type)                                            \
    __attribute__((visibility("default"))) int name(type* lock)               \
    {                                                                         \
        static std::atomic<int (*)(type*)> real{nullptr};                     \
        ++t_locks;                                                            \
        return next(real, #name)(lock);                                       \
    }

PELLOX_COUNTED(pthread_mutex_lock, pthread_mutex_t)
PELLOX_COUNTED(pthread_mutex_trylock, pthread_mutex_t)
PELLOX_COUNTED(pthread_rwlock_rdlock, pthread_rwlock_t)
PELLOX_COUNTED(pthread_rwlock_wrlock, pthread_rwlock_t)
PELLOX_COUNTED(pthread_rwlock_tryrdlock, pthread_rwlock_t)
PELLOX_COUNTED(pthread_rwlock_trywrlock, pthread_rwlock_t)

#undef PELLOX_COUNTED
}
