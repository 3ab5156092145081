/*
 * Drives the plug-in's editor without a visible window and checks what reaches the processor, the
 * preset folder and the editor's own display. The tests call button callbacks, set sliders and
 * labels with notification, or change parameters as a host would, then compare both ends. One
 * processor outlives the editor, which can be closed and opened again to show which state survives
 * in the processor. Part of the traffic between the two is asynchronous, so many checks come only
 * after the message loop has run for some milliseconds. Checks placed directly after an action
 * require its effect to be synchronous.
 */
#include "PluginTestSupport.h"

#include "PluginEditor.h"
#include "PresetFiles.h"

#include "GuiTestHelpers.h"

namespace
{
    // Member order matters here: home is built first, so the processor made after it already finds
    // the test's data folder. Destruction runs in reverse, so the editor goes before the processor
    // it refers to, and the processor before the folder.
    struct EditorActions : ::testing::Test
    {
        PluginDataHome home;
        std::unique_ptr<Vendrake3AudioProcessor> processor = std::make_unique<Vendrake3AudioProcessor>();
        std::unique_ptr<Vendrake3AudioProcessorEditor> editor;

        void SetUp() override   { openEditor(); }
        void TearDown() override { closeEditor(); }

        void openEditor()
        {
            // The processor hands out a raw pointer and the fixture takes ownership of it. A
            // processor that still has an active editor returns that same one, so closeEditor()
            // has to run before this is called again.
            editor.reset (dynamic_cast<Vendrake3AudioProcessorEditor*> (processor->createEditorIfNeeded()));
            // The assertion leaves only openEditor(). Called from SetUp() it also keeps the test
            // body from running, but called from within a test it does not stop that test.
            ASSERT_NE (editor, nullptr);
        }

        void closeEditor()
        {
            // The processor has to forget the editor before it is deleted, or
            // createEditorIfNeeded() would later return a dangling pointer. The null check lets a
            // test close the editor itself and TearDown() close it once more.
            if (editor != nullptr)
                processor->editorBeingDeleted (editor.get());

            editor.reset();
        }

        // Both helpers work in the parameter's own units, such as 120 for a frequency or 2 for the
        // third mode, not in the host's 0 to 1 range.
        float value (const char* id) const                { return testsupport::plainValue (processor->valueTreeState, id); }
        void set (const char* id, float plainValue) const { testsupport::setPlainValue (processor->valueTreeState, id, plainValue); }

        juce::File presetFolder() const                   { return presetFolderIn (home); }

        /** A drag on the Boost knob that ends at the value, as one gesture. */
        void dragBoostTo (double newValue) const
        {
            // The mouse events only open and close the drag: both are at the knob's centre, so the
            // pointer itself moves nothing. The value comes from setValue() between them, which
            // lands on an exact number without depending on the knob's drag sensitivity.
            auto& knob = editor->boostKnob.slider;
            const auto centre = knob.getLocalBounds().getCentre().toFloat();
            knob.mouseDown (guitest::mouseEvent (knob, centre, juce::ModifierKeys::leftButtonModifier));
            knob.setValue (newValue, juce::sendNotificationSync);
            knob.mouseUp (guitest::mouseEvent (knob, centre));
        }

        void writePreset (const juce::String& name, const juce::String& children) const
        {
            // The children are given as XML text, usually PARAM elements with an id and a value;
            // an empty string gives a preset that sets no parameter.
            writePresetFile (presetFolder(), name, children);
        }

        int presetIdOf (const juce::String& name) const   { return presetIdIn (editor->presetManager, name); }

        void choosePreset (const juce::String& name) const
        {
            // A combo box has no item with ID 0, so 0 stands for a name that is not in the list.
            // The synchronous notification below makes the box's change handler run before this
            // method returns.
            const auto id = presetIdOf (name);
            ASSERT_NE (id, 0) << name << " is not listed";
            editor->presetManager.presetBox.setSelectedId (id, juce::sendNotificationSync);
        }

