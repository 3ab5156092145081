/*
 * Drives the custom buttons, sliders, combo box and panel without a window, by calling their mouse
 * handlers with made-up events and painting them into small images. The tests then read back
 * paths, bounds, values, hook calls or single pixels. Hooks and listeners often capture locals of
 * the test, and look-and-feel objects are borrowed by the buttons, so lifetimes and the order of
 * declarations matter. Expected numbers follow from the sizes set just before, so a changed size
 * needs its results worked out again.
 */
#include "GuiTestHelpers.h"

using guitest::mouseEvent;

namespace
{
    // Has a point but no line or curve. juce::Path::isEmpty() counts such a path as empty,
    // although it differs from a default-constructed one.
    juce::Path startPointOnly()
    {
        juce::Path p;
        p.startNewSubPath (3.0f, 4.0f);
        return p;
    }

    /** Each vector-button colour id gets a distinct colour, so a painted pixel names its id. */
    struct VectorButtonColours : public MyLookAndFeel
    {
        VectorButtonColours()
        {
            // Relies on the colour ids being consecutive, with the plain id first and the on-down
            // id last.
            for (int id = vectorButtonColourId; id <= vectorButtonOnDownColourId; ++id)
                setColour (id, colourFor (id));
        }

        // The id's offset goes into the blue byte in steps of 0x20, so the id two above the first
        // gives 0xff100040. The colours are opaque, which keeps them apart from an unpainted pixel
        // with alpha 0.
        static juce::Colour colourFor (int id)     { return juce::Colour (0xff100000u + (juce::uint32) (id - vectorButtonColourId) * 0x20u); }
    };
}

//==============================================================================
TEST (MyVectorButton, EmptyOnPathFallsBackToOffPath)
{
    const auto off = guitest::rectanglePath (0.0f, 0.0f, 10.0f, 20.0f);
    const auto on = guitest::rectanglePath (5.0f, 5.0f, 1.0f, 1.0f);

    const struct { const char* name; juce::Path on; juce::Path expected; } cases[] = {
        { "empty",            juce::Path(),     off },
        { "start point only", startPointOnly(), off },
        { "real path",        on,               on  },
    };

    for (const auto& c : cases)
    {
        MyVectorButton button;
        // The off path goes in unchanged in each case; just the on path is replaced when it has
        // nothing to draw.
        button.setPath (off, c.on);
        EXPECT_EQ (button.offPath, off) << c.name;
        EXPECT_EQ (button.onPath, c.expected) << c.name;
    }
}

TEST (MyVectorButton, SetBoundsFitsPathsInsideMargins)
{
    MyVectorButton button;
    // The two shapes are limited by different sides, so a fit that looked at one side alone would
    // fail for one of them.
    button.setPath (guitest::rectanglePath (0.0f, 0.0f, 10.0f, 10.0f),     // square: height limits
                    guitest::rectanglePath (-50.0f, 3.0f, 100.0f, 10.0f)); // wide: width limits

    button.setBounds (0, 0, 100, 40);   // margins 15 and 6 leave (15, 6, 70, 28)

    // Scaling and moving in floating point leaves small rounding errors, so the edges are compared
    // with a tolerance.
    const auto expectNear = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
    };

    // The square scales by 28 / 10 to 28 x 28 and is centred at x = 15 + (70 - 28) / 2 = 36. The
    // wide path scales by 70 / 100 to 70 x 7 and is centred at y = 6 + (28 - 7) / 2 = 16.5.
    expectNear (button.offPath.getBounds(), { 36.0f, 6.0f, 28.0f, 28.0f });
    expectNear (button.onPath.getBounds(), { 15.0f, 16.5f, 70.0f, 7.0f });
    // The margins shrink the paths, not the component, which keeps the full bounds it was given.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 100, 40));

    // The same size again leaves the paths in place; a new size refits from the fitted form.
    button.setBounds (0, 0, 100, 40);
    expectNear (button.offPath.getBounds(), { 36.0f, 6.0f, 28.0f, 28.0f });

    // A new margin takes effect at the next fit, so it is set before the size changes. The paths
    // are in local coordinates: the button's position (10, 10) does not show up in them, and the
    // wide path keeps its 10:1 shape, giving 50 x 5.
    button.pathMargin = 0.0f;
    button.setBounds (10, 10, 50, 50);
    expectNear (button.offPath.getBounds(), { 0.0f, 0.0f, 50.0f, 50.0f });
    expectNear (button.onPath.getBounds(), { 0.0f, 22.5f, 50.0f, 5.0f });
}

