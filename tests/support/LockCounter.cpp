#include "tests/support/LockCounter.h"

#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local std::size_t locksOnThisThread = 0;

using LockFunction = int (*)(pthread_mutex_t*);

// Under a sanitizer the function this one replaces is the sanitizer's interceptor, which must
// still see every lock (the thread sanitizer would otherwise report the data the locks guard as
// races); elsewhere it is the C library's.
LockFunction next(const char* name) noexcept
{
    char interceptor[64] = "__interceptor_";
    for (size_t i = 0; name[i] != '\0' && i + 15 < sizeof(interceptor); ++i)
        interceptor[14 + i] = name[i];
    if (auto* intercepted = dlsym(RTLD_DEFAULT, interceptor))
        return reinterpret_cast<LockFunction>(intercepted);
    return reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, name));
}

// Looked up before main, while one thread runs, so the first counted lock does not race the
// lookup (which may itself lock).
LockFunction realLock = next("pthread_mutex_lock");
LockFunction realTryLock = next("pthread_mutex_trylock");
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    ++locksOnThisThread;
    if (realLock == nullptr)
        realLock = next("pthread_mutex_lock");
    return realLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    ++locksOnThisThread;
    if (realTryLock == nullptr)
        realTryLock = next("pthread_mutex_trylock");
    return realTryLock(mutex);
}

namespace kestrum::test
{
std::size_t mutexLocksOnThisThread() noexcept
{
    return locksOnThisThread;
}
} // namespace kestrum::test
