/*
    processBlock per configuration at 48 kHz, stereo, 512-sample blocks, against two baselines: the
    same chains written the way a JUCE developer would write them with juce::dsp::IIR::Filter
    (Baseline), and the block as a plain scalar program, stage by stage and channel by channel
    (PlainPort).
    Both sides copy the same input into their block before each call; the counter "per_frame" is
    the time per sample frame.
*/

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numChannels = 2;

    struct Configuration
    {
        const char* name;
        int mode;          // 0 Classic, 1 Passive, 2 Combo
        bool analog;
        int channelMode;   // 0 Stereo, 1 Mid
    };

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

    juce::AudioBuffer<float> makeInput()
    {
        // A fixed seed, so every call returns the same noise. computesTheSameSignal depends on
        // this: it calls makeInput twice and treats the two buffers as equal.
        std::mt19937 rng (1);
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

    void setParameter (Vendrake3AudioProcessor& p, const char* id, float plainValue)
    {
        auto* parameter = p.valueTreeState.getParameter (id);
        // setValueNotifyingHost expects 0 to 1, so the plain value is converted through the
        // parameter's own range first. The id must belong to an existing parameter, since the
        // pointer is used without a test.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** A prepared processor in the configuration; the other parameters keep their defaults
        (80 Hz, Boost 4.5 dB, Mix 100 %, input gain 0 dB). */
    std::unique_ptr<Vendrake3AudioProcessor> makeProcessor (const Configuration& c)
    {
        auto p = std::make_unique<Vendrake3AudioProcessor>();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        p->setBusesLayout (layout);

        // Layout and parameters are set before prepareToPlay. The baseline chains read the
        // finished coefficients and gains out of the returned processor, so every setting has to
        // be in place by then.
        setParameter (*p, ParamIDs::Mode_ID, (float) c.mode);
        setParameter (*p, ParamIDs::Analog_ID, c.analog ? 1.0f : 0.0f);
        setParameter (*p, ParamIDs::ChannelConfiguration_ID, (float) c.channelMode);

        // Does what a host does before preparing: stores the rate and block size that the
        // processor reports about itself.
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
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

    //==============================================================================
    /** The same chain with JUCE's IIR filters, one per channel through ProcessorDuplicator, the
        knee with std::exp per sample and the meter followers written as plain branches. The
        coefficients and settings are copied from a tuned processor. */
    class BaselineChain
    {
    public:
        explicit BaselineChain (const Configuration& c)
            : configuration (c), tuned (makeProcessor (c))
        {
            const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

            const auto setUp = [&spec] (Duplicator& filter, const MyIIRFilter2<float>& source, bool firstOrder)
            {
                // First-order filters use the short constructor (b0, b1, a0, a1), the others the
                // long one. a0 is passed as 1 because the coefficients are already divided by it.
                // The assignment replaces the contents of the shared state object, so the filters
                // of all channels see the new values.
                const auto& k = source.coefficients;
                *filter.state = firstOrder ? juce::dsp::IIR::Coefficients<float> ((float) k.b0, (float) k.b1, 1.0f, (float) k.a1)
                                           : juce::dsp::IIR::Coefficients<float> ((float) k.b0, (float) k.b1, (float) k.b2,
                                                                                  1.0f, (float) k.a1, (float) k.a2);
                // Creates one filter per channel of the spec, each with its own history, after the
                // coefficients have fixed the filter order.
                filter.prepare (spec);
            };

            setUp (highPass, tuned->resonantHighPass, false);
            setUp (analogLowPass, tuned->analogLowPass, false);
            setUp (boostLowPass, tuned->boostLowPass, true);
            setUp (cutLowPass, tuned->cutLowPass, true);
            setUp (comboHighPass, tuned->comboHighPass, true);

            boostGain = tuned->boostGain;
            cutGain = tuned->cutGain;
            mix = tuned->mix;
            // inputGain is atomic in the processor; the chain takes one reading here and keeps it
            // for its whole life.
            gain = (float) tuned->inputGain.load();

            // Allocated here at full size. process later copies with makeCopyOf (…, true), which
            // reuses this memory, so no allocation falls into the timed part.
            for (auto* b : { &dry, &band1, &band2 })
                b->setSize (numChannels, blockSize);
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            // Decaying filter histories would otherwise end in denormal numbers, which are very
            // slow on many processors and would distort the timing.
            const juce::ScopedNoDenormals noDenormals;
            const auto n = buffer.getNumSamples();
            const auto midSide = configuration.channelMode != 0;

            // The dry signal is kept before encoding and input gain, because the mix at the end
            // blends with the untouched left and right input.
            for (int ch = 0; ch < numChannels; ++ch)
                dry.copyFrom (ch, 0, buffer, ch, 0, n);

            if (midSide)
                encode (buffer);

            // Start and end are equal, so this is a constant gain written as a ramp.
            buffer.applyGainRamp (0, n, gain, gain);

            // The filters run on every channel in Stereo, on the mid channel in Mid.
            auto blockOf = [midSide] (juce::AudioBuffer<float>& b)
            {
                // A block is only a view of the buffer: filtering it changes the buffer itself. In
                // Mid it shows channel 0 alone, so just the first of the duplicated filters runs.
                juce::dsp::AudioBlock<float> block (b);
                return midSide ? block.getSingleChannelBlock (0) : block;
            };

            auto run = [] (Duplicator& filter, juce::dsp::AudioBlock<float> block)
            {
                filter.process (juce::dsp::ProcessContextReplacing<float> (block));
            };

            // The loops written by hand must cover the same channels as blockOf, or the side
            // channel would receive a band that was never filtered.
            const auto bandChannels = midSide ? 1 : numChannels;

            if (configuration.mode == 0)
            {
                if (configuration.analog)
                {
                    // The analog band is a parallel path: a copy goes through the knee and the
                    // low-pass and is added back to the unchanged signal.
                    band1.makeCopyOf (buffer, true);
                    knee (band1, bandChannels);
                    run (analogLowPass, blockOf (band1));

                    for (int ch = 0; ch < bandChannels; ++ch)
                        buffer.addFrom (ch, 0, band1, ch, 0, n);
                }

                // Comes after the analog band is added, so the high-pass works on the sum of both.
                run (highPass, blockOf (buffer));
            }
            else
            {
                band1.makeCopyOf (buffer, true);

                // The knee runs before band1 is copied to band2, so both bands start from the same
                // shaped signal and the exponentials are computed only once.
                if (configuration.analog)
                    knee (band1, bandChannels);

                band2.makeCopyOf (band1, true);
                run (boostLowPass, blockOf (band1));
                run (cutLowPass, blockOf (band2));

                // Only the boost band passes the extra high-pass; the cut band is left alone.
                if (configuration.mode == 2)
                    run (comboHighPass, blockOf (band1));

                for (int ch = 0; ch < bandChannels; ++ch)
                {
                    // The result is x + boostGain * band1 + cutGain * band2: both bands are added
                    // to the signal that went in, not put in its place.
                    buffer.addFrom (ch, 0, band1, ch, 0, n, boostGain);
                    buffer.addFrom (ch, 0, band2, ch, 0, n, cutGain);
                }
            }

            if (midSide)
                decode (buffer);

            // Wet times mix plus dry times 1 - mix: a mix of 0.25 gives a quarter of the processed
            // signal. At a mix of 1 the dry part is multiplied by 0 but still added, so the work
            // does not depend on the setting.
            buffer.applyGain (mix);

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.addFrom (ch, 0, dry, ch, 0, n, 1.0f - mix);

            // Last, so the meters follow the finished output after decoding and mixing.
            updateMeters (buffer);
        }

    private:
        using Duplicator = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

        static void encode (juce::AudioBuffer<float>& b)
        {
            auto* l = b.getWritePointer (0);
            auto* r = b.getWritePointer (1);

            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                // Both values are computed before either is written, since l and r are overwritten
                // in place. Left 0.3 and right 0.1 become mid 0.4 and side 0.2. There is no
                // halving here; decode does it.
                const auto m = l[i] + r[i], s = l[i] - r[i];
                l[i] = m;
                r[i] = s;
            }
        }

        static void decode (juce::AudioBuffer<float>& b)
        {
            auto* m = b.getWritePointer (0);
            auto* s = b.getWritePointer (1);

            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                // Undoes encode: mid 0.4 and side 0.2 give (0.4 + 0.2) / 2 = 0.3 and (0.4 - 0.2) /
                // 2 = 0.1. The factor 0.5 belongs to the sum without scaling in encode, so the two
                // must change together.
                const auto l = (m[i] + s[i]) * 0.5f, r = (m[i] - s[i]) * 0.5f;
                m[i] = l;
                s[i] = r;
            }
        }

        void knee (juce::AudioBuffer<float>& b, int channels) const
        {
            const auto& d = tuned->saturator;

            for (int ch = 0; ch < channels; ++ch)
            {
                auto* x = b.getWritePointer (ch);

                for (int i = 0; i < b.getNumSamples(); ++i)
                {
                    auto v = d.inputGain * x[i] * d.drive;

                    // Above the threshold the value bends along tanh, written as (e2 - 1) / (e2 +
                    // 1). With threshold 0.5, slope 2 and range 0.5, an input of 0.75 gives e =
                    // 0.5, tanh 0.462 and an output of 0.731. Past e = 4, where tanh is already
                    // 0.9993, it counts as 1.
                    if (v > d.positiveThreshold)
                    {
                        const auto e = (v - d.positiveThreshold) * d.positiveSlope;
                        const auto e2 = std::exp (2.0f * e);
                        v = d.positiveThreshold + (e > 4.0f ? 1.0f : (e2 - 1.0f) / (e2 + 1.0f)) * d.positiveRange;
                    }

                    // The mirror image for negative values; negativeThreshold is compared with its
                    // sign turned. With the same numbers -0.75 becomes -0.731. Values between the
                    // two thresholds pass both tests and stay linear.
                    if (v < -d.negativeThreshold)
                    {
                        const auto e = (v + d.negativeThreshold) * d.negativeSlope;
                        const auto e2 = std::exp (2.0f * e);
                        v = (e < -4.0f ? -1.0f : (e2 - 1.0f) / (e2 + 1.0f)) * d.negativeRange - d.negativeThreshold;
                    }

                    // The output gains apply to every sample, to the linear part between the
                    // thresholds as well.
                    x[i] = v * d.outputGain * d.postGain;
                }
            }
        }

        void updateMeters (const juce::AudioBuffer<float>& b)
        {
            const auto& peak = tuned->peakEnvelope;
            const auto& rms = tuned->rmsEnvelope;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // References into the members: the followers carry on from block to block, so
                // their state must outlast the call.
                auto& level = levels[(size_t) ch];
                auto& release = releases[(size_t) ch];
                auto& meanSquare = meanSquares[(size_t) ch];
                const auto* x = b.getReadPointer (ch);

                for (int i = 0; i < b.getNumSamples(); ++i)
                {
                    const auto p = std::abs (x[i]);

                    // While the signal is above the level, the level moves towards it by
                    // attackCoeff: from 0.2 towards 0.6 with 0.5 it lands on 0.4. Each such step
                    // also resets the release to its starting value. Otherwise the release
                    // coefficient is multiplied on every sample until it reaches releaseCoeff: a
                    // start of 0.001, a factor of 2 and a limit of 0.004 give 0.001, 0.002, then
                    // 0.004 from there on.
                    if (level < p)
                    {
                        level = peak.attackCoeff * p + (1.0f - peak.attackCoeff) * level;
                        release = peak.releaseStart;
                    }
                    else if (release < peak.releaseCoeff)
                    {
                        level = release * p + (1.0f - release) * level;
                        release *= peak.releaseAcceleration;
                    }
                    else
                    {
                        level = peak.releaseCoeff * p + (1.0f - peak.releaseCoeff) * level;
                    }

                    // This follower smooths the squared signal. An equal or smaller square uses
                    // the release coefficient, a larger one the attack coefficient.
                    const auto q = x[i] * x[i];
                    const auto c = q <= meanSquare ? rms.releaseCoeff : rms.attackCoeff;
                    meanSquare = c * q + (1.0f - c) * meanSquare;
                }

                // Only the published values leave the follower's domain: the root is taken once
                // per block, while meanSquares keeps the squared value for the next call.
                meterValues[(size_t) ch] = level;
                rmsValues[(size_t) ch] = std::sqrt (meanSquare);
            }
        }

        Configuration configuration;
        // Kept for the life of the chain, not just for the constructor: knee and updateMeters read
        // the saturator and envelope settings from it on every block.
        std::unique_ptr<Vendrake3AudioProcessor> tuned;
        Duplicator highPass, analogLowPass, boostLowPass, cutLowPass, comboHighPass;
        juce::AudioBuffer<float> dry, band1, band2;
        float boostGain = 0.0f, cutGain = 0.0f, mix = 1.0f, gain = 1.0f;
        std::array<float, numChannels> levels {}, releases {}, meanSquares {}, meterValues {}, rmsValues {};
    };

    //==============================================================================
    /** The block as a plain scalar program: one channel after the other, each stage its own pass
        over the block, every filter and follower a plain loop in float arithmetic, the knee with
        std::exp per sample. GCC at -O3 makes this much faster than the juce::dsp chain; it is the
        stronger of the two baselines. Coefficients and settings are copied from a tuned processor. */
    class PlainPortChain
    {
    public:
        explicit PlainPortChain (const Configuration& c)
            : configuration (c), tuned (makeProcessor (c))
        {
            // Copies the coefficients into plain floats once, so the passes do not reach into the
            // processor's filter objects. outputGain comes along because run applies it.
            const auto take = [] (const MyIIRFilter2<float>& f)
            {
                const auto& k = f.coefficients;
                return Biquad { (float) k.b0, (float) k.b1, (float) k.b2, (float) k.a1, (float) k.a2, (float) k.outputGain };
            };

            highPass = take (tuned->resonantHighPass);
            analogLowPass = take (tuned->analogLowPass);
            boostLowPass = take (tuned->boostLowPass);
            cutLowPass = take (tuned->cutLowPass);
            comboHighPass = take (tuned->comboHighPass);

            boostGain = tuned->boostGain;
            cutGain = tuned->cutGain;
            mix = tuned->mix;
            gain = (float) tuned->inputGain.load();

            for (auto* b : { &dry, &band1, &band2 })
                b->setSize (numChannels, blockSize);
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            const juce::ScopedNoDenormals noDenormals;
            const auto n = buffer.getNumSamples();
            const auto midSide = configuration.channelMode != 0;
            // Pointers to both channels, taken once; every stage below works in place through
            // them.
            float* const x[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };

            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (x[ch], x[ch] + n, dry.getWritePointer (ch));

            // Mid and side replace left and right in place; both inputs are read first because the
            // writes overwrite them.
            if (midSide)
                for (int i = 0; i < n; ++i)
                {
                    const auto l = x[0][i], r = x[1][i];
                    x[0][i] = l + r;
                    x[1][i] = l - r;
                }

            // The filters run on every channel in Stereo, on the mid channel in Mid.
            const auto bandChannels = midSide ? 1 : numChannels;

            // In Mid only channel 0, the mid signal, is scaled. g restarts from gain for each
            // channel, and a step of 0 keeps it constant while leaving the loop in the shape of a
            // ramp.
            for (int ch = 0; ch < (midSide ? 1 : numChannels); ++ch)
            {
                auto g = gain;
                const auto step = 0.0f;
                for (int i = 0; i < n; ++i, g += step)
                    x[ch][i] *= g;
            }

            if (configuration.mode == 0)
            {
                if (configuration.analog)
                {
                    // One channel goes through all stages of the analog band before the next one
                    // starts. The band is added to x here, so the high-pass below already sees the
                    // sum.
                    for (int ch = 0; ch < bandChannels; ++ch)
                    {
                        auto* b = band1.getWritePointer (ch);
                        std::copy (x[ch], x[ch] + n, b);
                        knee (b, n);
                        analogLowPass.run (b, n, analogLowPassState[(size_t) ch]);

                        for (int i = 0; i < n; ++i)
                            x[ch][i] += b[i];
                    }
                }

                for (int ch = 0; ch < bandChannels; ++ch)
                    highPass.run (x[ch], n, highPassState[(size_t) ch]);
            }
            else
            {
                for (int ch = 0; ch < bandChannels; ++ch)
                {
                    auto* b1 = band1.getWritePointer (ch);
                    auto* b2 = band2.getWritePointer (ch);
                    std::copy (x[ch], x[ch] + n, b1);

                    if (configuration.analog)
                        knee (b1, n);

                    // Copied after the knee, so the shaping is done once for both bands. From here
                    // on each band has its own low-pass and its own history.
                    std::copy (b1, b1 + n, b2);
                    boostLowPass.runOnePoleLowPass (b1, n, boostState[(size_t) ch]);
                    cutLowPass.runOnePoleLowPass (b2, n, cutState[(size_t) ch]);

                    if (configuration.mode == 2)
                        comboHighPass.runOnePoleHighPass (b1, n, comboState[(size_t) ch]);

                    // Two separate passes add the bands in the order of the other chain: first the
                    // boost band, then the cut band.
                    for (int i = 0; i < n; ++i)
                        x[ch][i] += boostGain * b1[i];

                    for (int i = 0; i < n; ++i)
                        x[ch][i] += cutGain * b2[i];
                }
            }

            if (midSide)
                for (int i = 0; i < n; ++i)
                {
                    // m and sd are saved first, since both results need both values. The factor
                    // 0.5 makes up for the sum without scaling in the encoding loop.
                    const auto m = x[0][i], sd = x[1][i];
                    x[0][i] = (m + sd) * 0.5f;
                    x[1][i] = (m - sd) * 0.5f;
                }

            // Runs over both channels even in Mid: after decoding, left and right have both
            // changed, and each is mixed with its own dry input.
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto* d = dry.getReadPointer (ch);

                for (int i = 0; i < n; ++i)
                    x[ch][i] *= mix;

                for (int i = 0; i < n; ++i)
                    x[ch][i] += (1.0f - mix) * d[i];
            }

            updateMeters (x, n);
        }

    private:
        // The history of one filter on one channel, starting from silence. The one-pole passes use
        // only part of it: the low-pass needs y1, the high-pass x1 and y1.
        struct State { float x1 = 0, x2 = 0, y1 = 0, y2 = 0; };

        // The state is kept in locals during a pass: through the reference it would have to be
        // stored and reloaded every sample, since the samples could alias it.
        struct Biquad
        {
            float b0, b1, b2, a1, a2, outputGain;

            void run (float* s, int n, State& z) const
            {
                auto x1 = z.x1, x2 = z.x2, y1 = z.y1, y2 = z.y2;

                for (int i = 0; i < n; ++i)
                {
                    // The input is saved because s[i] is overwritten with the output but is still
                    // needed as the next x1.
                    const auto in = s[i];
                    const auto y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                    // The older values move first: x2 must take x1 before x1 takes the new input,
                    // and likewise for y. y is kept without outputGain, so the gain stays out of
                    // the feedback.
                    x2 = x1; x1 = in; y2 = y1; y1 = y;
                    s[i] = y * outputGain;
                }

                // Hands the history back for the next block; without it each block would start
                // from the old state and click at the border.
                z = { x1, x2, y1, y2 };
            }

            void runOnePoleLowPass (float* s, int n, State& z) const
            {
                auto y1 = z.y1;

                for (int i = 0; i < n; ++i)
                {
                    // Reads only b0 and a1. A constant input of 1 with b0 = 0.25 and a1 = -0.75
                    // gives 0.25, then 0.4375, and rises towards 1.
                    const auto y = b0 * s[i] - a1 * y1;
                    y1 = y;
                    s[i] = y;
                }

                z.y1 = y1;
            }

            void runOnePoleHighPass (float* s, int n, State& z) const
            {
                auto x1 = z.x1, y1 = z.y1;

                for (int i = 0; i < n; ++i)
                {
                    const auto y = b0 * s[i] + b1 * x1 - a1 * y1;
                    // Must come before s[i] is overwritten, as the history needs the input and not
                    // the output. With b0 = 0.9, b1 = -0.9 and a1 = -0.8, a constant input of 1
                    // gives 0.9, 0.72, 0.576 and fades to 0.
                    x1 = s[i];
                    y1 = y;
                    s[i] = y;
                }

                z.x1 = x1;
                z.y1 = y1;
            }
        };

        void knee (float* x, int n) const
        {
            const auto& d = tuned->saturator;

            for (int i = 0; i < n; ++i)
            {
                auto v = d.inputGain * x[i] * d.drive;

                // One exponential per bend, and none where the knee is saturated or linear.
                if (v > d.positiveThreshold)
                {
                    const auto e = (v - d.positiveThreshold) * d.positiveSlope;
                    auto t = 1.0f;

                    // t is already 1 for the flat end of the curve, so the exponential is skipped
                    // beyond e = 4. At exactly 4 it is still computed, just as in the other chain,
                    // and both chains switch at the same point.
                    if (! (e > 4.0f))
                    {
                        const auto e2 = std::exp (2.0f * e);
                        t = (e2 - 1.0f) / (e2 + 1.0f);
                    }

                    v = d.positiveThreshold + t * d.positiveRange;
                }

                if (v < -d.negativeThreshold)
                {
                    const auto e = (v + d.negativeThreshold) * d.negativeSlope;
                    auto t = -1.0f;

                    // The same for the lower end, where t starts at -1 and is replaced only while
                    // e is not below -4.
                    if (! (e < -4.0f))
                    {
                        const auto e2 = std::exp (2.0f * e);
                        t = (e2 - 1.0f) / (e2 + 1.0f);
                    }

                    v = t * d.negativeRange - d.negativeThreshold;
                }

                x[i] = v * d.outputGain * d.postGain;
            }
        }

        void updateMeters (float* const* x, int n)
        {
            const auto& peak = tuned->peakEnvelope;
            const auto& rms = tuned->rmsEnvelope;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // The follower state is held in locals for the pass and stored back after the
                // loop. The samples are floats too, so writing through the members would force a
                // store and a reload per sample.
                auto level = levels[(size_t) ch];
                auto release = releases[(size_t) ch];
                auto meanSquare = meanSquares[(size_t) ch];

                for (int i = 0; i < n; ++i)
                {
                    const auto p = std::abs (x[ch][i]);

                    // Three cases in this order: rising, release still speeding up, release at
                    // full speed. An attack step puts the release back to its slow start, so every
                    // new peak is held a little before the level falls.
                    if (level < p)
                    {
                        level = peak.attackCoeff * p + (1.0f - peak.attackCoeff) * level;
                        release = peak.releaseStart;
                    }
                    else if (release < peak.releaseCoeff)
                    {
                        level = release * p + (1.0f - release) * level;
                        release *= peak.releaseAcceleration;
                    }
                    else
                    {
                        level = peak.releaseCoeff * p + (1.0f - peak.releaseCoeff) * level;
                    }

                    const auto q = x[ch][i] * x[ch][i];
                    const auto c = q <= meanSquare ? rms.releaseCoeff : rms.attackCoeff;
                    meanSquare = c * q + (1.0f - c) * meanSquare;
                }

                // All three must be written back or the meters would begin every block from the
                // old values. meanSquare is stored as a square; only the published RMS value takes
                // the root.
                levels[(size_t) ch] = level;
                releases[(size_t) ch] = release;
                meanSquares[(size_t) ch] = meanSquare;
                meterValues[(size_t) ch] = level;
                rmsValues[(size_t) ch] = std::sqrt (meanSquare);
            }
        }

        Configuration configuration;
        std::unique_ptr<Vendrake3AudioProcessor> tuned;
        Biquad highPass {}, analogLowPass {}, boostLowPass {}, cutLowPass {}, comboHighPass {};
        // The coefficients are shared by both channels, but the history is kept per filter and per
        // channel. In Mid only index 0 of these arrays is used.
        std::array<State, numChannels> highPassState {}, analogLowPassState {}, boostState {}, cutState {}, comboState {};
        juce::AudioBuffer<float> dry, band1, band2;
        float boostGain = 0.0f, cutGain = 0.0f, mix = 1.0f, gain = 1.0f;
        std::array<float, numChannels> levels {}, releases {}, meanSquares {}, meterValues {}, rmsValues {};
    };

    /** Both sides must compute the same signal, up to the filters' different rounding. */
    template <typename Chain>
    bool computesTheSameSignal (const Configuration& c)
    {
        auto ours = makeProcessor (c);
        // Two separate buffers with equal contents, since each side processes its own in place.
        auto a = makeInput(), b = makeInput();
        juce::MidiBuffer midi;
        ours->processBlock (a, midi);
        // A temporary chain with empty histories, matching the freshly prepared processor. The
        // check covers this first block only and leaves nothing behind for the timed chain.
        Chain (c).process (b);

        float difference = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                difference = std::max (difference, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

        // The inputs stay within 0.3, so 1.0e-4 leaves room for rounding in different filter
        // structures but not for a wrong coefficient or a missing stage.
        return difference <= 1.0e-4f;
    }

    void plainPortBenchmark (benchmark::State& state, Configuration c)
    {
        // The check lies outside the timed loop. After SkipWithError the loop in timeBlocks runs
        // no iterations, so a mismatch is reported as an error instead of a misleading time.
        if (! computesTheSameSignal<PlainPortChain> (c))
            state.SkipWithError ("the plain port computes a different signal");

        PlainPortChain port (c);
        timeBlocks (state, [&] (juce::AudioBuffer<float>& block) { port.process (block); });
    }

    void baselineBenchmark (benchmark::State& state, Configuration c)
    {
        if (! computesTheSameSignal<BaselineChain> (c))
            state.SkipWithError ("the baseline computes a different signal");

        // A new chain with its own processor and cleared filters, so the check above has no
        // influence on the timed run.
        BaselineChain baseline (c);
        timeBlocks (state, [&] (juce::AudioBuffer<float>& block) { baseline.process (block); });
    }
}

int main (int argc, char** argv)
{
    // No default preset file: every instance starts from the built-in defaults.
    const auto dataHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vendrake3-bench-data-home");
    ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);

    // Lives until main returns, because the processors are created and destroyed inside the
    // benchmarks and need JUCE's message manager during that time.
    juce::ScopedJuceInitialiser_GUI juce;

    // Registers the three variants of one configuration together, so they appear next to each
    // other in the results, such as Vendrake3/Mid, JuceDsp/Mid and PlainPort/Mid. The
    // configuration is passed by value to each of them.
    for (const auto& c : configurations)
    {
        benchmark::RegisterBenchmark ((std::string ("Vendrake3/") + c.name).c_str(), processorBenchmark, c);
        benchmark::RegisterBenchmark ((std::string ("JuceDsp/") + c.name).c_str(), baselineBenchmark, c);
        benchmark::RegisterBenchmark ((std::string ("PlainPort/") + c.name).c_str(), plainPortBenchmark, c);
    }

    // Registered once, outside the loop: it always uses the first configuration and has no
    // baseline to compare with.
    benchmark::RegisterBenchmark ("Vendrake3/Bypassed", bypassBenchmark);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
