/*
 * Checks drawing components by painting them into off-screen images and comparing single pixels or
 * whole areas. A test sets up a component with easily told colours, paints it through
 * guitest::paint, a Canvas or a helper that wraps one, and then asks areaOf, isClear or sameImage
 * what was drawn. Expected numbers are worked out by hand from the component's size, so changing a
 * size, margin or colour in a test means working out its rectangles again. The meter tests hand
 * raw source pointers to the meters and also destroy a source, or change it from another thread,
 * between or during paints.
 */
#include "GuiTestHelpers.h"

#include <thread>

using guitest::Canvas;
using guitest::isNear;

namespace
{
    // Opaque, fully saturated colours, so that a pixel compares equal only where it is completely
    // covered. The green is 0x00ff00, not the darker juce::Colours::green.
    const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), white (0xffffffff);

    std::string describe (juce::Colour c)   { return c.toDisplayString (true).toStdString(); }

    // Looks at alpha alone, because the colour channels of a fully transparent pixel mean nothing.
    bool isClear (juce::Colour c)           { return c.getAlpha() == 0; }

    // The path's size does not matter once it is fitted into a button, only its 1:1 shape, which
    // decides the result when proportions are kept.
    juce::Path square()
    {
        juce::Path p;
        p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
        return p;
    }

    /** The inclusive pixel rectangle covered by the colour (exactly), or an empty one. */
    juce::Rectangle<int> areaOf (const juce::Image& image, juce::Colour colour)
    {
        // The limits start inside out, so the first matching pixel sets all four. If none matches,
        // right stays at -1, which is the sign for an empty result.
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == colour)
                {
                    left = juce::jmin (left, x);
                    top = juce::jmin (top, y);
                    right = juce::jmax (right, x);
                    bottom = juce::jmax (bottom, y);
                }

        // The + 1 turns the last matching column and row into exclusive edges: a single match at
        // (3, 4) gives (3, 4, 1, 1). The result is a bounding box, so gaps inside it do not show,
        // and antialiased edge pixels do not count because they differ from the exact colour.
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    }
}

//==============================================================================
namespace
{
    /** A path button whose six vector-button colours are all different. */
    struct ColouredPathButton : public MyPathButton
    {
        // Only the red channel varies: offsets 0 to 5 from the first id give 0x40, 0x60, 0x80,
        // 0xa0, 0xc0 and 0xe0. An offset of 6 would reach 0x100 and wrap to 0 in the cast.
        static juce::Colour colourFor (int id)   { return juce::Colour ((juce::uint8) (0x40 + 0x20 * (id - MyLookAndFeel::vectorButtonColourId)), (juce::uint8) 0x20, (juce::uint8) 0x30); }

        ColouredPathButton()
        {
            // Relies on the button's colour ids being consecutive, from the normal colour to the
            // toggled-on pressed one.
            for (int id = MyLookAndFeel::vectorButtonColourId; id <= MyLookAndFeel::vectorButtonOnDownColourId; ++id)
                setColour (id, colourFor (id));

            iconPath = square();
            // Lets the square stretch over the whole 100 × 50 button; the tests that need the
            // proportions kept switch this back on.
            keepProportions = false;
            setSize (100, 50);
        }

        /** Painted into an image a little larger than the button, so that the path's edges are
            rendered as they are inside a window, not cut by the image border. */
        juce::Image paintState (bool over, bool down)
        {
            // The button draws from the canvas origin, so the two spare pixels lie to the right
            // and at the bottom. Calling paintButton directly also leaves out any component
            // effect: only the room the button reserves for it shows in the image.
            Canvas canvas (getWidth() + 2, getHeight() + 2);
            paintButton (canvas.g, over, down);
            return canvas.image;
        }
    };
}

