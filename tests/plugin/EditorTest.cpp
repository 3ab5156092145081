/*
 * Checks the plug-in's editor window: its layout and scaling, the sizes it accepts and stores, the
 * links between controls, hint line and parameters, and the pixels it draws. The tests share a
 * fixture that supplies a temporary data home and a new processor, and they open the window
 * through a scope object that unregisters the editor from the processor before deleting it. A
 * stored size or parameter that the window must start with is therefore set on the processor
 * before that object is created. Layout tests compare rectangles by position in a fixed list,
 * while the picture tests render the editor into an image and measure that.
 */
#include "PluginTestSupport.h"

#include "PluginEditor.h"

#include "GuiTestHelpers.h"

namespace
{
    // Owns one open editor for the length of a scope. While a processor has an active editor,
    // createEditorIfNeeded() returns that same object, so two of these must not be alive for one
    // processor: both would own and delete the same window. Tests that reopen the window end the
    // first scope before they start the next.
    struct OpenEditor
    {
        // JUCE returns the base class pointer, which the caller has to delete. The cast reaches
        // the members of the concrete editor that the tests read, and the unique_ptr takes over
        // the ownership.
        explicit OpenEditor (Vendrake3AudioProcessor& p)
            : processor (p),
              editor (dynamic_cast<Vendrake3AudioProcessorEditor*> (p.createEditorIfNeeded()))
        {
        }

        ~OpenEditor()
        {
            // The body of a destructor runs before the members are destroyed, so the processor
            // forgets the editor while it still exists. JUCE's editor destructor asserts that it
            // is no longer the active editor, and a later createEditorIfNeeded() builds a new
            // window only once that pointer is cleared.
            processor.editorBeingDeleted (editor.get());
        }

        Vendrake3AudioProcessorEditor* operator->() const   { return editor.get(); }
        Vendrake3AudioProcessorEditor& operator*() const    { return *editor; }

        Vendrake3AudioProcessor& processor;
        std::unique_ptr<Vendrake3AudioProcessorEditor> editor;
    };

    // GoogleTest constructs a new fixture for each test, so a size or parameter set in one test
    // does not reach the next. Within one test the processor outlives every window opened on it,
    // which is what lets the tests check stored sizes.
    struct EditorFixture : ::testing::Test
    {
        // Must stay above the processor: members are constructed in order and destroyed in
        // reverse, so the folders are redirected before the processor exists and until it is gone.
        PluginDataHome home;
        Vendrake3AudioProcessor processor;
    };

    // A measured rectangle with the label that a failure message prints. Despite the type's name
    // these are the actual bounds; the expected ones reach expectLayout() as bare rectangles.
    struct Expected
    {
        const char* what;
        // Relative to the component's parent, not to the window. The Boost knob, for example, is
        // placed within the background, so its position in the window needs the background's
        // position added.
        juce::Rectangle<int> bounds;
    };

    // The order of this list is a contract with expectLayout(): the expected rectangles in the
    // tests carry no names and are matched by index. A component added, removed or moved here
    // needs the same change in each expected list.
    std::vector<Expected> layoutOf (Vendrake3AudioProcessorEditor& e)
    {
        return {
            { "topBar",               e.topBar.getBounds() },
            { "background",           e.background.getBounds() },
            { "bottomBar",            e.bottomBar.getBounds() },
            { "aboutScreen",          e.aboutScreen.getBounds() },
            { "presetManager",        e.presetManager.getBounds() },
            { "resetButton",          e.resetButton.button.getBounds() },
            { "undoButton",           e.undoButton.button.getBounds() },
            { "redoButton",           e.redoButton.button.getBounds() },
            { "infoButton",           e.infoButton.button.getBounds() },
            { "channelBox",           e.channelBox.comboBox.getBounds() },
            { "mix value text",       e.mixKnob.valueLabel.getBounds() },
            { "mix knob",             e.mixKnob.slider.getBounds() },
            { "powerButton",          e.powerButton.button.getBounds() },
            { "frequencyKnob",        e.frequencyKnob.slider.getBounds() },
            { "frequency value text", e.frequencyKnob.valueLabel.getBounds() },
            { "boostKnob",            e.boostKnob.slider.getBounds() },
            { "boost value text",     e.boostKnob.valueLabel.getBounds() },
            { "inputGainKnob",        e.inputGainKnob.slider.getBounds() },
            { "input gain value text", e.inputGainKnob.valueLabel.getBounds() },
            { "classicButton",        e.classicButton.button.getBounds() },
            { "passiveButton",        e.passiveButton.button.getBounds() },
            { "comboButton",          e.comboButton.button.getBounds() },
            { "analogButton",         e.analogButton.button.getBounds() },
            { "peakMeter",            e.peakMeter.getBounds() },
            { "rmsMeter",             e.rmsMeter.getBounds() },
            { "tooltipWindow",        e.tooltipWindow.getBounds() },
            { "hintLabel",            e.hintLabel.getBounds() },
        };
    }

