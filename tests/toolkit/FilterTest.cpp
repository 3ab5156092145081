/*
 * Checks the two-pole filter toolkit at three levels: the designed coefficients, the multichannel
 * runner that applies them, and the single-precision filter description. Coefficient tests measure
 * the response of a designed set at chosen frequencies and compare it with closed-form values.
 * Runner tests follow one path: prepare sets the sample rate and per-channel state, a setter
 * changes the double-precision set, applying copies it to the float set, and process filters a
 * buffer in place. Many of these comparisons are exact, so the order of operations and each
 * rounding to float are part of what is tested. A last test holds the vector exponential to
 * std::exp.
 */
#include "TestSupport.h"
#include "ReferenceDsp.h"

#include <my_graphics_modules/my_graphics_modules.h>

#include <complex>
#include <random>

namespace
{
    using Filter = MyIIRFilter2<float>;

    using reference::responseOf;
    using reference::designed;

    // ProcessSpec stores its channel count unsigned, hence the cast; callers pass a positive
    // count.
    juce::dsp::ProcessSpec specFor (double sampleRate, int numChannels)
    {
        return { sampleRate, 512, (juce::uint32) numChannels };
    }

    /** A filter of the given type at 1 kHz, prepared for numChannels at 44100 Hz. */
    void setUp (Filter& f, int type, int numChannels)
    {
        // prepare comes first because the frequency guard judges 1 kHz against the sample rate
        // that prepare sets.
        f.prepare (specFor (44100.0, numChannels));
        f.changeCoefficients ([type] (MyIIRCoefficients& running, MyIIRCoefficients&)
                              {
                                  running.type = type;
                                  running.Q = 0.9;
                                  running.gain = 2.0;
                                  // These raw values matter to the types that only normalise them.
                                  // They describe a stable filter: |0.2| < 1 and |-0.6| < 1 + 0.2,
                                  // so both poles lie inside the unit circle and the output cannot
                                  // grow without bound.
                                  running.rawB0 = 0.5;  running.rawB1 = 0.2;  running.rawB2 = 0.1;
                                  running.rawA0 = 1.0;  running.rawA1 = -0.6; running.rawA2 = 0.2;
                                  running.outputGain = 0.8;
                                  running.setFrequencyGuarded (1000.0f);
                              },
                              true);
    }