// Checks the same geometry twice: as the rectangle getPathArea returns, and as the pixels that are
// really filled. Being pressed shrinks the area inside the margins by 4% of its size on each side:
// 80 × 30 at (10, 10) loses 3.2 and 1.2, which gives (13.2, 11.2, 73.6, 27.6).
TEST (MyPathButton, PathFitsAreaInsideMarginsAndPressInset)
{
    const struct
    {
        const char* name;
        // The "margins" case uses four different values so that swapped sides show up: the width
        // is 100 - 10 - 20 = 70 and the height 50 - 5 - 15 = 30.
        int top, left, bottom, right;
        bool down, withEffect, keepProportions;
        // The area before proportions are applied: with them kept it is still 100 × 50, and only
        // the painted path shrinks to a centred 50 × 50.
        juce::Rectangle<float> area;
        // For fractional areas this is rounded inwards: 13.2 to 86.8 covers columns 14 to 86
        // partly at the last one, so the whole pixels are 14 to 85, 72 of them.
        juce::Rectangle<int> covered;   // the pixels the fill covers completely
    } cases[] = {
        { "pressed, no margins",        0, 0, 0, 0,     true,  false, false, { 4, 2, 92, 46 },   { 4, 2, 92, 46 } },
        { "released, no margins",       0, 0, 0, 0,     false, false, false, { 0, 0, 100, 50 },  { 0, 0, 100, 50 } },
        { "margins",                    5, 10, 15, 20,  false, false, false, { 10, 5, 70, 30 },  { 10, 5, 70, 30 } },
        { "image effect: 2 more",       0, 0, 0, 0,     false, true,  false, { 2, 2, 96, 46 },   { 2, 2, 96, 46 } },
        { "proportions kept, centred",  0, 0, 0, 0,     false, false, true,  { 0, 0, 100, 50 },  { 25, 0, 50, 50 } },
        { "pressed inside margins",     10, 10, 10, 10, true,  false, false, { 13.2f, 11.2f, 73.6f, 27.6f }, { 14, 12, 72, 26 } },
    };

    // Declared outside the loop because a component keeps only a pointer to its effect; the glow
    // has to outlive every button.
    juce::GlowEffect glow;

    for (const auto& c : cases)
    {
        ColouredPathButton button;
        button.marginTop = c.top;
        button.marginLeft = c.left;
        button.marginBottom = c.bottom;
        button.marginRight = c.right;
        button.keepProportions = c.keepProportions;
        button.setComponentEffect (c.withEffect ? &glow : nullptr);

        const auto area = button.getPathArea (c.down);
        EXPECT_NEAR (area.getX(), c.area.getX(), 1.0e-4f) << c.name;
        EXPECT_NEAR (area.getY(), c.area.getY(), 1.0e-4f) << c.name;
        EXPECT_NEAR (area.getWidth(), c.area.getWidth(), 1.0e-4f) << c.name;
        EXPECT_NEAR (area.getHeight(), c.area.getHeight(), 1.0e-4f) << c.name;

        // The buttons here are enabled, not toggled and not hovered, so the press alone chooses
        // between the two colours.
        const auto colour = ColouredPathButton::colourFor (c.down ? MyLookAndFeel::vectorButtonDownColourId
                                                                  : MyLookAndFeel::vectorButtonColourId);
        EXPECT_EQ (areaOf (button.paintState (false, c.down), colour), c.covered) << c.name;
    }
}

// Each row gives a button state and the one colour id it must lead to. Pressed wins over hovered,
// the toggled set applies only while useToggleColours is on, and a disabled button keeps its
// toggle colour but ignores the mouse.
TEST (MyPathButton, ColourFollowsStateToggleAndEnablement)
{
    using L = MyLookAndFeel;

    const struct
    {
        bool enabled, toggled, useToggleColours, over, down;
        int expectedId;
    } cases[] = {
        { true,  false, true,  false, false, L::vectorButtonColourId },
        { true,  false, true,  true,  false, L::vectorButtonOverColourId },
        { true,  false, true,  true,  true,  L::vectorButtonDownColourId },
        { true,  true,  true,  false, false, L::vectorButtonOnColourId },
        { true,  true,  true,  true,  false, L::vectorButtonOnOverColourId },
        { true,  true,  true,  false, true,  L::vectorButtonOnDownColourId },
        { true,  true,  false, true,  false, L::vectorButtonOverColourId },      // toggle colours not used
        { true,  true,  false, false, true,  L::vectorButtonDownColourId },
        { false, false, true,  true,  true,  L::vectorButtonColourId },          // disabled: no hover, no press
        { false, true,  true,  true,  true,  L::vectorButtonOnColourId },
    };

    for (const auto& c : cases)
    {
        ColouredPathButton button;
        button.setEnabled (c.enabled);
        // The state is set directly, since no click takes part here and no listener should run.
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.useToggleColours = c.useToggleColours;

        const auto image = button.paintState (c.over, c.down);
        const auto expected = ColouredPathButton::colourFor (c.expectedId);

        // The centre lies inside the path in every state, inset or not, so it shows the fill
        // colour alone.
        EXPECT_EQ (image.getPixelAt (50, 25), expected) << c.expectedId << ": " << describe (image.getPixelAt (50, 25));
        // A press insets the 100 × 50 path by 4 and 2 pixels, which uncovers (1, 1). A disabled
        // button passed down = true must still cover that pixel.
        EXPECT_EQ (isClear (image.getPixelAt (1, 1)), c.enabled && c.down) << "press inset only when enabled";
    }
}