TEST (MyVectorButton, DegenerateSizesLeavePathsUnchanged)
{
    // The square starts away from the origin, so a mere move would be noticed as well as a change
    // of scale.
    const auto square = guitest::rectanglePath (2.0f, 3.0f, 10.0f, 10.0f);
    juce::Path flat;
    flat.startNewSubPath (0.0f, 5.0f);
    flat.lineTo (20.0f, 5.0f);

    // One side is zero each time, which leaves no area to fit into. A new button per size keeps
    // the first case from influencing the second.
    for (auto size : { juce::Point<int> (0, 40), juce::Point<int> (40, 0) })
    {
        MyVectorButton button;
        button.setPath (square, flat);
        button.setBounds (0, 0, size.x, size.y);
        EXPECT_EQ (button.offPath, square);
        EXPECT_EQ (button.onPath, flat);
    }

    // Here the button has a proper size and the path is the degenerate part: it is 20 wide but has
    // no height to scale.
    MyVectorButton button;
    button.setPath (square, flat);
    button.setBounds (0, 0, 100, 100);
    EXPECT_EQ (button.onPath, flat) << "a path with zero height is not refitted";
}

TEST (MyVectorButton, PaintsCurrentPathInStateColour)
{
    VectorButtonColours lookAndFeel;
    using L = MyLookAndFeel;

    // Down wins over hover, as the third row shows. The last two rows pass hover and down as true
    // to a disabled button and still expect the plain or the on colour, so being disabled cancels
    // the mouse state but not the toggle state.
    const struct { bool enabled, toggled, over, down; int id; } cases[] = {
        { true,  false, false, false, L::vectorButtonColourId },
        { true,  false, true,  false, L::vectorButtonOverColourId },
        { true,  false, true,  true,  L::vectorButtonDownColourId },
        { true,  true,  false, false, L::vectorButtonOnColourId },
        { true,  true,  true,  false, L::vectorButtonOnOverColourId },
        { true,  true,  false, true,  L::vectorButtonOnDownColourId },
        { false, false, true,  true,  L::vectorButtonColourId },
        { false, true,  true,  true,  L::vectorButtonOnColourId },
    };

    for (const auto& c : cases)
    {
        MyVectorButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setPath (guitest::rectanglePath (0.0f, 0.0f, 10.0f, 10.0f),    // off: left half
                        guitest::rectanglePath (10.0f, 0.0f, 10.0f, 10.0f));  // on: right half
        button.juce::Component::setBounds (0, 0, 20, 10);                     // keeps the paths where they are
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        guitest::Canvas canvas (20, 10);
        // Hover and down are passed in directly, so the colour choice is tested without sending
        // mouse events.
        button.paintButton (canvas.g, c.over, c.down);

        // The off path covers x 0 to 10 and the on path x 10 to 20, so x = 5 and x = 15 each lie
        // well inside one of them, clear of blended edges.
        const auto drawn = c.toggled ? juce::Point<int> (15, 5) : juce::Point<int> (5, 5);
        const auto other = c.toggled ? juce::Point<int> (5, 5) : juce::Point<int> (15, 5);
        EXPECT_EQ (canvas.at (drawn.x, drawn.y), VectorButtonColours::colourFor (c.id))
            << "enabled " << c.enabled << " toggled " << c.toggled << " over " << c.over << " down " << c.down;
        // An untouched pixel proves that the path of the other state was not painted too.
        EXPECT_EQ (canvas.at (other.x, other.y).getAlpha(), 0);

        // The button merely borrows the look-and-feel, so the link is cut before the button goes.
        // The look-and-feel is declared outside the loop and outlives each button.
        button.setLookAndFeel (nullptr);
    }
}

