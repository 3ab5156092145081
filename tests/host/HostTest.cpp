#include "HostedPlugin.h"
#include "PluginTestSupport.h"
#include "SyntheticInput.h"

#include <set>

using host::HostedPluginTest;
using host::SettingsSeen;
using host::expectSettings;
using host::setAwayFromDefaults;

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

// At the defaults (Classic, Boost 4.5 dB, 80 Hz) the resonant high-pass (Q = 0.707 * 10^(4.5/20)
// = 1.187) leaves a 40 Hz sine at |H| = 0.25 / sqrt(0.75^2 + (0.5/Q)^2), about -10.7 dB.
TEST_F (HostedPlugin, ClassicAtDefaultBoostCutsA40HzSine)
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
    juce::MemoryBlock state;
    SettingsSeen saved;

    {
        auto source = createInstance();
        ASSERT_NE (source, nullptr);
        saved = setAwayFromDefaults (*source);
        source->getStateInformation (state);
    }

    ASSERT_GT (state.getSize(), (size_t) 0);

    auto restored = createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    expectSettings (*restored, saved);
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

namespace
{
    /** Runs the message loop until the condition holds, for at most timeoutMs; whether it held. */
    bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return condition();

            testsupport::runMessageLoop (10);
        }

        return true;
    }

    // The preset bar of the editor at its default size of 650 x 455.
    const juce::Rectangle<int> presetBar { 5, 5, 280, 18 };
    const juce::Rectangle<int> presetList { 51, 5, 188, 18 };
    const juce::Rectangle<int> saveButton { 244, 5, 18, 18 };
    const juce::Rectangle<int> folderButton { 267, 5, 18, 18 };

    /** An instance's editor in a window at a fixed place on the screen, for input sent as a user
        would give it. Positions on the editor are relative to its top-left corner. */
    class EditorOnScreen
    {
    public:
        EditorOnScreen (juce::AudioPluginInstance& instance, host::SyntheticInput& inputToUse)
            : input (inputToUse),
              editor (instance.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;

            window.setContentOwned (editor, true);
            window.setTopLeftPosition (100, 100);
            window.setVisible (true);
        }

        /** Whether the editor opened at the default size, which the positions above belong to,
            and the plug-in has drawn it (before, the preset bar shows one flat colour). */
        ::testing::AssertionResult isDrawnAtDefaultSize() const
        {
            if (editor == nullptr)
                return ::testing::AssertionFailure() << "no editor";

            if (editor->getWidth() != 650 || editor->getHeight() != 455)
                return ::testing::AssertionFailure() << "the editor opened at " << editor->getWidth() << " x " << editor->getHeight();

            const auto drawn = runMessageLoopUntil ([this]
            {
                const auto image = grab (presetBar);

                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        if (image.getPixelAt (x, y) != image.getPixelAt (0, 0))
                            return true;

                return false;
            });

            return drawn ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the editor was never drawn";
        }

        void click (juce::Point<int> onEditor)
        {
            input.click (juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->localPointToGlobal (onEditor)));
        }

        void doubleClick (juce::Point<int> onEditor)
        {
            click (onEditor);
            click (onEditor);
        }

        juce::Colour colourAt (juce::Point<int> onEditor) const
        {
            return grab ({ onEditor.x, onEditor.y, 1, 1 }).getPixelAt (0, 0);
        }

    private:
        host::SyntheticInput& input;
        juce::AudioProcessorEditor* const editor;   // owned by the window
        juce::DocumentWindow window { "Vendrake 3", juce::Colours::black, juce::DocumentWindow::closeButton };

        juce::Image grab (juce::Rectangle<int> onEditor) const
        {
            // What the screen shows: the editor's own repaints must have reached it.
            return input.grabScreen (juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->localAreaToGlobal (onEditor)));
        }
    };
}