// With margins of 10 in a 60 × 60 button the path runs from 10 to 50. An outline 4 thick is
// centred on that edge and covers 8 to 12, so x = 9 and x = 11 are outline while x = 6 is outside.
TEST (MyPathButton, OutlineAndEmptyPath)
{
    ColouredPathButton button;
    button.setSize (60, 60);
    button.marginTop = button.marginLeft = button.marginBottom = button.marginRight = 10;
    button.outlineThickness = 4.0f;
    // Toggled on so that fill and outline differ in colour; in the off state they would be the
    // same and the outline could not be told apart.
    button.setToggleState (true, juce::dontSendNotification);

    // The outline straddles the path's edge at x = 10 and is always in the normal off colour.
    const auto image = button.paintState (false, false);
    const auto outline = ColouredPathButton::colourFor (MyLookAndFeel::vectorButtonColourId);
    EXPECT_EQ (image.getPixelAt (9, 30), outline) << describe (image.getPixelAt (9, 30));
    EXPECT_EQ (image.getPixelAt (11, 30), outline);
    EXPECT_EQ (image.getPixelAt (30, 30), ColouredPathButton::colourFor (MyLookAndFeel::vectorButtonOnColourId));
    EXPECT_TRUE (isClear (image.getPixelAt (6, 30)));

    // An empty path has no bounds to scale from, so it must draw nothing even while hovered and
    // pressed.
    button.iconPath.clear();
    EXPECT_TRUE (guitest::isBlank (button.paintState (true, true)));

    // Margins larger than the button leave no area and draw nothing.
    button.iconPath = square();
    // The remaining width is 60 - 80 - 10 = -30, a negative size that must be treated as no area.
    button.marginLeft = 80;
    EXPECT_TRUE (guitest::isBlank (button.paintState (false, true)));
}

//==============================================================================
TEST (MySteppedSlider, FillsCurrentCellAndOutlinesEveryCell)
{
    // The 100 pixels divide into four cells of 25. The gap of 2 comes off each cell's right side,
    // which leaves 23 drawn columns, and value 2 selects the cell starting at 50.
    MySteppedSlider slider;
    slider.setSize (100, 20);
    slider.cellGap = 2;
    slider.setColour (juce::Slider::thumbColourId, red);
    slider.setColour (juce::Slider::textBoxOutlineColourId, blue);
    slider.setValue (2.0, juce::dontSendNotification);

    const auto image = guitest::paint (slider);
    EXPECT_EQ (slider.cellWidth, 25);

    // The fill (50, 0, 23, 20), its left column covered by the cell's outline.
    EXPECT_EQ (areaOf (image, red), juce::Rectangle<int> (51, 1, 21, 18));
    EXPECT_EQ (image.getPixelAt (60, 10), red);
    EXPECT_TRUE (isClear (image.getPixelAt (35, 10))) << "other cells are not filled";

    // Outlines (25 i, 0, 23, 20): left columns 0, 25, 50, 75; right columns 22, 47, 72, 97;
    // the gap columns 23 and 24 stay empty.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (image.getPixelAt (25 * i, 10), blue) << i;
        EXPECT_EQ (image.getPixelAt (25 * i + 22, 10), blue) << i;
        EXPECT_EQ (image.getPixelAt (25 * i + 10, 0), blue) << i;
        EXPECT_EQ (image.getPixelAt (25 * i + 10, 19), blue) << i;
        EXPECT_TRUE (isClear (image.getPixelAt (25 * i + 23, 10))) << i;
        EXPECT_TRUE (isClear (image.getPixelAt (25 * i + 24, 10))) << i;
    }
}

