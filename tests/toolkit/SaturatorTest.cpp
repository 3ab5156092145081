/*
 * Checks Distortion2<float>::processKnee against fixed values, against a per-sample reference, and
 * for what bypass and channel selection leave alone. Each test sets the public fields of a
 * Distortion2, fills a buffer and hands both to knee(). The processing overwrites its input, so
 * later comparisons use the case table or a copy taken beforehand.
 */
#include "TestSupport.h"
#include "ReferenceDsp.h"

#include <my_graphics_modules/my_graphics_modules.h>

#include <random>

namespace
{
    /** The settings the processor gives its saturator. */
    void useProcessorSettings (Distortion2<float>& d)
    {
        // Both halves get equal values, so the curve is symmetric about zero. With drive 4 the
        // threshold is reached at an input of 0.05 / 4 = 0.0125; below that, drive 4 and output
        // gain 0.25 cancel out.
        d.positiveThreshold = d.negativeThreshold = 0.05f;
        d.positiveSlope = d.negativeSlope = 1.0f / 0.95f;
        d.positiveRange = d.negativeRange = 0.95f;
        d.inputGain = d.postGain = 1.0f;
        d.outputGain = 0.25f;
        d.drive = 4.0f;
    }

    void knee (Distortion2<float>& d, juce::AudioBuffer<float>& buffer, bool bypassed = false)
    {
        // The block refers to the buffer's own memory, so the results replace the samples passed
        // in.
        juce::dsp::AudioBlock<float> block (buffer);
        juce::dsp::ProcessContextReplacing<float> context (block);
        context.isBypassed = bypassed;
        d.processKnee (context);
    }
}

TEST (Saturator, ProcessorSettingsGiveTheKneeValues)
{
    struct Case { float x, expected, tolerance; };

    // An input of 0.25 is driven to 1, which is 0.95 above the threshold; times the slope this
    // gives 1, and 0.25 * (0.05 + 0.95 * tanh (1)) = 0.19338. The limit is 0.25 * (0.05 + 0.95) =
    // 0.25.
    const Case cases[] = {
        { 0.0f,     0.0f,      0.0f },
        { 0.01f,    0.01f,     1.0e-8f },   // linear below 0.0125
        { 0.0125f,  0.0125f,   1.0e-8f },
        { 0.25f,    0.19338f,  5.0e-6f },
        { 0.5f,     0.24230f,  5.0e-6f },
        { -0.5f,   -0.24230f,  5.0e-6f },
        { 1.0f,     0.25f,     0.0f },      // d = 4.158 > 4: exactly the limit
        { -1.0f,   -0.25f,     0.0f },
        { 10.0f,    0.25f,     0.0f },
        { -10.0f,  -0.25f,     0.0f },
    };

    Distortion2<float> d;
    useProcessorSettings (d);

    juce::AudioBuffer<float> buffer (1, (int) std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
        buffer.setSample (0, (int) i, cases[i].x);

    knee (d, buffer);

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_NEAR (buffer.getSample (0, (int) i), cases[i].expected, cases[i].tolerance) << "x = " << cases[i].x;
}

TEST (Saturator, LanesFollowTheExpfKneeWhereverASampleFalls)
{
    Distortion2<float> processorKnee, defaultKnee, twistedKnee;
    useProcessorSettings (processorKnee);

    // Below-zero thresholds and range: the halves overlap, and the upper half can throw a sample
    // below the lower threshold, where the lower half bends it again.
    twistedKnee.positiveThreshold = -0.1f;
    twistedKnee.positiveRange = -1.5f;
    twistedKnee.negativeThreshold = -0.2f;
    twistedKnee.negativeSlope = 3.0f;

    // The fixed seed makes the engine repeat its sequence on each run, so a failing sample can be
    // reproduced.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-2.0f, 2.0f);

    // The lengths lie around multiples of four: 1 and 3 fall short of a group, 4 fills one, and 5
    // and 257 leave one sample over.
    for (auto* d : { &processorKnee, &defaultKnee, &twistedKnee })
        for (const int length : { 1, 3, 4, 5, 257 })
        {
            juce::AudioBuffer<float> buffer (1, length);
            for (int i = 0; i < length; ++i)
                buffer.setSample (0, i, dist (rng));

            // The same samples one position later must give the same results.
            juce::AudioBuffer<float> shifted (1, length + 1);
            shifted.setSample (0, 0, 0.3f);
            shifted.copyFrom (0, 1, buffer, 0, 0, length);

            const auto input = buffer;
            knee (*d, buffer);
            knee (*d, shifted);

            for (int i = 0; i < length; ++i)
            {
                // The tolerance is absolute for results up to 1 and grows in proportion above
                // that.
                const auto expected = reference::knee (*d, input.getSample (0, i));
                EXPECT_NEAR (buffer.getSample (0, i), expected, 4.0e-7f * std::max (1.0f, std::abs (expected)))
                    << "x = " << input.getSample (0, i);
                EXPECT_EQ (buffer.getSample (0, i), shifted.getSample (0, i + 1));
            }
        }
}

TEST (Saturator, BypassAndChannelSelection)
{
    Distortion2<float> d;
    useProcessorSettings (d);

    juce::AudioBuffer<float> buffer (2, 16);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i)
            buffer.setSample (ch, i, 0.1f * (float) (i - 8));

    // The copy owns its samples, so it keeps the input when knee() overwrites the buffer.
    const auto original = buffer;

    knee (d, buffer, true);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), 16 * sizeof (float)), 0);

    // The bypassed run left the buffer as it was, so it can be reused without a refill.
    d.channelIndex = 1;
    knee (d, buffer);
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), original.getReadPointer (0), 16 * sizeof (float)), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (buffer.getSample (1, i), reference::knee (d, original.getSample (1, i)), 1.0e-7f);
}
