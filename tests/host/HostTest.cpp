#include "HostedPlugin.h"

using host::HostedPluginTest;

namespace
{
    struct Loudness
    {
        int nonFiniteSamples = 0;
        double sumOfSquares = 0.0;

        void add (const juce::AudioBuffer<float>& buffer)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const auto sample = buffer.getSample (ch, i);

                    if (std::isfinite (sample))
                        sumOfSquares += juce::square ((double) sample);
                    else
                        ++nonFiniteSamples;
                }
            }
        }
    };
}

//==============================================================================
using HostedPlugin = HostedPluginTest;

TEST_F (HostedPlugin, DescribesItselfAsAStereoEqualiserEffect)
{
    const auto& d = description();

    EXPECT_EQ (d.name, "Vendrake 3");
    EXPECT_EQ (d.manufacturerName, "Kelmor");
    EXPECT_EQ (d.version, "3.0.1");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx|EQ");
    EXPECT_FALSE (d.isInstrument);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Vendrake 3");

    // The scan leaves the channel counts at 0; the instance knows its buses, which start inactive
    // until the host activates them.
    instance->enableAllBuses();
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

// The VST3 ids are what host projects store automation and parameter values under; a change
// orphans every saved automation lane.
TEST_F (HostedPlugin, ListsTheEightParametersAndTheWrappersBypassInOrder)
{
    struct Expected { const char* name; const char* label; const char* defaultText; const char* vstId; int steps; };

    constexpr int continuous = 0;
    const Expected expected[] {
        { "Plugin Enable", "",    "On",      "845766475", 2 },
        { "Channel Mode",  "",    "Stereo",  "840531975", 3 },
        { "Mix",           " %",  "100",     "668382811", continuous },
        { "Input Gain",    " dB", "0.000",   "951655121", continuous },
        { "Boost",         " dB", "4.5000",  "2077615959", continuous },
        { "Frequency",     " Hz", "80.000",  "1438183166", continuous },
        { "Mode",          "",    "Classic", "744113431", 3 },
        { "Analog",        "",    "Off",     "301317802", 2 },
        { "Bypass",        "",    "Off",     "1652125811", 2 },
    };

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expected));
    EXPECT_EQ (instance->getBypassParameter(), parameters.getLast());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expected[i];
        const auto* parameter = parameters[i];
        SCOPED_TRACE (e.name);

        EXPECT_EQ (parameter->getName (1024), e.name);
        EXPECT_EQ (parameter->getLabel(), e.label);
        EXPECT_EQ (parameter->getCurrentValueAsText(), e.defaultText);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), e.defaultText);
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->isDiscrete(), e.steps != continuous);

        if (e.steps != continuous)
        {
            EXPECT_EQ (parameter->getNumSteps(), e.steps);
        }

        const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), e.vstId);
    }
}

// A host that offers the choices by their texts must land on the choice it shows.
TEST_F (HostedPlugin, ChoiceTextsSelectTheirOwnChoice)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const std::pair<const char*, juce::StringArray> choices[] {
        { "Channel Mode", { "Stereo", "Mid", "Side" } },
        { "Mode",         { "Classic", "Passive", "Combo" } },
        { "Plugin Enable", { "Off", "On" } },
        { "Analog",        { "Off", "On" } },
    };

    for (const auto& [name, texts] : choices)
    {
        auto* parameter = host::findParameter (*instance, name);
        ASSERT_NE (parameter, nullptr);

        for (const auto& text : texts)
        {
            SCOPED_TRACE (juce::String (name) + " " + text);
            EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 1024), text);
        }
    }
}

TEST_F (HostedPlugin, DisabledPassesTheInputThroughUnchanged)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Settings far from neutral, so only the switch can explain an unchanged output.
    host::setFromText (*instance, "Boost", "24");
    host::setFromText (*instance, "Input Gain", "-12");
    host::setFromText (*instance, "Channel Mode", "Side");
    host::setFromText (*instance, "Mode", "Combo");
    host::setFromText (*instance, "Analog", "On");
    host::setFromText (*instance, "Plugin Enable", "Off");

    auto signal = host::TestSignal::stereoMix();
    float largestDifference = 0.0f;

    host::processBlocks (*instance, signal, 20, [&] (const auto& input, const auto& output)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < host::blockSize; ++i)
                largestDifference = std::max (largestDifference, std::abs (output.getSample (ch, i) - input.getSample (ch, i)));
    });

    EXPECT_EQ (largestDifference, 0.0f);
}

