#include "PluginTestSupport.h"

#include "PluginEditor.h"

#include "GuiTestHelpers.h"

namespace
{
    /** The parameters' plain values in the processor's order. */
    using Values = std::vector<float>;

    /** A processor with its editor in a window on the X server's screen. The controls are driven
        through that window as a user drives them: presses, drags and wheel notches are handed to
        the window as the windowing system hands them over, so the framework's own mouse handling
        finds the control under the pointer and counts every press.

        The parameter tree's copy timer is held still, so nothing is copied into its state, and so
        into the undo history, unless a step below asks for it: every action comes faster than the
        timer, and a test copies where the timer could have copied. */
    struct EditorOnScreen
    {
        EditorOnScreen()
        {
            const auto folder = presetFolderIn (home);
            writePresetFile (folder, "A.zpra", R"(<PARAM id="Boost_ID" value="2"/><PARAM id="Frequency_ID" value="150"/>)");
            writePresetFile (folder, "B.zpra", R"(<PARAM id="Plugin_Enable_ID" value="1"/><PARAM id="ChannelConfiguration_ID" value="2"/>
                                                 <PARAM id="Master_Mix_ID" value="70"/><PARAM id="InputGain_ID" value="-3"/>
                                                 <PARAM id="Boost_ID" value="9"/><PARAM id="Frequency_ID" value="400"/>
                                                 <PARAM id="Mode_ID" value="1"/><PARAM id="Analog_ID" value="1"/>)");
            writePresetFile (folder, "C.zpra", R"(<PARAM id="Boost_ID" value="15"/><PARAM id="Frequency_ID" value="60"/>)");
            writePresetFile (folder, "D.zpra", R"(<PARAM id="Boost_ID" value="6"/><PARAM id="Frequency_ID" value="1000"/>)");
            writePresetFile (folder, "E.zpra", R"(<PARAM id="Boost_ID" value="20"/><PARAM id="Frequency_ID" value="30"/>)");

            // A state away from the defaults, as a host restores it, with nothing to undo yet;
            // the list shows D without loading it, so next and previous have a neighbour each.
            auto& state = processor.valueTreeState;
            testsupport::setPlainValue (state, ParamIDs::Boost_ID, 12.0f);
            testsupport::setPlainValue (state, ParamIDs::Frequency_ID, 200.0f);
            testsupport::setPlainValue (state, ParamIDs::InputGain_ID, 2.0f);
            testsupport::setPlainValue (state, ParamIDs::Master_Mix_ID, 80.0f);
            testsupport::setPlainValue (state, ParamIDs::Mode_ID, 1.0f);
            state.copyState();
            processor.undoManager.clearUndoHistory();
            processor.lastPresetName = "D";

            // The timer is a private base of the tree; a C-style cast is the one way to reach it.
            ((juce::Timer&) state).stopTimer();

            editor = std::make_unique<Vendrake3AudioProcessorEditor> (processor);

            // In the bottom-right corner, with the server's own pointer in the opposite one, so
            // that no pointer event of the server reaches the window.
            const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

            if (display == nullptr || display->userArea.getWidth() < editor->getWidth() + 20
                 || display->userArea.getHeight() < editor->getHeight() + 20)
                return;

            juce::Desktop::setMousePosition (display->userArea.getTopLeft() + juce::Point<int> (2, 2));
            editor->setTopLeftPosition (display->userArea.getBottomRight() - editor->getBounds().getBottomRight() - juce::Point<int> (10, 10));
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        ~EditorOnScreen()
        {
            if (isOnScreen())
                send (juce::Point<float> (-1.0f, -1.0f), false);
        }

        bool isOnScreen() const     { return editor->getPeer() != nullptr; }

        Values values() const
        {
            Values result;

            for (auto* parameter : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    result.push_back (processor.valueTreeState.getRawParameterValue (ranged->getParameterID())->load());

            return result;
        }

        juce::String differences (const Values& expected) const
        {
            const auto actual = values();
            juce::String text;

            for (size_t i = 0; i < actual.size(); ++i)
                if (actual[i] != expected[i])
                    text << processor.getParameters()[(int) i]->getName (100) << " " << actual[i] << " instead of "
                         << expected[i] << "; ";

            return text;
        }

        /** Lets the asynchronous parts of an action arrive: the mode box's and the preset bar's
            own change messages. The copy timer stays still. */
        static void settle()            { testsupport::runMessageLoop (10); }

        /** What the tree's timer does when it runs. */
        void copyAsTheTimerWould()      { processor.valueTreeState.copyState(); }

        /** Pointer input at a position in the window, with the left button held or not. */
        void send (juce::Point<float> position, bool leftButtonDown) const
        {
            editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                                 leftButtonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                                 juce::Time::currentTimeMillis());
        }

        juce::Point<float> centreOf (juce::Component& component) const
        {
            return editor->getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat();
        }

        void click (juce::Component& component) const
        {
            clickAt (centreOf (component));
        }

        void clickAt (juce::Point<float> position) const
        {
            send (position, false);
            send (position, true);
            send (position, false);
        }

        /** A press on the knob, a drag upwards (negative: downwards) in four moves, a release. With
            fineHalf, Shift is held for the second half. betweenMoves runs after every move. */
        void drag (juce::Component& knob, float upwards, bool fineHalf = false,
                   const std::function<void()>& betweenMoves = [] {}) const
        {
            const auto start = centreOf (knob);
            send (start, false);
            send (start, true);

            for (int move = 1; move <= 4; ++move)
            {
                if (fineHalf && move == 3)
                    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::shiftModifier);

                send (start.translated (0.0f, -upwards * (float) move / 4.0f), true);
                betweenMoves();
            }

            send (start.translated (0.0f, -upwards), false);
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutFlags (juce::ModifierKeys::shiftModifier);
        }

