/*
 * Feeds one recorded signal through the hosted plug-in in each combination of mode, channel mode
 * and analog switch, once per platform, and measures how far the two renders lie apart.
 * JUCE_WINDOWS compiles a different pair of tests into each build, so the halves meet only through
 * files: the input, one WAV per combination and a state from each side. Both halves take their
 * combinations, file names and parameter values from the same helpers, so a change to one of those
 * needs both builds rebuilt and the reference written again.
 */
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

/*  The Linux and the Windows builds of the plug-in compared through files in one folder, named
    by $VENDRAKE3_CROSS_BUILD_DIR. The Windows build's CTest runs these in order:

      1. Linux:   CrossBuild.LinuxWritesTheReference     the input, the output of every mode, a state
      2. Windows: CrossBuild.WindowsMatchesTheLinuxAudio  the same input and settings, compared
                  CrossBuild.WindowsRestoresTheLinuxState and saves a state of its own
      3. Linux:   CrossBuild.LinuxRestoresTheWindowsState

    The builds use the same single-precision operations in the same order (no FMA contraction on
    either), so the outputs agree to the last bits except where the two C libraries' double
    functions (tan, exp, pow in the coefficient designs) round differently. */

using host::HostedPluginTest;

namespace
{
    // The pointers own nothing; they refer to the string literals in everyMode(), which outlive
    // every copy.
    struct Settings
    {
        const char* mode;
        const char* channelMode;
        const char* analog;
    };

    // Gives 3 x 3 x 2 = 18 combinations, from Classic/Stereo/Off to Combo/Side/On, each with its
    // own instance and WAV file.
    std::vector<Settings> everyMode()
    {
        std::vector<Settings> settings;

        for (const auto* mode : { "Classic", "Passive", "Combo" })
            for (const auto* channelMode : { "Stereo", "Mid", "Side" })
                for (const auto* analog : { "Off", "On" })
                    settings.push_back ({ mode, channelMode, analog });

        return settings;
    }

    // Classic, Mid and On give "Classic-Mid-AnalogOn.wav". The name is all that pairs a Linux file
    // with its Windows render.
    juce::String fileName (const Settings& s)
    {
        return juce::String (s.mode) + "-" + s.channelMode + "-Analog" + s.analog + ".wav";
    }

    constexpr int numBlocks = 24;

    juce::File exchangeFolder()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("VENDRAKE3_CROSS_BUILD_DIR", {});
        // A fatal ASSERT cannot be used in a function that returns a value, so this records the
        // failure and the caller goes on with an empty File.
        EXPECT_FALSE (path.isEmpty()) << "VENDRAKE3_CROSS_BUILD_DIR names no folder: these tests run from the Windows build's CTest";
        return path.isEmpty() ? juce::File() : testsupport::buildTreeFile (path);
    }

    // Needs a freshly created instance, and an input whose length is a multiple of
    // host::blockSize: the division below drops a remainder, and that tail of the output would
    // never be written.
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const Settings& s, const juce::AudioBuffer<float>& input)
    {
        host::setFromText (instance, "Mode", s.mode);
        host::setFromText (instance, "Channel Mode", s.channelMode);
        host::setFromText (instance, "Analog", s.analog);
        host::setFromText (instance, "Input Gain", "6");
        host::setFromText (instance, "Boost", "12");
        host::setFromText (instance, "Frequency", "100");
        host::setFromText (instance, "Mix", "80");

        juce::AudioBuffer<float> output (2, input.getNumSamples());
        auto position = 0;

        // The input of the block is taken from the recorded signal, not from the generator.
        host::TestSignal silence ({});
        host::processBlocks (instance, silence, input.getNumSamples() / host::blockSize, [&] (const auto&, const auto& block)
        {
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, position, block, ch, 0, host::blockSize);

            position += host::blockSize;
        },
        &input);

        return output;
    }

    void saveState (juce::AudioPluginInstance& instance, const juce::File& file)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        // With no bytes to write, replaceWithData() deletes the file and can still report success,
        // so an empty state has to be caught first.
        ASSERT_GT (state.getSize(), (size_t) 0);
        ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize())) << file.getFullPathName();
    }

    // A failed ASSERT leaves only this helper; the calling test carries on and compares an
    // instance that was never restored.
    void restoreState (juce::AudioPluginInstance& instance, const juce::File& file)
    {
        juce::MemoryBlock state;
        ASSERT_TRUE (file.loadFileAsData (state)) << "no state in " << file.getFullPathName();
        instance.setStateInformation (state.getData(), (int) state.getSize());
    }
}

using CrossBuild = HostedPluginTest;

#if JUCE_WINDOWS

namespace
{
    // 32-bit float WAV files carry the samples bit for bit.
    juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The format takes over the released stream; the true has it deleted if no reader can be
        // made.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
        {
            ADD_FAILURE() << "cannot read " << file.getFullPathName();
            // The empty buffer has 0 samples, so the length checks in the test stop it before any
            // sample is read.
            return {};
        }

        EXPECT_TRUE (reader->usesFloatingPointData);
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }
}