    void expectLayout (Vendrake3AudioProcessorEditor& editor, const std::vector<juce::Rectangle<int>>& expected)
    {
        const auto actual = layoutOf (editor);
        // Guards the indexing below. A failed ASSERT leaves only this helper, not the test that
        // called it, so the caller's later checks still run.
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_EQ (actual[i].bounds, expected[i]) << actual[i].what;
    }

    /** A text drawn into the main picture, and an area of that picture (in its own pixels) that
        holds part of the text and its ground, and nothing else. */
    struct PictureText
    {
        juce::String what;
        juce::Rectangle<int> area;
    };

    // Areas are in design pixels of the background picture, independent of the window's size. The
    // legibility test scales and shifts them to where the picture appears in the snapshot.
    std::vector<PictureText> textsOfThePictures()
    {
        std::vector<PictureText> texts;

        // A button's word lies above the indicator strip along the bottom of its plate.
        const auto wordOf = [] (juce::Rectangle<int> button)
        {
            // Cuts 10 pixels from each side, 8 from the top and 19 from the bottom. A button of
            // 221 x 77 at (440, 47) gives a word area of 201 x 50 at (450, 55).
            return button.reduced (10, 0).withTop (button.getY() + 8).withBottom (button.getBottom() - 19);
        };

        texts.push_back ({ "Classic button", wordOf (EditorDesign::modeButtons[0]) });
        texts.push_back ({ "Passive button", wordOf (EditorDesign::modeButtons[1]) });
        texts.push_back ({ "Combo button", wordOf (EditorDesign::modeButtons[2]) });
        texts.push_back ({ "Analog button", wordOf (EditorDesign::analogButton) });

        // The captions' middle part, clear of the rules beside them.
        for (const auto& [name, knob] : { std::pair { "Frequency", EditorDesign::frequencyKnob },
                                          std::pair { "Boost", EditorDesign::boostKnob },
                                          std::pair { "Input Gain", EditorDesign::inputGainKnob } })
            texts.push_back ({ juce::String (name) + " caption", { knob.x + knob.size / 4, knob.y - 50, knob.size / 2, 47 } });

        // The scale's figures every 6 dB from 0 to -66, right-aligned left of the well's ticks,
        // and the unit under them.
        const auto& well = EditorDesign::meterWell;
        // A strip 44 pixels wide that ends 12 pixels short of the well, which leaves the ticks out
        // of the measured area; their contrast would otherwise be taken for that of the figures.
        const auto column = juce::Range<int> (well.getX() - 56, well.getX() - 12);

        // Stops before -72, so the loop yields twelve figures; the unit's area, added after it,
        // takes the bottom of the column.
        for (int db = 0; db > -72; db -= 6)
        {
            // Maps 0 dB to the top and -72 dB to the full height of the well. With a height of
            // 826, -6 dB lies at 68.8, rounded to 69, and -36 dB at 413.
            const auto y = juce::roundToInt ((float) db / -72.0f * (float) well.getHeight());
            // The area is 32 high and centred on the figure's level. For 0 dB that would start at
            // -16, outside the picture, so it is held at 0 and covers rows 0 to 31.
            texts.push_back ({ "meter figure " + juce::String (db), { column.getStart(), juce::jmax (0, y - 16), column.getLength(), 32 } });
        }

        texts.push_back ({ "meter unit", { column.getStart(), well.getBottom() - 40, column.getLength(), 40 } });
        // Both names are centred on the part of the picture left of the well: with the well at x =
        // 1261, the area runs from 530 to 730.
        texts.push_back ({ "product name", { well.getX() / 2 - 100, 742, 200, 36 } });
        texts.push_back ({ "maker's name", { well.getX() / 2 - 100, 780, 200, 42 } });
        return texts;
    }

