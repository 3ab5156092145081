#include "SignalChainSupport.h"

#include <thread>

// Heap allocations are counted by interposing glibc's C allocator, which operator new also goes
// through. Sanitizers interpose it themselves, and other C libraries (the Windows build's) have no
// such entry points, so there the counting test is skipped.
#if defined (__GLIBC__) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define VENDRAKE3_COUNTS_ALLOCATIONS 1

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
    thread_local bool countOnThisThread = false;
    std::atomic<int> allocationCount { 0 };

    void noteAllocation() noexcept
    {
        if (countOnThisThread)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }
}

extern "C"
{
    void* malloc (size_t size)                      { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size)        { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size)            { noteAllocation(); return __libc_realloc (p, size); }
    void* memalign (size_t alignment, size_t size)  { noteAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

namespace
{
    /** Allocations made on this thread while fn runs. */
    template <typename Fn>
    int allocationsDuring (Fn&& fn)
    {
        const auto before = allocationCount.load();
        countOnThisThread = true;
        fn();
        countOnThisThread = false;
        return allocationCount.load() - before;
    }
}
#else
 #define VENDRAKE3_COUNTS_ALLOCATIONS 0
#endif

using chain::Settings;

TEST (SignalChainRealtime, ProcessingAllocatesNothingAfterPrepare)
{
   #if ! VENDRAKE3_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted with glibc only, and not under a sanitizer";
   #else
    PluginDataHome home;
    juce::MidiBuffer midi;

    // The counter itself must see an allocation.
    EXPECT_GT (allocationsDuring ([] { juce::AudioBuffer<float> scratch (2, 64); }), 0);

    const std::pair<int, int> layouts[] = { { 2, 2 }, { 1, 2 }, { 2, 4 }, { 6, 6 } };

    for (const auto& [ins, outs] : layouts)
    {
        auto p = chain::makeProcessor (ins, outs);
        const auto channels = std::max (ins, outs);
        auto buffer = chain::noise (channels, 512, 1);
        juce::AudioBuffer<double> doubles (channels, 512);
        doubles.clear();

        chain::forEveryConfiguration ({}, [&] (Settings s)
        {
            s.inputGainDb = (float) (s.mode * 3 - s.channelMode * 4);   // a gain ramp in most blocks
            s.mixPercent = s.analog ? 100.0f : 40.0f;
            chain::apply (*p, s);

            const auto allocations = allocationsDuring ([&]
            {
                p->processBlock (buffer, midi);

                // A shorter block, and automation applied on the audio thread between blocks.
                juce::AudioBuffer<float> shorter (buffer.getArrayOfWritePointers(), channels, 0, 200);
                p->processBlock (shorter, midi);
                chain::setParameter (*p, ParamIDs::Frequency_ID, 120.0f + (float) s.channelMode);
                chain::setParameter (*p, ParamIDs::Boost_ID, 3.0f + (float) s.mode);
                p->processBlock (buffer, midi);

                p->processBlockBypassed (buffer, midi);
                p->processBlockBypassed (doubles, midi);
            });

            EXPECT_EQ (allocations, 0) << "mode " << s.mode << (s.analog ? " analog" : "") << ", channel mode "
                                       << s.channelMode << ", " << ins << " -> " << outs;
        });

        chain::setParameter (*p, ParamIDs::Plugin_Enable_ID, 0.0f);
        EXPECT_EQ (allocationsDuring ([&] { p->processBlock (buffer, midi); }), 0) << "disabled";
    }
   #endif
}

TEST (SignalChainRealtime, ParametersChangeOnAnotherThreadWhileBlocksRun)
{
    PluginDataHome home;
    auto p = chain::makeProcessor (2, 2, {}, 48000.0, 256);
    juce::MidiBuffer midi;

    std::atomic<bool> stop { false };
    std::atomic<int> changes { 0 };

    // Every parameter jumps around, as fast as the thread can set them.
    std::thread changer ([&]
    {
        std::mt19937 rng (42);
        std::uniform_real_distribution<float> dist (0.0f, 1.0f);
        const auto parameters = p->getParameters();

        while (! stop.load())
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (dist (rng));

            ++changes;
        }
    });

    // A meter reading the sources, as the editor's timer does.
    std::atomic<float> meterReading { 0.0f };
    std::atomic<int> meterReads { 0 };

    std::thread meter ([&]
    {
        float sum = 0.0f;

        while (! stop.load())
        {
            if (p->peakMeterSource.takeNewData())
            {
                for (int ch = 0; ch < p->peakMeterSource.getNumValues(); ++ch)
                    sum += p->peakMeterSource.getValue (ch) + p->rmsMeterSource.getValue (ch);

                ++meterReads;
            }

            std::this_thread::yield();
        }

        meterReading = sum;
    });

    auto buffer = chain::noise (2, 256, 3, 0.25f);
    int blocks = 0;

    // At least a thousand blocks, and until the changing thread has gone round many times and the
    // meter has read a few times (threads start late under Wine).
    while (blocks < 1000 || changes.load() < 200 || meterReads.load() < 10)
    {
        auto block = buffer;
        p->processBlock (block, midi);
        ++blocks;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "block " << blocks;

        if (blocks > 200000)
            break;
    }

    stop = true;
    changer.join();
    meter.join();

    EXPECT_GT (meterReading.load(), 0.0f);

    // No change got lost: the settings follow the parameters' final values.
    const auto value = [&p] (const char* id) { return chain::parameterValue (*p, id); };

    EXPECT_EQ (p->mix, value (ParamIDs::Master_Mix_ID) / 100.0f);
    EXPECT_EQ (p->mode, (int) value (ParamIDs::Mode_ID));
    EXPECT_EQ (p->channelConfiguration, (int) value (ParamIDs::ChannelConfiguration_ID));
    EXPECT_EQ (p->boostDb, (double) value (ParamIDs::Boost_ID));
    EXPECT_EQ (p->frequencyHz, (double) value (ParamIDs::Frequency_ID));
    EXPECT_EQ (p->boostGain, (float) (std::pow (10.0, p->boostDb / 20.0) - 1.0));
    EXPECT_NEAR (p->resonantHighPass.coefficients.frequency, value (ParamIDs::Frequency_ID), 1.0e-3);
    EXPECT_EQ (p->resonantHighPass.coefficients.Q,
               std::max (0.01, (double) (float) (std::pow (10.0, 0.05 * value (ParamIDs::Boost_ID)) * 0.707)));

    // The next block takes the last coefficients.
    auto block = buffer;
    p->processBlock (block, midi);
    EXPECT_FALSE (p->resonantHighPass.dirty);
    EXPECT_EQ (p->resonantHighPass.b0, (float) p->resonantHighPass.coefficients.b0);
}