    // The same seed gives the same samples on each run. One generator fills the channels in turn,
    // so they hold different data and a mix-up between channels shows in a comparison.
    juce::AudioBuffer<float> noise (int numChannels, int numSamples, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        juce::AudioBuffer<float> b (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                b.setSample (ch, i, dist (rng));

        return b;
    }

    // The block only refers to the buffer's samples and the context replaces them, so the input is
    // gone afterwards. A test that needs it must copy the buffer first.
    void run (Filter& f, juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        f.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // Compares bytes, not values: 0.0f and -0.0f count as different, and two NaNs with the same
    // bits count as equal, the reverse of what == would say.
    bool bitIdentical (const float* a, const float* b, int n)
    {
        return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
    }
}

//==============================================================================
TEST (FilterCoefficients, OnePoleLowPassAt100Hz)
{
    // w0 = 2π · 100 / 44100 ≈ 0.0142476 and e^-w0 ≈ 0.9858534, which is the pole; b0 is what
    // remains to 1. The DC gain is then b0 / (1 + a1) = 0.0141466 / 0.0141466 = 1.
    const auto c = designed (13, 100.0, 0.707, 1.0);
    EXPECT_NEAR (c.b0, 0.0141466, 1.0e-7);
    EXPECT_NEAR (c.a1, -0.9858534, 1.0e-7);
    EXPECT_DOUBLE_EQ (c.b0, 1.0 - std::exp (-juce::MathConstants<double>::twoPi * 100.0 / 44100.0));
    EXPECT_EQ (c.b1, 0.0);
    EXPECT_EQ (c.a2, 0.0);

    Filter f;
    f.prepare (specFor (44100.0, 1));
    f.changeCoefficients ([] (MyIIRCoefficients& r, MyIIRCoefficients&) { r.type = 13; r.setFrequencyGuarded (100.0f); }, true);

    // A step of ones into a filter at rest gives b0 as its first output. After n more samples the
    // output is 1 - pole^(n+1), so one second later only float rounding separates it from 1.
    juce::AudioBuffer<float> step (1, 44100);
    juce::FloatVectorOperations::fill (step.getWritePointer (0), 1.0f, step.getNumSamples());
    run (f, step);

    EXPECT_NEAR (step.getSample (0, 0), 0.0141466f, 1.0e-7f);
    EXPECT_NEAR (step.getSample (0, 44099), 1.0f, 1.0e-5f);
}

TEST (FilterCoefficients, OnePoleHighPassBlocksDcAndPassesNyquist)
{
    for (const auto frequency : { 20.0, 1000.0, 15000.0 })
    {
        // With a0 = 1, the gain is |b0 + b1 + b2| / |1 + a1 + a2| at DC and |b0 - b1 + b2| / |1 -
        // a1 + a2| at Nyquist. Both hold at any corner, so one low, one middle and one high
        // frequency are tried.
        const auto c = designed (14, frequency, 0.5, 1.0);
        EXPECT_NEAR (std::abs (responseOf (c, 0.0)), 0.0, 1.0e-12) << frequency;
        EXPECT_NEAR (std::abs (responseOf (c, 22050.0)), 1.0, 1.0e-12) << frequency;
    }
}

TEST (FilterCoefficients, DesignedTypesHaveTheirCharacteristicResponses)
{
    struct Case { int type; double dc, atCorner, nyquist; };

    // Corner 1 kHz, Q 2, gain 4 (so A = 2 and the shelf/peak gain is 4): |H| at DC, at the
    // corner and at Nyquist. NaN marks a value the case does not check.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 0,  1.0, 2.0,  0.0 },   // low-pass: |H (f0)| = Q
        { 1,  1.0, 2.0,  0.0 },
        { 2,  0.0, 2.0,  1.0 },   // high-pass
        { 3,  4.0, 2.0,  1.0 },   // low shelf: gain at DC, √gain at the corner
        { 4,  1.0, 2.0,  4.0 },   // high shelf
        { 5,  0.0, 2.0,  0.0 },   // band-pass, peak gain Q
        { 6,  0.0, 1.0,  0.0 },   // band-pass, 0 dB peak
        { 9,  1.0, 0.0,  1.0 },   // notch
        { 10, 1.0, 4.0,  1.0 },   // peaking: gain at the corner
        { 12, 1.0, 1.0,  1.0 },   // all-pass
        { 13, 1.0, nan,  nan },   // one-pole low-pass
        { 18, 0.5, nan,  2.0 },   // tilt with gain 2: × 1/2 below the corner, × 2 above
    };

    for (const auto& tc : cases)
    {
        // The tilt's two ends are 1/gain and gain, so its row uses gain 2 to reach 0.5 and 2.
        const auto c = designed (tc.type, 1000.0, 2.0, tc.type == 18 ? 2.0 : 4.0);

        EXPECT_NEAR (std::abs (responseOf (c, 0.0)), tc.dc, 1.0e-9) << "type " << tc.type;
        // Exact, because the set is stored already divided by its leading denominator term.
        EXPECT_EQ (c.a0, 1.0);

        // A comparison with NaN is false, so EXPECT_NEAR would fail on the unchecked entries
        // without this guard. The DC value needs none, since each row gives one.
        if (! std::isnan (tc.atCorner))
        {
            EXPECT_NEAR (std::abs (responseOf (c, 1000.0)), tc.atCorner, 1.0e-9) << "type " << tc.type;
        }

        if (! std::isnan (tc.nyquist))
        {
            EXPECT_NEAR (std::abs (responseOf (c, 22050.0)), tc.nyquist, 1.0e-9) << "type " << tc.type;
        }
    }
}

TEST (FilterCoefficients, TiltShelfWithGainTwoHalvesLowsAndDoublesHighs)
{
    // The probes lie 100 times below and 40 times above the corner. The response only approaches
    // its end values there, hence tolerances far wider than in the exact checks.
    const auto c = designed (18, 500.0, 0.707, 2.0);
    EXPECT_NEAR (std::abs (responseOf (c, 5.0)), 0.5, 1.0e-3);
    EXPECT_NEAR (std::abs (responseOf (c, 20000.0)), 2.0, 1.0e-2);
    // The two parts of the tilt: a high shelf with A = 2 lifts the highs by A² = 4, and the output
    // gain of 0.5 scales everything. Lows become 1 × 0.5 = 0.5 and highs 4 × 0.5 = 2.
    EXPECT_NEAR (c.outputGain, 0.5, 1.0e-12);
    EXPECT_NEAR (c.A, 2.0, 1.0e-12);
}

TEST (FilterCoefficients, TiltShelfWithATinyGainStaysStableAndFinite)
{
    // All five gains must end at the same limit, near 0.00316. Even 0.003 is below it: unlimited
    // it would give 1 / 0.003 ≈ 333, or about 50.5 dB, which misses the 0.1 dB tolerance around 50
    // dB.
    for (const auto gain : { 0.003, 0.0001, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        const auto c = designed (18, 500.0, 0.707, gain);

        EXPECT_TRUE (std::isfinite (c.outputGain)) << gain;
        EXPECT_TRUE (std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2)) << gain;
        // Both poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
        EXPECT_LT (std::abs (c.a2), 1.0) << gain;
        EXPECT_LT (std::abs (c.a1), 1.0 + c.a2) << gain;
        // The limiting tilt: +50 dB below the corner, -50 dB above.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (std::abs (responseOf (c, 1.0))), 50.0, 0.1) << gain;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (std::abs (responseOf (c, 22050.0))), -50.0, 0.1) << gain;
    }
}

TEST (FilterCoefficients, CustomTypesOnlyNormaliseTheirRawValues)
{
    MyIIRCoefficients c;
    c.type = 7;
    c.rawB0 = 2.0;  c.rawB1 = 4.0;  c.rawB2 = 6.0;
    c.rawA0 = 2.0;  c.rawA1 = -1.0; c.rawA2 = 0.5;
    c.outputGain = 0.3;
    c.frequency = 1000.0;
    c.calculateCoeff();

    // The raw values must survive the calculation; otherwise a second call would divide them
    // again.
    EXPECT_EQ (c.rawB0, 2.0);
    EXPECT_EQ (c.rawA0, 2.0);
    // Each result is its raw value divided by rawA0 = 2, for example 6 / 2 = 3 and 0.5 / 2 = 0.25.
    // Division by a power of two is exact here, so EXPECT_EQ is fitting.
    EXPECT_EQ (c.b0, 1.0);
    EXPECT_EQ (c.b1, 2.0);
    EXPECT_EQ (c.b2, 3.0);
    EXPECT_EQ (c.a1, -0.5);
    EXPECT_EQ (c.a2, 0.25);
    EXPECT_EQ (c.outputGain, 0.3);
}

//==============================================================================
TEST (FilterRunner, ConstructionTunesTo100HzLowPassAndIsDirty)
{
    Filter f;
    EXPECT_EQ (f.coefficients.type, 0);
    // The expected value is the float 0.707f widened to double, which is not the double 0.707; an
    // exact comparison needs the same rounding.
    EXPECT_EQ (f.coefficients.Q, (double) 0.707f);
    EXPECT_EQ (f.coefficients.frequency, 100.0);
    EXPECT_EQ (f.coefficients.sampleRate, 44100.0);
    EXPECT_EQ (f.b0, (float) f.coefficients.b0);
    // The flag is set although the float copy already matches the double set. prepare clears it.
    EXPECT_TRUE (f.dirty);
    EXPECT_TRUE (f.enabled);
    EXPECT_EQ (f.channelIndex, -1);
    // No channel has state until prepare is called.
    EXPECT_TRUE (f.x1.empty());

    // The oversampled set is not tuned by construction: its b0 of 0 shows that it still holds its
    // initial values.
    EXPECT_EQ (f.oversampledCoefficients.frequency, 1.0);
    EXPECT_EQ (f.oversampledCoefficients.b0, 0.0);
    EXPECT_EQ (f.oversampledCoefficients.Q, 1.0);
}

TEST (FilterRunner, FrequencyGuardPerCoefficientSet)
{
    Filter f;
    f.prepare (specFor (44100.0, 2));
    // The second set runs at four times the rate, 4 × 44100, so its Nyquist limit is 88200 Hz and
    // the two guards can decide differently about one frequency.
    EXPECT_EQ (f.oversampledCoefficients.sampleRate, 176400.0);

    // 30000 Hz is above the running set's 22050 Hz limit but below the oversampled set's 88200 Hz.
    // The first keeps its old 100 Hz while the second takes the new value.
    f.setFrequency (30000.0f, 0.0f, false);
    EXPECT_EQ (f.coefficients.frequency, 100.0);
    EXPECT_EQ (f.oversampledCoefficients.frequency, 30000.0);
    EXPECT_TRUE (f.dirty);

    // Just below Nyquist the frequency is pulled down rather than refused: 0.499 × 44100 =
    // 22005.9. The next case, 22000 Hz, is under that bound and is stored unchanged.
    f.setFrequency (22040.0f, 0.0f, false);
    EXPECT_NEAR (f.coefficients.frequency, 22005.9, 1.0e-9);
    EXPECT_EQ (f.oversampledCoefficients.frequency, 22040.0);

    f.setFrequency (22000.0f, 0.0f, false);
    EXPECT_EQ (f.coefficients.frequency, 22000.0);

    for (const auto rejected : { 0.01f, 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 50000.0f })
    {
        // b0 is compared as well, so a refused frequency must leave the calculated coefficients
        // alone and not just the stored frequency. 50000 Hz is refused by the running set only on
        // account of its own rate.
        const auto before = f.coefficients.b0;
        f.setFrequency (rejected, 0.0f, false);
        EXPECT_EQ (f.coefficients.frequency, 22000.0) << rejected;
        EXPECT_EQ (f.coefficients.b0, before) << rejected;
    }
}

TEST (FilterRunner, DeferredCoefficientsReachTheFloatSetOnlyWhenApplied)
{
    Filter f;
    f.prepare (specFor (44100.0, 1));
    EXPECT_FALSE (f.dirty);
    // Returns false when nothing is pending, and true below when it has copied a new set.
    EXPECT_FALSE (f.applyPendingCoefficients());

    const auto before = f.b0;
    // The last argument false changes only the double set and raises the flag; the float b0 that
    // the filter runs with stays as it was. With true, as further down, both steps happen in one
    // call.
    f.setFrequency (5000.0f, 0.0f, false);
    EXPECT_EQ (f.b0, before);
    EXPECT_TRUE (f.dirty);

    EXPECT_TRUE (f.applyPendingCoefficients());
    EXPECT_EQ (f.b0, (float) f.coefficients.b0);
    EXPECT_EQ (f.a1, (float) f.coefficients.a1);
    EXPECT_FALSE (f.dirty);

    f.setFrequency (3000.0f, 0.0f, true);
    EXPECT_EQ (f.b0, (float) f.coefficients.b0);
    EXPECT_FALSE (f.dirty);
}

TEST (FilterRunner, SetGainFloorsAndMarksDirty)
{
    Filter f;
    f.prepare (specFor (44100.0, 1));

    for (const auto& [requested, expected] : { std::pair<float, double> { 2.0f, 2.0 },
                                              { 0.0f, 0.0001 },
                                              { -3.0f, 0.0001 },
                                              { std::numeric_limits<float>::quiet_NaN(), 0.0001 } })
    {
        // Clears the flag left by the previous round, so that the dirty check proves this call to
        // setGain raised it.
        f.applyPendingCoefficients();
        f.setGain (requested);
        EXPECT_EQ (f.coefficients.gain, expected);
        EXPECT_EQ (f.oversampledCoefficients.gain, expected);
        EXPECT_TRUE (f.dirty);
    }
}

TEST (FilterRunner, PrepareGrowsStateAndClearsIt)
{
    Filter f;
    f.prepare (specFor (44100.0, 1));
    // A non-zero reset value comes before the second prepare, so that old state in channel 0 could
    // show up in the zero checks.
    f.reset (0.5f);
    EXPECT_EQ (f.x1.size(), 1u);

    f.prepare (specFor (48000.0, 2));
    EXPECT_EQ (f.coefficients.sampleRate, 48000.0);
    EXPECT_EQ (f.oversampledCoefficients.sampleRate, 192000.0);

    for (const auto* state : { &f.x1, &f.x2, &f.y1, &f.y2, &f.stage2X1, &f.stage2Y2 })
    {
        // ASSERT rather than EXPECT: with too few entries the test must stop before it indexes
        // element 1.
        ASSERT_EQ (state->size(), 2u);
        EXPECT_EQ ((*state)[0], 0.0f);
        EXPECT_EQ ((*state)[1], 0.0f);
    }
}

TEST (FilterRunner, DisabledFilterLeavesEveryChannelUnchanged)
{
    // Covers both one-pole types, a plain low-pass and the two-stage type, each with all channels
    // selected (-1) and with either channel alone.
    for (const auto type : { 0, 13, 14, 11 })
        for (const auto index : { -1, 0, 1 })
        {
            Filter f;
            setUp (f, type, 2);
            f.channelIndex = index;
            f.enabled = false;

            auto buffer = noise (2, 256, 1);
            const auto original = buffer;
            run (f, buffer);

            for (int ch = 0; ch < 2; ++ch)
                EXPECT_TRUE (bitIdentical (buffer.getReadPointer (ch), original.getReadPointer (ch), 256)) << type << " " << index;
        }
}

TEST (FilterRunner, ChannelSelectionAndUnpreparedChannels)
{
    // The filter is prepared for two channels but gets three, so channel 2 lies beyond its state.
    Filter f;
    setUp (f, 2, 2);
    f.channelIndex = 1;

    auto buffer = noise (3, 256, 2);
    const auto original = buffer;
    run (f, buffer);

    EXPECT_TRUE (bitIdentical (buffer.getReadPointer (0), original.getReadPointer (0), 256));
    EXPECT_FALSE (bitIdentical (buffer.getReadPointer (1), original.getReadPointer (1), 256));

    // Channel 2 has no state: it passes unchanged, also when every channel is selected.
    f.channelIndex = -1;
    // Restores the input, as the first run replaced channel 1. Its filter state still carries
    // over, which is why only channels 0 and 2 are checked below.
    buffer = original;
    run (f, buffer);
    EXPECT_FALSE (bitIdentical (buffer.getReadPointer (0), original.getReadPointer (0), 256));
    EXPECT_TRUE (bitIdentical (buffer.getReadPointer (2), original.getReadPointer (2), 256));
}

//==============================================================================
TEST (FilterRunner, EveryRunnerMatchesItsFormulaOnEveryChannelGrouping)
{
    // One to six channels cover the single channel, the two-, three- and four-lane groups and a
    // group followed by a rest; every channel must equal the one-channel formula bit for bit.
    for (const auto type : { 0, 1, 2, 7, 8, 11, 13, 14, 19 })
        for (int numChannels = 1; numChannels <= 6; ++numChannels)
        {
            // A fresh filter for each combination, so its state starts at zero like that of the
            // reference.
            Filter f;
            setUp (f, type, numChannels);

            auto buffer = noise (numChannels, 300, (unsigned) (type * 10 + numChannels));
            const auto original = buffer;

            // Two blocks, so the state carries over between calls.
            juce::dsp::AudioBlock<float> whole (buffer);
            // Both parts are views into the same buffer and must be processed in this order, since
            // the second continues from the state the first leaves behind.
            auto firstPart = whole.getSubBlock (0, 170), secondPart = whole.getSubBlock (170, 130);
            f.process (juce::dsp::ProcessContextReplacing<float> (firstPart));
            f.process (juce::dsp::ProcessContextReplacing<float> (secondPart));

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // The reference follows a single channel, so each channel gets its own. It takes
                // its coefficients from f and runs the 300 samples without a split.
                auto ref = reference::FilterRunner::of (f);
                bool same = true;

                for (int i = 0; i < 300; ++i)
                {
                    const auto expected = ref.process (original.getSample (ch, i));
                    const auto actual = buffer.getSample (ch, i);
                    // Mismatches are gathered into one flag, giving one report per channel instead
                    // of up to 300.
                    same = same && std::memcmp (&expected, &actual, sizeof (float)) == 0;
                }

                EXPECT_TRUE (same) << "type " << type << ", channels " << numChannels << ", channel " << ch;
            }
        }
}

TEST (FilterRunner, TypeElevenWithUnsetSecondStageIsNotSilent)
{
    Filter f;
    setUp (f, 11, 1);

    auto buffer = noise (1, 256, 3);
    run (f, buffer);
    // setUp gives the second stage no values of its own. An absolute peak above 0.1, from noise
    // within ±1, shows that signal still gets through.
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.1f);
}

//==============================================================================
TEST (FilterDescription, SinglePrecisionTermsAndKeptTypes)
{
    const auto configure = [] (MyIIRFilter& f, int type)
    {
        f.type = type;
        f.frequency = 1234.0;
        f.Q = 0.8;
        f.gain = 3.0;
        f.sampleRate = 48000.0;
    };

    // Type 0: the cookbook low-pass with cos w0 rounded to single precision.
    MyIIRFilter lowPass;
    configure (lowPass, 0);
    lowPass.calculateCoeff();
    const auto w0 = juce::MathConstants<double>::twoPi * 1234.0 / 48000.0;
    // The cast to float and back is the point: these comparisons are exact, and the unrounded
    // cosine would generally differ. The 1.6 below is 2Q for Q = 0.8.
    const auto c = (double) (float) std::cos (w0);
    const auto alpha = std::sin (w0) / 1.6;
    EXPECT_EQ (lowPass.rawB1, 1.0 - c);
    EXPECT_EQ (lowPass.a1, -2.0 * c / (1.0 + alpha));

    // Type 13: e^-w0 rounded.
    MyIIRFilter onePole;
    configure (onePole, 13);
    onePole.calculateCoeff();
    EXPECT_EQ (onePole.a1, -(double) (float) std::exp (-w0));

    // Type 18 is the plain high shelf; the output gain is never written.
    MyIIRFilter tilt, shelf;
    configure (tilt, 18);
    configure (shelf, 4);
    // A value other than 1 would reveal a write to the output gain. This differs from
    // MyIIRCoefficients, where type 18 with gain 2 sets it to 0.5.
    tilt.outputGain = 0.25;
    tilt.calculateCoeff();
    shelf.calculateCoeff();
    EXPECT_EQ (tilt.b0, shelf.b0);
    EXPECT_EQ (tilt.a2, shelf.a2);
    EXPECT_EQ (tilt.outputGain, 0.25);

    // Types 1 and 15 keep their raw coefficients.
    for (const auto kept : { 1, 15 })
    {
        // The result is only normalised, 3 / 2 = 1.5. Type 1 is a designed low-pass in
        // MyIIRCoefficients but is left alone here.
        MyIIRFilter f;
        configure (f, kept);
        f.rawB0 = 3.0;
        f.rawA0 = 2.0;
        f.calculateCoeff();
        EXPECT_EQ (f.rawB0, 3.0) << kept;
        EXPECT_EQ (f.b0, 1.5) << kept;
    }
}