TEST (MySteppedSlider, RangeAndCellCountEdges)
{
    MySteppedSlider slider;
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 3.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    slider.setSize (100, 20);
    slider.setColour (juce::Slider::thumbColourId, red);
    slider.setValue (3.0, juce::dontSendNotification);
    // The last cell starts at 3 × 25 = 75, and its outline takes column 75, so the visible fill
    // begins at 76.
    EXPECT_EQ (areaOf (guitest::paint (slider), red).getX(), 76) << "last cell";

    // No cells: nothing to divide the width by, nothing drawn.
    slider.cellCount = 0;
    EXPECT_TRUE (guitest::isBlank (guitest::paint (slider)));
    // The slider was not resized after cellCount changed, so a cell width kept from the last
    // layout would still be 25 here.
    EXPECT_EQ (slider.cellWidth, 0);
}

//==============================================================================
namespace
{
    // The caller owns the source, while a meter is only given its raw pointer. That lets a test
    // destroy the source under a meter that is still in use.
    std::unique_ptr<MyMeterSource> makeSource (const std::vector<float>& values)
    {
        auto source = std::make_unique<MyMeterSource>();
        source->setNumValues ((int) values.size());
        int i = 0;

        for (auto v : values)
            source->setValue (i++, v);

        return source;
    }

    // Sizes the meter on every call, so one meter can be painted repeatedly without separate
    // set-up.
    juce::Image paintMeter (MyMeter& meter, int width, int height)
    {
        meter.setSize (width, height);
        return guitest::paint (meter);
    }
}

TEST (MyLinearLevelMeter, BarsOnLinearScale)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    const struct
    {
        const char* name;
        bool vertical;
        std::vector<float> values;
        // Values are painted alone because horizontal bars lie on top of each other, and one red
        // area could not be split back into its bars. An empty rectangle means that no bar may
        // appear.
        std::vector<juce::Rectangle<int>> bars;   // the bar colour's area per value, painted alone
    } cases[] = {
        { "vertical 0.5 and 1.0",     true,  { 0.5f, 1.0f },        { { 0, 40, 50, 40 }, { 50, 0, 50, 80 } } },
        { "horizontal from the left", false, { 0.5f, 1.0f },        { { 0, 0, 25, 80 }, { 0, 0, 50, 80 } } },
        { "vertical above full",      true,  { 3.0f, inf },         { { 0, 0, 50, 80 }, { 50, 0, 50, 80 } } },
        { "horizontal unbounded",     false, { inf },               { { 0, 0, 100, 80 } } },
        { "silence, negative, NaN",   true,  { 0.0f, -1.0f, nan },  { {}, {}, {} } },
        { "three slots of 33",        true,  { 0.25f, 0.5f, 0.75f }, { { 0, 60, 33, 20 }, { 33, 40, 33, 40 }, { 66, 20, 33, 60 } } },
    };

    for (const auto& c : cases)
    {
        // Each value alone in its slot: a source of n values with the others silent.
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            auto source = std::make_unique<MyMeterSource>();
            source->setNumValues ((int) c.values.size());
            source->setValue ((int) i, c.values[i]);

            MyLinearLevelMeter meter;
            meter.verticalBars = c.vertical;
            meter.setColour (MyLookAndFeel::meterBackgroundColourId, blue);
            meter.setColour (MyLookAndFeel::meterBarColourId, red);
            meter.setSource (source.get());

            const auto image = paintMeter (meter, 100, 80);
            EXPECT_EQ (areaOf (image, red), c.bars[i]) << c.name << ", value " << i;
            // The corner may belong to a bar or to the background but never stay transparent. With
            // three slots of 33, column 99 is left over and has to be background.
            EXPECT_EQ (image.getPixelAt (99, 79) == blue || image.getPixelAt (99, 79) == red, true) << "background filled";
        }
    }
}

