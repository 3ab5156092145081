/*
 * Checks that the audio processor recovers from bad input: non-finite or huge samples, unusable
 * sample rates, and very high rates that strain the filters' precision. Each case builds its own
 * processor with given settings, sends repeatable noise through it and examines the output, in two
 * tests the meters as well. A temporary data home exists before any processor is made.
 */
#include "SignalChainSupport.h"
#include "TestSupport.h"

using chain::Settings;

namespace
{
    // Takes the channel count from the peak source and uses it for both meters. One non-finite
    // value in either is enough to fail.
    bool metersFinite (Vendrake3AudioProcessor& p)
    {
        for (int ch = 0; ch < p.peakMeterSource.getNumValues(); ++ch)
            if (! std::isfinite (p.peakMeterSource.getValue (ch)) || ! std::isfinite (p.rmsMeterSource.getValue (ch)))
                return false;

        return true;
    }
}

TEST (SignalChainRecovery, OneBadSampleLeavesEveryLaterBlockFinite)
{
    PluginDataHome home;
    juce::MidiBuffer midi;

    // FLT_MAX is finite itself, but squaring it in single precision overflows to infinity, so a
    // test of the input for NaN and infinity alone would not cover it.
    const std::pair<const char*, float> badSamples[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                                         { "Inf", std::numeric_limits<float>::infinity() },
                                                         { "-Inf", -std::numeric_limits<float>::infinity() },
                                                         { "FLT_MAX", std::numeric_limits<float>::max() } };

    chain::forEveryConfiguration ({}, [&] (const Settings& s)
    {
        for (const auto& [name, bad] : badSamples)
        {
            SCOPED_TRACE (juce::String ("mode ") + juce::String (s.mode) + (s.analog ? " analog" : "") + ", channel mode "
                          + juce::String (s.channelMode) + ", " + name);

            // A new processor for each bad value, so state left by one cannot hide or cause a
            // failure in the next.
            auto p = chain::makeProcessor (2, 2, s);

            auto poisoned = chain::noise (2, 256, 5);
            // The two channels are hit at different positions, each in mid-block, so good samples
            // come before and after. The output of this block itself is not checked; the promise
            // begins with the next one.
            poisoned.setSample (0, 100, bad);
            poisoned.setSample (1, 180, bad);
            p->processBlock (poisoned, midi);

            for (int block = 0; block < 3; ++block)
            {
                auto next = chain::noise (2, 256, 6 + (unsigned) block);
                p->processBlock (next, midi);
                EXPECT_TRUE (testsupport::allFinite (next)) << "block " << block;
                EXPECT_TRUE (metersFinite (*p)) << "block " << block;
            }

            // The filters of the other modes and of the Analog path stay clean as well, and a mix
            // change brings no state back.
            for (int mode = 0; mode < 3; ++mode)
                for (const auto analog : { false, true })
                {
                    // Switching brings in filters that may not have run since the bad block. Any
                    // state they kept from it would show up in the first block after the switch.
                    chain::setParameter (*p, ParamIDs::Mode_ID, (float) mode);
                    chain::setParameter (*p, ParamIDs::Analog_ID, analog ? 1.0f : 0.0f);
                    chain::setParameter (*p, ParamIDs::Master_Mix_ID, 50.0f);

                    auto next = chain::noise (2, 256, 20 + (unsigned) mode);
                    p->processBlock (next, midi);
                    EXPECT_TRUE (testsupport::allFinite (next)) << "then mode " << mode << (analog ? " analog" : "");
                }
        }
    });
}

TEST (SignalChainRecovery, AnUnusableRateKeepsTheRateInUse)
{
    PluginDataHome home;

    // Being positive is not enough for a rate: 1.0e-300, 999 and 4.1 MHz have to be refused like
    // zero, negative and non-finite values.
    const double badRates[] = { std::numeric_limits<double>::quiet_NaN(), -48000.0, 0.0, 1.0e-300, 999.0, 4.1e6,
                                std::numeric_limits<double>::infinity() };

    // The same noise through both: finite, and bit for bit the same output and meters.
    const auto expectSameOutput = [] (Vendrake3AudioProcessor& tried, Vendrake3AudioProcessor& reference)
    {
        // Equal seeds give equal input, so any difference in the output comes from the processors.
        auto a = chain::noise (2, 4096, 31);
        auto b = chain::noise (2, 4096, 31);
        chain::processInBlocks (tried, a, 512);
        chain::processInBlocks (reference, b, 512);

        EXPECT_TRUE (testsupport::allFinite (a));
        // Exact comparison, because a rate that is only nearly right would still give finite and
        // similar output.
        EXPECT_TRUE (chain::bitIdentical (a, 0, b, 0) && chain::bitIdentical (a, 1, b, 1));
        EXPECT_EQ (tried.peakMeterSource.getValue (0), reference.peakMeterSource.getValue (0));
    };

    for (const auto bad : badRates)
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE (juce::String ("rate ") + juce::String (bad) + ", mode " + juce::String (mode));

            Settings s;
            s.mode = mode;
            s.analog = mode != 1;
            s.mixPercent = 70.0f;

            // Both prepared at 48 kHz, then once more: one at the bad rate, the other at 48 kHz again.
            auto refused = chain::makeProcessor (2, 2, s, 48000.0);
            auto reference = chain::makeProcessor (2, 2, s, 48000.0);
            refused->prepareToPlay (bad, 512);
            // The reference is prepared a second time as well, so that both have gone through the
            // same number of calls and differ only in the rate passed.
            reference->prepareToPlay (48000.0, 512);
            expectSameOutput (*refused, *reference);

            // Never prepared at a usable rate: it runs at the rate it was built for.
            auto first = chain::makeProcessor (2, 2, s, bad);
            auto built = chain::makeProcessor (2, 2, s, 44100.0);
            expectSameOutput (*first, *built);
        }
}

TEST (SignalChainRecovery, EveryModeStaysBoundedAtVeryHighRates)
{
    PluginDataHome home;

    // At these rates the filters' poles lie within a hair of 1, where single-precision rounding
    // can move them outside the unit circle.
    for (const auto rate : { 768000.0, 1536000.0 })
    {
        Settings base;
        // A low frequency at a high rate moves the poles closest to 1: at 1536 kHz, 10 Hz leaves a
        // distance of about 0.00004.
        base.frequencyHz = 10.0f;
        const auto input = chain::noise (2, (int) rate, 33, 0.25f);   // one second

        for (const auto boost : { 4.5f, 18.0f })
        {
            base.boostDb = boost;

            chain::forEveryConfiguration (base, [&] (const Settings& s)
            {
                // Leaves only this configuration, not the loop. One channel mode is enough here
                // and keeps the long runs few: a second at 1536 kHz is 375 blocks of 4096.
                if (s.channelMode != 0)
                    return;

                SCOPED_TRACE (juce::String ("rate ") + juce::String (rate) + ", boost " + juce::String (boost) + ", mode "
                              + juce::String (s.mode) + (s.analog ? " analog" : ""));

                auto p = chain::makeProcessor (2, 2, s, rate, 4096);
                // Processing overwrites the buffer, so each configuration works on its own copy of
                // the shared noise.
                auto signal = input;
                chain::processInBlocks (*p, signal, 4096);

                EXPECT_TRUE (testsupport::allFinite (signal));
                // Finite output alone would not do: a slowly growing filter can still be finite
                // after one second, and this limit catches it earlier.
                EXPECT_LT (signal.getMagnitude (0, signal.getNumSamples()), 64.0f);
            });
        }
    }
}
