#include "tests/support/AllocationCounter.h"
#include "tests/support/Sanitizers.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(DRUVEX_ADDRESS_SANITIZER) || defined(DRUVEX_THREAD_SANITIZER)
#define DRUVEX_COUNT_THROUGH_SANITIZER 1
#include <sanitizer/allocator_interface.h>
#endif

namespace
{

// Trivially initialised, so reading it never allocates itself.
thread_local std::size_t allocationCount = 0;

#if DRUVEX_COUNT_THROUGH_SANITIZER

// A sanitizer keeps its own operator new and delete, and with them its checks that memory goes
// back the way it came (new with delete, new[] with delete[], malloc with free). Replacing them
// here would hide every such mismatch, so in a sanitizer build the counting rides on the
// sanitizer's allocation hook instead. It also sees malloc, which is stricter, not looser.
void countAllocation(const volatile void*, std::size_t) { ++allocationCount; }
void ignoreRelease(const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreRelease);

} // namespace

namespace kestrum::test
{

std::size_t allocationsOnThisThread() noexcept
{
    (void) hooksInstalled;
    return allocationCount;
}

} // namespace kestrum::test

#else

void* countedAllocate(std::size_t size)
{
    ++allocationCount;
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAllocateOrThrow(std::size_t size)
{
    if (void* p = countedAllocate(size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAllocate(std::size_t size, std::align_val_t alignment)
{
    ++allocationCount;
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    return posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* countedAlignedAllocateOrThrow(std::size_t size, std::align_val_t alignment)
{
    if (void* p = countedAlignedAllocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace kestrum::test
{

std::size_t allocationsOnThisThread() noexcept
{
    return allocationCount;
}

} // namespace kestrum::test

void* operator new(std::size_t size) { return countedAllocateOrThrow(size); }
void* operator new[](std::size_t size) { return countedAllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAlignedAllocateOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAlignedAllocateOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return countedAlignedAllocate(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return countedAlignedAllocate(size, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif
