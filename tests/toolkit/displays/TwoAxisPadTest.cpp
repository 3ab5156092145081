#include "GuiTestHelpers.h"
#include "HeadlessPeer.h"

namespace
{
    std::unique_ptr<juce::Slider> makeSlider (double start, double end, double value, double skew = 1.0)
    {
        auto slider = std::make_unique<juce::Slider>();
        slider->setRange (start, end);
        slider->setSkewFactor (skew);
        slider->setValue (value, juce::dontSendNotification);
        return slider;
    }

    /** A 200 x 200 pad with a 40-pixel thumb: 160 pixels of travel on each axis. */
    struct PadFixture : public ::testing::Test
    {
        PadFixture()
        {
            pad.thumbDiameter = 40;
            pad.setSize (200, 200);
        }

        /** Presses the thumb at its centre and drags it by (dx, dy), as the mouse would. */
        void dragThumbBy (int dx, int dy)
        {
            auto& thumb = pad.padThumb;
            const juce::Point<float> grab (20.0f, 20.0f);
            const auto held = juce::ModifierKeys::leftButtonModifier;
            thumb.mouseDown (guitest::mouseEvent (thumb, grab, held));
            thumb.mouseDrag (guitest::mouseEvent (thumb, grab + juce::Point<int> (dx, dy).toFloat(), held));
        }

        MyTwoAxisPad pad;
    };
}

TEST_F (PadFixture, ResizedWithoutSlidersOnlyCentresThumb)
{
    EXPECT_EQ (pad.padThumb.getBounds(), juce::Rectangle<int> (80, 80, 40, 40));
    EXPECT_TRUE (pad.padThumb.isVisible());
    EXPECT_EQ (pad.padThumb.getParentComponent(), &pad);
}

TEST_F (PadFixture, ThumbFollowsRegisteredSliders)
{
    const struct
    {
        const char* name;
        bool horizontal;
        double start, end, value, skew;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "horizontal at 0.25",             true,  0.0, 1.0,  0.25, 1.0, { 40, 80, 40, 40 } },
        { "vertical at 0.25 (top is max)",  false, 0.0, 1.0,  0.25, 1.0, { 80, 120, 40, 40 } },
        { "horizontal at its end",          true,  0.0, 10.0, 10.0, 1.0, { 160, 80, 40, 40 } },
        { "vertical at its end",            false, 0.0, 10.0, 10.0, 1.0, { 80, 0, 40, 40 } },
        { "skewed: (0.5)^2 of the travel",  true,  0.0, 1.0,  0.5,  2.0, { 40, 80, 40, 40 } },
        { "offset range: 0.75 of it",       true,  -4.0, 4.0, 2.0,  1.0, { 120, 80, 40, 40 } },
    };

    for (const auto& c : cases)
    {
        MyTwoAxisPad fresh;
        fresh.thumbDiameter = 40;
        fresh.setSize (200, 200);

        const auto slider = makeSlider (c.start, c.end, c.value, c.skew);

        if (c.horizontal)
            fresh.addHorizontalSlider (*slider);
        else
            fresh.addVerticalSlider (*slider);

        EXPECT_EQ (fresh.padThumb.getBounds(), c.expected) << c.name;

        // A later change by other means moves the thumb too (synchronously here).
        slider->setValue (c.start, juce::sendNotificationSync);
        EXPECT_EQ (c.horizontal ? fresh.padThumb.getX() : fresh.padThumb.getY(), c.horizontal ? 0 : 160) << c.name;

        // Resizing re-centres and then re-derives the position from the first slider.
        slider->setValue (c.value, juce::dontSendNotification);
        fresh.setSize (201, 201);
        fresh.setSize (200, 200);
        EXPECT_EQ (fresh.padThumb.getBounds(), c.expected) << c.name;

        fresh.removeSlider (*slider);
    }
}

TEST_F (PadFixture, DragSetsEveryRegisteredSlider)
{
    const auto left = makeSlider (0.0, 10.0, 0.0);
    const auto leftToo = makeSlider (0.0, 10.0, 0.0, 0.5);
    const auto up = makeSlider (0.0, 1.0, 0.0);

    pad.addHorizontalSlider (*left);
    pad.addHorizontalSlider (*leftToo);
    pad.addVerticalSlider (*up);
    ASSERT_EQ (pad.padThumb.getPosition(), juce::Point<int> (0, 160));

    const struct { int dx, dy; double horizontal, skewed, vertical; } drags[] = {
        { 80, -120,   5.0,  2.5,  0.75 },      // to (80, 40); skew 0.5: 10 * 0.5^2
        { 40, 40,     7.5,  5.625, 0.5 },      // to (120, 80)
        { 500, -500,  10.0, 10.0, 1.0 },       // held inside the pad: (160, 0)
        { -900, 900,  0.0,  0.0,  0.0 },       // (0, 160)
    };

    for (const auto& d : drags)
    {
        dragThumbBy (d.dx, d.dy);
        EXPECT_DOUBLE_EQ (left->getValue(), d.horizontal) << d.dx << ", " << d.dy;
        EXPECT_DOUBLE_EQ (leftToo->getValue(), d.skewed) << d.dx << ", " << d.dy;
        EXPECT_DOUBLE_EQ (up->getValue(), d.vertical) << d.dx << ", " << d.dy;
        EXPECT_TRUE (pad.getLocalBounds().contains (pad.padThumb.getBounds()));
    }

    pad.removeSlider (*left);
    pad.removeSlider (*leftToo);
    pad.removeSlider (*up);
}