    // Reports failures through ASSERT, so it has to return void, and a failure ends only this
    // helper.
    void writePng (const juce::Image& image, const juce::File& file)
    {
        // A FileOutputStream opened on an existing file continues at its end, so without this a
        // second run would append its picture to the old one.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
}

// At the design size the scale is exactly 1, so the expected numbers are the design's own and no
// rounding hides an error. The bars and the picture fill the height: 59 + 826 + 59 = 944.
TEST_F (EditorFixture, DesignSizeLaysEveryChildOnItsDesignRectangle)
{
    // The editor takes its size from these two fields while it is being constructed, so they are
    // set before it is opened.
    processor.editorWidth = 1347;
    processor.editorHeight = 944;
    OpenEditor editor (processor);

    EXPECT_EQ (editor->getWidth(), 1347);
    EXPECT_EQ (editor->getHeight(), 944);
    EXPECT_FLOAT_EQ (editor->scale, 1.0f);

    expectLayout (*editor, {
        { 0, 0, 1347, 59 }, { 0, 59, 1347, 826 }, { 0, 885, 1347, 59 }, { 0, 59, 1347, 826 },
        { 11, 11, 590, 37 }, { 612, 11, 37, 37 }, { 660, 11, 37, 37 }, { 708, 11, 37, 37 }, { 756, 11, 37, 37 },
        { 939, 10, 145, 40 }, { 1095, 11, 145, 37 }, { 1251, 11, 37, 37 }, { 1299, 11, 37, 37 },
        { 51, 338, 312, 312 }, { 79, 667, 261, 67 }, { 386, 176, 483, 483 }, { 498, 667, 261, 67 },
        { 892, 338, 311, 311 }, { 917, 667, 261, 67 },
        { 440, 47, 221, 77 }, { 680, 47, 221, 77 }, { 919, 47, 221, 77 }, { 106, 54, 203, 63 },
        { 1261, 0, 86, 826 }, { 1261, 0, 86, 826 },
        { 100, 0, 1147, 47 },
        { 5, 5, 1335, 47 },     // the hint line keeps its margin on the right too
    });

    // The mode box is not part of layoutOf(), so its bounds are checked apart. The values after it
    // are sizes that scale with the window and are therefore meaningful at scale 1 only.
    EXPECT_EQ (editor->modeBox.comboBox.getBounds(), juce::Rectangle<int> (650, 150, 150, 45));
    EXPECT_EQ (editor->panelLookAndFeel.tooltipHeight, 47);
    EXPECT_FLOAT_EQ (editor->mainLookAndFeel.trackWidth, 17.0f);
    EXPECT_FLOAT_EQ (editor->mainLookAndFeel.thumbSize, 15.0f);
    EXPECT_FLOAT_EQ (editor->panelLookAndFeel.outlineCornerSize, 15.0f);
    EXPECT_EQ (editor->boostKnob.valueLabel.getTextBoxWidth(), 261);
    EXPECT_EQ (editor->boostKnob.valueLabel.getTextBoxHeight(), 53);
}

// The fixture's processor has no stored size, so the window opens at its default. The scale comes
// from the height, 455 / 944 = 0.48199; the width would give 650 / 1347 = 0.48255, which is
// slightly more.
TEST_F (EditorFixture, DefaultSizeScalesTheLayoutByHeight)
{
    // Rounding differs between the pieces, so the numbers below are not simply the design list
    // times the scale. The Boost knob's 483 becomes 232.8 and is rounded to 233, while a mode
    // button's 221 becomes 106.5 and is cut to 106. The top bar adds up pieces that are already
    // whole: 5 + 280 + 5 puts the reset button at 290, although 612 scaled would be 295.
    OpenEditor editor (processor);

    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 455);

    // scale 455 / 944; top bar 28 high, margin 5, buttons 18.
    expectLayout (*editor, {
        { 0, 0, 650, 28 }, { 0, 28, 650, 398 }, { 0, 426, 650, 28 }, { 0, 28, 650, 399 },
        { 5, 5, 280, 18 }, { 290, 5, 18, 18 }, { 313, 5, 18, 18 }, { 336, 5, 18, 18 }, { 359, 5, 18, 18 },
        { 456, 4, 69, 19 }, { 530, 5, 69, 18 }, { 604, 5, 18, 18 }, { 627, 5, 18, 18 },
        { 25, 163, 150, 150 }, { 38, 321, 125, 32 }, { 186, 85, 233, 233 }, { 240, 321, 125, 32 },
        { 430, 163, 150, 150 }, { 441, 321, 125, 32 },
        { 212, 22, 106, 37 }, { 327, 22, 106, 37 }, { 442, 22, 106, 37 }, { 51, 26, 97, 30 },
        { 609, 0, 41, 398 }, { 609, 0, 41, 398 },
        { 48, 0, 553, 22 },
        { 2, 2, 644, 22 },
    });
}

// A stored size counts only as a pair. When either side is out of range both are dropped for the
// default, not clamped: 800 x 300 opens at 650 x 455, not at 800 x 350.
TEST_F (EditorFixture, StoredSizeIsUsedOnlyInsideTheLimits)
{
    struct Case
    {
        int storedWidth, storedHeight, expectedWidth, expectedHeight;
    };

    // The refused cases miss a limit by one pixel or more on one side, and the accepted ones
    // include both limits themselves. 0 x 0 stands for nothing stored.
    const Case cases[] = {
        { 0, 0, 650, 455 },
        { 900, 500, 900, 500 },     // inside the limits, although not in proportion
        { 1347, 944, 1347, 944 },
        { 500, 351, 500, 351 },
        { 500, 350, 500, 350 },     // the whole-pixel minimum, although 500 / (1347 / 944) = 350.4
        { 499, 350, 650, 455 },
        { 500, 349, 650, 455 },
        { 1347, 945, 650, 455 },
        { 1400, 800, 650, 455 },
        { 800, 300, 650, 455 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        processor.editorWidth = c.storedWidth;
        processor.editorHeight = c.storedHeight;

        // Destroyed at the end of each pass, so the next case gets a newly built editor that reads
        // the size again.
        OpenEditor editor (processor);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth);
        EXPECT_EQ (editor->getHeight(), c.expectedHeight);
        // Opening the window also writes its size back, so a refused size is replaced on the
        // processor by the default.
        EXPECT_EQ (processor.editorWidth.load(), c.expectedWidth) << "the size the window has is stored";
        EXPECT_EQ (processor.editorHeight.load(), c.expectedHeight);
    }
}

// Limits and ratio live in the constrainer, which acts on resizing by the user or through
// setBoundsConstrained(); a plain setSize() goes past it.
TEST_F (EditorFixture, UserResizingKeepsTheLimitsAndTheRatio)
{
    OpenEditor editor (processor);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (constrainer->getMinimumWidth(), 500);
    EXPECT_EQ (constrainer->getMinimumHeight(), 350);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1347);
    EXPECT_EQ (constrainer->getMaximumHeight(), 944);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1347.0 / 944.0, 1.0e-6);

    editor->setBoundsConstrained ({ 0, 0, 2000, 2000 });
    // Only an upper bound is checked, as keeping the ratio in whole pixels may leave a side just
    // below its maximum.
    EXPECT_LE (editor->getWidth(), 1347);
    EXPECT_LE (editor->getHeight(), 944);

    // 1000 x 700 is slightly off the ratio, which would ask for 700.8. The window takes it and
    // stores it as it is, because setSize() does not ask the constrainer.
    editor->setSize (1000, 700);
    EXPECT_EQ (processor.editorWidth.load(), 1000);
    EXPECT_EQ (processor.editorHeight.load(), 700);
}

// Guards the agreement between two rules: what the constrainer lets the user drag to must also be
// accepted as a stored size on reopening. The critical place is the minimum, where 500 wide needs
// 350.4 in height and whole pixels give 350.
TEST_F (EditorFixture, EverySizeTheUserCanDragToComesBack)
{
    // Dragging the corner from below the smallest size to above the largest.
    for (const auto width : { 400, 500, 501, 650, 900, 1346, 1347, 1500 })
    {
        // Lives outside the inner block because the first editor has to be closed before the
        // second is opened; otherwise the reopened window would be the same object and the
        // comparison would prove nothing.
        juce::Rectangle<int> dragged;

        {
            OpenEditor editor (processor);
            // The height is cut to whole pixels: 501 gives 351, 400 gives 280 and 1500 gives 1051.
            // The last two lie outside the limits, so there the constrainer has to step in.
            const auto target = juce::Rectangle<int> (width, (int) (width * 944.0f / 1347.0f));
            // The four flags name the stretched edges in the order top, left, bottom, right, so
            // this is a drag of the bottom right corner with the top left one held.
            editor->getConstrainer()->setBoundsForComponent (editor.editor.get(), target, false, false, true, true);
            dragged = editor->getLocalBounds();
        }

        SCOPED_TRACE (juce::String (width) + ": dragged to " + dragged.toString());
        OpenEditor reopened (processor);
        EXPECT_EQ (reopened->getLocalBounds().toString(), dragged.toString());
    }
}

