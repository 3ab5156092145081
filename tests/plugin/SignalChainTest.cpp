/*
 * Runs audio through the processor and compares the result with an independent calculation. The
 * widest test renders the same noise through ReferenceChain, a scalar copy of the signal path, in
 * every mode, Analog state and channel mode; another compares impulse responses with the transfer
 * formula. The rest pin down single rules: disabled, mix, mid/side, gain ramp, odd block sizes,
 * missing inputs and meters. Processors come from chain::makeProcessor, which prepares after
 * applying the settings, so the first block has no gain ramp. Exact comparisons rely on doing the
 * float operations in the processor's order.
 */
#include "SignalChainSupport.h"
#include "ReferenceDsp.h"

#include <complex>

using chain::setParameter;
using chain::Settings;

namespace
{
    struct SignalChain : ::testing::Test
    {
        // Exists before a test body builds its first processor, as makeProcessor asks.
        PluginDataHome home;
        juce::MidiBuffer midi;
    };

    /** The block-level steps of the chain written out channel by channel with scalar filters, as
        the reference for the processor. Filter coefficients and band gains are taken from the
        processor (they are checked on their own elsewhere); the state is its own. */
    class ReferenceChain
    {
    public:
        // Build this after the settings are applied and before the first block. Prepare can leave
        // a tuning pending, so the processor's filters take it here first; otherwise the runners
        // would be made from outdated float sets. The runners are not retuned later, whereas gain,
        // mix and mode are read again for each block.
        explicit ReferenceChain (Vendrake3AudioProcessor& p) : processor (p)
        {
            for (auto* f : filters())
                f->applyPendingCoefficients();

            const auto numOutputs = (size_t) p.getTotalNumOutputChannels();
            // One runner per output channel, since each channel needs its own filter history
            // across blocks.
            const auto runners = [&] (const MyIIRFilter2<float>& f) { return std::vector<reference::FilterRunner> (numOutputs, reference::FilterRunner::of (f)); };
            boostLowPass = runners (p.boostLowPass);
            cutLowPass = runners (p.cutLowPass);
            resonantHighPass = runners (p.resonantHighPass);
            comboHighPass = runners (p.comboHighPass);
            analogLowPass = runners (p.analogLowPass);
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            auto& p = processor;
            const auto n = buffer.getNumSamples();
            const auto ins = p.getTotalNumInputChannels(), outs = p.getTotalNumOutputChannels();
            const auto cc = p.channelConfiguration.load();
            const auto m = p.mix.load();
            // Narrowed to float before it is used, so the products round as they do in the
            // processor. The gain is constant over the block: a ramp is not modelled here.
            const auto g = (float) p.inputGain.load();

            // Outputs beyond the inputs start as copies of the last input: with 2 -> 4, channels 2
            // and 3 receive channel 1. This needs at least one input.
            for (int ch = ins; ch < outs; ++ch)
                buffer.copyFrom (ch, 0, buffer, ins - 1, 0, n);

            // Taken before the gain and the mid/side step, so the dry part is the untouched input.
            // It has input channels only, which is why extra outputs get no dry signal.
            const auto dry = copyOf (buffer, ins);
            // Mid/side needs exactly two inputs. With one input and channel mode 1 or 2 the
            // samples stay as they are, and the mode only selects a channel index.
            const auto midSide = ins == 2 && (cc == 1 || cc == 2);

            // Both samples are read before either is overwritten. The sum is not halved here but
            // on the way back: 0.6 and 0.2 become 0.8 and 0.4, and then (0.8 + 0.4) / 2 = 0.6 and
            // (0.8 - 0.4) / 2 = 0.2.
            if (midSide)
                forEachFrame (buffer, [] (float& a, float& b) { const auto l = a, r = b; a = l + r; b = l - r; });

            // In mid/side only the selected signal gets the gain, channel 0 for Mid (1) and
            // channel 1 for Side (2). Otherwise it applies to the whole buffer, extra outputs
            // included.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                if (g != 1.0f && (! midSide || ch == cc - 1))
                    scale (buffer, ch, g);

            const auto filterRuns = [cc, outs] (int ch) { return ch < outs && (cc == 0 || ch == cc - 1); };
            // With a single channel selected, bands are added only when there are exactly two
            // outputs. With 2 -> 4 and Mid they are still filtered, which advances the filter
            // state, but they do not reach the buffer.
            const auto takesBands = [cc, outs] (int ch) { return cc == 0 || (outs == 2 && ch == cc - 1); };

            const auto filter = [&] (juce::AudioBuffer<float>& b, std::vector<reference::FilterRunner>& runners)
            {
                for (int ch = 0; ch < b.getNumChannels(); ++ch)
                    if (filterRuns (ch))
                        for (int i = 0; i < n; ++i)
                            b.setSample (ch, i, runners[(size_t) ch].process (b.getSample (ch, i)));
            };

            const auto saturate = [&] (juce::AudioBuffer<float>& b)
            {
                for (int ch = 0; ch < b.getNumChannels(); ++ch)
                    if (cc == 0 || ch == cc - 1)
                        for (int i = 0; i < n; ++i)
                            b.setSample (ch, i, reference::knee (p.saturator, b.getSample (ch, i)));
            };

            // Runs over the inputs only, so in modes 1 and 2 an extra output carries the gained
            // copy of the last input without bands.
            const auto addBand = [&] (const juce::AudioBuffer<float>& band, float gain)
            {
                for (int ch = 0; ch < ins; ++ch)
                    if (takesBands (ch) && gain != 0.0f)
                        for (int i = 0; i < n; ++i)
                            buffer.setSample (ch, i, buffer.getSample (ch, i) + band.getSample (ch, i) * gain);
            };

            if (p.mode == 0)
            {
                if (p.analog)
                {
                    // The saturated, low-passed copy is added before the high-pass below, so that
                    // filter also works on the added part.
                    auto band1 = copyOf (buffer, ins);
                    saturate (band1);
                    filter (band1, analogLowPass);
                    addBand (band1, 1.0f);
                }

                filter (buffer, resonantHighPass);
            }
            else
            {
                // Both bands start from the signal as it stands before any band is added. They are
                // parallel paths, not a chain.
                auto band1 = copyOf (buffer, ins);

                if (p.analog)
                    saturate (band1);

                // Has to be copied before band1 is filtered, or the second low-pass would receive
                // the output of the first.
                auto band2 = band1;
                filter (band1, boostLowPass);
                filter (band2, cutLowPass);

                if (p.mode == 2)
                    filter (band1, comboHighPass);

                // cutGain is zero or negative for a boost of 0 dB or more, so adding the second
                // band takes low frequencies away.
                addBand (band1, p.boostGain);
                addBand (band2, p.cutGain);
            }

            if (midSide)
                forEachFrame (buffer, [] (float& a, float& b) { const auto s = a, d = b; a = (s + d) * 0.5f; b = (s - d) * 0.5f; });

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                // A mix of 0 clears the channel, a mix of 1 leaves it as it is, and anything
                // between scales it.
                if (m == 0.0f)
                    buffer.clear (ch, 0, n);
                else if (m != 1.0f)
                    scale (buffer, ch, m);
            }

