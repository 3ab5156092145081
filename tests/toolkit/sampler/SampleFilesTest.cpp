/*
 * Takes audio through the two sample formats and back. The tests write a signal with the support
 * helpers, reopen it through a JUCE format manager that picks the format, compare it with the
 * source and play it through a synthesizer. The synthesizer's output is held against a linear
 * interpolation worked out in the test. Memory-mapped reading is tried with both formats, and a
 * malformed file must open no reader.
 */
#include "sampler/SamplerTestSupport.h"

TEST (SampleFiles, FormatsCarryTheEnginesExtensions)
{
    MyWavAudioFormat wav;
    MyFlacAudioFormat flac;

    EXPECT_EQ (wav.getFormatName(), "WAV file");
    EXPECT_EQ (wav.getFileExtensions(), juce::StringArray ({ ".wav", ".bwf", ".zprsamp" }));
    EXPECT_EQ (flac.getFormatName(), "FLAC file");
    EXPECT_EQ (flac.getFileExtensions(), juce::StringArray ({ ".flac", ".zprcmp" }));
    EXPECT_TRUE (flac.isCompressed());
    EXPECT_FALSE (wav.isCompressed());

    juce::AudioFormatManager manager;
    MySampleFormats::registerFormats (manager);

    EXPECT_EQ (manager.getNumKnownFormats(), 2);
    EXPECT_EQ (manager.getDefaultFormat()->getFormatName(), "WAV file");
    // The manager adds a missing leading dot before it compares, so both spellings find their
    // format.
    EXPECT_EQ (manager.findFormatForFileExtension ("zprsamp")->getFormatName(), "WAV file");
    EXPECT_EQ (manager.findFormatForFileExtension (".zprcmp")->getFormatName(), "FLAC file");
    EXPECT_EQ (manager.findFormatForFileExtension ("bwf")->getFormatName(), "WAV file");
    EXPECT_EQ (manager.findFormatForFileExtension ("zpra"), nullptr);
}

namespace
{
    /** A stereo test signal that changes every frame: a sine on the left, a ramp on the right. */
    juce::AudioBuffer<float> testSignal (int frames)
    {
        // Dereferencing the returned unique_ptr copies the buffer into the result before the
        // temporary owner dies at the end of the statement.
        return *samplertest::makeData (2, frames, [] (int ch, int i)
        {
            // The ramp starts at -0.5, reaches 0.499 at frame 999 and falls back to -0.5 at frame
            // 1000. Both channels stay within 0.6 of zero, so nothing clips when written as
            // integers.
            return ch == 0 ? 0.6f * std::sin ((float) i * 0.031f) : -0.5f + (float) (i % 1000) * 0.001f;
        });
    }
}

TEST (SampleFiles, SampleFilesRoundTripAndPlayAtThePitchOfTheNote)
{
    samplertest::TemporaryFolder folder;
    juce::AudioFormatManager manager;
    MySampleFormats::registerFormats (manager);

    constexpr int frames = 6000;
    const auto written = testSignal (frames);

    for (const auto* name : { "piano.zprsamp", "piano.zprcmp" })
    {
        const auto file = folder.file (name);
        ASSERT_TRUE (samplertest::writeSampleFile (file, written, 48000.0, 24)) << name;

        std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->lengthInSamples, frames);

        auto data = samplertest::readAll (*reader);

        // 24-bit data come back within one step of the 24-bit grid.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_NEAR (data->getSample (ch, i), written.getSample (ch, i), 1.0f / 8388608.0f) << name << " " << i;

        // Copied here because the buffer itself is moved into the sound below, and the expected
        // values still need it.
        const juce::AudioBuffer<float> fileSamples (*data);

        MySynthesizer synth;
        auto* voice = static_cast<MySamplerVoice*> (synth.addVoice (std::make_unique<MySamplerVoice>()));
        synth.setCurrentPlaybackSampleRate (44100.0);
        synth.addSound (samplertest::makeSamplerSound (std::move (data), reader->sampleRate, 0, 127, 60));

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 0);

        juce::AudioBuffer<float> out (2, 2048);
        out.clear();
        synth.renderNextBlock (out, midi, 0, 2048);

        // Note 72 is an octave above root 60, a factor of 2, and 48000 / 44100 adds 1.088435,
        // which gives 2.176871.
        EXPECT_NEAR (voice->pitchRatio, 2.176871, 1.0e-6) << name;

        auto position = 0.0;

        // The last output frame reads near position 4456, so k + 1 stays inside the 6000 frames.
        for (int i = 0; i < 2048; ++i, position += voice->pitchRatio)
        {
            const auto k = (int) position;
            const auto a = (float) (position - k);

            for (int ch = 0; ch < 2; ++ch)
            {
                // At position 2.176871, k is 2 and a is 0.176871, so frame 2 weighs 0.823129 and
                // frame 3 the rest. No gain appears because velocity 127 plays at full level.
                const auto expected = fileSamples.getSample (ch, k) * (1.0f - a) + fileSamples.getSample (ch, k + 1) * a;
                ASSERT_FLOAT_EQ (out.getSample (ch, i), expected) << name << " channel " << ch << " sample " << i;
            }
        }
    }
}

TEST (SampleFiles, WavSampleFilesOfferMemoryMappedReaders)
{
    samplertest::TemporaryFolder folder;
    const auto file = folder.file ("long.zprsamp");
    const auto written = testSignal (3000);
    ASSERT_TRUE (samplertest::writeSampleFile (file, written, 48000.0, 16));

    MyWavAudioFormat wav;
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (wav.createMemoryMappedReader (file));
    ASSERT_NE (mapped, nullptr);
    // Creating the reader maps nothing yet; the section has to be mapped before getSample reads
    // from it.
    ASSERT_TRUE (mapped->mapEntireFile());
    EXPECT_EQ (mapped->lengthInSamples, 3000);

    for (int i : { 0, 1, 1234, 2999 })
    {
        // getSample writes one float per channel, so a stereo file needs two entries.
        float frame[2];
        mapped->getSample (i, frame);
        EXPECT_NEAR (frame[0], written.getSample (0, i), 1.0f / 32768.0f) << i;
        EXPECT_NEAR (frame[1], written.getSample (1, i), 1.0f / 32768.0f) << i;
    }

    // A FLAC file has none, and a file that is not a sample file opens no reader.
    MyFlacAudioFormat flac;
    const auto compressed = folder.file ("short.zprcmp");
    ASSERT_TRUE (samplertest::writeSampleFile (compressed, written, 48000.0, 16));
    EXPECT_EQ (std::unique_ptr<juce::MemoryMappedAudioFormatReader> (flac.createMemoryMappedReader (compressed)), nullptr);

    const auto junk = folder.file ("junk.zprsamp");
    // The text opens with the RIFF tag but has " not" where the WAVE tag belongs, so a matching
    // extension and first tag must not be enough.
    ASSERT_TRUE (junk.replaceWithText ("RIFF but not really a wave file"));
    juce::AudioFormatManager manager;
    MySampleFormats::registerFormats (manager);
    EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (junk)), nullptr);
}
