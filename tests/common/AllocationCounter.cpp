/*
 * Counts heap allocations by replacing glibc's allocation functions; each replacement notes the
 * call and hands it on to its __libc_ counterpart. The switch is per thread, but the total is
 * shared and never reset, so a caller has to compare two readings.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace AllocationCounterState
{
    // Constant-initialised, so reading it inside malloc runs no initialiser that could itself
    // allocate.
    thread_local bool countOnThisThread = false;
    std::atomic<int> allocationCount { 0 };

    void noteAllocation() noexcept
    {
        // Relaxed order is enough, as the counter guards no other data.
        if (countOnThisThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }
}

void testsupport::countAllocationsOnThisThread (bool shouldCount) noexcept
{
    AllocationCounterState::countOnThisThread = shouldCount;
}

int testsupport::countedAllocations() noexcept
{
    return AllocationCounterState::allocationCount.load();
}

#if VENDRAKE3_COUNTS_ALLOCATIONS
// free needs no replacement, since the memory still comes from glibc's own allocator.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)                      { AllocationCounterState::noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size)        { AllocationCounterState::noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size)            { AllocationCounterState::noteAllocation(); return __libc_realloc (p, size); }
    void* memalign (size_t alignment, size_t size)  { AllocationCounterState::noteAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { AllocationCounterState::noteAllocation(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        AllocationCounterState::noteAllocation();
        *result = __libc_memalign (alignment, size);
        // posix_memalign reports failure through its return value, not through errno.
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif
