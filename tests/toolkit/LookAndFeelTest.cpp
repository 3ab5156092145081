/*
 * Checks the colours, sizes, fonts, layouts and angles that the look-and-feel classes report,
 * without painting anything. The colour setters write overlapping sets of ids, so written ids are
 * compared with a table and some others with a plain LookAndFeel_V4 to show that they were left
 * alone. The geometry tests run small tables whose results can be worked out by hand, with rows
 * chosen at limits and rounding points. Setters and public fields change an instance for good, so
 * tests build their own instances, and steps within a test build on one another.
 */
#include "GuiTestHelpers.h"

namespace
{
    struct ColourEntry
    {
        int id;
        juce::Colour colour;
    };

    // Whole ARGB values are compared, so a wrong alpha fails as well as a wrong hue. The context
    // text names the setter under test in the failure message.
    void expectColours (const juce::LookAndFeel& lookAndFeel, std::initializer_list<ColourEntry> entries, const char* context)
    {
        for (const auto& e : entries)
            EXPECT_EQ (lookAndFeel.findColour (e.id).getARGB(), e.colour.getARGB())
                << context << ": colour id 0x" << juce::String::toHexString (e.id);
    }

    /** Every JUCE colour id that one of the setters writes. */
    const int juceIdsWrittenBySetters[] = {
        juce::Slider::rotarySliderFillColourId, juce::Slider::trackColourId, juce::Slider::backgroundColourId,
        juce::Slider::rotarySliderOutlineColourId, juce::Slider::thumbColourId, juce::Slider::textBoxTextColourId,
        juce::Slider::textBoxOutlineColourId,
        juce::TextButton::buttonOnColourId, juce::TextButton::buttonColourId, juce::TextButton::textColourOnId,
        juce::TextButton::textColourOffId,
        juce::TextEditor::highlightColourId, juce::TextEditor::textColourId, juce::TextEditor::highlightedTextColourId,
        juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId,
        juce::Label::outlineColourId, juce::Label::textWhenEditingColourId, juce::Label::backgroundWhenEditingColourId,
        juce::Label::outlineWhenEditingColourId, juce::Label::textColourId,
        juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId, juce::ComboBox::textColourId,
        juce::ComboBox::arrowColourId, juce::ComboBox::buttonColourId,
        juce::PopupMenu::textColourId, juce::PopupMenu::headerTextColourId,
        juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::backgroundColourId,
        juce::TooltipWindow::textColourId, juce::TooltipWindow::backgroundColourId,
    };

    // The reference is a new LookAndFeel_V4, so the ids passed in must be ones that V4 registers;
    // JUCE asserts when findColour is asked for an unregistered id.
    void expectUntouched (const juce::LookAndFeel& lookAndFeel, std::initializer_list<int> ids, const char* context)
    {
        const juce::LookAndFeel_V4 reference;

        for (auto id : ids)
            EXPECT_EQ (lookAndFeel.findColour (id), reference.findColour (id))
                << context << ": colour id 0x" << juce::String::toHexString (id);
    }

    // Works out the brighter colour separately from the look and feel, so the tables below do not
    // depend on its arithmetic. For v = 0x80 it gives 255 - 0.2 * 127 = 229.6, which the cast
    // truncates to 229, or 0xe5. Alpha is passed through unchanged.
    juce::Colour bright (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v) { return (juce::uint8) (255.0 - 0.2 * (255 - v)); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
}

//==============================================================================
TEST (MyLookAndFeelColours, FreshInstanceHasOwnDefaultsBesideV4Scheme)
{
    MyLookAndFeel lookAndFeel;

    // The ids are written as plain numbers on purpose: renumbering one of the constants makes this
    // table fail even if the code still compiles.
    expectColours (lookAndFeel, {
        { 0x1040,  juce::Colour (0xff000000) },
        { 0x1041,  juce::Colour (0xff000000) },
        { 0x36020, juce::Colour (0xff646464) },
        { 0x36021, juce::Colour (0xffc8c8c8) },
        { 0x36022, juce::Colour (0xff505050) },
        { 0x36023, juce::Colour (0xffffffff) },
        { 0x36024, juce::Colour (0xffc8c814) },
        { 0x36025, juce::Colour (0xff323232) },
    }, "fresh");

    const juce::LookAndFeel_V4 reference;

    for (auto id : juceIdsWrittenBySetters)
    {
        // Some of these ids may have no colour in V4. Both objects must agree on that first, and
        // the colour is read only where it is registered, since findColour asserts otherwise.
        ASSERT_EQ (lookAndFeel.isColourSpecified (id), reference.isColourSpecified (id)) << juce::String::toHexString (id);

        if (reference.isColourSpecified (id))
        {
            EXPECT_EQ (lookAndFeel.findColour (id), reference.findColour (id)) << juce::String::toHexString (id);
        }
    }

    EXPECT_EQ (MyLookAndFeel::meterBackgroundColourId, 0x1040);
    // The six button ids are consecutive, with the three for the on state following the three for
    // the off state in the same order.
    EXPECT_EQ (MyLookAndFeel::vectorButtonOnDownColourId - MyLookAndFeel::vectorButtonDownColourId, 3);
}

TEST (MyLookAndFeelColours, BrightIsBrighterByFour)
{
    // Each channel becomes 255 - 0.2 * (255 - v), truncated.
    EXPECT_EQ (bright (juce::Colour (0xff808080)), juce::Colour (0xffe5e5e5));
    EXPECT_EQ (bright (juce::Colour (0xff000000)), juce::Colour (0xffcccccc));

    // The last colour is half transparent and shows that alpha survives: 0x80123456 becomes
    // 0x80cfd6dd, for example 255 - 0.2 * (255 - 0x12) = 207.6, truncated to 0xcf.
    for (auto c : { juce::Colour (0xff808080), juce::Colour (0xff000000), juce::Colour (0x80123456) })
    {
        MyLookAndFeel lookAndFeel;
        lookAndFeel.setHighlightColor (c);
        EXPECT_EQ (lookAndFeel.findColour (MyLookAndFeel::vectorButtonOverColourId), bright (c));
    }
}

TEST (MyLookAndFeelColours, HighlightColorWritesItsTable)
{
    const juce::Colour c (0xff2080c0);
    MyLookAndFeel lookAndFeel;
    lookAndFeel.setHighlightColor (c);

    // Normal and hovered buttons follow the highlight, while pressed ones and the plain on state
    // turn white. The last entry is not written by the setter and must still hold its default.
    expectColours (lookAndFeel, {
        { juce::Slider::rotarySliderFillColourId,     c },
        { juce::Slider::trackColourId,                c },
        { juce::TextButton::buttonOnColourId,         c },
        { juce::TextButton::buttonColourId,           juce::Colours::transparentBlack },
        { juce::TextButton::textColourOnId,           juce::Colour (0xff000000) },
        { juce::TextButton::textColourOffId,          c },
        { juce::TextEditor::highlightColourId,        c },
        { juce::TextEditor::textColourId,             c },
        { juce::TextEditor::highlightedTextColourId,  juce::Colours::black },
        { MyLookAndFeel::meterBarColourId,            c },
        { MyLookAndFeel::vectorButtonColourId,        c },
        { MyLookAndFeel::vectorButtonOverColourId,    bright (c) },
        { MyLookAndFeel::vectorButtonDownColourId,    juce::Colours::white },
        { MyLookAndFeel::vectorButtonOnColourId,      juce::Colours::white },
        { MyLookAndFeel::vectorButtonOnOverColourId,  bright (c) },
        { MyLookAndFeel::vectorButtonOnDownColourId,  juce::Colours::white },
        { MyLookAndFeel::meterBackgroundColourId,     juce::Colour (0xff000000) },
    }, "highlight");

    expectUntouched (lookAndFeel, { juce::Slider::thumbColourId, juce::Slider::backgroundColourId,
                                    juce::Label::textColourId, juce::PopupMenu::textColourId }, "highlight");
}

TEST (MyLookAndFeelColours, AccentColorWritesItsTable)
{
    const juce::Colour c (0xc0406080);
    MyLookAndFeel lookAndFeel;
    lookAndFeel.setAccentColor (c);

    // The input alpha is 0xc0, which separates setting from scaling: 0x4c is about 0.3 of 255 and
    // replaces the old alpha, where multiplying would give about 0x39. The last entry is the
    // untouched default.
    expectColours (lookAndFeel, {
        { juce::Slider::backgroundColourId,           juce::Colour (0x4c406080) },
        { juce::Slider::rotarySliderOutlineColourId,  juce::Colour (0x4c406080) },
        { juce::Slider::thumbColourId,                c },
        { juce::Slider::textBoxTextColourId,          c },
        { juce::Label::outlineColourId,               juce::Colour (0x4c406080) },
        { juce::Label::textWhenEditingColourId,       juce::Colours::black },
        { juce::Label::backgroundWhenEditingColourId, c },
        { MyLookAndFeel::vectorButtonColourId,        juce::Colour (0xff646464) },
    }, "accent");

    expectUntouched (lookAndFeel, { juce::Slider::trackColourId, juce::Slider::rotarySliderFillColourId,
                                    juce::TextButton::buttonColourId, juce::Label::textColourId }, "accent");
}

TEST (MyLookAndFeelColours, HeaderColorWritesItsTableFromStoredColours)
{
    const juce::Colour c (0xe0d08030);
    const juce::Colour b (0xff102030);
    MyLookAndFeel lookAndFeel;
    lookAndFeel.setHeaderColor (c, b);

    EXPECT_EQ (lookAndFeel.headerColour, c);
    EXPECT_EQ (lookAndFeel.headerBackgroundColour, b);

    // The input alpha 0xe0 tells three treatments apart: copied (0xe0), replaced (0x80, 0xb2 or
    // 0x00) and forced opaque (0xff). Scaling by a half would give 0x70 instead of 0x80. The popup
    // background takes its channels from b, not c. Two entries are computed with the JUCE colour
    // methods, because going through hue, saturation and brightness may round a channel. The last
    // entry keeps its default.
    expectColours (lookAndFeel, {
        { juce::Slider::trackColourId,                  c },
        { juce::Slider::thumbColourId,                  c },
        { juce::Slider::rotarySliderFillColourId,       c },
        { juce::Slider::textBoxOutlineColourId,         juce::Colour (0x80d08030) },
        { juce::Slider::textBoxTextColourId,            juce::Colour (0xffd08030) },
        { juce::ComboBox::outlineColourId,              juce::Colour (0x00d08030) },
        { juce::ComboBox::backgroundColourId,           juce::Colour (0x00000000) },
        { juce::ComboBox::textColourId,                 c },
        { juce::ComboBox::arrowColourId,                c },
        { juce::ComboBox::buttonColourId,               c },
        { juce::Label::outlineWhenEditingColourId,      c.withBrightness (0.5f) },
        { juce::Label::textColourId,                    c },
        { juce::Label::outlineColourId,                 juce::Colour (0x80d08030) },
        { juce::TextEditor::backgroundColourId,         b },
        { juce::TextEditor::outlineColourId,            c },
        { juce::TextEditor::focusedOutlineColourId,     c },
        { juce::TextEditor::textColourId,               c },
        { juce::PopupMenu::textColourId,                c },
        { juce::PopupMenu::headerTextColourId,          c.withMultipliedSaturation (1.0f).withAlpha ((juce::uint8) 0xb2) },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x80d08030) },
        { juce::PopupMenu::backgroundColourId,          juce::Colour (0xcc102030) },
        { juce::TooltipWindow::textColourId,            c },
        { juce::TooltipWindow::backgroundColourId,      juce::Colours::black },
        { juce::TextButton::buttonOnColourId,           c },
        { juce::TextButton::buttonColourId,             juce::Colour (0x80d08030) },
        { juce::TextButton::textColourOnId,             juce::Colour (0xff000000) },
        { juce::TextButton::textColourOffId,            c },
        { MyLookAndFeel::vectorButtonColourId,          c },
        { MyLookAndFeel::vectorButtonOverColourId,      bright (c) },
        { MyLookAndFeel::vectorButtonDownColourId,      juce::Colours::white },
        { MyLookAndFeel::vectorButtonOnColourId,        c },
        { MyLookAndFeel::vectorButtonOnOverColourId,    bright (c) },
        { MyLookAndFeel::vectorButtonOnDownColourId,    juce::Colours::white },
        { MyLookAndFeel::meterBarColourId,              juce::Colour (0xff000000) },
    }, "header");

    expectUntouched (lookAndFeel, { juce::Slider::backgroundColourId, juce::Slider::rotarySliderOutlineColourId },
                     "header");
}

TEST (MyLookAndFeelColours, LastSetterWinsPerId)
{
    const juce::Colour highlight (0xff00ff00), header (0xffff0000), accent (0xff0000ff);

    // The three setters overlap in part. The header call replaces the track colour from the
    // highlight and the thumb colour from the accent, while the slider background and the meter
    // bar, which it does not write, keep the earlier values.
    MyLookAndFeel headerLast;
    headerLast.setHighlightColor (highlight);
    headerLast.setAccentColor (accent);
    headerLast.setHeaderColor (header, juce::Colours::black);
    EXPECT_EQ (headerLast.findColour (juce::Slider::trackColourId), header);
    EXPECT_EQ (headerLast.findColour (juce::Slider::thumbColourId), header);
    EXPECT_EQ (headerLast.findColour (juce::Slider::backgroundColourId), accent.withAlpha ((juce::uint8) 0x4c));
    EXPECT_EQ (headerLast.findColour (MyLookAndFeel::meterBarColourId), highlight);

    // In the reverse order the highlight takes back the track and turns the on state white, but
    // leaves the thumb as the header set it.
    MyLookAndFeel highlightLast;
    highlightLast.setHeaderColor (header, juce::Colours::black);
    highlightLast.setHighlightColor (highlight);
    EXPECT_EQ (highlightLast.findColour (juce::Slider::trackColourId), highlight);
    EXPECT_EQ (highlightLast.findColour (juce::Slider::thumbColourId), header);
    EXPECT_EQ (highlightLast.findColour (MyLookAndFeel::vectorButtonOnColourId), juce::Colours::white);
}

//==============================================================================
TEST (MyLookAndFeelGeometry, PopupItemSizes)
{
    MyLookAndFeel lookAndFeel;
    const juce::String text ("Load preset");

    const struct { int standardHeight; float factor; bool separator; int height; float fontHeight; } cases[] = {
        { 0,  1.3f, true,  7,  0.0f },          // at least 15, halved
        { 0,  1.3f, false, 15, 15.0f / 1.3f },  // the font is limited to h / 1.3
        { 20, 1.3f, true,  13, 0.0f },          // 26 / 2
        { 20, 1.3f, false, 26, 17.0f },         // 17 fits under 26 / 1.3
        { 24, 1.0f, false, 24, 17.0f },
        { 19, 1.3f, false, 24, 17.0f },         // 24.7 truncated
    };

    for (const auto& c : cases)
    {
        lookAndFeel.popupItemHeightFactor = c.factor;
        // Neither result can be -1, so an output that the call forgets to write fails the checks.
        int w = -1, h = -1;
        lookAndFeel.getIdealPopupMenuItemSize (text, c.separator, c.standardHeight, w, h);

        EXPECT_EQ (h, c.height) << c.standardHeight << " " << c.separator;

        // A separator is 50 wide whatever the text. Other rows add one row height on each side of
        // the text, so a height of 26 adds 52.
        const auto expectedWidth = c.separator ? 50 : (int) std::ceil (juce::Font (c.fontHeight).getStringWidthFloat (text)) + 2 * c.height;
        EXPECT_EQ (w, expectedWidth) << c.standardHeight << " " << c.separator;
    }

    // The smaller font used for low rows must not stick: the menu font is still 17 after the loop.
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 17.0f);
}

TEST (MyLookAndFeelGeometry, TooltipBoundsIgnoreTextAndPosition)
{
    MyLookAndFeel lookAndFeel;
    lookAndFeel.tooltipHeight = 24;

    // The width is 500 - 40 = 460 from x 10, and y is (300 - 24) / 2 = 138. The parent's own
    // origin (100, 50) does not enter the result.
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("anything", { 300, 20 }, { 100, 50, 500, 300 }),
               juce::Rectangle<int> (10, 138, 460, 24));
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("", {}, { 0, 0, 60, 25 }),
               juce::Rectangle<int> (10, 0, 20, 24));

    lookAndFeel.tooltipHeight = 30;
    EXPECT_EQ (lookAndFeel.getTooltipBounds ("", {}, { 0, 0, 60, 25 }),
               juce::Rectangle<int> (10, -2, 20, 30)) << "(25 - 30) / 2 truncates toward zero";
}