// Goes through the ways a meter can be without values: never given a source, source destroyed, and
// source present with a count of 0. Each must leave the background without bars.
TEST (MyLinearLevelMeter, MissingOrDestroyedSourceDrawsOnlyBackground)
{
    MyLinearLevelMeter meter;
    meter.verticalBars = true;
    meter.setColour (MyLookAndFeel::meterBackgroundColourId, blue);
    meter.setColour (MyLookAndFeel::meterBarColourId, red);

    EXPECT_EQ (areaOf (paintMeter (meter, 40, 40), blue), juce::Rectangle<int> (0, 0, 40, 40)) << "no source";

    auto source = makeSource ({ 1.0f, 1.0f });
    meter.setSource (source.get());
    EXPECT_EQ (areaOf (paintMeter (meter, 40, 40), red), juce::Rectangle<int> (0, 0, 40, 40));

    // The meter is not told: setSource is not called again, so it has to notice by itself that its
    // source is gone before it reads from it.
    source.reset();
    const auto image = paintMeter (meter, 40, 40);
    EXPECT_EQ (areaOf (image, blue), juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_TRUE (areaOf (image, red).isEmpty());

    auto empty = makeSource ({});
    meter.setSource (empty.get());
    EXPECT_TRUE (areaOf (paintMeter (meter, 40, 40), red).isEmpty());
}

//==============================================================================
namespace
{
    /** The read-out as it should look: the two texts, white, 15 pixels high, fitted into the
        halves on one line, left-justified. */
    juce::Image expectedChannelCounts (const juce::String& in, const juce::String& out, int width, int height)
    {
        // The reference is drawn with the same font calls on the same machine rather than stored,
        // because glyph shapes depend on the installed fonts.
        Canvas canvas (width, height);
        canvas.g.setColour (white);
        canvas.g.setFont (15.0f);
        canvas.g.drawFittedText (in, 0, 0, width, height / 2, juce::Justification::left, 1);
        // The lower half takes height - height / 2 so that an odd height loses no row: 41 splits
        // into 20 and 21.
        canvas.g.drawFittedText (out, 0, height / 2, width, height - height / 2, juce::Justification::left, 1);
        return canvas.image;
    }

    // Walks over the size of the first image only, so both images must be made with equal
    // dimensions.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

// Missing values read as 0. NaN also shows 0, and 1.0e30 stops at 1000000000, since neither fits
// an int and a plain conversion would be undefined.
TEST (MyChannelCountDisplay, ShowsInputAndOutputCounts)
{
    const struct
    {
        std::vector<float> values;
        const char* in;
        const char* out;
    } cases[] = {
        { { 2.0f, 2.0f },        "In: 2", "Out: 2" },
        { {},                    "In: 0", "Out: 0" },
        { { 1.0f },              "In: 1", "Out: 0" },
        { { 6.9f, 8.0f, 3.0f },  "In: 6", "Out: 8" },   // truncated; a third value is not shown
        { { std::numeric_limits<float>::quiet_NaN(), 1.0e30f }, "In: 0", "Out: 1000000000" },
    };

    for (const auto& c : cases)
    {
        const auto source = makeSource (c.values);
        MyChannelCountDisplay display;
        display.setSource (source.get());

        const auto image = paintMeter (display, 120, 40);
        // Without this, a text that failed to draw in both images would still count as equal.
        EXPECT_FALSE (guitest::isBlank (image)) << c.in;
        EXPECT_TRUE (sameImage (image, expectedChannelCounts (c.in, c.out, 120, 40))) << c.in << " / " << c.out;
        // Counter-check: no case has an input count of 7, so this reference must differ. If it did
        // not, the comparison above would prove nothing.
        EXPECT_FALSE (sameImage (image, expectedChannelCounts ("In: 7", c.out, 120, 40))) << "the texts differ in pixels";
    }
}

TEST (MyChannelCountDisplay, MissingOrDestroyedSourceDrawsNothing)
{
    MyChannelCountDisplay display;
    EXPECT_TRUE (guitest::isBlank (paintMeter (display, 120, 40)));

    auto source = makeSource ({ 2.0f, 2.0f });
    display.setSource (source.get());
    EXPECT_FALSE (guitest::isBlank (paintMeter (display, 120, 40)));

    source.reset();
    EXPECT_TRUE (guitest::isBlank (paintMeter (display, 120, 40)));
}

TEST (MeterSourceReaders, PaintWhileAnotherThreadWritesTheSource)
{
    // The audio thread changes the count (down to none) and the values (silence to infinite
    // levels) while the message thread paints: no meter may race, read past the values in use,
    // or divide by a count that has dropped to 0 since it was checked. No picture is checked:
    // while the source changes, any mix of old and new values is a right picture. What fails
    // here is the run itself (a division by a count that has dropped to 0 stops it) or the
    // thread sanitizer; the race window is short, so such a fault shows in some runs, not all.
    MyMeterSource source;
    // Atomic because the message thread clears it while the writer is reading it.
    std::atomic<bool> running { true };

    std::thread writer ([&]
    {
        const float levels[] = { 0.0f, 0.5f, 1.0f, 4.0f, std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), -1.0f };
        int step = 0;

        while (running.load())
        {
            // Every third step drops the count to 0, so that paints often meet a source that has
            // just become empty. The remainder keeps the other counts within maxValues.
            source.setNumValues (step % 3 == 0 ? 0 : step % (MyMeterSource::maxValues + 1));

            // Writes all slots, including those beyond the current count. The index moves on with
            // step, so each slot passes through all the levels: slot 1 gets 0.5 at step 0 and 1.0
            // at step 1.
            for (int i = 0; i < MyMeterSource::maxValues; ++i)
                source.setValue (i, levels[(size_t) (step + i) % std::size (levels)]);

            source.setNewData (true);
            ++step;
        }
    });

    MyLinearLevelMeter vertical, across;
    vertical.verticalBars = true;
    MyChannelCountDisplay counts;
    MyLevelMeter bars;
    MyLevelLineMeter lines, horizontalLines;
    horizontalLines.vertical = false;

    // Declared after the meters and therefore destroyed before them, which is why bars has to let
    // go of it at the end of the test.
    MyLookAndFeel lookAndFeel;   // the bar meter's colours
    bars.setLookAndFeel (&lookAndFeel);

    MyMeter* const meters[] = { &vertical, &across, &counts, &bars, &lines, &horizontalLines };

    for (auto* meter : meters)
    {
        meter->setSource (&source);
        meter->setSize (64, 40);
    }

    for (int i = 0; i < 200; ++i)
        for (auto* meter : meters)
            guitest::paint (*meter);

    running = false;
    // The writer uses source and running by reference, so it must have ended before they go out of
    // scope. Destroying a thread that was not joined also terminates the program, so nothing
    // between its start and this line may return early.
    writer.join();
    bars.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (MyDimensionsOverlay, FrameReadoutsGuidesAndDragRectangle)
{
    MyDimensionsOverlay overlay;
    overlay.setSize (300, 200);

    EXPECT_EQ (overlay.widthLabelArea, juce::Rectangle<int> (4, 4, 110, 18));
    // 58 = 4 + 3 × 18: the y read-out sits three row heights below the width read-out.
    EXPECT_EQ (overlay.yLabelArea, juce::Rectangle<int> (4, 58, 110, 18));

    // Down at (200, 150), dragged up and left to (150, 100): the rectangle (150, 100, 50, 50).
    overlay.mouseDown (guitest::mouseEvent (overlay, { 200.0f, 150.0f }));
    overlay.mouseDrag (guitest::mouseEvent (overlay, { 150.0f, 100.0f }));
    // The drag size keeps its sign, 150 - 200 = -50, while the painted rectangle is turned the
    // right way round.
    EXPECT_EQ (overlay.dragSize.width, -50);
    EXPECT_EQ (overlay.dragSize.height, -50);
    EXPECT_EQ (overlay.cursorX, 150);
    EXPECT_EQ (overlay.cursorY, 100);

    const auto image = guitest::paint (overlay);
    EXPECT_EQ (image.getPixelAt (0, 50), red) << "frame";
    EXPECT_EQ (image.getPixelAt (299, 199), red);
    // The guide lines run along y = 100 and x = 150, exactly on the rectangle's top and left
    // edges. Red there shows that the rectangle is drawn over the guides.
    EXPECT_EQ (image.getPixelAt (175, 100), red) << "drag rectangle, top edge";
    EXPECT_EQ (image.getPixelAt (150, 125), red) << "left edge";
    // The last column of a rectangle 50 wide starting at 150 is 199.
    EXPECT_EQ (image.getPixelAt (199, 125), red) << "right edge";
    EXPECT_TRUE (isClear (image.getPixelAt (175, 125))) << "not filled";

    // Guide lines through the cursor, white at half alpha (where nothing else is drawn).
    EXPECT_TRUE (isNear (image.getPixelAt (250, 100), white.withAlpha ((juce::uint8) 0x80), 20))
        << describe (image.getPixelAt (250, 100));
    EXPECT_TRUE (isNear (image.getPixelAt (150, 180), white.withAlpha ((juce::uint8) 0x80), 20));

    // Read-outs: a half-black plate with light cyan text.
    EXPECT_TRUE (isNear (image.getPixelAt (110, 6), juce::Colours::black.withAlpha ((juce::uint8) 0x80), 2));
    // Counts pixels near the text colour instead of comparing shapes, because antialiased glyphs
    // vary with the font.
    EXPECT_GT (guitest::countNear (image, juce::Colour (0xffe0ffff), overlay.widthLabelArea, 30, 150), 10);
    EXPECT_GT (guitest::countNear (image, juce::Colour (0xffe0ffff), overlay.yLabelArea, 30, 150), 10);

    overlay.mouseUp (guitest::mouseEvent (overlay, { 150.0f, 100.0f }));
    const auto released = guitest::paint (overlay);
    // Looks at the bottom and right edges, since the other two coincide with the guide lines and
    // could be coloured without any rectangle.
    EXPECT_TRUE (isClear (released.getPixelAt (175, 149))) << "no drag rectangle after release";
    EXPECT_TRUE (isClear (released.getPixelAt (199, 125)));
}

//==============================================================================
namespace
{
    struct Keyboard
    {
        Keyboard()
        {
            keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, red);
            keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, blue.withAlpha ((juce::uint8) 0x80));
            keyboard.setSize (400, 100);
        }

        // Must stay declared before keyboard, whose initialiser takes a reference to it; members
        // are built in declaration order.
        juce::MidiKeyboardState state;
        MyKeyboardComponent keyboard { state, juce::MidiKeyboardComponent::horizontalKeyboard };
    };
}

