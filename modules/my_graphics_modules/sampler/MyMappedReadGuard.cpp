namespace MyMappedReadGuard
{
#if MY_MAPPED_READ_GUARD
    namespace
    {
        struct Guard
        {
            sigjmp_buf jump;
        };

        // The handler reads this on whichever thread faults. Initial-exec, so that reading it there
        // never makes the run-time library allocate a thread's block of a plug-in's thread-local
        // storage inside a signal handler.
        __attribute__ ((tls_model ("initial-exec"))) thread_local Guard* activeGuard = nullptr;

        struct sigaction previousAction;

        /** Hands a bus error that is not ours to the handler installed before ours. */
        void passOn (int number, siginfo_t* info, void* context) noexcept
        {
            if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr)
            {
                previousAction.sa_sigaction (number, info, context);
                return;
            }

            if ((previousAction.sa_flags & SA_SIGINFO) == 0 && previousAction.sa_handler != SIG_DFL
                && previousAction.sa_handler != SIG_IGN)
            {
                previousAction.sa_handler (number);
                return;
            }

            // No handler before ours: the default action, which the faulting instruction meets
            // again as soon as this returns.
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            sigemptyset (&fallback.sa_mask);
            sigaction (number, &fallback, nullptr);
        }

        void onBusError (int number, siginfo_t* info, void* context)
        {
            // si_code > 0: raised by the kernel for a fault, not sent by kill().
            if (auto* guard = activeGuard; guard != nullptr && info != nullptr && info->si_code > 0)
            {
                activeGuard = nullptr;

                // The jump restores no signal mask, and whoever called this handler may have
                // blocked more than SIGBUS for it (ThreadSanitizer blocks every signal): the mask
                // of the interrupted read is put back, a system call on the fault's path only.
                if (context != nullptr)
                {
                    pthread_sigmask (SIG_SETMASK, &static_cast<ucontext_t*> (context)->uc_sigmask, nullptr);
                }
                else
                {
                    sigset_t busError;
                    sigemptyset (&busError);
                    sigaddset (&busError, SIGBUS);
                    pthread_sigmask (SIG_UNBLOCK, &busError, nullptr);
                }

                siglongjmp (guard->jump, 1);
            }

            const auto savedErrno = errno;
            passOn (number, info, context);
            errno = savedErrno;
        }

        std::atomic<bool> handlerInstalled { false };

        /** Puts the previous handler back when this code is unloaded (a host closing the plug-in),
            so that no bus error ever reaches a handler that is gone; unless someone has replaced
            ours since. */
        struct Uninstaller
        {
            ~Uninstaller()
            {
                struct sigaction current {};

                if (handlerInstalled.load() && sigaction (SIGBUS, nullptr, &current) == 0
                    && (current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == onBusError)
                    sigaction (SIGBUS, &previousAction, nullptr);
            }
        };

        Uninstaller uninstaller;
    }

    void install() noexcept
    {
        static const bool installed = []
        {
            // SA_NODEFER: the jump out of the handler restores no signal mask (saving it would be a
            // system call on every read), so SIGBUS is not blocked while the handler runs.
            struct sigaction ours {};
            ours.sa_sigaction = onBusError;
            ours.sa_flags = SA_SIGINFO | SA_NODEFER;
            sigemptyset (&ours.sa_mask);

            // The previous action is known before ours can run.
            sigaction (SIGBUS, nullptr, &previousAction);
            const auto done = sigaction (SIGBUS, &ours, nullptr) == 0;
            handlerInstalled = done;
            return done;
        }();

        juce::ignoreUnused (installed);
    }

    bool run (void (*readFunction) (void*), void* context) noexcept
    {
        Guard guard;

        if (sigsetjmp (guard.jump, 0) != 0)
            return false;

        activeGuard = &guard;
        std::atomic_signal_fence (std::memory_order_seq_cst);
        readFunction (context);
        std::atomic_signal_fence (std::memory_order_seq_cst);
        activeGuard = nullptr;
        return true;
    }
#else
    void install() noexcept {}

    bool run (void (*readFunction) (void*), void* context) noexcept
    {
        readFunction (context);
        return true;
    }
#endif
}
