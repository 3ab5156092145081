#pragma once

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #define MY_MAPPED_READ_GUARD 1
 #include <csetjmp>
 #include <csignal>
#else
 #define MY_MAPPED_READ_GUARD 0
#endif

/**
    Reads of a memory-mapped sample file that survive the file being cut short under them.

    When another process truncates or overwrites a file that is mapped, a read of a page past
    its new end raises SIGBUS, which would end the host. A guarded read jumps back out of the
    fault instead and reports it, so the caller can give up the mapping. The normal path costs a
    sigsetjmp that saves no signal mask: no system call, no allocation, no lock.

    The handler is installed once per process, and the one before it is put back when this code
    is unloaded. A bus error that no guarded read of the faulting thread is waiting for goes on
    to the handler that was installed before (a host's, a sanitizer's) or, without one, to the
    default action. Windows does not let a mapped file be truncated, so there the read is made
    unguarded.
*/
namespace MyMappedReadGuard
{
    /** Installs the bus-error handler unless it is installed already; safe from any thread.
        Called where mapped sounds are made, so that no render has to. */
    void install() noexcept;

    /** Runs readFunction (context) and returns true, or false when it touched a page of a mapped
        file that is no longer backed; the read is then left unfinished. What it does must own no
        object with a destructor, because the jump out skips the rest of it. */
    bool run (void (*readFunction) (void*), void* context) noexcept;

    /** run() for a callable, fn (). */
    template <typename Fn>
    bool read (Fn&& fn) noexcept
    {
        using Function = std::remove_reference_t<Fn>;
        return run ([] (void* context) noexcept { (*static_cast<Function*> (context)) (); }, &fn);
    }
}