TEST (FilterDescription, ComplexResponseIncludesOutputGain)
{
    MyIIRFilter f;
    f.type = 10;
    f.frequency = 1000.0;
    f.Q = 1.0;
    f.gain = 4.0;
    f.outputGain = 0.5;
    f.calculateCoeff();

    // The peak gain of 4 at the centre times the output gain of 0.5 gives 2; at DC a peaking
    // filter passes 1, leaving 0.5.
    EXPECT_NEAR (std::abs (f.getComplexAtFrequency (1000.0)), 2.0, 1.0e-6);
    EXPECT_NEAR (std::abs (f.getComplexAtFrequency (0.0)), 0.5, 1.0e-9);

    // The size of the complex difference is tested, so a phase error fails too. The tolerance
    // allows for the single-precision terms of this class.
    const auto expected = responseOf (designed (10, 1000.0, 1.0, 4.0), 3000.0) * 0.5;
    EXPECT_NEAR (std::abs (f.getComplexAtFrequency (3000.0) - expected), 0.0, 1.0e-6);
}

//==============================================================================
TEST (FloatLanes, VectorExpStaysWithinAFewUlpOfExpf)
{
    using namespace MyFloatLanes;

    // Neighbouring floats of one sign have neighbouring bit patterns, so the integer difference
    // counts the steps between them. That suits exponentials, which are positive. Widening to 64
    // bits keeps the subtraction from overflowing.
    const auto ulpDistance = [] (float a, float b)
    {
        int32_t ia, ib;
        std::memcpy (&ia, &a, 4);
        std::memcpy (&ib, &b, 4);
        return std::abs ((int64_t) ia - (int64_t) ib);
    };

    int64_t worst = 0;

    // The range keeps results within normal floats: e^-87 ≈ 1.6e-38 and e^88 ≈ 1.7e38. The other
    // lanes scale x to reach moderate, near-zero and opposite-sign arguments, so each lane holds a
    // different value.
    for (float x = -87.0f; x < 88.0f; x += 0.00731f)
    {
        const float in[4] = { x, x * 0.5f, x * 0.01f, -x * 0.1f };
        const auto lanes = expLanes (Float4::load (in));
        const auto portable = expLanes (Float4Portable::load (in));

        for (int k = 0; k < 4; ++k)
        {
            worst = std::max (worst, ulpDistance (lanes.get (k), std::exp (in[k])));
            // The platform's lanes and the portable ones must agree exactly, though both may
            // differ from std::exp by up to 2 steps. ASSERT stops at the first mismatch.
            ASSERT_EQ (lanes.get (k), portable.get (k)) << in[k];
        }
    }

    EXPECT_LE (worst, 2);
}