// The hooks are called directly, without mouse events, so the test needs neither a visible window
// nor a real pointer. Entering a control writes and shows the hint, leaving it hides the line
// again.
TEST_F (EditorFixture, HoverHooksWriteTheHintLine)
{
    OpenEditor editor (processor);
    auto& hint = editor->hintLabel;

    EXPECT_FALSE (hint.isVisible());

    // Points at the hooks inside the editor instead of copying them, so the editor must outlive
    // the table.
    struct Case
    {
        std::function<void()>* enter;
        std::function<void()>* exit;
        const char* text;
    };

    // The values shown are the parameters' defaults. Hints have two spaces before the unit, unlike
    // the value texts beside the knobs, and the comparison is exact.
    const Case cases[] = {
        { &editor->boostKnob.slider.onMouseEnter,      &editor->boostKnob.slider.onMouseExit,      "Boost Amount: 4.5  dB" },
        { &editor->boostKnob.valueLabel.onMouseEnter,  &editor->boostKnob.valueLabel.onMouseExit,  "Boost Amount: 4.5  dB" },
        { &editor->frequencyKnob.slider.onMouseEnter,  &editor->frequencyKnob.slider.onMouseExit,  "Boost Frequency: 80  Hz" },
        { &editor->inputGainKnob.slider.onMouseEnter,  &editor->inputGainKnob.slider.onMouseExit,  "Input Gain: 0.0  dB" },
        { &editor->mixKnob.slider.onMouseEnter,        &editor->mixKnob.slider.onMouseExit,        "Wet / Dry Mix: 100  %" },
        { &editor->powerButton.button.onMouseEnter,    &editor->powerButton.button.onMouseExit,    "Enable/Disable plugin: Enabled" },
        { &editor->analogButton.button.onMouseEnter,   &editor->analogButton.button.onMouseExit,   "Analog Mode: Off" },
        { &editor->classicButton.button.onMouseEnter,  &editor->classicButton.button.onMouseExit,  "Set to Classic Mode (Resonant High Pass Filter): On" },
        { &editor->comboButton.button.onMouseEnter,    &editor->comboButton.button.onMouseExit,    "Set to Combo Mode (Passive with High Pass Filter): Off" },
        { &editor->resetButton.button.onMouseEnter,    &editor->resetButton.button.onMouseExit,    "Reset all controls to default value: Off" },
        { &editor->channelBox.comboBox.onMouseEnter,   &editor->channelBox.comboBox.onMouseExit,   "Select the channel configuration: Stereo" },
        { &editor->presetManager.presetBox.onMouseEnter, &editor->presetManager.presetBox.onMouseExit, "Select a preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Calling an empty std::function throws, so a hook that is not connected ends the test
        // here with the control's text in the trace.
        ASSERT_TRUE (*c.enter != nullptr);
        (*c.enter)();
        EXPECT_EQ (hint.getText(), c.text);
        EXPECT_TRUE (hint.isVisible());

        (*c.exit)();
        EXPECT_FALSE (hint.isVisible());
    }

    // The hint follows a value that changes while the mouse is over the control.
    editor->boostKnob.slider.onMouseEnter();
    // The exit hook has not been called, so the Boost hint is still the current one and has to be
    // rewritten. 12.36 is shown with one decimal, as 12.4.
    testsupport::setPlainValue (processor.valueTreeState, ParamIDs::Boost_ID, 12.36f);
    EXPECT_EQ (hint.getText(), "Boost Amount: 12.4  dB");

    testsupport::setPlainValue (processor.valueTreeState, ParamIDs::Plugin_Enable_ID, 0.0f);
    // onClick is called by hand, so the button itself changes nothing; the parameter was set
    // beforehand and the hint has to read its new state. It also replaces the Boost text without a
    // new enter call.
    editor->powerButton.button.onClick();
    EXPECT_EQ (hint.getText(), "Enable/Disable plugin: Disabled");
}

// Follows values in both directions. No message loop runs between a change and its check, so the
// attachments have to pass it on within the call.
TEST_F (EditorFixture, ValueTextsAndAttachmentsFollowTheParameters)
{
    OpenEditor editor (processor);

    EXPECT_EQ (editor->mixKnob.valueLabel.getTextFromValue (100.0), "100 %");
    EXPECT_EQ (editor->inputGainKnob.valueLabel.getTextFromValue (0.0), "0.0 dB");
    EXPECT_EQ (editor->boostKnob.valueLabel.getTextFromValue (4.5), "4.5 dB");
    EXPECT_EQ (editor->frequencyKnob.valueLabel.getTextFromValue (80.0), "80 Hz");

    // Parameter to controls: the knob and its value text move together.
    testsupport::setPlainValue (processor.valueTreeState, ParamIDs::Frequency_ID, 120.0f);
    EXPECT_NEAR (editor->frequencyKnob.slider.getValue(), 120.0, 1.0e-3);
    EXPECT_NEAR (editor->frequencyKnob.valueLabel.getValue(), 120.0, 1.0e-3);

    // Parameter values count from 0 and combo box ids from 1: value 2 selects the third entry, and
    // choosing id 2 further down gives the value 1.
    testsupport::setPlainValue (processor.valueTreeState, ParamIDs::ChannelConfiguration_ID, 2.0f);
    EXPECT_EQ (editor->channelBox.comboBox.getText(), "Side");

    // Controls to parameters.
    editor->boostKnob.valueLabel.setValue (7.5, juce::sendNotificationSync);
    EXPECT_NEAR (testsupport::plainValue (processor.valueTreeState, ParamIDs::Boost_ID), 7.5f, 1.0e-4f);
    EXPECT_NEAR (editor->boostKnob.slider.getValue(), 7.5, 1.0e-4);

    editor->channelBox.comboBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, ParamIDs::ChannelConfiguration_ID), 1.0f);

    editor->analogButton.button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, ParamIDs::Analog_ID), 1.0f);

    editor->powerButton.button.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, ParamIDs::Plugin_Enable_ID), 0.0f);
}