TEST_F (PadFixture, DragToX80SetsSliderToHalfItsRange)
{
    const auto slider = makeSlider (0.0, 10.0, 0.0);
    pad.addHorizontalSlider (*slider);

    dragThumbBy (80, 0);
    EXPECT_EQ (pad.padThumb.getX(), 80);
    EXPECT_DOUBLE_EQ (slider->getValue(), 5.0);
    pad.removeSlider (*slider);
}

TEST (MyTwoAxisPad, PadNoLargerThanThumbLeavesThatAxisAlone)
{
    // No room to travel across: the proportion would divide by zero.
    MyTwoAxisPad pad;
    pad.thumbDiameter = 40;
    pad.setSize (40, 200);

    const auto across = makeSlider (0.0, 10.0, 3.0);
    const auto down = makeSlider (0.0, 1.0, 0.0);
    pad.addHorizontalSlider (*across);
    pad.addVerticalSlider (*down);
    EXPECT_EQ (pad.padThumb.getBounds(), juce::Rectangle<int> (0, 160, 40, 40));

    pad.applyThumbPosition ({ 0.0, 80.0 });
    EXPECT_DOUBLE_EQ (across->getValue(), 3.0);
    EXPECT_DOUBLE_EQ (down->getValue(), 0.5);

    // Narrower still: nothing is set across, and nothing leaves the value range.
    pad.setSize (30, 200);
    pad.applyThumbPosition ({ -5.0, 500.0 });
    EXPECT_DOUBLE_EQ (across->getValue(), 3.0);
    EXPECT_DOUBLE_EQ (down->getValue(), 0.0);

    pad.removeSlider (*across);
    pad.removeSlider (*down);
}

TEST (MyTwoAxisPad, RegistrationOutlivesEitherSide)
{
    MyTwoAxisPad pad;
    pad.thumbDiameter = 40;
    pad.setSize (200, 200);

    auto slider = makeSlider (0.0, 1.0, 0.5);
    pad.addHorizontalSlider (*slider);
    pad.addHorizontalSlider (*slider);
    EXPECT_EQ (pad.horizontalSliders.size(), 1u) << "registered once";

    // A slider deleted while registered drops out; the pad then neither reads nor sets it.
    slider.reset();
    EXPECT_TRUE (pad.horizontalSliders.empty());
    pad.setSize (180, 180);
    pad.applyThumbPosition ({ 10.0, 10.0 });

    // Removed: changes no longer move the thumb.
    const auto removed = makeSlider (0.0, 1.0, 0.0);
    pad.addVerticalSlider (*removed);
    EXPECT_EQ (pad.padThumb.getY(), 140);
    pad.removeSlider (*removed);
    EXPECT_TRUE (pad.verticalSliders.empty());
    removed->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (pad.padThumb.getY(), 140);

    // A pad destroyed first detaches from the sliders that stay.
    const auto survivor = makeSlider (0.0, 1.0, 0.0);
    {
        MyTwoAxisPad shortLived;
        shortLived.addHorizontalSlider (*survivor);
        shortLived.addVerticalSlider (*survivor);
    }
    survivor->setValue (1.0, juce::sendNotificationSync);
}

//==============================================================================
TEST (MyTwoAxisPad, SliderChangeWhileThumbIsHeldLeavesThumb)
{
    // On a desktop window, so that the framework itself knows the button is held on the thumb.
    const auto slider = makeSlider (0.0, 10.0, 0.0);
    guitest::OnHeadlessDesktop<MyTwoAxisPad> pad;
    pad.thumbDiameter = 40;
    pad.setBounds (0, 0, 200, 200);
    pad.addToDesktop (0);
    pad.setVisible (true);
    pad.addHorizontalSlider (*slider);

    auto* peer = pad.getHeadlessPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_EQ (pad.padThumb.getX(), 0);

    // Grab the thumb at its centre (20, 100) and drag it to x = 80.
    peer->sendMouse ({ 20.0f, 100.0f }, false);
    peer->sendMouse ({ 20.0f, 100.0f }, true);
    peer->sendMouse ({ 60.0f, 100.0f }, true);
    peer->sendMouse ({ 100.0f, 100.0f }, true);
    ASSERT_TRUE (pad.padThumb.isMouseButtonDown());
    EXPECT_EQ (pad.padThumb.getX(), 80);
    EXPECT_DOUBLE_EQ (slider->getValue(), 5.0);

    // The drag's own asynchronous change messages, and a change from elsewhere, arrive while held.
    testsupport::runMessageLoop (50);
    slider->setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (pad.padThumb.getX(), 80) << "the mouse keeps the thumb";

    // Released: the next change moves it again.
    peer->sendMouse ({ 100.0f, 100.0f }, false);
    EXPECT_FALSE (pad.padThumb.isMouseButtonDown());
    slider->setValue (2.5, juce::sendNotificationSync);
    EXPECT_EQ (pad.padThumb.getX(), 40);

    pad.removeSlider (*slider);
}
