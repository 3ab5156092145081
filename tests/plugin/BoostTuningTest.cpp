/*
 * Checks BoostTuning::compute against worked numbers over a range of gains, frequencies and sample
 * rates. The filters report the frequency asked for apart from the one tuned, which is empty when
 * the guard refuses it; the table covers both outcomes, and the checks after it probe the guard's
 * limit and the lowest Q.
 */
#include "TestSupport.h"

#include "BoostTuning.h"

TEST (BoostTuning, WorkedValues)
{
    struct Case
    {
        double boostDb, frequencyHz, sampleRate;
        double q;
        float boostGain, boostCorner, boostLowPassHz;
        float cutGain, cutCorner, cutLowPassHz;
        float comboHighPassHz;
        bool boostLowPassTuned, cutLowPassTuned;    // false: the guard keeps the previous tuning
        double tolerance;
    };

    // In the fourth row the cut low-pass asks for 35613.781 Hz, above half of 44.1 kHz, and is
    // refused, while the boost low-pass at 8839 Hz is tuned. The last two rows differ in the
    // sample rate alone: 192 kHz has room for 60 and 80 kHz, 44.1 kHz does not.
    const Case cases[] = {
        { 4.5,  80.0,   44100.0,  1.18691, 0.67880f, 117.854f, 353.563f,  -0.40434f, 356.138f, 1424.551f, 40.0f,   true,  true,  1.0e-3 },
        { 24.0, 10.0,   44100.0,  11.205,  14.849f,  0.6734f,  2.020f,    -0.93690f, 19.212f,  76.849f,   5.0f,    true,  true,  1.0e-3 },
        { 5.0,  100.0,  48000.0,  1.257,   0.77828f, 128.4886f, 385.4657f,  -0.43766f, 411.2794f, 1645.118f,  50.0f,   true,  true,  1.0e-2 },
        { 4.5,  2000.0, 44100.0,  1.18691, 0.67880f, 2946.3585f, 8839.0756f,  -0.40434f, 8903.4453f, 35613.781f,  1000.0f, true,  false, 1.0e-1 },
        // Without a band gain both corners fall back to 20 kHz: 60 and 80 kHz are asked for.
        { 0.0,  80.0,   44100.0,  0.707,   0.0f,     20000.0f, 60000.0f,  0.0f,      20000.0f, 80000.0f,  40.0f,   false, false, 1.0e-3 },
        { 0.0,  80.0,   192000.0, 0.707,   0.0f,     20000.0f, 60000.0f,  0.0f,      20000.0f, 80000.0f,  40.0f,   true,  true,  1.0e-3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.boostDb) + " dB, " + juce::String (c.frequencyHz) + " Hz at " + juce::String (c.sampleRate));
        const auto t = BoostTuning::compute (c.boostDb, c.frequencyHz, c.sampleRate);

        EXPECT_NEAR (t.resonanceQ, c.q, 1.0e-3);
        EXPECT_NEAR (t.boostGain, c.boostGain, 1.0e-4);
        EXPECT_NEAR (t.cutGain, c.cutGain, 1.0e-4);
        EXPECT_NEAR (t.boostCorner, c.boostCorner, c.tolerance);
        EXPECT_NEAR (t.cutCorner, c.cutCorner, c.tolerance);
        // The boost low-pass lies at three times its corner (117.854 gives 353.563) and the cut
        // low-pass at four times, so their tolerances grow by the same factors.
        EXPECT_NEAR (t.boostLowPass.requestedHz, c.boostLowPassHz, 3.0 * c.tolerance);
        EXPECT_NEAR (t.cutLowPass.requestedHz, c.cutLowPassHz, 4.0 * c.tolerance);
        EXPECT_NEAR (t.comboHighPass.requestedHz, c.comboHighPassHz, 1.0e-4);
        EXPECT_NEAR (t.highPass.requestedHz, c.frequencyHz, 1.0e-4);
        EXPECT_EQ (t.boostLowPass.tunedHz.has_value(), c.boostLowPassTuned);
        EXPECT_EQ (t.cutLowPass.tunedHz.has_value(), c.cutLowPassTuned);

        if (t.cutLowPass.tunedHz)
        {
            EXPECT_NEAR (*t.cutLowPass.tunedHz, juce::jmin ((double) t.cutLowPass.requestedHz, 0.499 * c.sampleRate), 1.0e-6);
        }
    }

    // The guard limits an accepted frequency to 0.499 times the rate.
    EXPECT_NEAR (*BoostTuning::compute (4.5, 22040.0, 44100.0).highPass.tunedHz, 0.499 * 44100.0, 1.0e-6);
    // The limit at 44.1 kHz is 22005.9 Hz. 22040 Hz is above it yet accepted and lowered to it;
    // 30000 Hz, beyond half the rate, is refused.
    EXPECT_FALSE (BoostTuning::compute (4.5, 30000.0, 44100.0).highPass.tunedHz.has_value());
    // Compared without a tolerance: an extreme negative boost has to give exactly 0.01.
    EXPECT_EQ (BoostTuning::compute (-200.0, 80.0, 44100.0).resonanceQ, 0.01);
}
