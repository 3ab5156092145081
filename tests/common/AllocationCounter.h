#pragma once

#include <cstddef>   // defines __GLIBC__ on glibc systems

// Heap allocations are counted by interposing the C allocator (AllocationCounter.cpp, linked
// into every test program), which operator new also goes through. Sanitizers interpose it
// themselves, and other C libraries (the Windows build's) have no such entry points; there
// nothing is counted and VENDRAKE3_COUNTS_ALLOCATIONS is 0.
#if defined (__GLIBC__) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define VENDRAKE3_COUNTS_ALLOCATIONS 1
#else
 #define VENDRAKE3_COUNTS_ALLOCATIONS 0
#endif

namespace testsupport
{
    /** Starts or stops counting the allocations of the calling thread. */
    void countAllocationsOnThisThread (bool shouldCount) noexcept;

    /** Allocations counted so far, on every thread that counts. */
    int countedAllocations() noexcept;

    /** Starts or stops watching the sizes of the calling thread's allocations; starting forgets
        the largest seen so far. */
    void watchAllocationSizesOnThisThread (bool shouldWatch) noexcept;

    /** The largest block allocated on this thread while its sizes were watched, in bytes. */
    size_t largestWatchedAllocation() noexcept;

    /** The largest block allocated on this thread while fn runs, in bytes. Sizes are seen
        through the C allocator, or under the sanitizers through their allocation hooks; the
        Windows build sees none, and gives 0. */
    template <typename Fn>
    size_t largestAllocationDuring (Fn&& fn)
    {
        watchAllocationSizesOnThisThread (true);
        fn();
        watchAllocationSizesOnThisThread (false);
        return largestWatchedAllocation();
    }

    /** Allocations made on this thread while fn runs (always 0 where nothing is counted). */
    template <typename Fn>
    int allocationsDuring (Fn&& fn)
    {
        const auto before = countedAllocations();
        countAllocationsOnThisThread (true);
        fn();
        countAllocationsOnThisThread (false);
        return countedAllocations() - before;
    }
}
