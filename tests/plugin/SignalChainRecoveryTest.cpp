/*
 * Feeds one block holding a NaN, an infinity or the largest float to a fresh processor, and
 * requires finite audio and meters from the blocks that follow. It then steps through the modes
 * and the Analog switch on that same processor without preparing it again, so bad state left in a
 * filter outside the first configuration would show once that filter is heard.
 */
#include "SignalChainSupport.h"
#include "TestSupport.h"

using chain::Settings;

namespace
{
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

    // FLT_MAX is itself finite, but its square does not fit in a float, and neither does the sum
    // of two such samples.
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

            auto p = chain::makeProcessor (2, 2, s);

            auto poisoned = chain::noise (2, 256, 5);
            // The channels are hit at different samples, so in mid/side each bad value meets an
            // ordinary one. The output of this block is not examined; only later blocks have to be
            // finite.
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