            // The dry share completes the mix: at 80 percent the result is 0.8 * wet + 0.2 * dry.
            for (int ch = 0; ch < ins; ++ch)
                if (1.0f - m != 0.0f)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, buffer.getSample (ch, i) + dry.getSample (ch, i) * (1.0f - m));
        }

    private:
        std::vector<MyIIRFilter2<float>*> filters()
        {
            return { &processor.boostLowPass, &processor.cutLowPass, &processor.resonantHighPass,
                     &processor.comboHighPass, &processor.analogLowPass };
        }

        static juce::AudioBuffer<float> copyOf (const juce::AudioBuffer<float>& b, int numChannels)
        {
            juce::AudioBuffer<float> c (numChannels, b.getNumSamples());
            for (int ch = 0; ch < numChannels; ++ch)
                c.copyFrom (ch, 0, b, ch, 0, b.getNumSamples());
            return c;
        }

        static void scale (juce::AudioBuffer<float>& b, int ch, float gain)
        {
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, b.getSample (ch, i) * gain);
        }

        template <typename Fn>
        static void forEachFrame (juce::AudioBuffer<float>& b, Fn&& fn)
        {
            // Hands out references into channels 0 and 1, so the buffer must have both.
            for (int i = 0; i < b.getNumSamples(); ++i)
                fn (b.getWritePointer (0)[i], b.getWritePointer (1)[i]);
        }

        // Held by reference, so the processor must outlive this object.
        Vendrake3AudioProcessor& processor;
        std::vector<reference::FilterRunner> boostLowPass, cutLowPass, resonantHighPass, comboHighPass, analogLowPass;
    };

    std::string describe (const Settings& s, int ins, int outs)
    {
        return "mode " + std::to_string (s.mode) + (s.analog ? " analog" : "") + ", channel mode " + std::to_string (s.channelMode)
             + ", " + std::to_string (ins) + " -> " + std::to_string (outs);
    }
}

