#pragma once

#include <cstdlib>   // defines __GLIBC__ where the C library is glibc

/**
    Counts heap allocations by interposing the C allocator, which operator new also goes through.
    Sanitizers interpose it themselves; there counting is off and tests that need it skip
    (VENDRAKE3_COUNTS_ALLOCATIONS is 0). The counter is linked into the unit-test programs.
*/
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

    /** Allocations made on this thread while fn runs. */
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