        /** Wheel notches over the knob, upwards, each a tenth of a wheel turn apart in event time. */
        void turnWheel (juce::Component& knob, int notches, const std::function<void()>& betweenNotches = [] {})
        {
            const auto position = centreOf (knob);
            send (position, false);

            juce::MouseWheelDetails wheel {};
            wheel.deltaY = 0.2f;

            for (int notch = 0; notch < notches; ++notch)
            {
                // The slider takes one notch per event time.
                wheelTime = juce::jmax (wheelTime + 1, juce::Time::currentTimeMillis());
                editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, wheelTime, wheel);
                betweenNotches();
            }
        }

        /** A click on a knob's read-out, the text typed over the selected value, then Return. */
        void type (MySliderLabel& readOut, const juce::String& text) const
        {
            click (readOut);

            juce::TextEditor* textEditor = nullptr;

            for (auto* child : readOut.getChildren())
                if (auto* box = dynamic_cast<juce::Label*> (child))
                    textEditor = box->getCurrentTextEditor();

            ASSERT_NE (textEditor, nullptr) << "the click opens the read-out's text box";
            textEditor->setText (text);
            textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            settle();   // the text editor reports Return asynchronously
        }

        /** What a box's menu does when the user picks one of its items. */
        static void choose (juce::ComboBox& box, int itemId)   { box.setSelectedId (itemId); }

        PluginDataHome home;
        Vendrake3AudioProcessor processor;
        std::unique_ptr<Vendrake3AudioProcessorEditor> editor;
        juce::int64 wheelTime = 0;
    };

    struct UserAction
    {
        const char* name;
        std::function<void (EditorOnScreen&)> perform;
    };

    const UserAction presetFromList { "preset B chosen from the list", [] (EditorOnScreen& f)
    {
        EditorOnScreen::choose (f.editor->presetManager.presetBox, presetIdIn (f.editor->presetManager, "B"));
        f.settle();
    } };

    const UserAction actionsBesideAPresetLoad[] = {
        { "a click on Combo",                 [] (EditorOnScreen& f) { f.click (f.editor->comboButton.button); f.settle(); } },
        { "a click on the Analog switch",     [] (EditorOnScreen& f) { f.click (f.editor->analogButton.button); } },
        { "Mid chosen in Channel Mode",       [] (EditorOnScreen& f) { EditorOnScreen::choose (f.editor->channelBox.comboBox, 2); f.settle(); } },
        { "a drag on the Boost knob",         [] (EditorOnScreen& f) { f.drag (f.editor->boostKnob.slider, 60.0f); } },
        { "a wheel turn on the Frequency knob", [] (EditorOnScreen& f) { f.turnWheel (f.editor->frequencyKnob.slider, 3); } },
        { "-6 typed as Input Gain",           [] (EditorOnScreen& f) { f.type (f.editor->inputGainKnob.valueLabel, "-6"); } },
        { "a drag on the Mix knob",           [] (EditorOnScreen& f) { f.drag (f.editor->mixKnob.slider, -20.0f); } },
        { "a click on reset",                 [] (EditorOnScreen& f) { f.click (f.editor->resetButton.button); } },
        { "a click on next",                  [] (EditorOnScreen& f) { f.click (f.editor->presetManager.nextButton); f.settle(); } },
        { "a click on previous",              [] (EditorOnScreen& f) { f.click (f.editor->presetManager.previousButton); f.settle(); } },
    };
}