//==============================================================================
TEST_F (SignalChain, FollowsThePlainRenderingInEveryConfiguration)
{
    const std::pair<int, int> layouts[] = { { 2, 2 }, { 1, 2 }, { 2, 4 } };

    // None of these values is neutral, so gain, bands and dry mix all take part. At 7 dB and 150
    // Hz the boost gain is 1.239 and the cut gain -0.553, which puts the low-passes near 3 * 150 /
    // 1.239 = 363 Hz and 7.2 * 150 / 0.553 = 1952 Hz.
    Settings base;
    base.boostDb = 7.0f;
    base.frequencyHz = 150.0f;
    base.inputGainDb = -2.0f;
    base.mixPercent = 80.0f;

    for (const auto& [ins, outs] : layouts)
        chain::forEveryConfiguration (base, [&, ins = ins, outs = outs] (const Settings& s)
        {
            auto p = chain::makeProcessor (ins, outs, s);
            ReferenceChain reference (*p);

            const auto channels = std::max (ins, outs);
            // 1500 samples make blocks of 512, 512 and 476, so the filter state has to carry over
            // and the last block is shorter.
            auto actual = chain::noise (channels, 1500, (unsigned) (s.mode * 7 + s.channelMode), 0.8f);
            auto expected = actual;

            chain::processInBlocks (*p, actual, 512);

            for (int start = 0; start < expected.getNumSamples(); start += 512)
            {
                juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), channels, start,
                                                std::min (512, expected.getNumSamples() - start));
                reference.process (block);
            }

            // Bit for bit, except with the knee: its vector exponential may differ from expf by
            // an ulp, and the 150 Hz low-pass after it amplifies its own rounding differences
            // by 1 / (1 + a1 + a2), about 2000.
            const auto tolerance = s.analog ? 2.0e-4f : 0.0f;
            float worst = 0.0f;

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < actual.getNumSamples(); ++i)
                    worst = std::max (worst, std::abs (actual.getSample (ch, i) - expected.getSample (ch, i)));

            EXPECT_LE (worst, tolerance) << describe (s, ins, outs);
        });
}