TEST (MyLookAndFeelGeometry, SliderLayoutKeepsFifteenPixelsBesideSideTextBox)
{
    MyLookAndFeelV2 lookAndFeel;   // thumb indent 6

    // In an 80 x 40 slider, a left box asking for 80 is cut to 80 - 15 = 65. The track then starts
    // at 65 + 6 = 71 and is 80 - 65 - 12 = 3 wide, the indent being taken off at both ends. A box
    // above asking for 50 is cut to 40 - 15 = 25 in the same way.
    const struct { juce::Slider::SliderStyle style; juce::Slider::TextEntryBoxPosition position;
                   int boxW, boxH; juce::Rectangle<int> textBox, sliderArea; } cases[] = {
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft,  80, 20, { 0, 10, 65, 20 },   { 71, 0, 3, 40 } },
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 30, 20, { 50, 10, 30, 20 },  { 6, 0, 38, 40 } },
        { juce::Slider::LinearVertical,   juce::Slider::TextBoxAbove, 40, 50, { 20, 0, 40, 25 },   { 0, 31, 80, 3 } },
        { juce::Slider::LinearVertical,   juce::Slider::TextBoxBelow, 90, 10, { 0, 30, 80, 10 },   { 0, 6, 80, 18 } },
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, 40, 10, { 20, 30, 40, 10 }, { 0, 0, 80, 30 } },
        { juce::Slider::LinearBar,        juce::Slider::TextBoxLeft,  20, 20, { 0, 0, 80, 40 },    { 1, 1, 78, 38 } },
        { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox,    20, 20, {},                  { 6, 0, 68, 40 } },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        slider.setSliderStyle (c.style);
        slider.setTextBoxStyle (c.position, false, c.boxW, c.boxH);
        slider.setSize (80, 40);

        // Rotary sliders get no thumb indent, so the box below just takes its 10 pixels off the
        // height. In the bar style the text box covers the whole slider and the bar lies one pixel
        // inside it.
        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.textBox) << "style " << (int) c.style << " position " << (int) c.position;
        EXPECT_EQ (layout.sliderBounds, c.sliderArea) << "style " << (int) c.style << " position " << (int) c.position;
    }
}

TEST (MyLookAndFeelGeometry, FontsAndShapes)
{
    MyLookAndFeel lookAndFeel;

    juce::ComboBox box;
    box.setSize (200, 20);
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.0f);
    // A height of 20 gave 12, a factor of 0.6; at 100 that would be 60, which is over the limit.
    box.setSize (200, 100);
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 42.0f) << "limited to 42";

    juce::Label label;
    lookAndFeel.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 42.0f);

    juce::TextButton button;
    lookAndFeel.buttonFontProportion = 0.5f;
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 30).getHeight(), 15.0f);

    // Radii equal to the height: the tick is a disc twice as wide as asked for.
    const auto tick = lookAndFeel.getTickShape (1.0f).getBounds();
    EXPECT_NEAR (tick.getX(), -0.5f, 1.0e-4f);
    EXPECT_NEAR (tick.getWidth(), 2.0f, 1.0e-3f);
    EXPECT_NEAR (tick.getHeight(), 2.0f, 1.0e-3f);

    MyLookAndFeelV2 v2;
    juce::Slider slider;
    EXPECT_EQ (v2.getSliderThumbRadius (slider), 6);
    // The radius is an int, so 2.9 is truncated to 2 and not rounded to 3.
    v2.thumbSize = 2.9f;
    EXPECT_EQ (v2.getSliderThumbRadius (slider), 2);
}

TEST (MyLookAndFeelGeometry, SliderTextBoxTakesFontAndJustification)
{
    MyLookAndFeel lookAndFeel;
    lookAndFeel.textBoxJustification = juce::Justification::centredRight;
    lookAndFeel.textBoxFont = juce::Font ("DejaVu Serif", 40.0f, juce::Font::italic);

    juce::Slider slider;
    // The box is 18 high, so the font of 40 has to shrink to 18 while keeping its typeface and
    // style.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 18);

    // The method returns a bare pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (box->getFont().getTypefaceName(), "DejaVu Serif");
    EXPECT_TRUE (box->getFont().isItalic());
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 18.0f);

    // On the grey scheme, bar-style text is dark grey; on the default scheme it stays as JUCE sets it.
    slider.setSliderStyle (juce::Slider::LinearBar);
    std::unique_ptr<juce::Label> darkBar (lookAndFeel.createSliderTextBox (slider));
    EXPECT_NE (darkBar->findColour (juce::Label::textColourId), juce::Colour (0xb2000000));

    // The scheme stays set on the object, so the check on the default scheme has to run before
    // this call.
    lookAndFeel.setColourScheme (juce::LookAndFeel_V4::getGreyColourScheme());
    std::unique_ptr<juce::Label> greyBar (lookAndFeel.createSliderTextBox (slider));
    EXPECT_EQ (greyBar->findColour (juce::Label::textColourId), juce::Colour (0xb2000000));
}

