#include "tests/support/AllocationCounter.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kestrum::test
{
namespace
{

TEST(AllocationCounter, SeesAllocationsOnItsThread)
{
    // The volatile sink keeps the compiler from eliding the new/delete pairs.
    static int* volatile sink = nullptr;
    AllocationCounter counter;
    sink = new int(3);
    delete sink;
    sink = new int[4];
    delete[] sink;
    EXPECT_EQ(counter.count(), 2u);
}

TEST(AllocationCounter, IgnoresOtherThreads)
{
    // What another thread allocates meanwhile (the audio thread's neighbours) must not count
    // against the code under test.
    std::atomic<bool> go { false }, done { false };
    std::thread other([&] {
        while (!go.load())
            std::this_thread::yield();
        static int* volatile sink = nullptr;
        sink = new int(5);
        delete sink;
        done.store(true);
    });

    AllocationCounter counter;
    go.store(true);
    while (!done.load())
        std::this_thread::yield();
    EXPECT_EQ(counter.count(), 0u);
    other.join();
}

#if defined(DRUVEX_ADDRESS_SANITIZER)
// The counter must not blind the address sanitizer: memory from new[] released with delete is
// still caught in a sanitizer build.
__attribute__((noinline)) void releaseAsSingle(int* p)
{
    delete p;
}

TEST(AllocationCounterDeathTest, AddressSanitizerStillSeesMismatchedDelete)
{
    EXPECT_DEATH(releaseAsSingle(new int[4]), "alloc-dealloc-mismatch");
}
#endif

} // namespace
} // namespace kestrum::test