TEST_F (SignalChain, FrequencyResponseOfEachModeFollowsItsTransferFormula)
{
    using Complex = std::complex<double>;

    using reference::designed;
    using reference::responseOf;

    for (int mode = 0; mode < 3; ++mode)
    {
        Settings s;
        s.mode = mode;
        s.boostDb = 6.0f;
        s.frequencyHz = 200.0f;
        s.inputGainDb = -3.0f;
        s.mixPercent = 70.0f;

        auto p = chain::makeProcessor (2, 2, s);

        const auto g = std::pow (10.0, 0.05 * chain::parameterValue (*p, ParamIDs::InputGain_ID));
        const auto m = (double) (chain::parameterValue (*p, ParamIDs::Master_Mix_ID) / 100.0f);
        const auto B = (double) chain::parameterValue (*p, ParamIDs::Boost_ID);
        const auto f = (double) chain::parameterValue (*p, ParamIDs::Frequency_ID);

        // For 6 dB the gains are 0.9953 and -0.4988, which puts the low-passes at 3 * 200 / 0.9953
        // = 602.9 Hz and 7.2 * 200 / 0.4988, about 2887 Hz. The settings are read back from the
        // parameters because their ranges may snap them.
        const auto boostGain = std::pow (10.0, B / 20.0) - 1.0;
        const auto cutGain = std::pow (10.0, -B / 20.0) - 1.0;
        const auto highPass = designed (2, f, std::pow (10.0, 0.05 * B) * 0.707);
        const auto lowPass1 = designed (13, 3.0 * f / boostGain, 0.707);
        const auto lowPass2 = designed (13, 7.2 * f / -cutGain, 0.707);
        const auto comboHighPass = designed (14, f * 0.5, 0.5);

        // A unit impulse at sample 0 of both channels turns the output into the impulse response.
        // The 8192 samples, about 186 ms, leave it time to decay before the sum below cuts it off.
        juce::AudioBuffer<float> impulse (2, 8192);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        chain::processInBlocks (*p, impulse, 512);

        for (const auto frequency : { 30.0, 100.0, 200.0, 400.0, 1000.0, 5000.0, 15000.0 })
        {
            Complex wet;

            // Mode 0 is a single filter in series. The other modes add two filtered bands to the
            // direct signal, hence the 1.0, and in mode 2 the combo high-pass multiplies the first
            // band only.
            if (mode == 0)
                wet = responseOf (highPass, frequency);
            else
                wet = 1.0 + boostGain * responseOf (lowPass1, frequency) * (mode == 2 ? responseOf (comboHighPass, frequency) : Complex (1.0))
                          + cutGain * responseOf (lowPass2, frequency);

            // The input gain acts on the wet part alone. Here m * g is 0.7 * 0.708 = 0.496, and
            // 0.3 of the dry input is added unfiltered.
            const auto expected = m * g * wet + (1.0 - m);

            for (int ch = 0; ch < 2; ++ch)
            {
                // Sums h[i] * e^(-jwi), the Fourier transform of the response at one frequency.
                // The comparison below takes the complex difference, so a phase error counts as
                // well as a wrong magnitude.
                Complex measured;
                const auto w = juce::MathConstants<double>::twoPi * frequency / 44100.0;

                for (int i = 0; i < impulse.getNumSamples(); ++i)
                    measured += (double) impulse.getSample (ch, i) * std::polar (1.0, -w * i);

                EXPECT_LT (std::abs (measured - expected), 1.0e-3) << "mode " << mode << " at " << frequency << " Hz: |H| "
                                                                    << std::abs (measured) << ", expected " << std::abs (expected);
            }
        }
    }
}

//==============================================================================
TEST_F (SignalChain, DisabledPassesTheInputAndStillMeters)
{
    Settings s;
    s.mode = 1;
    s.analog = true;
    s.enabled = false;
    auto p = chain::makeProcessor (1, 2, s);

    // Channel 1 is filled with different noise on purpose: it has to be replaced by the only
    // input.
    auto buffer = chain::noise (2, 512, 1);
    const auto input = buffer;
    // Clearing the flag first shows that it is this block that publishes the levels.
    p->peakMeterSource.setNewData (false);
    p->processBlock (buffer, midi);

    EXPECT_TRUE (chain::bitIdentical (buffer, 0, input, 0));
    EXPECT_TRUE (chain::bitIdentical (buffer, 1, input, 0));
    EXPECT_TRUE (p->peakMeterSource.hasNewData());
    EXPECT_GT (p->peakMeterSource.getValue (0), 0.4f);
    EXPECT_GT (p->rmsMeterSource.getValue (0), 0.0f);
}

TEST_F (SignalChain, MixZeroGivesTheInputAndSilentExtraOutputs)
{
    Settings s;
    s.analog = true;
    s.mixPercent = 0.0f;
    // Neither this gain nor the Analog path may show in the output, because the dry signal is
    // taken before both.
    s.inputGainDb = 6.0f;
    auto p = chain::makeProcessor (1, 2, s);

    auto buffer = chain::noise (2, 512, 2);
    const auto input = buffer;
    p->processBlock (buffer, midi);

    EXPECT_TRUE (chain::bitIdentical (buffer, 0, input, 0));
    EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f);
}