        /** The three knobs show the pictures of one mode, and the value texts its colour. */
        void expectModeDisplay (int mode) const
        {
            // The mode is used unchecked as an index and must be 0, 1 or 2: classic, passive,
            // combo. The colours, the look-and-feels and the knob pictures all have to keep that
            // order.
            SCOPED_TRACE ("mode " + juce::String (mode));
            const juce::Colour colours[] = { editor->classicColour, editor->passiveColour, editor->comboColour };
            MyLookAndFeel* const looks[] = { &editor->classicLabelLookAndFeel, &editor->passiveLabelLookAndFeel,
                                             &editor->comboLabelLookAndFeel };

            EXPECT_EQ (editor->classicButton.button.getToggleState(), mode == 0);
            EXPECT_EQ (editor->passiveButton.button.getToggleState(), mode == 1);
            EXPECT_EQ (editor->comboButton.button.getToggleState(), mode == 2);

            EXPECT_EQ (editor->boostKnob.lookAndFeel.knobImage, editor->boostKnob.knobImages[(size_t) mode]);
            EXPECT_EQ (editor->frequencyKnob.lookAndFeel.knobImage, editor->frequencyKnob.knobImages[(size_t) mode]);
            EXPECT_EQ (editor->inputGainKnob.lookAndFeel.knobImage, editor->inputGainKnob.knobImages[(size_t) mode]);
            // The base picture is compared without the mode index, because only the picture on top
            // of it changes with the mode.
            EXPECT_EQ (editor->boostKnob.lookAndFeel.baseImage, editor->boostKnob.baseImage);

            for (auto* valueText : { &editor->boostKnob.valueLabel, &editor->frequencyKnob.valueLabel, &editor->inputGainKnob.valueLabel })
            {
                EXPECT_EQ (&valueText->getLookAndFeel(), looks[mode]);
                EXPECT_EQ (valueText->findColour (juce::Slider::textBoxTextColourId), colours[mode]);
            }
        }
    };
}

TEST_F (EditorActions, ModeButtonsSwitchTheModeAndItsDisplay)
{
    expectModeDisplay (0);
    // If two modes shared one picture, the picture checks could not tell a switch from no switch,
    // so the test stops here in that case.
    ASSERT_NE (editor->boostKnob.knobImages[0], editor->boostKnob.knobImages[1]);

    editor->passiveButton.button.onClick();
    EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 0.0f) << "the combo box notifies asynchronously";
    testsupport::runMessageLoop (50);

    EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 1.0f);
    expectModeDisplay (1);

    editor->comboButton.button.onClick();
    testsupport::runMessageLoop (50);
    EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 2.0f);
    expectModeDisplay (2);
    EXPECT_EQ (editor->boostKnob.knobSize, 483.0f) << "switching pictures keeps the knob size";
}

TEST_F (EditorActions, ModeButtonHintShowsTheStateAfterTheSwitch)
{
    auto& hint = editor->hintLabel;
    auto& combo = editor->comboButton.button;
    // Calls the button's mouse handler directly, so the hint logic runs without a real pointer or
    // a window on screen.
    const auto hover = [] (MyPNGButton& button) { button.mouseEnter (guitest::mouseEvent (button, { 5.0f, 5.0f })); };

    hover (combo);
    EXPECT_EQ (hint.getText(), "Set to Combo Mode (Passive with High Pass Filter): Off");

    combo.onClick();
    testsupport::runMessageLoop (50);
    EXPECT_EQ (hint.getText(), "Set to Combo Mode (Passive with High Pass Filter): On");

    // A mode change from the host while the pointer rests on a mode button.
    set (ParamIDs::Mode_ID, 1.0f);
    testsupport::runMessageLoop (20);
    EXPECT_EQ (hint.getText(), "Set to Combo Mode (Passive with High Pass Filter): Off");

    // The hint of another control under the pointer stays.
    combo.mouseExit (guitest::mouseEvent (combo, { 5.0f, 5.0f }));
    editor->boostKnob.slider.onMouseEnter();
    set (ParamIDs::Mode_ID, 0.0f);
    testsupport::runMessageLoop (20);
    // Mode 0 has just been set while the knob's hint was showing; a mode hint written regardless
    // of the control under the pointer would have replaced this text. The two spaces before the
    // unit are part of the expected string.
    EXPECT_EQ (hint.getText(), "Boost Amount: 4.5  dB");
    EXPECT_TRUE (hint.isVisible());
}

