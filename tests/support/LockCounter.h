#pragma once

// Counts mutex locks taken on the calling thread. Linking tests/support/LockCounter.cpp puts a
// counting pthread_mutex_lock and pthread_mutex_trylock in front of the C library's, for the whole
// test program (they still lock; they only count). std::mutex, the framework's critical
// sections and anything else built on pthread mutexes are seen.
//
//     kestrum::test::LockCounter locks;
//     codeThatMustNotLock();
//     EXPECT_EQ(locks.count(), 0u);

#include <cstddef>

namespace kestrum::test
{

std::size_t mutexLocksOnThisThread() noexcept;

class LockCounter
{
public:
    LockCounter() noexcept : start(mutexLocksOnThisThread()) {}
    std::size_t count() const noexcept { return mutexLocksOnThisThread() - start; }
    void restart() noexcept { start = mutexLocksOnThisThread(); }

private:
    std::size_t start;
};

} // namespace kestrum::test