// Only hovering over a key that is not held tints it. The held overlay is set to red in the
// fixture, so any trace of it on a black key would show at once.
TEST (MyKeyboardComponent, HeldBlackKeyShowsPlainNoteColour)
{
    Keyboard k;
    const juce::Colour noteColour (0xff202020);

    const struct { bool down, over; juce::Colour centre; } cases[] = {
        { true,  false, noteColour },
        { true,  true,  noteColour },
        { false, false, noteColour },
        { false, true,  noteColour.overlaidWith (blue.withAlpha ((juce::uint8) 0x80)) },
    };

    for (const auto& c : cases)
    {
        Canvas canvas (30, 70);
        k.keyboard.drawBlackNote (61, canvas.g, { 5.0f, 0.0f, 20.0f, 70.0f }, c.down, c.over, noteColour);

        EXPECT_EQ (canvas.at (15, 35), c.centre) << c.down << c.over << ": " << describe (canvas.at (15, 35));
        // The key's area starts at (5, 0), so an inset of 2 makes (7, 2) the first painted pixel.
        EXPECT_EQ (canvas.at (7, 2), c.centre) << "inset by 2";
        EXPECT_TRUE (isClear (canvas.at (6, 35))) << "left inset";
        EXPECT_TRUE (isClear (canvas.at (15, 1))) << "top inset";
        EXPECT_TRUE (isClear (canvas.at (15, 68))) << "bottom inset";
    }
}