TEST (MyVectorButton, OwnColourOverridesLookAndFeel)
{
    MyLookAndFeel lookAndFeel;
    MyVectorButton button;
    button.setLookAndFeel (&lookAndFeel);
    // Without a margin the path fills the 4 x 4 button, so the pixel at (2, 2) lies inside it.
    // This must come before setBounds, where the fit reads the margin.
    button.pathMargin = 0.0f;
    // The empty on path falls back to the off path, so the toggled button below still has a shape
    // to fill.
    button.setPath (guitest::rectanglePath (0.0f, 0.0f, 4.0f, 4.0f), {});
    button.setBounds (0, 0, 4, 4);
    button.setToggleState (true, juce::dontSendNotification);
    // JUCE looks for a colour on the component itself before it asks the look-and-feel, so this
    // red wins over the registered one.
    button.setColour (MyLookAndFeel::vectorButtonOnColourId, juce::Colours::red);

    guitest::Canvas canvas (4, 4);
    button.paintButton (canvas.g, false, false);
    EXPECT_EQ (canvas.at (2, 2), juce::Colours::red);

    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (HoverHooks, ButtonHooksRunBeforeHoverStateChanges)
{
    MyVectorButton vectorButton;
    MyPNGButton pngButton;

    // A generic lambda lets the two button types share the steps. The hooks come in as references
    // to the button's own members, so assigning them here changes the button.
    const auto check = [] (auto& button, std::function<void()>& onEnter, std::function<void()>& onExit)
    {
        // A JUCE button stays in the normal state while it is hidden, so it must be visible for
        // the hover state to appear.
        button.setVisible (true);
        button.setSize (10, 10);
        std::vector<juce::Button::ButtonState> seen;

        // Each hook records the state at the moment it runs. Normal on entry and over on exit
        // therefore mean that the hook came before the base class updated the state.
        onEnter = [&] { seen.push_back (button.getState()); };
        onExit = [&] { seen.push_back (button.getState()); };

        button.mouseEnter (mouseEvent (button, { 5.0f, 5.0f }));
        EXPECT_EQ (button.getState(), juce::Button::buttonOver);
        button.mouseExit (mouseEvent (button, { 5.0f, 5.0f }));
        EXPECT_EQ (button.getState(), juce::Button::buttonNormal);

        EXPECT_EQ (seen, (std::vector<juce::Button::ButtonState> { juce::Button::buttonNormal, juce::Button::buttonOver }));

        // Empty hooks are skipped; the base handling still runs.
        onEnter = nullptr;
        // Clearing the hooks also drops their references to seen, which ends with this lambda
        // while the buttons live on.
        onExit = nullptr;
        button.mouseEnter (mouseEvent (button, { 5.0f, 5.0f }));
        EXPECT_EQ (button.getState(), juce::Button::buttonOver);
        button.mouseExit (mouseEvent (button, { 5.0f, 5.0f }));
        EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
    };

    check (vectorButton, vectorButton.onMouseEnter, vectorButton.onMouseExit);
    check (pngButton, pngButton.onMouseEnter, pngButton.onMouseExit);
}

TEST (HoverHooks, SliderExitHookRunsBeforeValuePopupCloses)
{
    juce::Component parent;
    parent.setSize (200, 200);

    MySlider slider;
    MySliderLabel label;

    // The cast gives both list entries the type MySlider*, which the braced list needs. It also
    // runs the label through the same checks as the plain slider.
    for (MySlider* s : { &slider, static_cast<MySlider*> (&label) })
    {
        parent.addAndMakeVisible (*s);
        s->setBounds (0, 0, 100, 30);
        s->setRange (0.0, 1.0);
        // The popup is asked for while dragging but not on hover, and it becomes a child of
        // parent. Counting the children of parent therefore shows whether it is open.
        s->setPopupDisplayEnabled (true, false, &parent);

        int entered = 0;
        std::vector<int> childrenSeenOnExit;
        s->onMouseEnter = [&] { ++entered; };
        // Storing the count in a vector checks two things at once: that the hook ran exactly once,
        // and that the popup was still there, as slider plus popup make 2.
        s->onMouseExit = [&] { childrenSeenOnExit.push_back (parent.getNumChildComponents()); };

        s->mouseEnter (mouseEvent (*s, { 5.0f, 5.0f }));
        s->mouseDown (mouseEvent (*s, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
        // Read before the exit event, because the base handling closes the popup during that call.
        const auto withPopup = parent.getNumChildComponents();
        s->mouseExit (mouseEvent (*s, { 5.0f, 5.0f }));

        EXPECT_EQ (entered, 1);
        EXPECT_EQ (withPopup, 2) << "the value popup opens on mouse-down";
        EXPECT_EQ (childrenSeenOnExit, std::vector<int> { 2 });
        EXPECT_EQ (parent.getNumChildComponents(), 1) << "the base exit handling closes the popup";

        // The hook refers to locals of this loop pass, so it is cleared before they end. The extra
        // exit event then runs with no hook set.
        s->onMouseExit = nullptr;
        s->mouseExit (mouseEvent (*s, { 5.0f, 5.0f }));
        // Leaves the parent empty, so the next slider starts from a child count of 1 again.
        parent.removeChildComponent (s);
    }
}

TEST (HoverHooks, ComboBoxCallsOnlyItsHooks)
{
    MyComboBox box;
    EXPECT_TRUE (box.getName().isEmpty());
    box.mouseEnter (mouseEvent (box, {}));   // empty hooks are skipped

    juce::StringArray calls;
    box.onMouseEnter = [&] { calls.add ("enter"); };
    box.onMouseExit = [&] { calls.add ("exit"); };
    box.mouseEnter (mouseEvent (box, {}));
    box.mouseExit (mouseEvent (box, {}));

    // Comparing the whole list also catches repeated or swapped calls, and the earlier event
    // without hooks must have left no entry.
    EXPECT_EQ (calls, juce::StringArray ({ "enter", "exit" }));
}

//==============================================================================
TEST (MyPNGButton, ImageAreaFollowsFittingFlags)
{
    // With fitting and kept proportions the smaller scale wins: 200 x 100 in 100 x 100 scales by
    // 0.5 to 100 x 50 at y = 25, and 40 x 40 in 100 x 60 grows by 1.5 to 60 x 60 at x = 20.
    // Without fitting the image keeps its size and is centred, so a wide one starts at (100 - 200)
    // / 2 = -50 and sticks out on both sides.
    const struct { bool fit, keep; int iw, ih, bw, bh; juce::Rectangle<int> expected; } cases[] = {
        { true,  true,  200, 100, 100, 100, {   0,  25, 100,  50 } },
        { true,  false, 200, 100, 100, 100, {   0,   0, 100, 100 } },
        { false, true,  200, 100, 100, 100, { -50,   0, 200, 100 } },
        { false, false,  10,  20, 100, 100, {  45,  40,  10,  20 } },
        { true,  true,  100, 200, 100, 100, {  25,   0,  50, 100 } },   // taller than the button
        { true,  true,   40,  40, 100,  60, {  20,   0,  60,  60 } },
        { true,  true,    4,   1,  10,  10, {   0,   4,  10,   2 } },   // 2.5 rounds to even
        { true,  true,    4,   3,  10,  10, {   0,   1,  10,   8 } },   // 7.5 rounds to even
    };

    for (const auto& c : cases)
    {
        MyPNGButton button;
        button.fitToBounds = c.fit;
        button.keepProportions = c.keep;
        EXPECT_EQ (button.getImageArea (c.iw, c.ih, c.bw, c.bh), c.expected)
            << c.iw << "x" << c.ih << " in " << c.bw << "x" << c.bh << " fit " << c.fit << " keep " << c.keep;
    }
}

TEST (MyPNGButton, SetImageSizesButtonAndPaintsCurrentImage)
{
    juce::Image onPicture (juce::Image::ARGB, 200, 100, true);
    onPicture.clear (onPicture.getBounds(), juce::Colours::red);

    MyPNGButton button;
    EXPECT_TRUE (button.getName().isEmpty());
    // The odd position (7, 9) makes it visible that setImage changes the size but not the place.
    button.setBounds (7, 9, 30, 30);

    button.setImage (juce::Image(), true);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (7, 9, 30, 30)) << "a null image keeps the bounds";

    // With false the picture ends up in onImage, and the button takes on its size of 200 x 100.
    button.setImage (onPicture, false);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (7, 9, 200, 100));
    EXPECT_EQ (button.onImage, onPicture) << "the image is shared, not copied";

    // No off image: an untoggled button draws nothing.
    button.setSize (100, 100);
    EXPECT_TRUE (guitest::isBlank (guitest::paint (button)));

    // In the 100 x 100 button the 200 x 100 picture shrinks to 100 x 50 and covers rows 25 to 74.
    // Rows 30 and 70 are therefore red, while 20 and 80 stay clear.
    button.setToggleState (true, juce::dontSendNotification);
    const auto drawn = guitest::paint (button);
    EXPECT_EQ (drawn.getPixelAt (50, 20).getAlpha(), 0);
    EXPECT_EQ (drawn.getPixelAt (50, 30), juce::Colours::red);
    EXPECT_EQ (drawn.getPixelAt (50, 70), juce::Colours::red);
    EXPECT_EQ (drawn.getPixelAt (50, 80).getAlpha(), 0);
}

//==============================================================================
TEST (MySlider, ValueTextUsesOwnDecimalsAndSuffix)
{
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A negative count of
    // decimals acts like zero. Without decimals a small negative value loses its sign, but with
    // one decimal -0.04 keeps it as "-0.0". The value 1.0e20 is beyond a 64-bit integer and must
    // still be written without an exponent.
    const struct { int decimals; double value; const char* suffix; const char* expected; } cases[] = {
        { 0,   2.5, "",    "2" },
        { 0,   3.5, "",    "4" },
        { 0,  -0.4, "",    "0" },
        { -3, -1.6, " %",  "-2 %" },
        { 2,   4.5, " dB", "4.50 dB" },
        { 1,  -0.04, "",   "-0.0" },
        { 2,  1.0e20, "",  "100000000000000000000.00" },
    };

    for (const auto& c : cases)
    {
        MySlider slider;
        slider.numDecimals = c.decimals;
        slider.setTextValueSuffix (c.suffix);
        // This setting and the text function below are decoys: five decimals or the word "ignored"
        // in the result would show that the slider had used them.
        slider.setNumDecimalPlacesToDisplay (5);
        slider.textFromValueFunction = [] (double) { return juce::String ("ignored"); };
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.expected)) << c.value;
    }

    MySlider slider;
    EXPECT_EQ (slider.getTextFromValue (0.25), "0.2500000") << "seven decimals by default";
}