TEST_F (HostedPlugin, EveryModeGivesFiniteAudibleOutput)
{
    // The corners of the settings: the loudest drive and the most resonant low corner.
    for (const auto* mode : { "Classic", "Passive", "Combo" })
    {
        for (const auto* channelMode : { "Stereo", "Mid", "Side" })
        {
            for (const auto* analog : { "Off", "On" })
            {
                SCOPED_TRACE (juce::String (mode) + ", " + channelMode + ", Analog " + analog);

                auto instance = createInstance();
                ASSERT_NE (instance, nullptr);

                host::setFromText (*instance, "Mode", mode);
                host::setFromText (*instance, "Channel Mode", channelMode);
                host::setFromText (*instance, "Analog", analog);
                host::setFromText (*instance, "Input Gain", "12");
                host::setFromText (*instance, "Boost", "24");
                host::setFromText (*instance, "Frequency", "10");

                auto signal = host::TestSignal::stereoMix();
                Loudness output;

                host::processBlocks (*instance, signal, 40, [&] (const auto&, const auto& block) { output.add (block); });

                EXPECT_EQ (output.nonFiniteSamples, 0);
                EXPECT_GT (output.sumOfSquares, 0.0);
            }
        }
    }
}

// Enable once the signal chain is in: at the defaults (Classic, Boost 4.5 dB, 80 Hz) the resonant
// high-pass (Q = 0.707 * 10^(4.5/20) = 1.187) leaves a 40 Hz sine at |H| = 0.25 / sqrt(0.75^2 + (0.5/Q)^2),
// about -10.7 dB.
TEST_F (HostedPlugin, DISABLED_ClassicAtDefaultBoostCutsA40HzSine)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    host::TestSignal signal ({ { 0, 40.0, 0.25f }, { 1, 40.0, 0.25f } });
    Loudness input, output;
    int block = 0;

    // Half a second to settle, then half a second measured.
    host::processBlocks (*instance, signal, 94, [&] (const auto& in, const auto& out)
    {
        if (block++ < 47)
            return;

        input.add (in);
        output.add (out);
    });

    EXPECT_EQ (output.nonFiniteSamples, 0);
    ASSERT_GT (output.sumOfSquares, 0.0);
    EXPECT_NEAR (10.0 * std::log10 (output.sumOfSquares / input.sumOfSquares), -10.7, 1.0);
}

TEST_F (HostedPlugin, StateSavedFromOneInstanceRestoresIntoAnother)
{
    // Every parameter away from its default, set as a host user would type it.
    const std::pair<const char*, const char*> settings[] {
        { "Plugin Enable", "Off" },
        { "Channel Mode",  "Side" },
        { "Mix",           "37" },
        { "Input Gain",    "-6.5" },
        { "Boost",         "12.5" },
        { "Frequency",     "250" },
        { "Mode",          "Combo" },
        { "Analog",        "On" },
    };

    juce::MemoryBlock state;
    juce::StringArray savedTexts;
    juce::Array<float> savedValues;

    {
        auto source = createInstance();
        ASSERT_NE (source, nullptr);

        for (const auto& [name, text] : settings)
        {
            host::setFromText (*source, name, text);

            const auto* parameter = host::findParameter (*source, name);
            ASSERT_NE (parameter, nullptr);
            EXPECT_NE (parameter->getValue(), parameter->getDefaultValue()) << name;

            savedTexts.add (parameter->getCurrentValueAsText());
            savedValues.add (parameter->getValue());
        }

        source->getStateInformation (state);
    }

    ASSERT_GT (state.getSize(), (size_t) 0);

    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < (int) std::size (settings); ++i)
    {
        const auto* name = settings[i].first;
        const auto* parameter = host::findParameter (*restored, name);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getCurrentValueAsText(), savedTexts[i]) << name;
        EXPECT_NEAR (parameter->getValue(), savedValues[i], 1.0e-6f) << name;
    }
}

//==============================================================================
using HostedEditor = HostedPluginTest;

// Twice, as a user opens, closes and reopens the plug-in window.
TEST_F (HostedEditor, OpensAndClosesInAWindow)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));

        auto* editor = instance->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (instance->getActiveEditor(), editor);

        {
            juce::DocumentWindow window ("Vendrake 3", juce::Colours::black, juce::DocumentWindow::closeButton);
            window.setContentOwned (editor, true);
            window.setVisible (true);

            testsupport::runMessageLoop (500);

            EXPECT_TRUE (editor->isShowing());
            EXPECT_GT (editor->getWidth(), 0);
            EXPECT_GT (editor->getHeight(), 0);
        }

        testsupport::runMessageLoop (100);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}