TEST_F (SignalChain, PassiveAtZeroBoostIsTransparent)
{
    Settings s;
    s.mode = 1;
    // Both band gains are 0 at this boost, so nothing is added. What remains is a gain of about
    // 1.00000044, an error near 2.2e-7 at an amplitude of 0.5.
    s.boostDb = 0.0f;
    auto p = chain::makeProcessor (2, 2, s);

    auto buffer = chain::noise (2, 2048, 3);
    const auto input = buffer;
    chain::processInBlocks (*p, buffer, 512);

    // 0 dB of input gain is 0.0000038 dB after the parameter range's snapping.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1.0e-6f);
}

TEST_F (SignalChain, MidModeFiltersOnlyTheMidSignal)
{
    Settings s;
    s.channelMode = 1;
    s.boostDb = 12.0f;
    s.frequencyHz = 300.0f;
    auto p = chain::makeProcessor (2, 2, s);

    // A pure side signal passes unchanged, bit for bit.
    auto side = chain::noise (2, 1024, 4);
    // With r = -l the mid sum is exactly 0, and the filter keeps it at 0 from a cleared state. The
    // side is l - r = 2l without gain, and halving it on the way back returns l and -l with no
    // rounding.
    for (int i = 0; i < 1024; ++i)
        side.setSample (1, i, -side.getSample (0, i));

    const auto sideInput = side;
    chain::processInBlocks (*p, side, 512);
    EXPECT_TRUE (chain::bitIdentical (side, 0, sideInput, 0));
    EXPECT_TRUE (chain::bitIdentical (side, 1, sideInput, 1));

    // A pure mid signal is high-passed: both sides carry half the filtered sum.
    p->resonantHighPass.reset();
    auto mid = chain::noise (2, 1024, 5);
    mid.copyFrom (1, 0, mid, 0, 0, 1024);
    const auto midInput = mid;
    chain::processInBlocks (*p, mid, 512);

    // Made after the blocks have run, when the filter's float set holds the tuning they used.
    auto highPass = reference::FilterRunner::of (p->resonantHighPass);
    const auto g = (float) p->inputGain.load();

    for (int i = 0; i < 1024; ++i)
    {
        const auto x = midInput.getSample (0, i);
        // Written in the processor's order of operations, because the comparison is exact. The sum
        // x + x is gained and filtered as mid, the side x - x is 0, and the halving comes last.
        const auto expected = (highPass.process ((x + x) * g) + (x - x)) * 0.5f;
        ASSERT_EQ (mid.getSample (0, i), expected) << i;
        ASSERT_EQ (mid.getSample (1, i), expected) << i;
    }
}

TEST_F (SignalChain, MonoInputWithMidFiltersChannelZeroOnly)
{
    Settings s;
    // With one input there is no mid/side pair, so Mid only means that the filter runs on channel
    // 0.
    s.channelMode = 1;
    auto p = chain::makeProcessor (1, 2, s);
    p->resonantHighPass.applyPendingCoefficients();

    auto buffer = chain::noise (2, 512, 6);
    const auto input = buffer;
    p->processBlock (buffer, midi);

    auto highPass = reference::FilterRunner::of (p->resonantHighPass);
    const auto g = (float) p->inputGain.load();

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), highPass.process (input.getSample (0, i) * g)) << i;
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (0, i) * g) << i;   // the extra output: no M/S, no filter
    }
}

TEST_F (SignalChain, InputGainRampsAcrossTheFirstBlockAfterAChange)
{
    Settings s;
    s.mode = 1;
    s.boostDb = 0.0f;   // transparent, so the output is the gained input
    auto p = chain::makeProcessor (2, 2, s);

    auto warmUp = chain::noise (2, 512, 7);
    p->processBlock (warmUp, midi);

    const auto from = (float) p->inputGain.load();
    setParameter (*p, ParamIDs::InputGain_ID, -6.0f);
    const auto to = (float) p->inputGain.load();
    EXPECT_NEAR (to, 0.50119f, 1.0e-5f);

    const int n = 512;
    auto first = chain::noise (2, n, 8);
    const auto firstInput = first;
    p->processBlock (first, midi);

    // The framework's ramp: it starts at the old gain and steps by (new - old) / n.
    const auto step = (to - from) / (float) n;

    for (int ch = 0; ch < 2; ++ch)
    {
        // The step is about -0.49881 / 512 = -0.000974, so the gain is near 0.7506 at sample 256.
        // It is accumulated by addition, as from + i * step would round differently and break the
        // exact comparison.
        auto gain = from;

        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (first.getSample (ch, i), firstInput.getSample (ch, i) * gain) << i;
            ASSERT_NEAR (gain, 1.0f + (float) i / (float) n * (0.50119f - 1.0f), 2.0e-5f) << i;
            gain += step;
        }
    }

    auto second = chain::noise (2, n, 9);
    const auto secondInput = second;
    p->processBlock (second, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (second.getSample (ch, i), secondInput.getSample (ch, i) * to) << i;
}