TEST (MySlider, TypedTextGivesANumberOrKeepsTheValue)
{
    // One optionally signed decimal number is accepted, with or without the slider's own suffix
    // and with spaces around it. Whatever else is typed returns the current value, so a typing
    // error does not move the slider.
    const struct { const char* text; double expected; } cases[] = {
        { "50",       50.0 },
        { "50 %",     50.0 },
        { "50%",      50.0 },
        { " -3.5 % ", -3.5 },
        { "+7.25",    7.25 },
        { ".5",       0.5 },
        { "12.",      12.0 },
        { "abc",      42.0 },      // no number: the value stays
        { "",         42.0 },
        { "-",        42.0 },
        { ".",        42.0 },
        { "100 50%",  42.0 },      // two numbers
        { "1.2.3",    42.0 },
        { "5 dB",     42.0 },      // another unit
        { "1e3",      42.0 },
        { "--5",      42.0 },
        { "nan",      42.0 },
    };

    for (const auto& c : cases)
    {
        MySlider slider;
        slider.setRange (-100.0, 100.0);
        // 42 is the result of no other row, so seeing it means that the text was rejected.
        slider.setValue (42.0);
        slider.setTextValueSuffix (" %");
        // Another decoy: a result of -1 would show that this function had been consulted.
        slider.valueFromTextFunction = [] (const juce::String&) { return -1.0; };
        EXPECT_EQ (slider.getValueFromText (c.text), c.expected) << "\"" << c.text << "\"";
    }

    // What the slider writes, it reads back.
    MySlider slider;
    slider.setRange (-100.0, 100.0);
    slider.setTextValueSuffix (" dB");
    slider.numDecimals = 1;
    // The value comes back exactly because -12.5 needs no more than the one decimal shown. "dB" is
    // accepted here since it is this slider's suffix, whereas the slider with " %" above rejects
    // it.
    EXPECT_EQ (slider.getValueFromText (slider.getTextFromValue (-12.5)), -12.5);
}