TEST_F (EditorActions, HostModeChangesAndReopeningShowTheMode)
{
    set (ParamIDs::Mode_ID, 2.0f);
    testsupport::runMessageLoop (20);
    expectModeDisplay (2);

    set (ParamIDs::Mode_ID, 1.0f);
    testsupport::runMessageLoop (20);
    expectModeDisplay (1);

    // The mode does not change after the editor reopens and the message loop is not run, so the
    // new editor has to take the mode from the processor while it is being built.
    closeEditor();
    openEditor();
    expectModeDisplay (1);
}

TEST_F (EditorActions, ResetReturnsEveryParameterToItsDefault)
{
    set (ParamIDs::Mode_ID, 2.0f);
    set (ParamIDs::Plugin_Enable_ID, 0.0f);
    set (ParamIDs::Analog_ID, 1.0f);
    set (ParamIDs::Boost_ID, 20.0f);
    set (ParamIDs::Master_Mix_ID, 10.0f);
    testsupport::runMessageLoop (20);

    editor->resetButton.button.onClick();
    testsupport::runMessageLoop (20);

    EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 0.0f);
    EXPECT_FLOAT_EQ (value (ParamIDs::Plugin_Enable_ID), 1.0f);
    EXPECT_FLOAT_EQ (value (ParamIDs::Analog_ID), 0.0f);
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 4.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (value (ParamIDs::Master_Mix_ID), 100.0f);
    expectModeDisplay (0);
    // The knob is checked as well as the parameter, since a reset that changed only the parameter
    // would leave the old position on screen.
    EXPECT_NEAR (editor->boostKnob.slider.getValue(), 4.5, 1.0e-4);
}

TEST_F (EditorActions, ResetUsesTheDefaultPresetWhenThereIsOne)
{
    // The editor goes first because it refers to the processor about to be replaced. The file is
    // written before the new processor and editor exist, so it is already there when they start.
    closeEditor();
    writePreset (PresetFiles::defaultPresetFileName, R"(<PARAM id="Boost_ID" value="9"/><PARAM id="Mode_ID" value="1"/>)");
    processor = std::make_unique<Vendrake3AudioProcessor>();
    openEditor();

    // Neither value matches the built-in defaults (4.5 and 0) or the preset (9 and 1). The results
    // below can therefore come only from the preset, not from a reset to the built-in defaults or
    // from values left alone.
    set (ParamIDs::Boost_ID, 1.0f);
    set (ParamIDs::Mode_ID, 2.0f);
    editor->resetButton.button.onClick();
    testsupport::runMessageLoop (20);

    EXPECT_NEAR (value (ParamIDs::Boost_ID), 9.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 1.0f);
    expectModeDisplay (1);
}

