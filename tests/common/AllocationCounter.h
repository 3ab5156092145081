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