// Compares addresses wherever identity matters: a meter reading another source, or a control using
// another look-and-feel of the same type, would pass a comparison by value.
TEST_F (EditorFixture, WindowPiecesAreWiredToTheProcessor)
{
    OpenEditor editor (processor);

    EXPECT_EQ (editor->peakMeter.source.get(), &processor.peakMeterSource);
    EXPECT_EQ (editor->rmsMeter.source.get(), &processor.rmsMeterSource);
    // The meters and the scale have to share this lower end, or a level would stand beside the
    // wrong figure. textsOfThePictures() uses the same -72 to find the figures.
    EXPECT_FLOAT_EQ (editor->peakMeter.minimumDb, -72.0f);
    EXPECT_FLOAT_EQ (editor->rmsMeter.minimumDb, -72.0f);
    EXPECT_FLOAT_EQ (editor->meterScale.minimumDb, -72.0f);

    EXPECT_EQ (editor->mainColour, juce::Colour (0xff6acbff));
    EXPECT_EQ (editor->classicColour, juce::Colour (0xff6dff6a));
    EXPECT_EQ (editor->passiveColour, juce::Colour (0xff6ac9ff));
    EXPECT_EQ (editor->comboColour, juce::Colour (0xffff6af0));
    EXPECT_EQ (editor->panelLookAndFeel.findColour (MyLookAndFeel::vectorButtonOverColourId), juce::Colour (0xffe1f4ff));
    EXPECT_EQ (editor->powerLookAndFeel.findColour (MyLookAndFeel::vectorButtonOnOverColourId), juce::Colour (0xff94d9ff));
    EXPECT_EQ (editor->powerLookAndFeel.findColour (MyLookAndFeel::vectorButtonOnDownColourId), juce::Colour (0xfface2ff));

    EXPECT_EQ (&editor->getLookAndFeel(), &editor->mainLookAndFeel);
    EXPECT_EQ (&editor->powerButton.button.getLookAndFeel(), &editor->powerLookAndFeel);
    EXPECT_EQ (&editor->boostKnob.slider.getLookAndFeel(), &editor->boostKnob.lookAndFeel);
    EXPECT_EQ (&editor->analogButton.button.getLookAndFeel(), &editor->analogButton.lookAndFeel);
    // Knob sizes stay in design pixels. The window is open at its default size here, where the
    // Boost slider itself is only 233 wide.
    EXPECT_EQ (editor->boostKnob.knobSize, 483.0f);
    EXPECT_EQ (editor->inputGainKnob.knobSize, 311.0f);
    EXPECT_EQ (editor->frequencyKnob.knobSize, 312.0f);

    for (auto* hidden : std::initializer_list<juce::Component*> { &editor->notesTitleLabel, &editor->notesEditor,
                                                                   &editor->notesButton, &editor->modeBox.comboBox,
                                                                   &editor->meterScale, &editor->curveOverlay,
                                                                   &editor->abBar, &editor->aboutScreen })
        EXPECT_FALSE (hidden->isShowing());

    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), &editor->bottomBar);
    EXPECT_EQ (editor->tooltipWindow.getName(), "ToolTipWindow");
    EXPECT_EQ (editor->aboutScreen.titleLabel.getText(), "Vendrake 3");
    EXPECT_TRUE (editor->aboutScreen.versionLabel.getText().startsWith ("3.0.1 - "));
    // Built from the fixture's temporary home, so this also shows that the paths follow the
    // redirected folder and not the user's own.
    EXPECT_EQ (editor->aboutScreen.manualPath, home.dataHome().getChildFile ("Kelmor/Vendrake 3/Vendrake_3_manual.pdf").getFullPathName());
    EXPECT_EQ (editor->presetManager.presetFolder, presetFolderIn (home).getFullPathName());
    // The same number that writePresetFile() puts into its files as PluginID, so presets written
    // by the helper count as this plug-in's.
    EXPECT_EQ (editor->presetManager.acceptedPluginIds, std::vector<int> { 1450075187 });
}

TEST_F (EditorFixture, RedoIconIsTheUndoIconMirrored)
{
    OpenEditor editor (processor);
    const auto& undo = editor->undoButton.button.offPath;
    const auto& redo = editor->redoButton.button.offPath;
    ASSERT_FALSE (undo.isEmpty());

    // Both icons are fitted into buttons of the same size, so mirroring about the button's
    // vertical centre line maps one onto the other.
    const auto width = (float) editor->undoButton.button.getWidth();
    // The first count shows that the icon covers a real area; without it, two almost empty paths
    // would agree nearly everywhere and pass.
    int inside = 0, agreeing = 0;

    // Samples the centre of each pixel. At the default size the button is 18 x 18, which makes 324
    // points.
    for (float y = 0.5f; y < width; y += 1.0f)
    {
        for (float x = 0.5f; x < width; x += 1.0f)
        {
            const auto inUndo = undo.contains (x, y);
            inside += inUndo ? 1 : 0;
            // A point outside both icons agrees as well. Redo is asked at the mirrored position: x
            // = 0.5 in one is 17.5 in the other.
            agreeing += inUndo == redo.contains (width - x, y) ? 1 : 0;
        }
    }

    EXPECT_GT (inside, 20);
    // Leaves room for differences along the edges: 0.97 x 324 is cut to 314, so up to 10 points
    // may disagree.
    EXPECT_GE (agreeing, (int) (0.97f * width * width));
}