TEST (ImageKnobGeometry, SwipeAngleMapping)
{
    MyKnobLnFSwipe swipe;
    const float start = 1.0f, end = 5.0f;   // sweep of 4 rad

    // Below 0.5 the fraction is (pos + 0.07) * 0.5 / 0.57, so 0.25 gives 0.2807 and an angle of 1
    // + 4 * 0.2807 = 2.123. At 0.5 this reaches exactly 0.5, where it joins the plain linear half
    // without a jump.
    const struct { float pos; double fraction; } cases[] = {
        { 0.0f,   0.07 / 1.14 },                 // 0.0614 of the sweep already shows
        { 0.25f,  0.32 * 0.5 / 0.57 },
        { 0.5f,   0.5 },
        { 0.75f,  0.75 },
        { 1.0f,   1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (swipe.getSwipeAngle (c.pos, start, end), start + 4.0 * c.fraction, 1.0e-6) << c.pos;

    // With no offset the lower half is linear too: 0.25 of 4 rad is 1 rad past the start.
    swipe.swipeStartOffset = 0.0f;
    EXPECT_NEAR (swipe.getSwipeAngle (0.0f, start, end), start, 1.0e-9);
    EXPECT_NEAR (swipe.getSwipeAngle (0.25f, start, end), start + 1.0, 1.0e-6);
}

TEST (ImageKnobGeometry, CentreSwipeSegmentRunsFromTheMiddle)
{
    const float start = 1.0f, end = 5.0f;   // middle at 3

    // The segment overlaps the middle and the value by 0.07 rad each. At 0.75 the value is at 4,
    // giving 2.93 to 4.07. At 0.25 it is at 2 and both signs flip, giving 3.07 to 1.93. At 0 the
    // end lies 0.07 before the start angle, so callers must accept angles outside the range.
    const struct { float pos; double from, to; } cases[] = {
        { 0.5f,  2.93, 3.07 },               // a 0.14 rad segment centred on the middle
        { 0.75f, 2.93, 4.07 },
        { 0.25f, 3.07, 1.93 },               // runs backwards from the middle
        { 0.0f,  3.07, 0.93 },
    };

    for (const auto& c : cases)
    {
        const auto [from, to] = MyKnobLnFSwipeCenter::getSegmentAngles (c.pos, start, end);
        EXPECT_NEAR (from, c.from, 1.0e-6) << c.pos;
        EXPECT_NEAR (to, c.to, 1.0e-6) << c.pos;
    }
}

TEST (ImageKnobGeometry, PopupFontAndPlacement)
{
    MyImageLookAndFeel lookAndFeel;
    juce::Slider slider;

    EXPECT_FLOAT_EQ (lookAndFeel.getSliderPopupFont (slider).getHeight(), 15.0f);
    lookAndFeel.popupFontHeight = 0;
    // A juce::Font cannot be lower than 0.1, so a height of 0 still gives a usable font.
    EXPECT_FLOAT_EQ (lookAndFeel.getSliderPopupFont (slider).getHeight(), 0.1f);
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (slider), 2);
    EXPECT_EQ (lookAndFeel.pointerColour, juce::Colour (0xff808080));

    // The default pointer: a square of side 85.09 whose slot reaches 31.5 units down from the top.
    const auto pointer = MyImageLookAndFeel::createDefaultPointerPath();
    EXPECT_NEAR (pointer.getBounds().getWidth(), 85.093186f, 1.0e-3f);
    EXPECT_NEAR (pointer.getBounds().getHeight(), 85.093167f, 1.0e-2f);
    // The first two points lie on one vertical line, either side of the slot's end. The third is
    // level with the slot but 20 units to the left, where the pointer must be solid.
    EXPECT_FALSE (pointer.contains (0.0f, 100.0f)) << "inside the slot";
    EXPECT_TRUE (pointer.contains (0.0f, 120.0f)) << "below the slot";
    EXPECT_TRUE (pointer.contains (-20.0f, 90.0f)) << "beside the slot";
}