namespace
{
    // Counts the drag gestures a listener is told about. The value callback is pure virtual in
    // JUCE, so it needs a body even though the test has no use for it.
    struct DragCounter : public juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override  { ++starts; }
        void sliderDragEnded (juce::Slider*) override    { ++ends; }
        int starts = 0, ends = 0;
    };
}

TEST (MySlider, ShiftSwitchesFineDragWithoutJump)
{
    MySlider slider;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Without snapping, a drag moves the value by the distance from its starting point, so the
    // pixel distances below turn directly into value changes.
    slider.setSliderSnapsToMousePosition (false);
    slider.setBounds (0, 0, 600, 20);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    // The sensitivity is the number of pixels for the full range, so the test starts from the
    // slider's own plain setting.
    slider.setMouseDragSensitivity (slider.dragSensitivity);

    DragCounter drags;
    slider.addListener (&drags);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto shiftLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const auto drag = [&] (float x, juce::ModifierKeys mods) { slider.mouseDrag (mouseEvent (slider, { x, 10.0f }, mods)); };

    slider.mouseDown (mouseEvent (slider, { 100.0f, 10.0f }, left));
    // 50 pixels out of 250 move the value by 0.2, from 0.5 to 0.7.
    drag (150.0f, left);
    EXPECT_NEAR (slider.getValue(), 0.7, 1.0e-9);
    EXPECT_EQ (slider.getMouseDragSensitivity(), 250);

    // The 100 pixels covered since the last event are not applied. The new drag counts from x =
    // 250, with four times as many pixels for the full range.
    drag (250.0f, shiftLeft);   // Shift pressed: restarts here, no jump
    EXPECT_NEAR (slider.getValue(), 0.7, 1.0e-9);
    EXPECT_TRUE (slider.fineDragActive);
    EXPECT_EQ (slider.getMouseDragSensitivity(), 1000);

    // 100 pixels out of 1000 add 0.1; at the plain setting they would have added 0.4.
    drag (350.0f, shiftLeft);
    EXPECT_NEAR (slider.getValue(), 0.8, 1.0e-9);

    drag (400.0f, left);        // Shift released: restarts again
    EXPECT_NEAR (slider.getValue(), 0.8, 1.0e-9);
    EXPECT_FALSE (slider.fineDragActive);
    // Counted from the restart at 400, 25 pixels out of 250 add 0.1.
    drag (425.0f, left);
    EXPECT_NEAR (slider.getValue(), 0.9, 1.0e-9);

    // The mouse-down and the two restarts each begin a gesture. Each restart also ends the one
    // before it, and the last is still open here, so there is one end fewer.
    EXPECT_EQ (drags.starts, 3);
    EXPECT_EQ (drags.ends, 2);

    // A drag that ends in the fine mode leaves it set; the next plain drag restarts once.
    drag (450.0f, shiftLeft);
    slider.mouseUp (mouseEvent (slider, { 450.0f, 10.0f }, shiftLeft));
    EXPECT_TRUE (slider.fineDragActive);
    const auto before = slider.getValue();
    slider.mouseDown (mouseEvent (slider, { 100.0f, 10.0f }, left));
    // This event carries a move of 200 pixels, which would be worth 0.8, but the switch back to
    // plain mode uses it up as the new starting point.
    drag (300.0f, left);
    EXPECT_NEAR (slider.getValue(), before, 1.0e-9);
    EXPECT_FALSE (slider.fineDragActive);
    // The value was 0.9, so this step ends exactly at the top of the range; a longer one would be
    // cut off.
    drag (325.0f, left);
    EXPECT_NEAR (slider.getValue(), before + 0.1, 1.0e-9);

    slider.mouseUp (mouseEvent (slider, { 325.0f, 10.0f }, left));
    // The counter is declared after the slider and so is destroyed first; it has to leave the
    // listener list before that.
    slider.removeListener (&drags);
}