TEST_F (SignalChain, EmptyBlockChangesNothingAudibleAndKeepsTheGainRamp)
{
    Settings s;
    s.mode = 2;
    s.analog = true;
    auto withEmpty = chain::makeProcessor (2, 2, s);
    auto without = chain::makeProcessor (2, 2, s);

    // Both processors need the same input but overwrite it, hence the two copies.
    auto a = chain::noise (2, 512, 10), b = a;
    withEmpty->processBlock (a, midi);
    without->processBlock (b, midi);

    // A gain change that arrives with an empty block still ramps in the next one.
    for (auto* p : { withEmpty.get(), without.get() })
        setParameter (*p, ParamIDs::InputGain_ID, -9.0f);

    juce::AudioBuffer<float> empty (2, 0);
    withEmpty->processBlock (empty, midi);
    EXPECT_EQ (withEmpty->peakMeterSource.getValue (1), without->peakMeterSource.getValue (1));
    // An empty block must not record the new gain as the previous one. If it did, the next block
    // would jump to -9 dB at once instead of ramping as the other processor does.
    EXPECT_NE (withEmpty->previousInputGain, withEmpty->inputGain);

    a = chain::noise (2, 512, 11);
    b = a;
    withEmpty->processBlock (a, midi);
    without->processBlock (b, midi);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (chain::bitIdentical (a, ch, b, ch));
}

TEST_F (SignalChain, ALargerBlockThanPreparedGivesTheSameOutput)
{
    Settings s;
    s.mode = 2;
    s.analog = true;
    s.mixPercent = 60.0f;
    s.inputGainDb = -4.0f;
    // Both are prepared for 256 samples; one then gets 2048 at once and the other eight blocks of
    // 256. No parameter changes in between, so the block boundaries must not be heard.
    auto large = chain::makeProcessor (2, 2, s, 44100.0, 256);
    auto small = chain::makeProcessor (2, 2, s, 44100.0, 256);

    auto a = chain::noise (2, 2048, 12), b = a;
    chain::processInBlocks (*large, a, 2048);
    chain::processInBlocks (*small, b, 256);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (chain::bitIdentical (a, ch, b, ch));
}

TEST_F (SignalChain, WithoutInputsEveryOutputIsSilent)
{
    Settings s;
    s.mode = 2;
    s.analog = true;
    auto p = chain::makeProcessor (0, 2, s);

    // Starts with noise in the outputs, so silence afterwards proves that they were cleared and
    // not just left alone.
    auto buffer = chain::noise (2, 512, 15);
    p->peakMeterSource.setNewData (false);
    p->processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    // Without inputs the block publishes no levels either.
    EXPECT_FALSE (p->peakMeterSource.hasNewData());
}

TEST_F (SignalChain, ExtraOutputsCarryTheLastInputThroughTheWetPathOnly)
{
    Settings s;
    s.mixPercent = 50.0f;
    auto p = chain::makeProcessor (2, 4, s);
    p->resonantHighPass.applyPendingCoefficients();

    auto buffer = chain::noise (4, 512, 13);
    const auto input = buffer;
    p->processBlock (buffer, midi);

    auto highPass = reference::FilterRunner::of (p->resonantHighPass);
    const auto g = (float) p->inputGain.load();

    for (int i = 0; i < 512; ++i)
    {
        // This is the last input, channel 1, gained, filtered and halved by the 50 percent mix.
        // The other half would be dry signal, which extra outputs do not get.
        const auto expected = highPass.process (input.getSample (1, i) * g) * 0.5f;
        ASSERT_EQ (buffer.getSample (2, i), expected) << i;
        ASSERT_EQ (buffer.getSample (3, i), expected) << i;
    }
}