// The parameter tree records edits into the undo history only when its timer (or copyState)
// copies them into its state; the reset is one step whether or not that happened between the
// edits, the reset and the undo.
TEST_F (EditorActions, ResetIsOneUndoStep)
{
    for (const auto recordedBetween : { false, true })
    {
        SCOPED_TRACE (recordedBetween ? "edits recorded one by one" : "edits not yet recorded");
        closeEditor();
        // A new processor gives the second pass default values and an undo history of its own, so
        // nothing from the first pass can be undone in it.
        processor = std::make_unique<Vendrake3AudioProcessor>();
        openEditor();

        const auto pause = [&]
        {
            testsupport::runMessageLoop (5);   // the mode box notifies asynchronously

            // Called for its side effect: copyState() first writes pending parameter values into
            // the state tree, which is where the undo history sees them. The returned copy is not
            // needed.
            if (recordedBetween)
                processor->valueTreeState.copyState();
        };

        // Three edits through three kinds of control leave mode 2, analog on and Boost 10.3. One
        // undo after the reset has to bring back all three together.
        editor->comboButton.button.onClick();
        pause();
        editor->analogButton.button.setToggleState (true, juce::sendNotificationSync);
        pause();
        dragBoostTo (10.3);
        pause();

        editor->resetButton.button.onClick();
        pause();
        EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 0.0f);
        EXPECT_FLOAT_EQ (value (ParamIDs::Analog_ID), 0.0f);
        EXPECT_NEAR (value (ParamIDs::Boost_ID), 4.5f, 1.0e-4f);

        editor->undoButton.button.onClick();
        EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 2.0f);
        EXPECT_FLOAT_EQ (value (ParamIDs::Analog_ID), 1.0f);
        EXPECT_NEAR (value (ParamIDs::Boost_ID), 10.3f, 1.0e-4f);
        // The parameters were checked straight after the undo; the mode's pictures and colours get
        // time in the message loop to follow.
        testsupport::runMessageLoop (20);
        expectModeDisplay (2);

        editor->redoButton.button.onClick();
        EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 0.0f);
        EXPECT_FLOAT_EQ (value (ParamIDs::Analog_ID), 0.0f);
        EXPECT_NEAR (value (ParamIDs::Boost_ID), 4.5f, 1.0e-4f);

        // Only this pass recorded the edits separately, so only here is there a known sequence of
        // earlier steps to walk back through.
        if (recordedBetween)
        {
            // The edits before the reset stay steps of their own.
            editor->undoButton.button.onClick();
            // The first click took back the reset, which restored Boost 10.3; this one takes back
            // the drag. Boost returns to 4.5 while the earlier edits, analog on and mode 2,
            // remain.
            editor->undoButton.button.onClick();
            EXPECT_NEAR (value (ParamIDs::Boost_ID), 4.5f, 1.0e-4f);
            EXPECT_FLOAT_EQ (value (ParamIDs::Analog_ID), 1.0f);
            EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 2.0f);
        }
    }
}

TEST_F (EditorActions, TypedReadOutTextThatIsNoNumberKeepsTheValue)
{
    auto& readOut = editor->boostKnob.valueLabel;
    juce::Label* box = nullptr;

    // The slider keeps its text box private, so it is found by type among the slider's children.
    for (auto* child : readOut.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;

    ASSERT_NE (box, nullptr);

    for (const auto* typed : { "abc", "7.5 dB", "-" })
    {
        SCOPED_TRACE (typed);
        const testsupport::AllowAssertions offScreenFocus;   // the text box cannot take focus headless
        box->showEditor();
        // Fetched anew in each pass, because the label discards its text editor once an edit is
        // finished. The pointer must not be kept beyond the Return key below.
        auto* textEditor = box->getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);
        EXPECT_EQ (textEditor->getHighlightedText(), box->getText()) << "typing replaces the shown value";

        textEditor->setText (typed);
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        testsupport::runMessageLoop (10);
    }

    // Traced through the three texts: "7.5 dB" is read as 7.5 despite its unit, and the "-" typed
    // after it holds no number, so 7.5 stays.
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 7.5f, 1.0e-4f);
    EXPECT_EQ (box->getText(), "7.5 dB") << "the read-out shows the value again";
}

TEST_F (EditorActions, UndoAndRedoABoostChange)
{
    editor->boostKnob.slider.setValue (12.0, juce::sendNotificationSync);
    // Without this wait the change might not yet be in the undo history, and the undo click would
    // have nothing to take back.
    testsupport::runMessageLoop (300); // the parameter tree records the change on its timer
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 12.0f, 1.0e-4f);

    editor->undoButton.button.onClick();
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 4.5f, 1.0e-4f);
    // The message loop is not run between the click and this check, so the knob has to follow the
    // undo at once.
    EXPECT_NEAR (editor->boostKnob.slider.getValue(), 4.5, 1.0e-4);

    editor->redoButton.button.onClick();
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 12.0f, 1.0e-4f);
    EXPECT_NEAR (editor->boostKnob.slider.getValue(), 12.0, 1.0e-4);

    // Nothing left to redo: a second click changes nothing.
    editor->redoButton.button.onClick();
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 12.0f, 1.0e-4f);
}

