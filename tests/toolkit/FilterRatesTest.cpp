#include "TestSupport.h"

#include <my_graphics_modules/my_graphics_modules.h>

#include <random>

namespace
{
    using Filter = MyIIRFilter2<float>;

    /** Whether both roots of z² + a1 z + a2 lie strictly inside the unit circle. Exact for float
        coefficients: 1 + a2 is exact in double. */
    bool insideStabilityTriangle (double a1, double a2)
    {
        return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
    }

    /** Prepared at rate for one channel, then tuned as type with Q and gain to frequency, applied
        at once. */
    void tune (Filter& f, double rate, int type, float frequency, double q, double gain)
    {
        f.prepare ({ rate, 512, 1 });
        f.changeCoefficients ([=] (MyIIRCoefficients& running, MyIIRCoefficients&)
                              {
                                  running.type = type;
                                  running.Q = q;
                                  running.gain = gain;

                                  if (! running.setFrequencyGuarded (frequency))
                                      running.calculateCoeff();
                              },
                              true);
    }

    /** The largest magnitude of the output of numSamples of noise through the filter in blocks,
        infinity once a sample is not finite. */
    float peakOfNoiseThrough (Filter& f, int numSamples)
    {
        std::mt19937 rng (17);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer (1, 512);
        auto peak = 0.0f;

        for (int done = 0; done < numSamples; done += 512)
        {
            for (int i = 0; i < 512; ++i)
                buffer.setSample (0, i, dist (rng));

            juce::dsp::AudioBlock<float> block (buffer);
            f.process (juce::dsp::ProcessContextReplacing<float> (block));

            for (int i = 0; i < 512; ++i)
            {
                const auto y = buffer.getSample (0, i);
                peak = std::isfinite (y) ? juce::jmax (peak, std::abs (y)) : std::numeric_limits<float>::infinity();
            }
        }

        return peak;
    }
}

//==============================================================================
TEST (FilterRates, FloatSetIsTheRoundedSetWhereverThatIsStable)
{
    // Designs over every rate and a wide span of w0, Q and gain. Where the rounded set keeps its
    // poles inside the unit circle it is used as it is; elsewhere the used set lies inside, at most
    // two floats from the rounded a1 and a2, with the rounded b0, b1, b2 and output gain.
    std::mt19937 rng (5);
    const auto logUniform = [&rng] (double low, double high)
    {
        return std::exp (std::uniform_real_distribution<double> (std::log (low), std::log (high)) (rng));
    };

    const int types[] = { 0, 2, 3, 4, 5, 6, 9, 10, 12, 13, 14, 18 };
    int movedInside = 0, wrong = 0;
    juce::String firstWrong;

    for (int i = 0; i < 20000; ++i)
    {
        const auto type = types[rng() % std::size (types)];
        const auto rate = logUniform (1000.0, 4.0e6);
        const auto frequency = (float) (logUniform (1.0e-6, 3.0) * rate / juce::MathConstants<double>::twoPi);

        Filter f;
        tune (f, rate, type, frequency, logUniform (0.05, 30.0), logUniform (1.0e-3, 1.0e3));

        const auto& c = f.coefficients;
        const float rounded[] = { (float) c.b0, (float) c.b1, (float) c.b2, (float) c.outputGain, (float) c.a1, (float) c.a2 };
        const float used[] = { f.b0, f.b1, f.b2, f.outputGain, f.a1, f.a2 };
        bool ok;

        if (insideStabilityTriangle (rounded[4], rounded[5]))
        {
            ok = std::memcmp (rounded, used, sizeof (rounded)) == 0;
        }
        else
        {
            ++movedInside;
            ok = insideStabilityTriangle (c.a1, c.a2) && insideStabilityTriangle (used[4], used[5])
                  && std::memcmp (rounded, used, 4 * sizeof (float)) == 0
                  && testsupport::ulpDistance (rounded[4], used[4]) <= 2 && testsupport::ulpDistance (rounded[5], used[5]) <= 2;
        }

        if (! ok && wrong++ == 0)
            firstWrong << "type " << type << " at " << frequency << " Hz, " << rate << " Hz: a1 " << used[4] << " a2 " << used[5];
    }

    EXPECT_EQ (wrong, 0) << firstWrong;
    EXPECT_GT (movedInside, 0) << "no design was rounded outside";
}

TEST (FilterRates, ClassicFiltersStayBoundedAtVeryHighRates)
{
    // The Classic chain's resonant high-pass (Q = 0.707 × 10^(B/20) in single precision) and its
    // Analog low-pass (Q 0.5) over the low end of the Frequency knob, where at these rates the
    // rounded sets of several tunings have a pole outside the unit circle.
    struct Case
    {
        int type;
        double boostDb;
    };

    const Case cases[] = { { MyFilterType::highPass, 0.0 }, { MyFilterType::highPass, 5.0 }, { MyFilterType::highPass, 12.0 },
                           { MyFilterType::highPass, 24.0 }, { MyFilterType::lowPass, 0.0 } };

    for (const auto rate : { 768000.0, 1536000.0 })
        for (const auto& c : cases)
            for (const auto frequency : { 10.0f, 12.0f, 15.0f, 20.0f, 25.0f, 30.0f, 40.0f, 50.0f })
            {
                const auto q = c.type == MyFilterType::lowPass ? 0.5 : (double) (float) (0.707 * std::pow (10.0, c.boostDb / 20.0));
                Filter f;
                tune (f, rate, c.type, frequency, q, 1.0);

                EXPECT_LT (peakOfNoiseThrough (f, (int) (rate / 4.0)), 100.0f)
                    << "type " << c.type << ", " << c.boostDb << " dB, " << frequency << " Hz at " << rate << " Hz";
            }
}

TEST (FilterRates, PrepareKeepsTheRateWhenGivenAnUnusableOne)
{
    for (const auto bad : { 0.0, -48000.0, 1.0e-300, 999.0, 4.1e6, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN() })
    {
        Filter f;
        f.prepare ({ 48000.0, 512, 1 });
        f.setFrequency (1000.0f, 0.0f, true);
        const auto b0 = f.b0;

        f.prepare ({ bad, 512, 2 });
        EXPECT_EQ (f.coefficients.sampleRate, 48000.0) << bad;
        EXPECT_EQ (f.oversampledCoefficients.sampleRate, 192000.0) << bad;
        EXPECT_EQ (f.b0, b0) << bad;
        EXPECT_EQ (f.x1.size(), 2u) << bad;   // the channels are still prepared
    }

    Filter f;
    f.prepare ({ 4.0e6, 512, 1 });
    EXPECT_EQ (f.coefficients.sampleRate, 4.0e6);
}
