/*
 * Checks the state an Envelope holds after construction and after changes to its time constants or
 * sample rate, without feeding it audio. Expected values come from two helper formulas and are
 * mostly compared exactly, so the helpers have to round as the class does.
 */
#include "TestSupport.h"

#include <my_graphics_modules/my_graphics_modules.h>

namespace
{
    float accelerationAt (double sampleRate)
    {
        // The inner cast narrows the exponential to float before 2 is added, and dropping it could
        // change the last bit. At 44100 Hz this gives 2 - 0.99943 = 1.00057.
        return (float) -(double) (float) std::exp (-juce::MathConstants<double>::twoPi * 4.0 / sampleRate) + 2.0f;
    }

    float coefficientFor (double ms, double sampleRate)
    {
        // For 50 ms at 44100 Hz the exponent is -1000 / 2205000 = -20 / 44100, giving about
        // 0.000453.
        return (float) (1.0 - std::exp (-1000.0 / (ms * sampleRate)));
    }
}

TEST (Envelope, ConstructionDefaults)
{
    const Envelope e;
    EXPECT_EQ (e.sampleRate, 44100.0);
    EXPECT_EQ (e.numChannels, 1);
    EXPECT_EQ (e.attackCoeff, 1.0f);
    EXPECT_EQ (e.releaseCoeff, 1.0f);
    EXPECT_EQ (e.attackMs, 0.00001f);
    EXPECT_EQ (e.releaseStart, 0.015625f);
    EXPECT_EQ (e.releaseNow, std::vector<float> { 0.015625f });
    EXPECT_EQ (e.levels, std::vector<float> { 0.0f });
    EXPECT_NEAR (e.releaseAcceleration, 1.00057f, 1.0e-5f);
    EXPECT_EQ (e.releaseAcceleration, accelerationAt (44100.0));
    EXPECT_EQ (e.smoother.type, 13);
    EXPECT_EQ (e.smoother.Q, 0.5);
    EXPECT_TRUE (e.smoother.enabled);
    EXPECT_FALSE (e.smoother.parallel);
}

TEST (Envelope, TimeConstants)
{
    Envelope e;
    // A non-zero level makes it visible that setCoeff clears the levels.
    e.levels[0] = 0.7f;

    e.setCoeff (0.0f, 50.0f);
    EXPECT_EQ (e.attackCoeff, 1.0f);
    EXPECT_EQ (e.attackMs, 0.00001f);
    EXPECT_EQ (e.releaseCoeff, coefficientFor (50.0, 44100.0));
    EXPECT_NEAR (e.releaseCoeff, 1.0 - std::exp (-20.0 / 44100.0), 1.0e-9);
    EXPECT_EQ (e.releaseStart, e.releaseCoeff / 64.0f);
    EXPECT_EQ (e.releaseNow[0], e.releaseStart);
    EXPECT_EQ (e.levels[0], 0.0f);

    e.setCoeff (200.0f, 200.0f);
    e.levels[0] = 0.7f;
    // Both coefficients are recomputed from the stored times, so setCoeff need not be called
    // again.
    e.setSampleRate (48000.0);
    EXPECT_EQ (e.sampleRate, 48000.0);
    EXPECT_EQ (e.attackCoeff, coefficientFor (200.0, 48000.0));
    EXPECT_EQ (e.releaseCoeff, coefficientFor (200.0, 48000.0));
    EXPECT_EQ (e.levels[0], 0.0f);
}

TEST (Envelope, SampleRateChangesReachTheAccelerationOneCallLate)
{
    Envelope e;
    e.setCoeff (0.0f, 50.0f);

    e.setSampleRate (96000.0);
    EXPECT_EQ (e.releaseAcceleration, accelerationAt (44100.0));
    EXPECT_EQ (e.smoother.sampleRate, 96000.0);

    // Repeating the same rate brings the acceleration up to date, so an early return for an
    // unchanged rate would break this.
    e.setSampleRate (96000.0);
    EXPECT_EQ (e.releaseAcceleration, accelerationAt (96000.0));

    e.setSampleRate (0.0);
    EXPECT_EQ (e.sampleRate, 1.0);
    EXPECT_EQ (e.smoother.sampleRate, 1.0);
    EXPECT_TRUE (std::isfinite (e.releaseCoeff));
}