TEST_F (EditorActions, InfoButtonShowsAndHidesTheAboutScreen)
{
    // A real click flips the toggle state before onClick runs. The test does both by hand in that
    // order, so the callback finds the state it would find after a click.
    editor->infoButton.button.setToggleState (true, juce::dontSendNotification);
    editor->infoButton.button.onClick();
    EXPECT_TRUE (editor->aboutScreen.isVisible());
    EXPECT_EQ (editor->aboutScreen.getBounds(), juce::Rectangle<int> (0, 28, 650, 399));

    editor->infoButton.button.setToggleState (false, juce::dontSendNotification);
    editor->infoButton.button.onClick();
    EXPECT_FALSE (editor->aboutScreen.isVisible());
}

TEST_F (EditorActions, NotesWidgetsWriteIntoTheProcessor)
{
    editor->notesTitleLabel.setText ("Kick", juce::sendNotificationSync);
    editor->notesEditor.setText ("Sub at 45 Hz");
    testsupport::runMessageLoop (20); // text editors report changes asynchronously
    EXPECT_EQ (processor->notesTitle, "Kick");
    EXPECT_EQ (processor->notesText, "Sub at 45 Hz");

    editor->notesButton.setToggleState (true, juce::dontSendNotification);
    editor->notesButton.onClick();
    EXPECT_TRUE (editor->notesEditor.isVisible());

    // Closing destroys the widgets that held the text, so what the new editor shows must come from
    // the notes stored in the processor.
    closeEditor();
    openEditor();
    EXPECT_EQ (editor->notesTitleLabel.getText(), "Kick");
    EXPECT_EQ (editor->notesEditor.getText(), "Sub at 45 Hz");
}

TEST_F (EditorActions, NamedSaveWritesThePresetAndReplacesItTheSecondTime)
{
    set (ParamIDs::Boost_ID, 6.0f);
    set (ParamIDs::Frequency_ID, 120.0f);

    // What the bar's save button leaves in the name field before the user types.
    auto& nameField = editor->presetManager.presetNameLabel;
    // A label sends no change when it is given the text it already has. Putting the placeholder
    // back silently makes the second "Warm" a change again, so it saves a second time.
    const auto typeName = [&nameField] (const juce::String& name)
    {
        nameField.setText ("Enter Preset Name", juce::dontSendNotification);
        nameField.setText (name, juce::sendNotificationSync);
    };

    typeName ("Warm");

    const auto file = presetFolder().getChildFile ("Warm.zpra");
    ASSERT_TRUE (file.existsAsFile());

    auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Parameters");
    // The Extras element has to be the last child, after the parameter entries.
    EXPECT_EQ (root->getChildElement (root->getNumChildElements() - 1)->getTagName(), "Extras");
    EXPECT_EQ (root->getChildByName ("editor"), nullptr);
    EXPECT_EQ (root->getChildByName ("lastpreset"), nullptr);

    std::map<juce::String, double> values;
    for (const auto& entry : PresetFiles::readEntries (*root))
        values[entry.id] = entry.value;

    EXPECT_EQ (values.size(), 8u);
    EXPECT_NEAR (values["Boost_ID"], 6.0, 1.0e-4);
    EXPECT_NEAR (values["Frequency_ID"], 120.0, 1.0e-3);
    EXPECT_EQ (editor->presetManager.presetBox.getText(), "Warm");
    EXPECT_EQ (processor->lastPresetName, "") << "saving does not count as loading";

    set (ParamIDs::Boost_ID, 9.0f);
    typeName ("Warm");

    root = juce::parseXML (file);
    // The map still holds the first save's values, so the 9 expected below shows that the file was
    // rewritten: an untouched file, or one without a Boost entry, would leave 6.
    for (const auto& entry : PresetFiles::readEntries (*root))
        values[entry.id] = entry.value;

    EXPECT_NEAR (values["Boost_ID"], 9.0, 1.0e-4);
    EXPECT_EQ (editor->presetManager.presetFiles.size(), 1u) << "the same name is listed once";
}