// Note 60 is a white key inside the range, so it gets a single separator line; the closing line is
// drawn for the range's last key alone.
TEST (MyKeyboardComponent, WhiteKeyOverlayBelowBlackKeysAndLines)
{
    Keyboard k;
    const auto proportion = k.keyboard.getBlackNoteLengthProportion();
    // The rectangles below are worked out from 0.7, so the test stops here if the proportion
    // changes.
    ASSERT_FLOAT_EQ (proportion, 0.7f);

    // Key (20, 0, 20, 100): lower part 30 high, overlay (23, 73, 14, 24); upper part 70 high.
    Canvas canvas (60, 100);
    k.keyboard.drawWhiteNote (60, canvas.g, { 20.0f, 0.0f, 20.0f, 100.0f }, true, false, green, white);

    // The part below the black keys is (20, 70, 20, 30); an inset of 3 on every side gives (23,
    // 73, 14, 24).
    EXPECT_EQ (areaOf (canvas.image, red), juce::Rectangle<int> (23, 73, 14, 24));
    EXPECT_EQ (areaOf (canvas.image, green), juce::Rectangle<int> (20, 0, 1, 70)) << "separator beside the black keys only";
    EXPECT_TRUE (areaOf (canvas.image, white).isEmpty()) << "no note name";

    // Mouse over a key that is not held: the hover overlay on transparent white.
    Canvas over (60, 100);
    k.keyboard.drawWhiteNote (60, over.g, { 20.0f, 0.0f, 20.0f, 100.0f }, false, true, juce::Colours::transparentBlack, white);
    EXPECT_EQ (over.at (30, 80).getAlpha(), 0x80);
    // The hover colour lands on nothing, so it keeps its half alpha. Alpha is checked first and
    // then forced to full, which leaves only the hue to compare, with a little room for rounding.
    EXPECT_TRUE (isNear (over.at (30, 80).withAlpha (1.0f), blue, 2));
    EXPECT_TRUE (isClear (over.at (20, 10))) << "no line in a transparent line colour";

    // The last key of the range gets a closing line on its right.
    k.keyboard.setAvailableRange (21, 108);
    Canvas last (60, 100);
    k.keyboard.drawWhiteNote (108, last.g, { 20.0f, 0.0f, 20.0f, 100.0f }, false, false, green, white);
    EXPECT_EQ (last.at (20, 30), green);
    // x = 40 is the first column to the right of the key's own area, which is why the canvas is
    // wider than the key.
    EXPECT_EQ (last.at (40, 30), green);
    EXPECT_TRUE (isClear (last.at (40, 80)));
    EXPECT_TRUE (isClear (last.at (30, 80))) << "nothing held, nothing hovered";
}