//==============================================================================
TEST_F (SignalChain, MetersFollowThePeakAndMeanSquareOfEachChannel)
{
    for (const auto channels : { 1, 2, 3, 6 })
    {
        auto p = chain::makeProcessor (channels, channels);

        // One follower per channel, kept across the blocks. It is fed the processed buffer,
        // because the meters show the output and not the input.
        std::vector<reference::Follower> followers ((size_t) channels);
        for (auto& f : followers)
            f.release = p->peakEnvelope.releaseStart;

        // Bursts and silences, so the followers rise, ease into their release and settle.
        for (int block = 0; block < 40; ++block)
        {
            // Two blocks of noise are followed by six silent ones, five times over.
            auto buffer = chain::noise (channels, 512, (unsigned) block, block % 8 < 2 ? 0.9f : 0.0f);
            p->processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    followers[(size_t) ch].step (p->peakEnvelope, p->rmsEnvelope, buffer.getSample (ch, i));

            for (int ch = 0; ch < channels; ++ch)
            {
                ASSERT_EQ (p->peakMeterSource.getValue (ch), followers[(size_t) ch].level) << channels << " channels, block " << block;
                ASSERT_EQ (p->rmsMeterSource.getValue (ch), std::sqrt (followers[(size_t) ch].meanSquare)) << channels;
            }
        }

        EXPECT_TRUE (p->rmsMeterSource.takeNewData());
    }
}

TEST_F (SignalChain, MetersFollowTheOutputInBlocksOfEverySize)
{
    // The meters lag behind the pass: blocks shorter than that lag, and ones that cross a stretch
    // of frames, in the stereo pass (a pair of lanes and a single lane) and the mid/side one.
    struct Layout { int channels, channelMode; };
    const Layout layouts[] = { { 2, 0 }, { 3, 0 }, { 2, 1 }, { 2, 2 }, { 3, 1 } };

    for (const auto& layout : layouts)
        for (const auto blockSize : { 1, 3, 4, 5, 300 })
        {
            Settings s;
            s.channelMode = layout.channelMode;
            auto p = chain::makeProcessor (layout.channels, layout.channels, s);

            std::vector<reference::Follower> followers ((size_t) layout.channels);
            for (auto& f : followers)
                f.release = p->peakEnvelope.releaseStart;

            // About 1200 samples for each block size. The levels are compared after every block,
            // so even a block of one sample must have its meters fully up to date when
            // processBlock returns.
            for (int block = 0; block * blockSize < 1200; ++block)
            {
                // Noise fills the first third of every 600 samples, judged by the block's start.
                // Blocks of 300 start at 0, 300, 600 and 900 and so alternate between noise and
                // silence.
                auto buffer = chain::noise (layout.channels, blockSize, (unsigned) block,
                                            (block * blockSize / 200) % 3 == 0 ? 0.9f : 0.0f);
                p->processBlock (buffer, midi);

                for (int ch = 0; ch < layout.channels; ++ch)
                {
                    for (int i = 0; i < blockSize; ++i)
                        followers[(size_t) ch].step (p->peakEnvelope, p->rmsEnvelope, buffer.getSample (ch, i));

                    const auto where = std::to_string (layout.channels) + " channels, channel mode " + std::to_string (layout.channelMode)
                                     + ", block size " + std::to_string (blockSize) + ", block " + std::to_string (block);
                    ASSERT_EQ (p->peakMeterSource.getValue (ch), followers[(size_t) ch].level) << where;
                    ASSERT_EQ (p->rmsMeterSource.getValue (ch), std::sqrt (followers[(size_t) ch].meanSquare)) << where;
                }
            }
        }
}