TEST_F (EditorActions, TypedNamesAreKeptButNeverLeaveThePresetFolder)
{
    auto& nameField = editor->presetManager.presetNameLabel;

    // The first name tries to climb out of the folder and must lose its path part, ending as
    // "Escape". The second has a comma and a hash sign, which must survive in the file name.
    for (const auto* typed : { "../Escape", "Kick, Bass #2" })
    {
        nameField.setText ("Enter Preset Name", juce::dontSendNotification);
        nameField.setText (typed, juce::sendNotificationSync);
    }

    // This is where the file would land if "../" were followed: beside the preset folder instead
    // of in it.
    EXPECT_FALSE (presetFolder().getSiblingFile ("Escape.zpra").exists());
    EXPECT_TRUE (presetFolder().getChildFile ("Escape.zpra").existsAsFile());
    EXPECT_TRUE (PresetFiles::isValidPreset (presetFolder().getChildFile ("Kick, Bass #2.zpra")));
    EXPECT_EQ (editor->presetManager.presetBox.getText(), "Kick, Bass #2");
    // The recursive count and the flat count below must both be 2, which rules out a preset placed
    // in a subfolder.
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, true, "*.zpra").size(), 2);
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false, "*.zpra").size(), 2);
}

TEST_F (EditorActions, DefaultSaveBecomesTheNextInstancesStart)
{
    set (ParamIDs::Master_Mix_ID, 50.0f);
    set (ParamIDs::Mode_ID, 2.0f);

    // What the host is told after the file is written.
    struct HostNotifications final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float newValue) override
        {
            // The value arrives in the host's 0 to 1 range. A repeated notification overwrites the
            // earlier one, so the map shows which parameters were reported and their last value,
            // not how often.
            values[p->getParameters()[index]->getName (100)] = newValue;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::map<juce::String, float> values;
    } host;

    // The listener is added after the two set() calls, so it records only what the save sends. It
    // is a local object and has to be removed before it goes out of scope.
    processor->addListener (&host);
    // The flag selects the default file rather than a named preset, and the callback is then
    // called directly with the editor's own bar as the sender.
    editor->presetManager.saveAsDefault = true;
    editor->PresetSaved (&editor->presetManager);
    processor->removeListener (&host);

    const auto file = presetFolder().getChildFile ("_Default.zpradefault");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (PresetFiles::isValidPreset (file));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    std::map<juce::String, double> written;

    for (const auto& entry : PresetFiles::readEntries (*root))
        written[entry.id] = entry.value;

    EXPECT_EQ (written.size(), 8u);
    EXPECT_DOUBLE_EQ (written["Master_Mix_ID"], 50.0);
    EXPECT_DOUBLE_EQ (written["Mode_ID"], 2.0);

    // Every parameter is set once more, host notified, to the value just written.
    ASSERT_EQ (host.values.size(), 8u);

    for (auto* parameter : processor->getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto name = parameter->getName (100);
        SCOPED_TRACE (name);
        ASSERT_EQ (host.values.count (name), 1u);
        // The host saw a 0 to 1 value and the file holds one in the parameter's units, so the
        // first is converted through the parameter's range before they are compared.
        EXPECT_NEAR (ranged->convertFrom0to1 (host.values[name]), (float) written[ranged->getParameterID()], 1.0e-4f);
    }

    closeEditor();
    // A second processor in the same data folder has had no edits, so its 50 and 2 can only come
    // from the default file read at construction.
    Vendrake3AudioProcessor next;
    EXPECT_FLOAT_EQ (testsupport::plainValue (next.valueTreeState, ParamIDs::Master_Mix_ID), 50.0f);
    EXPECT_FLOAT_EQ (testsupport::plainValue (next.valueTreeState, ParamIDs::Mode_ID), 2.0f);
}