TEST (MyKeyboardComponent, SeparatorLinesFollowTheOrientation)
{
    // Key (20, 10, 20, 100): the part below the black keys 30 high, the upper part 70. Nothing
    // held or hovered, so the lines are all that is drawn; the last key of the range adds one.
    using Keys = juce::MidiKeyboardComponent;
    using Rects = std::vector<juce::Rectangle<int>>;

    const struct
    {
        const char* name;
        Keys::Orientation orientation;
        // Lines expected for a key inside the range and for its last key, whose second rectangle
        // is the closing line. Facing left that line lies at 10 + 70 = 80, just past the upper
        // part; facing right it lies at 9, just before the key.
        Rects ordinary, last;
    } cases[] = {
        { "horizontal",   Keys::horizontalKeyboard,         { { 20, 10, 1, 70 } },  { { 20, 10, 1, 70 }, { 40, 10, 1, 70 } } },
        { "facing left",  Keys::verticalKeyboardFacingLeft,  { { 20, 10, 20, 1 } }, { { 20, 10, 20, 1 }, { 20, 80, 20, 1 } } },
        // Facing right the first line ends the upper part (1 high at 79) and shortens it to 69.
        { "facing right", Keys::verticalKeyboardFacingRight, { { 20, 79, 20, 1 } }, { { 20, 79, 20, 1 }, { 20, 9, 20, 1 } } },
    };

    const auto expected = [] (const Rects& lines)
    {
        // Has to match the size of the canvas the key is painted on, as sameImage does not compare
        // sizes. Comparing whole pictures also catches stray pixels that a bounding box would
        // hide.
        Canvas canvas (60, 120);
        canvas.g.setColour (green);
        for (const auto& line : lines)
            canvas.g.fillRect (line);
        return canvas.image;
    };

    for (const auto& c : cases)
    {
        Keyboard k;
        k.keyboard.setOrientation (c.orientation);
        k.keyboard.setAvailableRange (21, 108);

        // Note 108 is the end of the range set above and note 60 lies inside it. The pairs hold
        // pointers, so the rectangles are not copied.
        for (const auto& [note, lines] : { std::pair<int, const Rects*> { 60, &c.ordinary }, { 108, &c.last } })
        {
            Canvas canvas (60, 120);
            k.keyboard.drawWhiteNote (note, canvas.g, { 20.0f, 10.0f, 20.0f, 100.0f }, false, false, green, white);
            EXPECT_TRUE (sameImage (canvas.image, expected (*lines))) << c.name << ", note " << note;
        }
    }
}