// Each pair is done before the tree could copy anything; Undo and Redo are clicks on their
// buttons, and the tree copies its values between them as its timer would, so a step that Undo
// or Redo made themselves would replace the steps still to redo.
TEST (EditorUndoOnScreen, EachActionBesideAPresetLoadIsAStepOfItsOwn)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display to put the editor's window on";

    // The editor's pictures stay decoded from one editor to the next.
    const juce::SharedResourcePointer<EditorPictures> pictures;

    std::vector<std::pair<const UserAction*, const UserAction*>> pairs;

    for (const auto& action : actionsBesideAPresetLoad)
    {
        pairs.emplace_back (&action, &presetFromList);
        pairs.emplace_back (&presetFromList, &action);
    }

    for (const auto& [first, second] : pairs)
    {
        SCOPED_TRACE (juce::String (first->name) + ", then " + second->name);
        EditorOnScreen f;
        ASSERT_TRUE (f.isOnScreen());

        const auto before = f.values();
        first->perform (f);
        const auto between = f.values();
        second->perform (f);
        const auto after = f.values();

        if (between == before || after == between)
        {
            ADD_FAILURE() << (between == before ? first->name : second->name) << " changes nothing";
            continue;
        }

        auto& editor = *f.editor;
        f.click (editor.undoButton.button);
        EXPECT_EQ (f.differences (between), "") << "one Undo";
        f.copyAsTheTimerWould();

        f.click (editor.undoButton.button);
        EXPECT_EQ (f.differences (before), "") << "a second Undo";
        f.copyAsTheTimerWould();

        f.click (editor.redoButton.button);
        EXPECT_EQ (f.differences (between), "") << "one Redo";
        f.copyAsTheTimerWould();

        f.click (editor.redoButton.button);
        EXPECT_EQ (f.differences (after), "") << "a second Redo";

        // The host's state after all this restores exactly in another instance.
        juce::MemoryBlock chunk;
        f.processor.getStateInformation (chunk);
        Vendrake3AudioProcessor restored;
        restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

        for (size_t i = 0; i < after.size(); ++i)
        {
            const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*restored.getParameters()[(int) i]).getParameterID();
            EXPECT_EQ (restored.valueTreeState.getRawParameterValue (id)->load(), after[i]) << "restored " << id;
        }
    }
}

// Here the tree copies its values after every move and every notch, as its timer may while a
// gesture goes on; each case lists the steps that one Undo each should take back.
TEST (EditorUndoOnScreen, GesturesOnAKnobAreTheStepsAUserMade)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display to put the editor's window on";

    const juce::SharedResourcePointer<EditorPictures> pictures;

    using Gestures = std::function<void (EditorOnScreen&)>;

    const auto drag = [] (float upwards, bool fineHalf)
    {
        return [=] (EditorOnScreen& f) { f.drag (f.editor->boostKnob.slider, upwards, fineHalf, [&f] { f.copyAsTheTimerWould(); }); };
    };

    const auto notches = [] (int count, bool onFrequency = false)
    {
        return [=] (EditorOnScreen& f)
        {
            auto& knob = onFrequency ? f.editor->frequencyKnob.slider : f.editor->boostKnob.slider;
            f.turnWheel (knob, count, [&f] { f.copyAsTheTimerWould(); });
        };
    };

    const auto pause = [] (EditorOnScreen&) { juce::Thread::sleep ((int) UndoSteps::pauseMs + 200); };

    // A press on the background picture, where no control is.
    const auto clickBeside = [] (EditorOnScreen& f)
    {
        const auto position = f.centreOf (f.editor->background).withY ((float) f.editor->background.getY() + 4.0f);
        ASSERT_EQ (f.editor->getComponentAt (position), &f.editor->background);
        f.clickAt (position);
    };

    const auto then = [] (Gestures first, Gestures second)
    {
        return [=] (EditorOnScreen& f) { first (f); second (f); };
    };

    const struct
    {
        const char* name;
        std::vector<Gestures> steps;
    } cases[] = {
        { "a drag with Shift pressed halfway",            { drag (60.0f, true) } },
        { "three wheel notches",                          { notches (3) } },
        { "two drags",                                    { drag (30.0f, false), drag (30.0f, false) } },
        { "wheel notches, a pause, more notches",         { notches (2), then (pause, notches (2)) } },
        { "wheel notches, a click beside, more notches",  { notches (2), then (clickBeside, notches (2)) } },
        { "a drag, then notches on another knob",         { drag (30.0f, false), notches (2, true) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorOnScreen f;
        ASSERT_TRUE (f.isOnScreen());

        std::vector<Values> states { f.values() };

        for (const auto& step : c.steps)
        {
            step (f);
            states.push_back (f.values());
            ASSERT_NE (states.back(), states[states.size() - 2]) << "step " << states.size() - 1 << " changes nothing";
        }

        for (auto i = states.size() - 1; i > 0; --i)
        {
            f.click (f.editor->undoButton.button);
            EXPECT_EQ (f.differences (states[i - 1]), "") << "Undo number " << states.size() - i;
            f.copyAsTheTimerWould();
        }

        for (size_t i = 1; i < states.size(); ++i)
        {
            f.click (f.editor->redoButton.button);
            EXPECT_EQ (f.differences (states[i]), "") << "Redo number " << i;
            f.copyAsTheTimerWould();
        }
    }
}