// The editor runs inside the plug-in's own copy of JUCE, out of the host's reach, so it is driven
// through the system's input like a user's mouse and keyboard (host::SyntheticInput).
TEST_F (HostedEditor, PresetSavedInOneInstanceLoadsInAnother)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";

    host::SyntheticInput input;
    ASSERT_TRUE (input.getProblem().isEmpty()) << input.getProblem();

    const auto presetFile = presetFolderIn (*dataHome).getChildFile ("HostPreset.zpra");
    SettingsSeen saved;

    {
        auto source = createInstance();
        ASSERT_NE (source, nullptr);
        saved = setAwayFromDefaults (*source);

        EditorOnScreen screen (*source, input);
        ASSERT_TRUE (screen.isDrawnAtDefaultSize());

        // The list turns into a white name field holding the selected prompt, which typing replaces.
        screen.click (saveButton.getCentre());
        const auto inNameField = juce::Point<int> (presetList.getRight() - 9, presetList.getCentreY());
        ASSERT_TRUE (runMessageLoopUntil ([&] { return screen.colourAt (inNameField) == juce::Colours::white; }))
            << "no name field after clicking save";

        input.type ("HostPreset");
        input.press (host::SyntheticInput::Key::returnKey);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return presetFile.existsAsFile(); })) << "nothing saved";
    }

    // The named preset and nothing else: no default preset saved along with it.
    EXPECT_EQ (presetFolderIn (*dataHome).findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    const auto xml = juce::XmlDocument::parse (presetFile);
    ASSERT_NE (xml, nullptr);
    const auto* extras = xml->getChildByName ("Extras");
    ASSERT_NE (extras, nullptr);
    EXPECT_EQ (extras->getIntAttribute ("PluginVersion"), 0x30001);
    EXPECT_EQ (extras->getIntAttribute ("PluginID"), 0x566E6433);

    auto target = createInstance();
    ASSERT_NE (target, nullptr);
    auto* boost = host::findParameter (*target, "Boost");
    ASSERT_NE (boost, nullptr);
    const auto defaultBoost = boost->getValue();

    EditorOnScreen screen (*target, input);
    ASSERT_TRUE (screen.isDrawnAtDefaultSize());

    // The list opens as a pop-up window of its own; the menu then takes the keys.
    const auto windowsBefore = input.countTopLevelWindowsOnScreen();
    screen.click (presetList.getCentre());
    const auto clickTime = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return input.countTopLevelWindowsOnScreen() > windowsBefore; }))
        << "the preset list did not open";

    input.press (host::SyntheticInput::Key::down);
    input.press (host::SyntheticInput::Key::returnKey);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return boost->getValue() != defaultBoost; }))
        << "the host saw no change from loading the preset";

    expectSettings (*target, saved);

    // A click on a list starts JUCE's drag auto-repeat timer, which stops itself on its first tick
    // 300 ms later. A plug-in shut down before that, with its editor closed, trips JUCE's check
    // that running timers die on the message thread. No user closes the plug-in that fast; the
    // margin is for a loaded machine.
    const auto timerStopped = clickTime + 1000;
    const auto now = juce::Time::getMillisecondCounter();

    if (now < timerStopped)
        testsupport::runMessageLoop ((int) (timerStopped - now));
}

// A value read-out opens for typing with its text selected, so the typed value replaces the shown
// one, whether a click or a double-click opened it.
TEST_F (HostedEditor, TypedValueReplacesTheReadOut)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";

    host::SyntheticInput input;
    ASSERT_TRUE (input.getProblem().isEmpty()) << input.getProblem();

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EditorOnScreen screen (*instance, input);
    ASSERT_TRUE (screen.isDrawnAtDefaultSize());

    // Points on the read-outs at the default size, right of their centres (where the unit is).
    struct Case { const char* parameter; juce::Point<int> readOut; bool doubleClick; const char* typed; };
    const Case cases[] = {
        { "Mix",        { 590, 14 },  true,  "50" },
        { "Input Gain", { 530, 365 }, true,  "-3.5" },
        { "Frequency",  { 130, 365 }, false, "123" },
        { "Boost",      { 330, 365 }, true,  "7.5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        auto* parameter = host::findParameter (*instance, c.parameter);
        ASSERT_NE (parameter, nullptr);

        const auto expected = parameter->getValueForText (c.typed);

        if (c.doubleClick)
            screen.doubleClick (c.readOut);
        else
            screen.click (c.readOut);

        testsupport::runMessageLoop (300);
        input.type (c.typed);
        input.press (host::SyntheticInput::Key::returnKey);

        runMessageLoopUntil ([&] { return std::abs (parameter->getValue() - expected) < 1.0e-4f; }, 2000);
        EXPECT_NEAR (parameter->getValue(), expected, 1.0e-4f) << parameter->getCurrentValueAsText();
        testsupport::runMessageLoop (600);   // longer than a double-click, before the next read-out
    }
}

#if JUCE_WINDOWS
//==============================================================================
/*  The folders an installer leaves in the registry, read by the plug-in as it comes. These run
    from tests/windows/registry-case, which sets the values with Wine's reg tool or removes them,
    and names the preset folder the plug-in must then use in VENDRAKE3_EXPECTED_PRESET_FOLDER. */