TEST_F (SignalChain, MeterBallistics)
{
    auto p = chain::makeProcessor (1, 1);

    // The peak meter jumps to a new maximum at once.
    juce::AudioBuffer<float> buffer (1, 512);
    buffer.clear();
    // The peak is the last sample of the block, so no release has run when the meter is read.
    buffer.setSample (0, 511, 0.8f);
    p->processBlockBypassed (buffer, midi);
    EXPECT_EQ (p->peakMeterSource.getValue (0), 0.8f);

    // Then it releases, slowly at first: after 0.17 s the release has reached its 50 ms rate.
    buffer.clear();
    p->processBlockBypassed (buffer, midi);
    EXPECT_GT (p->peakMeterSource.getValue (0), 0.8f * 0.98f);

    // With the block above, this makes 16 * 512 = 8192 silent samples, about 0.186 s.
    for (int block = 0; block < 15; ++block)
        p->processBlockBypassed (buffer, midi);

    EXPECT_GE (p->peakEnvelope.releaseNow[0], p->peakEnvelope.releaseCoeff);
    EXPECT_LT (p->peakMeterSource.getValue (0), 0.8f * 0.5f);

    // The RMS meter of a steady sine settles at its RMS after a few 200 ms time constants.
    for (int block = 0; block < 200; ++block)
    {
        // The phase counts on across blocks, so the sine has no jumps. 200 blocks last about 2.3
        // s, more than eleven time constants of 200 ms.
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (block * 512 + i) / 44100.0));
        p->processBlockBypassed (buffer, midi);
    }

    EXPECT_NEAR (p->rmsMeterSource.getValue (0), 0.5f / std::sqrt (2.0f), 0.01f);
}

TEST_F (SignalChain, HostBypassLeavesTheAudioAndMovesTheMeters)
{
    auto p = chain::makeProcessor (2, 2);

    auto buffer = chain::noise (2, 512, 14);
    const auto input = buffer;
    p->peakMeterSource.setNewData (false);
    p->processBlockBypassed (buffer, midi);

    std::vector<reference::Follower> followers (2);
    for (auto& f : followers)
        f.release = p->peakEnvelope.releaseStart;

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (chain::bitIdentical (buffer, ch, input, ch));

        for (int i = 0; i < 512; ++i)
            followers[(size_t) ch].step (p->peakEnvelope, p->rmsEnvelope, input.getSample (ch, i));

        EXPECT_EQ (p->peakMeterSource.getValue (ch), followers[(size_t) ch].level);
    }

    EXPECT_TRUE (p->peakMeterSource.hasNewData());

    // Double precision: the peak of each sample as float, the square in double rounded to float.
    auto twin = chain::makeProcessor (2, 2);
    juce::AudioBuffer<double> doubles (2, 512);
    // The factor moves the samples slightly off their float values, so the order of squaring and
    // rounding can make a difference.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            doubles.setSample (ch, i, (double) input.getSample (ch, i) * (1.0 + 1.0e-9));

    const auto doublesInput = doubles;
    twin->processBlockBypassed (doubles, midi);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Only the peak level of this follower is compared. The mean square is kept separately
        // because here the square is formed in double before it is rounded.
        reference::Follower f;
        f.release = twin->peakEnvelope.releaseStart;
        float meanSquare = 0.0f;

        for (int i = 0; i < 512; ++i)
        {
            const auto x = doublesInput.getSample (ch, i);
            f.step (twin->peakEnvelope, twin->rmsEnvelope, (float) x);

            const auto q = (float) (x * x);
            // A square at or below the current mean uses the release coefficient, a larger one the
            // attack. From a mean of 0, a square of 0.25 with the 200 ms coefficient of 1.134e-4
            // raises it to about 2.8e-5.
            const auto c = q <= meanSquare ? twin->rmsEnvelope.releaseCoeff : twin->rmsEnvelope.attackCoeff;
            meanSquare = c * q + (1.0f - c) * meanSquare;
        }

        EXPECT_EQ (std::memcmp (doubles.getReadPointer (ch), doublesInput.getReadPointer (ch), 512 * sizeof (double)), 0);
        EXPECT_EQ (twin->peakMeterSource.getValue (ch), f.level);
        EXPECT_EQ (twin->rmsMeterSource.getValue (ch), std::sqrt (meanSquare));
    }
}