TEST_F (EditorFixture, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    for (int i = 0; i < 12; ++i)
    {
        OpenEditor editor (processor);
        // The exit hook is deliberately left out, so each window closes while a hint is still
        // showing. The short message loop lets pending messages reach the window before it goes.
        editor->boostKnob.slider.onMouseEnter();
        testsupport::runMessageLoop (5);
    }

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

// Every text drawn into the pictures, as the editor shows it at its default size, where a design
// pixel is less than half a screen pixel: the words on the mode and Analog buttons, lit and unlit,
// the knob captions, the meter scale and the product and maker's names. Each must read at 4.5 : 1
// against its ground, with capitals and figures at least 9 pixels high.
TEST_F (EditorFixture, TextOfThePicturesIsLegibleAtTheDefaultSize)
{
    const auto texts = textsOfThePictures();
    const char* const modeNames[] = { "Classic", "Passive", "Combo" };

    // Each mode once, Analog on with one of them: every button's word is seen lit and unlit.
    for (int mode = 0; mode < 3; ++mode)
    {
        // Both parameters are set before the editor is opened, so the snapshot shows a window that
        // started in this state. Analog is on only with mode 1.
        testsupport::setPlainValue (processor.valueTreeState, ParamIDs::Mode_ID, (float) mode);
        testsupport::setPlainValue (processor.valueTreeState, ParamIDs::Analog_ID, mode == 1 ? 1.0f : 0.0f);
        OpenEditor editor (processor);
        // The limits below hold for the default size; a larger window would pass them too easily.
        ASSERT_EQ (editor->getHeight(), 455);

        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto origin = editor->background.getPosition().toFloat();

        for (const auto& text : texts)
        {
            // Turns design pixels into snapshot pixels: scale first, then add the picture's
            // position in the window. A 241 x 47 area at (506, 126) becomes 116 x 23 at (244, 89),
            // with the 28 rows of the top bar included.
            const auto measured = guitest::measureText (shot, (text.area.toFloat() * editor->scale + origin).toNearestInt());
            EXPECT_GE (measured.contrast, 4.5) << text.what << " with " << modeNames[mode] << " selected";
            EXPECT_GE (measured.height, 9) << text.what << " with " << modeNames[mode] << " selected";
        }
    }
}

// Writes one PNG per size into the build folder for viewing. What is checked is little: the
// image's width, and that something is painted at the Boost knob's centre.
TEST_F (EditorFixture, ScreenshotsAtDefaultAndDesignSize)
{
    const auto folder = testsupport::buildTreeFile (VENDRAKE3_TEST_BINARY_DIR);

    for (const auto& [width, height] : { std::pair { 650, 455 }, std::pair { 1347, 944 } })
    {
        processor.editorWidth = width;
        processor.editorHeight = height;
        OpenEditor editor (processor);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), width);

        // The knobs and the strips are drawn: the centre of the Boost knob is not the window colour.
        const auto centre = editor->boostKnob.slider.getBounds().getCentre() + editor->background.getPosition();
        // The alpha is forced to full so that only the colour counts. An unpainted, transparent
        // black pixel would otherwise differ from opaque black and pass.
        EXPECT_NE (image.getPixelAt (centre.x, centre.y).withAlpha ((juce::uint8) 255), juce::Colours::black);

        writePng (image, folder.getChildFile ("editor_" + juce::String (width) + "x" + juce::String (height) + ".png"));
    }
}