class InstalledFolders : public HostedPluginTest
{
protected:
    InstalledFolders() : HostedPluginTest (WithTheSystemsFolders {}) {}

    void SetUp() override
    {
        HostedPluginTest::SetUp();

        const auto expected = juce::SystemStats::getEnvironmentVariable ("VENDRAKE3_EXPECTED_PRESET_FOLDER", {});
        ASSERT_FALSE (expected.isEmpty()) << "run from tests/windows/registry-case";
        presetFolder = juce::File (expected);

        // The test leaves behind no folder it made.
        for (createdFolder = presetFolder; ! createdFolder.getParentDirectory().exists();)
            createdFolder = createdFolder.getParentDirectory();

        if (createdFolder.exists())
            createdFolder = juce::File();

        ASSERT_TRUE (presetFolder.createDirectory()) << presetFolder.getFullPathName();
    }

    void TearDown() override
    {
        presetFolder.getChildFile ("_Default.zpradefault").deleteFile();

        if (createdFolder != juce::File())
            createdFolder.deleteRecursively();
    }

    juce::File presetFolder, createdFolder;
};

TEST_F (InstalledFolders, DefaultPresetInTheFolderIsPickedUpByANewInstance)
{
    testsupport::writeTextFile (presetFolder.getChildFile ("_Default.zpradefault"),
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<Parameters>\r\n"
                                "  <PARAM id=\"Boost_ID\" value=\"9.5\"/>\r\n"
                                "  <PARAM id=\"Mode_ID\" value=\"1.0\"/>\r\n"
                                "  <Extras PluginVersion=\"196609\" PluginID=\"1450075187\"/>\r\n"
                                "</Parameters>\r\n");

    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        for (const auto& [name, text] : { std::pair { "Boost", "9.5000" }, std::pair { "Mode", "Passive" } })
        {
            const auto* parameter = host::findParameter (*instance, name);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getCurrentValueAsText(), text) << name;
            EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), text) << name;
        }
    }

    // Without the file, a new instance starts from the built-in defaults again.
    presetFolder.getChildFile ("_Default.zpradefault").deleteFile();
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (host::findParameter (*instance, "Boost")->getCurrentValueAsText(), "4.5000");
}

TEST_F (InstalledFolders, PresetBarsFolderButtonShowsTheFolder)
{
    host::SyntheticInput input;
    ASSERT_TRUE (input.getProblem().isEmpty()) << input.getProblem();

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    EditorOnScreen screen (*instance, input);
    ASSERT_TRUE (screen.isDrawnAtDefaultSize());

    screen.click (folderButton.getCentre());
    // The file browser names its window after the folder it shows.
    EXPECT_FALSE (testsupport::findWindowOfAnotherProgram (presetFolder.getFileName()).isEmpty())
        << "no file browser showed " << presetFolder.getFullPathName();
    testsupport::closeWindowsOfAnotherProgram (presetFolder.getFileName());

    // Past the click's drag auto-repeat timer (see PresetSavedInOneInstanceLoadsInAnother).
    testsupport::runMessageLoop (1000);
}

//==============================================================================
namespace
{
    /** How many different colours the image holds, counting up to limit. */
    int distinctColours (const juce::Image& image, int limit = 1000)
    {
        std::set<juce::uint32> colours;

        for (int y = 0; y < image.getHeight() && (int) colours.size() < limit; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());

        return (int) colours.size();
    }
}

// The Standalone app of the same build, started as a user starts it.
TEST (WindowsStandalone, StartsWithItsEditorDrawnAndQuitsWhenClosed)
{
    const auto app = testsupport::buildTreeFile (VENDRAKE3_STANDALONE_APP);
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (app.getFullPathName().quoted(), 0));

    const auto window = testsupport::findWindowOfAnotherProgram ("Vendrake 3", 30000);
    EXPECT_FALSE (window.isEmpty()) << "the app showed no window";

    if (! window.isEmpty())
    {
        host::SyntheticInput input;
        const auto drawn = runMessageLoopUntil ([&]
        {
            const auto image = input.grabScreen (window.reduced (window.getWidth() / 4, window.getHeight() / 4));
            return distinctColours (image) > 16;
        });
        EXPECT_TRUE (drawn) << "the app's window was never drawn";

        testsupport::closeWindowsOfAnotherProgram ("Vendrake 3");
    }

    EXPECT_TRUE (process.waitForProcessToFinish (20000)) << "the app did not quit";

    if (process.isRunning())
        process.kill();
    else
        EXPECT_EQ (process.getExitCode(), 0u);
}
#endif