TEST (MySlider, ShiftWheelMovesQuarterStep)
{
    const auto wheelStep = [] (juce::ModifierKeys mods, float deltaX, float deltaY)
    {
        // A new slider for each call starts at 0.5, so the steps do not add up and can be
        // compared.
        MySlider slider;
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5);

        juce::MouseWheelDetails wheel {};
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        slider.mouseWheelMove (mouseEvent (slider, {}, mods), wheel);
        return slider.getValue() - 0.5;
    };

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto normal = wheelStep ({}, 0.0f, 0.1f);

    // A wheel delta of 0.1 moves the slider by 0.015 of its range, and with Shift by 0.00375.
    EXPECT_NEAR (normal, 0.1 * 0.15, 1.0e-6);
    EXPECT_NEAR (wheelStep (shift, 0.0f, 0.1f), normal * 0.25, 1.0e-6);
    // JUCE uses the larger of the two deltas and turns the horizontal one round. Here 0.2 beats
    // 0.1, so the step is -0.03, the same as without Shift.
    EXPECT_NEAR (wheelStep (shift, 0.2f, 0.1f), -0.2 * 0.15, 1.0e-6) << "the horizontal delta is not scaled";
}

TEST (MySliderLabel, IgnoresDragsAndPaintsNothingOfItsOwn)
{
    MySliderLabel label;
    EXPECT_EQ (label.getSliderStyle(), juce::Slider::LinearBar);

    // With no text box there is no child to draw the value, so the blank image below speaks for
    // the slider itself.
    label.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    label.setBounds (0, 0, 100, 20);
    label.setRange (0.0, 1.0);
    // At 0.5 a visible bar would fill half the width, so a blank image cannot come from an empty
    // bar.
    label.setValue (0.5);

    label.mouseDrag (mouseEvent (label, { 90.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (label.getValue(), 0.5);
    EXPECT_TRUE (guitest::isBlank (guitest::paint (label)));
}

//==============================================================================
TEST (MyRoundedRectangle, FillsBodyAndInsetOutline)
{
    MyRoundedRectangle panel;
    panel.setBounds (0, 0, 100, 60);
    panel.fillColour = juce::Colours::blue;
    panel.outlineColour = juce::Colours::yellow;
    panel.cornerSize = 10.0f;
    panel.outlineThickness = 4.0f;

    const auto image = guitest::paint (panel);
    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colours::blue);
    // An outline 4 pixels thick that started at the edge would colour row 1, so blue here and
    // yellow in row 4 pin down the inset.
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colours::blue) << "the outline is inset by its thickness";
    EXPECT_EQ (image.getPixelAt (50, 4), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";

    panel.outlineThickness = 0.0f;
    panel.outlineColour = juce::Colours::transparentBlack;
    // With no outline left, the fill itself has to reach the top edge.
    EXPECT_EQ (guitest::paint (panel).getPixelAt (50, 0), juce::Colours::blue);
}
