/*
    processBlock per configuration at 48 kHz, stereo, 512-sample blocks, against three baselines
    that compute the same signal: the block as a plain scalar program written for speed
    (PlainPort, the strongest of the three), a plain program that runs stage by stage and channel
    by channel (StagewisePort), and the chain written with juce::dsp::IIR::Filter (JuceDsp).
    Before timing, the program checks that each baseline's output and meter values agree with the
    processor's over a run of blocks. Every side copies the same input into its block before each
    call; the counter "per_frame" is the time per sample frame.
*/

#include "JuceDspChain.h"
#include "PlainPortChain.h"
#include "StagewisePortChain.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    using namespace SignalChainBench;

    // The first entry is also the one bypassBenchmark uses. The numbers must agree with the tests
    // in both baseline chains: mode 0 takes the high-pass path, mode 2 adds the combo filter, and
    // a channelMode other than 0 switches to mid/side.
    const Configuration configurations[] = {
        { "Classic",       0, false, 0 },
        { "ClassicAnalog", 0, true,  0 },
        { "Passive",       1, false, 0 },
        { "ComboAnalog",   2, true,  0 },
        { "Mid",           0, false, 1 },
    };

    juce::AudioBuffer<float> makeInput (unsigned int seed = 1)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-0.3f, 0.3f);
        juce::AudioBuffer<float> b (numChannels, blockSize);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                b.setSample (ch, i, dist (rng));

        return b;
    }

    void copyInput (juce::AudioBuffer<float>& work, const juce::AudioBuffer<float>& input)
    {
        // The chains work in place. Without a fresh copy each iteration would process the output
        // of the last one, and the level would drift away from a normal signal.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (work.getWritePointer (ch), input.getReadPointer (ch), blockSize);
    }

    /** Times process (block) on a fresh copy of the same input each iteration. */
    template <typename Process>
    void timeBlocks (benchmark::State& state, Process&& process)
    {
        const auto input = makeInput();
        juce::AudioBuffer<float> work (numChannels, blockSize);

        for (auto _ : state)
        {
            // The copy is timed too, but equally on every side, so it does not change which one is
            // faster.
            copyInput (work, input);
            process (work);
            benchmark::DoNotOptimize (work.getWritePointer (0));
            benchmark::ClobberMemory();
        }

        // Each iteration counts as 512 frames, and kInvert turns the rate into time: a block that
        // takes 5.12 us reads as 10 ns.
        state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void processorBenchmark (benchmark::State& state, Configuration c)
    {
        auto p = makeProcessor (c);
        juce::MidiBuffer midi;
        timeBlocks (state, [&] (juce::AudioBuffer<float>& block) { p->processBlock (block, midi); });
    }

    /** Host bypass: the meters alone. */
    void bypassBenchmark (benchmark::State& state)
    {
        auto p = makeProcessor (configurations[0]);
        juce::MidiBuffer midi;
        timeBlocks (state, [&] (juce::AudioBuffer<float>& block) { p->processBlockBypassed (block, midi); });
    }

    template <typename Chain>
    void chainBenchmark (benchmark::State& state, Configuration c)
    {
        Chain chain (c);
        timeBlocks (state, [&] (juce::AudioBuffer<float>& block) { chain.process (block); });
    }

    //==============================================================================
    struct Agreement
    {
        float largestDifference = 0.0f;
        bool bitForBit = true;

        void compare (float ours, float theirs)
        {
            bitForBit = bitForBit && juce::readUnaligned<juce::uint32> (&ours) == juce::readUnaligned<juce::uint32> (&theirs);
            largestDifference = std::max (largestDifference, std::abs (ours - theirs));
        }
    };

    /** The output and the meter values of the processor and of a baseline over 64 blocks of
        changing input, which carries every filter and follower state across block ends. */
    template <typename Chain>
    Agreement agreementOf (const Configuration& c, Chain&& chain)
    {
        auto ours = makeProcessor (c);
        juce::MidiBuffer midi;
        Agreement agreement;

        for (unsigned int block = 0; block < 64; ++block)
        {
            auto a = makeInput (block + 1), b = makeInput (block + 1);
            ours->processBlock (a, midi);
            chain.process (b);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                for (int i = 0; i < blockSize; ++i)
                    agreement.compare (a.getSample (ch, i), b.getSample (ch, i));

                agreement.compare (ours->peakMeterSource.getValue (ch), chain.meterValues.peak[(size_t) ch]);
                agreement.compare (ours->rmsMeterSource.getValue (ch), chain.meterValues.rms[(size_t) ch]);
            }
        }

        return agreement;
    }

    /** Bit for bit, or (exactly = false) within the rounding of a different exponential or filter
        form: an 80 Hz filter's own rounding, which a difference of one ulp at its input changes,
        reaches some 1e-5 to 1e-4 at its output. */
    template <typename Chain>
    bool agrees (const char* side, const Configuration& c, bool exactly, Chain&& chain)
    {
        const auto agreement = agreementOf (c, chain);
        const auto ok = exactly ? agreement.bitForBit : agreement.largestDifference <= 1.0e-4f;

        std::printf ("%-23s %-14s mix %3.0f %%, input gain %+2.0f dB: %s (largest difference %g)%s\n", side, c.name,
                     (double) c.mixPercent, (double) c.inputGainDb, agreement.bitForBit ? "bit for bit" : "differs",
                     (double) agreement.largestDifference, ok ? "" : "  FAILED");
        return ok;
    }

    bool baselinesAgree()
    {
        // Mid with a knee is not timed, but the plain port has a path for it.
        std::vector<Configuration> checked (std::begin (configurations), std::end (configurations));
        checked.push_back ({ "MidComboAnalog", 2, true, 1 });

        auto ok = true;

        for (const auto& c : checked)
        {
            // The plain port also with the stages that the timed settings skip: a wet/dry mix and
            // an input gain ramp.
            auto blended = c;
            blended.mixPercent = 60.0f;
            blended.inputGainDb = -6.0f;

            // With the processor's exponential, the plain port is the processor's float operations
            // in the same order; with std::exp (timed) the knee differs by a few ulp.
            for (const auto& settings : { c, blended })
            {
                ok = agrees ("PlainPort", settings, true, PlainPortChain (settings, PlainPortChain::Exponential::processors)) && ok;

                if (settings.analog)
                    ok = agrees ("PlainPort with std::exp", settings, false, PlainPortChain (settings)) && ok;
            }

            ok = agrees ("StagewisePort", c, ! c.analog, StagewisePortChain (c)) && ok;
            ok = agrees ("JuceDsp", c, false, JuceDspChain (c)) && ok;
        }

        return ok;
    }
}

int main (int argc, char** argv)
{
    // No default preset file: every instance starts from the built-in defaults.
    const auto dataHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vendrake3-bench-data-home");
    ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;

    if (! baselinesAgree())
        return 1;

    for (const auto& c : configurations)
    {
        benchmark::RegisterBenchmark ((std::string ("Vendrake3/") + c.name).c_str(), processorBenchmark, c);
        benchmark::RegisterBenchmark ((std::string ("PlainPort/") + c.name).c_str(), chainBenchmark<PlainPortChain>, c);
        benchmark::RegisterBenchmark ((std::string ("StagewisePort/") + c.name).c_str(), chainBenchmark<StagewisePortChain>, c);
        benchmark::RegisterBenchmark ((std::string ("JuceDsp/") + c.name).c_str(), chainBenchmark<JuceDspChain>, c);
    }

    benchmark::RegisterBenchmark ("Vendrake3/Bypassed", bypassBenchmark);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
