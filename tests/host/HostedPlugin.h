#pragma once

#include "PluginTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace host
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** The VST3 bundle of this build tree. */
    juce::File bundle();

    /** The file JUCE's VST3 hosting is given: the bundle folder on Linux; on Windows, where this
        JUCE version finds nothing in a bundle folder, the module inside it. */
    juce::File moduleToLoad();

    /** Base of every host test: loads the built bundle through JUCE's VST3 hosting, the way a DAW
        does. Each test gets an empty data folder, set before any instance exists, so the preset
        folder the plug-in reads at construction is the test's own and never the user's. */
    class HostedPluginTest : public ::testing::Test
    {
    protected:
        HostedPluginTest()   { dataHome.emplace(); }

        /** For tests of the folders the system itself gives the plug-in: no data folder of the
            test's own. */
        struct WithTheSystemsFolders {};
        explicit HostedPluginTest (WithTheSystemsFolders) {}

        void SetUp() override;

        /** A new instance at 48 kHz with blocks of 512; fails the test when it cannot be made. */
        std::unique_ptr<juce::AudioPluginInstance> createInstance();

        const juce::PluginDescription& description() const   { return *types.getFirst(); }

        std::optional<PluginDataHome> dataHome;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
    };

    /** The parameter the host lists under this name; fails the test when there is none. */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

    /** Sets a parameter from the text a user would type into the host's parameter field. */
    void setFromText (juce::AudioPluginInstance&, const juce::String& name, const juce::String& text);

    /** The host's view of the parameters that setAwayFromDefaults sets, in its order. */
    struct SettingsSeen
    {
        juce::StringArray texts;
        juce::Array<float> values;
    };

    /** Sets every parameter away from its default, as a host user would type it. */
    SettingsSeen setAwayFromDefaults (juce::AudioPluginInstance&);

    /** Expects the instance to show the settings seen in another one. */
    void expectSettings (juce::AudioPluginInstance&, const SettingsSeen& expected);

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
        signal through it and hands each block's input and output to check. With recorded given,
        the blocks' input comes from there instead, block after block. */
    void processBlocks (juce::AudioPluginInstance&, TestSignal&, int numBlocks,
                        const std::function<void (const juce::AudioBuffer<float>& input,
                                                  const juce::AudioBuffer<float>& output)>& check,
                        const juce::AudioBuffer<float>* recorded = nullptr);
}
