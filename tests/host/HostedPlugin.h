#pragma once

#include "TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace host
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** The VST3 bundle of this build tree. */
    juce::File bundle();

    /** Base of every host test: loads the built bundle through JUCE's VST3 hosting, the way a DAW
        does. Each test gets an empty data folder, set before any instance exists, so the preset
        folder the plug-in reads at construction is the test's own and never the user's. */
    class HostedPluginTest : public ::testing::Test
    {
    protected:
        void SetUp() override;

        /** A new instance at 48 kHz with blocks of 512; fails the test when it cannot be made. */
        std::unique_ptr<juce::AudioPluginInstance> createInstance();

        const juce::PluginDescription& description() const   { return *types.getFirst(); }

        testsupport::ScopedDataHome dataHome;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
    };

    /** The parameter the host lists under this name; fails the test when there is none. */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

    /** Sets a parameter from the text a user would type into the host's parameter field. */
    void setFromText (juce::AudioPluginInstance&, const juce::String& name, const juce::String& text);

    /** Sines summed per channel, continuing over successive blocks. */
    class TestSignal
    {
    public:
        struct Tone { int channel; double hz; float amplitude; };

        explicit TestSignal (std::vector<Tone> tonesToPlay) : tones (std::move (tonesToPlay)) {}

        /** 40 Hz and 1 kHz left, 90 Hz and 3 kHz right, each at 0.25: the channels differ, so mid
            and side both carry signal, and there is content below and above the filter corners. */
        static TestSignal stereoMix();

        void fill (juce::AudioBuffer<float>& buffer);

    private:
        std::vector<Tone> tones;
        juce::int64 position = 0;
    };

    /** Prepares the instance for stereo blocks of 512 at 48 kHz, runs numBlocks blocks of the
        signal through it and hands each block's input and output to check. */
    void processBlocks (juce::AudioPluginInstance&, TestSignal&, int numBlocks,
                        const std::function<void (const juce::AudioBuffer<float>& input,
                                                  const juce::AudioBuffer<float>& output)>& check);
}
