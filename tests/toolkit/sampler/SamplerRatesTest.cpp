/*
 * Checks which playback rates the sampler engine accepts and what becomes of its state when it
 * refuses one. A shared table of unusable rates is run through the check itself, then through
 * voices and an envelope that already hold a good rate. The last test renders both piano managers
 * at very high usable rates and watches their output block by block.
 */
#include "sampler/SamplerTestSupport.h"
#include "TestSupport.h"

namespace
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    /** Rates no voice, envelope or manager may take. */
    const double unusableRates[] = { 0.0, -48000.0, 1.0e-300, 999.9, 4.0e6 + 1.0, infinity, -infinity, nan };
}

TEST (SampleRates, UsableRatesAreFiniteAndFrom1kHzTo4MHz)
{
    for (const auto usable : { 1000.0, 8000.0, 44100.0, 768000.0, 1536000.0, 4.0e6 })
        EXPECT_TRUE (MySampleRates::isUsable (usable)) << usable;

    // The table includes 999.9 and 4000001, just outside the closed range. NaN compares false with
    // everything, so a test for "too low or too high" alone would let it through.
    for (const auto unusable : unusableRates)
        EXPECT_FALSE (MySampleRates::isUsable (unusable)) << unusable;
}

TEST (SampleRates, VoicesAndEnvelopesKeepTheirRateWhenGivenAnUnusableOne)
{
    for (const auto bad : unusableRates)
    {
        MySamplerVoice sampler;
        sampler.setCurrentPlaybackSampleRate (48000.0);
        sampler.setCurrentPlaybackSampleRate (bad);
        EXPECT_EQ (sampler.currentSampleRate, 48000.0) << bad;

        MyRAMPianoVoice ram;
        ram.setCurrentPlaybackSampleRate (48000.0);
        ram.setCurrentPlaybackSampleRate (bad);
        EXPECT_EQ (ram.sampleRate, 48000.0) << bad;
        EXPECT_EQ (ram.filters[5].coefficients.sampleRate, 48000.0) << bad;
        EXPECT_EQ (ram.envelope.sampleRate, 48000.0) << bad;
        // Derived values must survive too: with 200 here the coefficient is exp(-1000 / 9600000),
        // about 0.999896, and recalculating it at a refused rate would move it.
        EXPECT_FLOAT_EQ (ram.fadeCoeff, (float) std::exp (-1000.0 / (48000.0 * 200.0))) << bad;

        MyMemoryMappedPianoVoice mapped;
        mapped.setCurrentPlaybackSampleRate (48000.0);
        mapped.setCurrentPlaybackSampleRate (bad);
        EXPECT_EQ (mapped.sampleRate, 48000.0) << bad;
        EXPECT_EQ (mapped.filters[8].coefficients.sampleRate, 48000.0) << bad;
        EXPECT_FLOAT_EQ (mapped.fadeCoeff, (float) std::exp (-1000.0 / (48000.0 * 220.0))) << bad;

        MyVoiceEnvelope envelope;
        envelope.prepare ({ 48000.0, 512, 1 });
        envelope.prepare ({ bad, 512, 1 });
        EXPECT_EQ (envelope.sampleRate, 48000.0) << bad;
        EXPECT_EQ (envelope.releaseCoeff, MyVoiceEnvelope::coefficientFor (envelope.releaseMs, 48000.0)) << bad;
    }
}

TEST (SampleRates, PianosStayFiniteAtVeryHighRates)
{
    // The lowest key at velocity 100: its EQ band sits at the note's fundamental (8.2 Hz), where
    // at these rates the rounded coefficients of the band have a pole outside the unit circle.
    for (const auto playbackRate : { 768000.0, 1536000.0 })
    {
        MyRAMPianoSynthesizer ram;
        MyMemoryMappedPianoSynthesizer mapped;
        ram.addVoice();
        mapped.addVoice();
        ram.setCurrentPlaybackSampleRate (playbackRate);
        mapped.setCurrentPlaybackSampleRate (playbackRate);
        ram.addSound (samplertest::makePianoSound (0));

        auto mappedSound = samplertest::makePianoSound<MyMemoryMappedPianoSound> (0);
        // makePianoSound attaches no reader, so every frame has to count as preloaded.
        mappedSound->preloadedLength = mappedSound->length;
        mapped.addSound (mappedSound);

        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 0, (juce::uint8) 100), 0);
        juce::AudioBuffer<float> out (2, 512), send (2, 512);
        bool ramFinite = true, mappedFinite = true;

        // One second of audio: 1500 blocks at 768000, 3000 at 1536000.
        for (int block = 0; block * 512 < (int) playbackRate; ++block)
        {
            const auto& midi = block == 0 ? noteOn : juce::MidiBuffer();
            out.clear();
            ram.renderNextBlock (out, midi, 0, 512);
            // The bound of 10 catches output that grows while still finite; the source data peaks
            // at 0.5. Once false, the flag stays false.
            ramFinite = ramFinite && testsupport::allFinite (out) && out.getMagnitude (0, 512) < 10.0f;

            out.clear();
            send.clear();
            mapped.renderNextBlock (out, send, midi, 0, 512);
            mappedFinite = mappedFinite && testsupport::allFinite (out) && out.getMagnitude (0, 512) < 10.0f;
        }

        // Silence from a stopped voice would pass the finite checks, so the note must still be
        // sounding.
        EXPECT_TRUE (ram.getVoice (0)->isVoiceActive()) << playbackRate;
        EXPECT_TRUE (ramFinite) << playbackRate;
        EXPECT_TRUE (mappedFinite) << playbackRate;
    }
}