TEST_F (CrossBuild, WindowsMatchesTheLinuxAudio)
{
    const auto folder = exchangeFolder();
    const auto input = readWav (folder.getChildFile ("input.wav"));
    // Also catches an input.wav written with another numBlocks or block size.
    ASSERT_EQ (input.getNumSamples(), numBlocks * host::blockSize);

    juce::int64 largestUlps = 0;
    double largestDifference = 0.0;
    int differingSamples = 0, samples = 0;

    for (const auto& settings : everyMode())
    {
        SCOPED_TRACE (fileName (settings));

        const auto fromLinux = readWav (folder.getChildFile (fileName (settings)));
        // The sample loops index both buffers by the input's length.
        ASSERT_EQ (fromLinux.getNumSamples(), input.getNumSamples());

        // A new instance for each combination, as on Linux, so no filter memory or parameter is
        // carried over from the one before.
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        const auto windows = render (*instance, settings, input);

        juce::int64 caseUlps = 0;

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto a = fromLinux.getSample (ch, i), b = windows.getSample (ch, i);
                // Checked before the distance is taken, since a NaN or an infinity has no useful
                // distance in ulps.
                ASSERT_TRUE (std::isfinite (b)) << "channel " << ch << ", sample " << i;

                const auto ulps = testsupport::ulpDistance (a, b);
                caseUlps = std::max (caseUlps, ulps);
                largestDifference = std::max (largestDifference, std::abs ((double) a - (double) b));
                differingSamples += ulps != 0 ? 1 : 0;
                ++samples;
            }
        }

        largestUlps = std::max (largestUlps, caseUlps);
        std::cout << fileName (settings) << ": largest difference " << caseUlps << " ulp" << std::endl;
    }

    std::cout << "Linux and Windows audio: " << differingSamples << " of " << samples << " samples differ, by at most "
              << largestUlps << " ulp (" << largestDifference << " absolute)" << std::endl;
    RecordProperty ("largest_ulp_difference", (int) largestUlps);
    RecordProperty ("differing_samples", differingSamples);

    // Comes last so that the figures are printed and recorded even when it fails. Just above 1.0,
    // 4 ulp are 4 x 2^-23, about 4.8e-7; the step shrinks with the sample's size, so quiet samples
    // are held to a smaller absolute difference.
    EXPECT_LE (largestUlps, 4);
}

TEST_F (CrossBuild, WindowsRestoresTheLinuxState)
{
    const auto folder = exchangeFolder();

    auto reference = createInstance();
    ASSERT_NE (reference, nullptr);
    // The expected values come from this build, not from the file, so setAwayFromDefaults() must
    // choose the same settings in both builds.
    const auto expected = host::setAwayFromDefaults (*reference);

    // A second instance, because the reference already holds the expected values and would match
    // without any restoring.
    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    restoreState (*restored, folder.getChildFile ("linux-state.bin"));
    host::expectSettings (*restored, expected);

    // Saved by the Windows build for the Linux build to restore in turn.
    saveState (*reference, folder.getChildFile ("windows-state.bin"));
}

#else

namespace
{
    void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
    {
        // createOutputStream() opens an existing file at its end, so an old recording would stay
        // in front of the new one.
        file.deleteFile();
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr) << file.getFullPathName();

        juce::WavAudioFormat wav;
        // At 32 bits JUCE's WAV writer stores floats, which the Windows side checks for when
        // reading.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), host::sampleRate,
                                                                              (unsigned int) buffer.getNumChannels(),
                                                                              32, {}, 0));
        // When no writer is made the stream still belongs to the unique_ptr, so it may be released
        // only after this check.
        ASSERT_NE (writer, nullptr);
        stream.release();   // owned by the writer now
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    }

    // Only the Linux build runs the generator. Windows reads the recording, so a difference in the
    // outputs cannot come from a difference in the input.
    juce::AudioBuffer<float> recordInput()
    {
        juce::AudioBuffer<float> input (2, numBlocks * host::blockSize), block (2, host::blockSize);
        auto signal = host::TestSignal::stereoMix();

        for (int i = 0; i < numBlocks; ++i)
        {
            signal.fill (block);

            for (int ch = 0; ch < 2; ++ch)
                input.copyFrom (ch, i * host::blockSize, block, ch, 0, host::blockSize);
        }

        return input;
    }
}

TEST_F (CrossBuild, LinuxWritesTheReference)
{
    const auto folder = exchangeFolder();
    // Succeeds as well when the folder is already there from an earlier run.
    ASSERT_TRUE (folder.createDirectory());

    const auto input = recordInput();
    writeWav (folder.getChildFile ("input.wav"), input);

    for (const auto& settings : everyMode())
    {
        SCOPED_TRACE (fileName (settings));
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        writeWav (folder.getChildFile (fileName (settings)), render (*instance, settings, input));
    }

    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    host::setAwayFromDefaults (*source);
    saveState (*source, folder.getChildFile ("linux-state.bin"));
    // Removes the state of an earlier run, so that LinuxRestoresTheWindowsState cannot pass on an
    // old file.
    folder.getChildFile ("windows-state.bin").deleteFile();
}

TEST_F (CrossBuild, LinuxRestoresTheWindowsState)
{
    auto reference = createInstance();
    ASSERT_NE (reference, nullptr);
    const auto expected = host::setAwayFromDefaults (*reference);

    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    // The file exists only once WindowsRestoresTheLinuxState has reached its last step; otherwise
    // restoreState() reports it as missing.
    restoreState (*restored, exchangeFolder().getChildFile ("windows-state.bin"));
    host::expectSettings (*restored, expected);
}

#endif
