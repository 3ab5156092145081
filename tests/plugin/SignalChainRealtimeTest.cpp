/*
 * Checks what the processor owes the audio thread: no allocation once prepared, finite output
 * while other threads set parameters and read meters, and filter tunings that change as one whole.
 * An edit computes new coefficients on the calling thread, and processBlock takes them into the
 * float sets it filters with. In the threaded tests the test's own thread plays the audio thread,
 * helper threads run until a shared stop flag is set, and they are joined before the final
 * expectations.
 */
#include "AllocationCounter.h"
#include "SignalChainSupport.h"

#include <set>
#include <thread>

using testsupport::allocationsDuring;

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

    // Covers equal counts, extra outputs and more than two channels. Input and output share one
    // buffer, so it is sized to the larger count.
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
            // The gain falls by 4 dB from one channel mode to the next, for example 6, 2, -2 dB in
            // mode 2. It is applied outside the counted section, so the ramp itself runs in the
            // first counted block.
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
        // Summed locally and published once, after the loop has ended.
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
        // processBlock works in place, so a copy keeps the input the same in every round.
        auto block = buffer;
        p->processBlock (block, midi);
        ++blocks;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "block " << blocks;

        // Bounds the wait in case a helper thread hardly gets to run.
        if (blocks > 200000)
            break;
    }

    // Both threads must be joined before anything is compared: until then the parameters still
    // move, and the meter publishes its sum only as it leaves its loop.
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
    // The Q is rounded to float and held at 0.01 or more; 5 dB, for example, gives 10^0.25 * 0.707
    // = 1.257.
    EXPECT_EQ (p->resonantHighPass.coefficients.Q,
               std::max (0.01, (double) (float) (std::pow (10.0, 0.05 * value (ParamIDs::Boost_ID)) * 0.707)));

    // The next block takes the last coefficients.
    auto block = buffer;
    p->processBlock (block, midi);
    EXPECT_FALSE (p->resonantHighPass.dirty);
    EXPECT_EQ (p->resonantHighPass.b0, (float) p->resonantHighPass.coefficients.b0);
}

TEST (SignalChainRealtime, EveryBlockRunsOneWholeTuning)
{
    PluginDataHome home;
    juce::MidiBuffer midi;

    const float boosts[] = { 3.0f, 9.0f, 15.0f };
    // These pairs keep the band filters below half the rate, 24 kHz: the highest is 7.2 * 400 /
    // 0.292, about 9.9 kHz, at 3 dB. A pair above that limit would keep an earlier tuning, and its
    // tuple would then depend on the order of the edits.
    const float frequencies[] = { 60.0f, 150.0f, 400.0f };

    using Tuple = std::array<float, 7>;

    // Reads the float sets the blocks filter with, not the coefficients the editor thread keeps
    // rewriting.
    const auto tupleOf = [] (Vendrake3AudioProcessor& q) -> Tuple
    {
        return { q.resonantHighPass.b0, q.resonantHighPass.a1, q.resonantHighPass.a2, q.boostLowPass.b0,
                 q.cutLowPass.b0, q.comboHighPass.b0, q.analogLowPass.b0 };
    };

    // Every tuning a block may run: each boost with each frequency, as one whole.
    std::set<Tuple> tunings;

    for (const auto boost : boosts)
        for (const auto frequency : frequencies)
        {
            Settings s;
            s.boostDb = boost;
            s.frequencyHz = frequency;
            auto q = chain::makeProcessor (2, 2, s, 48000.0, 64);
            auto block = chain::noise (2, 64, 1);
            q->processBlock (block, midi);
            tunings.insert (tupleOf (*q));
        }

    Settings start;
    start.boostDb = boosts[0];
    start.frequencyHz = frequencies[0];
    auto p = chain::makeProcessor (2, 2, start, 48000.0, 64);

    std::atomic<bool> stop { false };

    std::thread editor ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // Nine rounds visit the nine pairs. Between the two calls the new boost stands with
            // the old frequency: at i = 3, 3 dB first meets 60 Hz and then 150 Hz. That pair is in
            // the set as well, so a tuple missing from it means a block took only part of a
            // retuning.
            chain::setParameter (*p, ParamIDs::Boost_ID, boosts[(size_t) i % 3]);
            chain::setParameter (*p, ParamIDs::Frequency_ID, frequencies[(size_t) (i / 3) % 3]);
        }
    });

    int mixed = 0;

    for (int i = 0; i < 20000; ++i)
    {
        auto block = chain::noise (2, 64, 2);
        p->processBlock (block, midi);

        if (tunings.count (tupleOf (*p)) == 0)
            ++mixed;
    }

    stop = true;
    editor.join();

    EXPECT_EQ (mixed, 0) << "blocks that ran filters of two different tunings";
}
