#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <limits>

namespace AllocationCounterState
{
    // Constant-initialised, so reading it inside malloc runs no initialiser that could itself
    // allocate.
    thread_local bool countOnThisThread = false;
    std::atomic<int> allocationCount { 0 };

    thread_local bool watchSizesOnThisThread = false;
    thread_local size_t largestOnThisThread = 0;

    void noteSize (size_t size) noexcept
    {
        if (watchSizesOnThisThread && size > largestOnThisThread)
            largestOnThisThread = size;
    }

    void noteAllocation (size_t size) noexcept
    {
        if (countOnThisThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);

        noteSize (size);
    }

    size_t product (size_t count, size_t size) noexcept
    {
        return size != 0 && count > std::numeric_limits<size_t>::max() / size ? std::numeric_limits<size_t>::max() : count * size;
    }
}

void testsupport::watchAllocationSizesOnThisThread (bool shouldWatch) noexcept
{
    if (shouldWatch)
        AllocationCounterState::largestOnThisThread = 0;

    AllocationCounterState::watchSizesOnThisThread = shouldWatch;
}

size_t testsupport::largestWatchedAllocation() noexcept
{
    return AllocationCounterState::largestOnThisThread;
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
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)                      { AllocationCounterState::noteAllocation (size); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size)        { AllocationCounterState::noteAllocation (AllocationCounterState::product (count, size)); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size)            { AllocationCounterState::noteAllocation (size); return __libc_realloc (p, size); }
    void* memalign (size_t alignment, size_t size)  { AllocationCounterState::noteAllocation (size); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { AllocationCounterState::noteAllocation (size); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        AllocationCounterState::noteAllocation (size);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
// The sanitizers own the allocator, and report each block to hooks installed with them: sizes
// are watched there, while allocations stay uncounted (see VENDRAKE3_COUNTS_ALLOCATIONS).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

namespace AllocationCounterState
{
    void sanitizerAllocated (const volatile void*, size_t size)   { noteSize (size); }
    void sanitizerFreed (const volatile void*)                    {}

    [[maybe_unused]] const int sanitizerHooksInstalled = __sanitizer_install_malloc_and_free_hooks (sanitizerAllocated, sanitizerFreed);
}
#endif