TEST_F (EditorActions, LoadingAPresetAppliesItsValuesAndRemembersItsName)
{
    closeEditor();
    // One preset covers several cases: of two Boost entries the later one, 11, wins; the unknown
    // ID is ignored; Master Mix without a value becomes 0; and Frequency, which is not mentioned,
    // keeps its setting.
    writePreset ("Deep.zpra", R"(<PARAM id="Boost_ID" value="3"/><PARAM id="Boost_ID" value="11"/>
                                <PARAM id="Mode_ID" value="2"/><PARAM id="Unknown_ID" value="4"/>
                                <PARAM id="Master_Mix_ID"/><description textTitle="t" textLong="l"/>)");
    writePreset ("OnlyExtras.zpra", "");
    // Foreign is well-formed XML with a different PluginID and Broken is cut off in the middle of
    // a tag. Of the four files in the folder, only the other two may be listed.
    testsupport::writeTextFile (presetFolder().getChildFile ("Foreign.zpra"),
                                R"(<Parameters><Extras PluginID="1234"/></Parameters>)");
    testsupport::writeTextFile (presetFolder().getChildFile ("Broken.zpra"), "<Parameters><Extras");
    openEditor();

    EXPECT_EQ (presetIdOf ("Foreign"), 0);
    EXPECT_EQ (presetIdOf ("Broken"), 0);
    EXPECT_EQ (editor->presetManager.presetFiles.size(), 2u);

    // Moved away from its present value first, so that a preset which reset unmentioned parameters
    // would be noticed.
    set (ParamIDs::Frequency_ID, 300.0f);
    choosePreset ("Deep");
    testsupport::runMessageLoop (20);

    EXPECT_NEAR (value (ParamIDs::Boost_ID), 11.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (value (ParamIDs::Mode_ID), 2.0f);
    EXPECT_FLOAT_EQ (value (ParamIDs::Master_Mix_ID), 0.0f) << "a missing value sets the minimum";
    EXPECT_NEAR (value (ParamIDs::Frequency_ID), 300.0f, 1.0e-3f);
    EXPECT_EQ (processor->lastPresetName, "Deep");
    expectModeDisplay (2);

    choosePreset ("OnlyExtras");

    // A preset without parameter entries still counts as loaded: its name is remembered while
    // Boost stays at the 11 set by Deep.
    EXPECT_EQ (processor->lastPresetName, "OnlyExtras");
    EXPECT_NEAR (value (ParamIDs::Boost_ID), 11.0f, 1.0e-4f);

    // A reopened editor shows the preset that was loaded last.
    closeEditor();
    // The last preset chosen was OnlyExtras, so changing the name here shows that the reopened
    // editor selects by the processor's stored name.
    processor->lastPresetName = "Deep";
    openEditor();
    EXPECT_EQ (editor->presetManager.presetBox.getText(), "Deep");
    EXPECT_EQ (editor->presetManager.presetBox.getSelectedId(), presetIdOf ("Deep"));
}

TEST_F (EditorActions, PresetChangesNeedTheEditorsOwnBar)
{
    // A second preset bar that does not belong to the editor. Both callbacks compare the sender
    // with the editor's own bar and must do nothing for this one.
    MyPresetManager other;
    set (ParamIDs::Boost_ID, 2.0f);
    editor->PresetChanged (&other);
    editor->PresetSaved (&other);

    EXPECT_NEAR (value (ParamIDs::Boost_ID), 2.0f, 1.0e-4f);
    // The search is recursive and takes any file name, so neither a named preset nor a default
    // file may have been written.
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, true).size(), 0);
}
