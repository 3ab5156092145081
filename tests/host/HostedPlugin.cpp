/*
 * Loads the built VST3 bundle through JUCE's hosting and drives it the way a host does. SetUp
 * scans the module, and createInstance makes instances from the single description that scan
 * leaves in types. The parameter helpers go by the name and text the host shows; the snapshot
 * setAwayFromDefaults takes of one instance is what expectSettings compares another with.
 * processBlocks runs a prepared instance over a generated or recorded signal and passes input and
 * output to the caller's check.
 */
#include "HostedPlugin.h"

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>

namespace
{
    // JUCE loads libX11 at run time and unloads it again at shutdown. Unmapped, the library's own
    // caches, still allocated, look leaked to LeakSanitizer; pinned, the library stays mapped
    // until exit and they stay reachable.
    [[maybe_unused]] void* const pinnedX11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
}
#endif

namespace host
{
    juce::File bundle()
    {
        return testsupport::buildTreeFile (VENDRAKE3_VST3_BUNDLE);
    }

    juce::File moduleToLoad()
    {
       #if JUCE_WINDOWS
        // The module has the same file name as the bundle folder, so X.vst3 leads to
        // X.vst3/Contents/x86_64-win/X.vst3.
        return bundle().getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle().getFileName());
       #else
        return bundle();
       #endif
    }

    void HostedPluginTest::SetUp()
    {
        ASSERT_TRUE (bundle().isDirectory()) << "no bundle at " << bundle().getFullPathName();

        format.findAllTypesForFile (types, moduleToLoad().getFullPathName());
        // A fatal failure in SetUp keeps googletest from running the test body, so description()
        // is not reached there with an empty list.
        ASSERT_EQ (types.size(), 1) << "the bundle should hold exactly one plug-in";
    }

    std::unique_ptr<juce::AudioPluginInstance> HostedPluginTest::createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description(), sampleRate, blockSize, error);
        // ASSERT_NE cannot be used in a function that returns a value, so the test carries on
        // after this failure and the caller receives null.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // 1024 is the longest name the plug-in may return, large enough that names are not cut
        // short before the exact comparison. The first match wins.
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;

        ADD_FAILURE() << "the host sees no parameter \"" << name << "\"";
        return nullptr;
    }

    void setFromText (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
    {
        // For an unknown name findParameter has already recorded the failure, and nothing is set.
        // getValueForText yields the normalised 0 to 1 value that setValue takes.
        if (auto* parameter = findParameter (instance, name))
            parameter->setValue (parameter->getValueForText (text));
    }

    namespace
    {
        // The order matters: setAwayFromDefaults appends its readings in this order and
        // expectSettings pairs them with the names by index.
        const std::pair<const char*, const char*> awayFromDefaults[] {
            { "Plugin Enable", "Off" },
            { "Channel Mode",  "Side" },
            { "Mix",           "37" },
            { "Input Gain",    "-6.5" },
            { "Boost",         "12.5" },
            { "Frequency",     "250" },
            { "Mode",          "Combo" },
            { "Analog",        "On" },
        };
    }

    SettingsSeen setAwayFromDefaults (juce::AudioPluginInstance& instance)
    {
        SettingsSeen seen;

        for (const auto& [name, text] : awayFromDefaults)
        {
            setFromText (instance, name, text);

            if (const auto* parameter = findParameter (instance, name))
            {
                // A text that landed on the default would prove nothing later, since an instance
                // that restored nothing would show the same value.
                EXPECT_NE (parameter->getValue(), parameter->getDefaultValue()) << name;
                seen.texts.add (parameter->getCurrentValueAsText());
                seen.values.add (parameter->getValue());
            }
        }

        return seen;
    }

    void expectSettings (juce::AudioPluginInstance& instance, const SettingsSeen& expected)
    {
        // A parameter that was not found leaves no entry and shifts the later ones, so the sizes
        // must agree before names and readings are paired by index.
        ASSERT_EQ (expected.texts.size(), (int) std::size (awayFromDefaults));

        for (int i = 0; i < expected.texts.size(); ++i)
        {
            const auto* name = awayFromDefaults[i].first;
            const auto* parameter = findParameter (instance, name);
            ASSERT_NE (parameter, nullptr);

            EXPECT_EQ (parameter->getCurrentValueAsText(), expected.texts[i]) << name;
            EXPECT_NEAR (parameter->getValue(), expected.values[i], 1.0e-6f) << name;
        }
    }

    TestSignal TestSignal::stereoMix()
    {
        return TestSignal ({ { 0, 40.0, 0.25f }, { 0, 1000.0, 0.25f }, { 1, 90.0, 0.25f }, { 1, 3000.0, 0.25f } });
    }

    void TestSignal::fill (juce::AudioBuffer<float>& buffer)
    {
        // The tones are added to what the buffer holds, so it has to start from silence.
        buffer.clear();

        for (const auto& tone : tones)
        {
            if (tone.channel >= buffer.getNumChannels())
                continue;

            auto* samples = buffer.getWritePointer (tone.channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Time runs on from the earlier blocks: the second block of 512 starts at 512 /
                // 48000 s, about 10.67 ms, so the sines join without a jump.
                const auto t = (double) (position + i) / sampleRate;
                samples[i] += tone.amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * tone.hz * t);
            }
        }

        // Advanced once after the tones, so that they share the same start time within a block.
        position += buffer.getNumSamples();
    }

    void processBlocks (juce::AudioPluginInstance& instance, TestSignal& signal, int numBlocks,
                        const std::function<void (const juce::AudioBuffer<float>&, const juce::AudioBuffer<float>&)>& check,
                        const juce::AudioBuffer<float>* recorded)
    {
        if (recorded != nullptr)
        {
            // Copying past the end of the recording is ruled out here: 10 blocks need at least
            // 5120 samples.
            ASSERT_GE (recorded->getNumSamples(), numBlocks * blockSize);
        }

        instance.enableAllBuses();
        ASSERT_EQ (instance.getTotalNumInputChannels(), 2);
        ASSERT_EQ (instance.getTotalNumOutputChannels(), 2);

        instance.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (recorded != nullptr)
            {
                // Block 3 starts at sample 1536 of the recording. The signal is not touched on
                // this path, so its position stays where it was.
                for (int ch = 0; ch < 2; ++ch)
                    input.copyFrom (ch, 0, *recorded, ch, block * blockSize, blockSize);
            }
            else
            {
                signal.fill (input);
            }

            // processBlock works in place, so the plug-in gets a copy and check can still compare
            // with the untouched input.
            buffer.makeCopyOf (input, true);
            instance.processBlock (buffer, midi);
            check (input, buffer);
        }

        instance.releaseResources();
    }
}
