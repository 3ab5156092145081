#include "EQPadOwner.h"
#include "SyntheticInput.h"
#include "RepaintCounter.h"

namespace
{
    using MyEQPad::Band;
    using MyEQPad::Panel;
    using MyEQPad::Thumb;

    /** Seven plain band controls with the ranges of the pad owner's parameters. */
    struct PlainControls
    {
        PlainControls()
        {
            type.addItemList (eqpad::filterTypeNames(), 1);
            channel.addItemList (eqpad::channelNames, 1);
            type.setSelectedItemIndex (6, juce::dontSendNotification);
            channel.setSelectedItemIndex (0, juce::dontSendNotification);
            frequency.setRange (20.0, 20000.0);
            frequency.setValue (1000.0, juce::dontSendNotification);
            gain.setRange (-18.0, 18.0);
            q.setRange (0.1, 10.0);
            q.setSkewFactor (0.4);
            q.setValue (1.0, juce::dontSendNotification);
            enable.setToggleState (true, juce::dontSendNotification);
        }

        MyEQPad::BandControls controls()    { return { &type, &channel, &frequency, &gain, &q, &enable, &lock }; }

        juce::ComboBox type, channel;
        juce::Slider frequency, gain, q;
        juce::ToggleButton enable, lock;
    };

    /** Counts every callback a panel makes. */
    struct PanelCalls
    {
        explicit PanelCalls (Panel& panel)
        {
            panel.onGainChanged = [this] (Panel*, double v)      { ++count; lastValue = v; };
            panel.onFrequencyChanged = [this] (Panel*, double v) { ++count; lastValue = v; };
            panel.onQChanged = [this] (Panel*, double v)         { ++count; lastValue = v; };
            panel.onFilterTypeChanged = [this] (Panel*, int i)   { ++count; lastValue = i; };
            panel.onChannelChanged = [this] (Panel*, int i)      { ++count; lastValue = i; };
            panel.onEnableChanged = [this] (Panel*, bool on)     { ++count; lastValue = on; };
            panel.onLockChanged = [this] (Panel*, bool on)       { ++count; lastValue = on; };
            panel.onNextBand = [this] (Panel*)                   { ++count; };
            panel.onPreviousBand = [this] (Panel*)               { ++count; };
            panel.onPanelEnter = [this] (Panel*)                 { ++count; };
            panel.onPanelExit = [this] (Panel*)                  { ++count; };
        }

        int count = 0;
        double lastValue = 0.0;
    };

    /** A thumb on plain controls in a 400 × 200 parent, positioned from its controls. */
    struct ThumbFixture
    {
        ThumbFixture()
        {
            parent.setSize (400, 200);
            parent.addAndMakeVisible (band.thumb);
            band.thumb.setBounds (0, 0, 20, 20);
            band.thumb.updatePositionX();
            band.thumb.updatePositionY();
        }

        Thumb& thumb()   { return band.thumb; }

        /** A press at the thumb's centre, then drags by (dx, dy) from it, each followed by the
            message loop so the thumb follows its controls as it would between real events. */
        void press (juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            thumb().mouseDown (guitest::mouseEvent (thumb(), { 10.0f, 10.0f }, mods));
            pressOrigin = thumb().localPointToGlobal (juce::Point<int> (10, 10));
        }

        void dragTo (int dx, int dy, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            const auto local = thumb().getLocalPoint (nullptr, pressOrigin + juce::Point<int> (dx, dy)).toFloat();
            thumb().mouseDrag (guitest::mouseEvent (thumb(), local, mods));
            testsupport::runMessageLoop (20);
        }

        PlainControls c;
        juce::Component parent;
        Band band { c.controls() };
        juce::Point<int> pressOrigin;
    };

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;
    constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
}

//==============================================================================
TEST (EQPanel, LayoutAtOneThousandByTwoHundred)
{
    // m = 20.28, b = 60.84, big = 243.36, Hm = 159.44, s = 48.672, k = 140.3072.
    Panel panel;
    panel.setSize (1000, 200);

    struct Case { const char* name; juce::Component* component; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { "enable",      &panel.enableButton,    { 20, 20, 60, 60 } },
        { "lock",        &panel.lockButton,      { 20, 100, 60, 60 } },
        { "left step",   &panel.leftStepButton,  { 100, 20, 60, 60 } },
        { "right step",  &panel.rightStepButton, { 282, 20, 60, 60 } },
        { "band label",  &panel.bandLabel,       { 180, 20, 81, 60 } },
        { "filter type", &panel.filterTypeBox,   { 100, 100, 243, 60 } },
        { "channel",     &panel.channelBox,      { 100, 180, 243, 60 } },
        { "frequency",   &panel.frequencySlider, { 402, 29, 91, 140 } },
        { "gain",        &panel.gainSlider,      { 533, 20, 110, 159 } },
        { "invert",      &panel.invertButton,    { 520, 7, 48, 48 } },
        { "q",           &panel.qSlider,         { 683, 29, 91, 140 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.name;

    for (auto* slider : { &panel.frequencySlider, &panel.gainSlider, &panel.qSlider })
    {
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_FALSE (slider->isTextBoxEditable() == false);
        EXPECT_EQ (slider->getTextBoxWidth(), 110);
        EXPECT_EQ (slider->getTextBoxHeight(), 48);
    }
}

TEST (EQPanel, BackgroundIsThePanelColourDarkenedAndTranslucent)
{
    // Darkened by 8: each of 190, 100, 50 times 1/9, truncated; alpha 0.8 of 255.
    Panel panel;
    panel.panelColour = juce::Colour (190, 100, 50);
    panel.setSize (1000, 200);

    guitest::Canvas canvas (1000, 200);
    panel.paint (canvas.g);

    for (const auto p : { juce::Point<int> (5, 195), { 995, 5 }, { 500, 199 } })
        EXPECT_TRUE (guitest::isNear (canvas.at (p.x, p.y), juce::Colour ((juce::uint8) 21, 11, 5, (juce::uint8) 204), 1))
            << p.toString() << ": " << canvas.at (p.x, p.y).toDisplayString (true);
}

TEST (EQPanel, UpdatesMirrorTheControlsWithoutCallbacks)
{
    PlainControls c;
    Panel panel;
    panel.filterTypeBox.addItemList (eqpad::filterTypeNames(), 1);
    panel.channelBox.addItemList (eqpad::channelNames, 1);
    panel.frequencySlider.setRange (20.0, 20000.0);
    panel.gainSlider.setRange (-18.0, 18.0);
    panel.qSlider.setRange (0.1, 10.0);
    panel.setBandControls (c.controls());
    PanelCalls calls (panel);

    c.type.setSelectedItemIndex (4, juce::dontSendNotification);
    c.channel.setSelectedItemIndex (2, juce::dontSendNotification);
    c.frequency.setValue (250.0, juce::dontSendNotification);
    c.gain.setValue (-7.5, juce::dontSendNotification);
    c.q.setValue (3.0, juce::dontSendNotification);

    struct Toggle { bool on; const char* enableText; const char* lockText; };
    for (const auto& t : { Toggle { true, "Enabled", "Locked" }, Toggle { false, "Disabled", "Unlocked" } })
    {
        c.enable.setToggleState (t.on, juce::dontSendNotification);
        c.lock.setToggleState (t.on, juce::dontSendNotification);

        for (auto update : { &Panel::updateFilterType, &Panel::updateChannel, &Panel::updateFrequency, &Panel::updateGain,
                             &Panel::updateQ, &Panel::updateEnable, &Panel::updateLock })
            (panel.*update)();

        EXPECT_EQ (panel.enableButton.getButtonText(), t.enableText);
        EXPECT_EQ (panel.lockButton.getButtonText(), t.lockText);
        EXPECT_EQ (panel.enableButton.getToggleState(), t.on);
        EXPECT_EQ (panel.lockButton.getToggleState(), t.on);
    }

    EXPECT_EQ (panel.filterTypeBox.getSelectedItemIndex(), 4);
    EXPECT_EQ (panel.channelBox.getSelectedItemIndex(), 2);
    EXPECT_EQ (panel.frequencySlider.getValue(), 250.0);
    EXPECT_EQ (panel.gainSlider.getValue(), -7.5);
    EXPECT_EQ (panel.qSlider.getValue(), 3.0);

    // A control without a selection leaves the panel's box without one.
    c.type.setSelectedId (0, juce::dontSendNotification);
    panel.updateFilterType();
    EXPECT_EQ (panel.filterTypeBox.getSelectedItemIndex(), -1);

    testsupport::runMessageLoop (20);
    EXPECT_EQ (calls.count, 0);
}

TEST (EQPanel, UserEditsReportThroughTheCallbacks)
{
    Panel panel;
    panel.filterTypeBox.addItemList (eqpad::filterTypeNames(), 1);
    panel.gainSlider.setRange (-18.0, 18.0);
    PanelCalls calls (panel);

    panel.gainSlider.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (calls.count, 1);
    EXPECT_EQ (calls.lastValue, 4.0);

    panel.filterTypeBox.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (calls.count, 2);
    EXPECT_EQ (calls.lastValue, 3.0);

    panel.enableButton.triggerClick();
    testsupport::runMessageLoop (20);
    EXPECT_EQ (calls.count, 3);
    EXPECT_EQ (calls.lastValue, 1.0);   // toggled on

    // Which step button goes where.
    Panel* next = nullptr;
    Panel* previous = nullptr;
    panel.onNextBand = [&next] (Panel* p) { next = p; };
    panel.onPreviousBand = [&previous] (Panel* p) { previous = p; };
    panel.rightStepButton.triggerClick();
    panel.leftStepButton.triggerClick();
    testsupport::runMessageLoop (20);
    EXPECT_EQ (next, &panel);
    EXPECT_EQ (previous, &panel);
}

TEST (EQPanel, InvertGainFollowsAfterTheAsynchronousNotification)
{
    for (const auto start : { 0.0, 6.0 })
    {
        PlainControls c;
        c.gain.setValue (start, juce::dontSendNotification);
        Band band (c.controls());
        band.panel.gainSlider.setRange (-18.0, 18.0);
        band.panel.updateGain();

        band.panel.invertGain();
        EXPECT_EQ (c.gain.getValue(), -start + 0.0) << start;
        EXPECT_EQ (band.panel.gainSlider.getValue(), start) << "before the notification";

        testsupport::runMessageLoop (30);
        EXPECT_EQ (band.panel.gainSlider.getValue(), -start + 0.0) << start;
    }

    // The invert button does the same.
    PlainControls c;
    c.gain.setValue (3.0, juce::dontSendNotification);
    Panel panel;
    panel.setBandControls (c.controls());
    panel.invertButton.triggerClick();
    testsupport::runMessageLoop (30);
    EXPECT_EQ (c.gain.getValue(), -3.0);
}

TEST (EQPanel, DoesNothingBeforeTheControlsAreSet)
{
    Panel panel;
    PanelCalls calls (panel);

    for (auto update : { &Panel::updateFilterType, &Panel::updateChannel, &Panel::updateFrequency, &Panel::updateGain,
                         &Panel::updateQ, &Panel::updateEnable, &Panel::updateLock, &Panel::invertGain })
        (panel.*update)();

    panel.invertButton.triggerClick();
    testsupport::runMessageLoop (20);
    EXPECT_EQ (calls.count, 0);
    EXPECT_EQ (panel.enableButton.getButtonText(), juce::String());

    // A band, a thumb and a pad on no controls at all.
    MyEQPadComponent pad;
    auto& band = pad.addBand ({}, std::make_unique<DrawEQCurve2Shaded>(), std::make_unique<EQTabButton>());
    pad.setSize (400, 300);
    band.thumb.toggleEnable();
    band.thumb.toggleLock();
    band.thumb.invertGain();
    band.thumb.selectChannel (1);
    band.thumb.selectFilterType (1);
    band.thumb.mouseDown (guitest::mouseEvent (band.thumb, { 10.0f, 10.0f }));
    band.thumb.mouseDrag (guitest::mouseEvent (band.thumb, { 30.0f, 10.0f }));
    band.thumb.mouseWheelMove (guitest::mouseEvent (band.thumb, { 10.0f, 10.0f }), {});
    pad.updateChannelCurves();
    testsupport::runMessageLoop (50);

    // Nothing was written and nothing followed: the thumb stays centred in the thumb area
    // (equal ranges: the whole 400 × 300 pad), its states as they were.
    EXPECT_EQ (band.thumb.getBounds(), juce::Rectangle<int> (190, 140, 20, 20));
    EXPECT_FALSE (band.thumb.bandEnabled);
    EXPECT_FALSE (band.thumb.bandLocked);
    EXPECT_EQ (band.thumb.channelLetter, juce::String());
}

//==============================================================================
TEST (EQThumb, PositionsOnThePowerLawAxis)
{
    ThumbFixture f;
    EXPECT_NEAR (f.thumb().axisStart, 0.501187, 1.0e-6);

    struct Case { double hz; int x; };
    for (const auto& c : { Case { 1000.0, 182 }, Case { 100.0, 60 }, Case { 20000.0, 390 } })
    {
        f.c.frequency.setValue (c.hz, juce::sendNotificationSync);
        EXPECT_EQ (f.thumb().getX(), c.x) << c.hz;
    }

    // Gain on a ±18 range: +18 at the top edge, 0 in the middle, -18 at the bottom (centres).
    struct GainCase { double dB; int y; };
    for (const auto& c : { GainCase { 18.0, -10 }, GainCase { 0.0, 90 }, GainCase { -9.0, 140 } })
    {
        f.c.gain.setValue (c.dB, juce::sendNotificationSync);
        EXPECT_EQ (f.thumb().getY(), c.y) << c.dB;
    }
}

TEST (EQThumb, DragsFrequencyAndGainThroughTheControls)
{
    ThumbFixture f;
    ASSERT_EQ (f.thumb().getX(), 182);   // 1000 Hz, centre at 192

    f.press();
    f.thumb().mouseDrag (guitest::mouseEvent (f.thumb(), { 18.0f, 10.0f }, left));   // centre to x = 200

    // The control takes the value at once; the thumb follows with the notification.
    EXPECT_NEAR (f.c.frequency.getValue(), 1135.4, 0.5);
    EXPECT_EQ (f.thumb().getX(), 182);
    testsupport::runMessageLoop (20);
    EXPECT_EQ (f.thumb().getX(), 190);

    // Down by 50 px from the middle: -9 dB on the ±18 range.
    f.dragTo (8, 50);
    EXPECT_NEAR (f.c.gain.getValue(), -9.0, 1.0e-9);
    EXPECT_EQ (f.thumb().getY(), 140);
}

TEST (EQThumb, ShiftDragsFinelyWithoutAJump)
{
    // The thumb lands within a pixel of the mouse: its position is truncated from the frequency
    // the control accepted.
    ThumbFixture f;
    f.press();
    f.dragTo (40, 0);
    const auto xAfterCoarse = f.thumb().getX();
    EXPECT_NEAR (xAfterCoarse, 182 + 40, 1);

    // Pressing Shift re-bases the drag where the thumb is: no jump back toward the press (a
    // drag that was not re-based would put the thumb at 182 + 0.3 × 50 = 197).
    f.dragTo (50, 0, left.withFlags (shift));
    EXPECT_NEAR (f.thumb().getX(), xAfterCoarse, 1);

    // From there, 30 px of mouse travel move the thumb 9 px.
    const auto xAtShift = f.thumb().getX();
    f.dragTo (80, 0, left.withFlags (shift));
    EXPECT_NEAR (f.thumb().getX(), xAtShift + 9, 1);

    // Releasing Shift re-bases again; then the full travel counts.
    const auto xFine = f.thumb().getX();
    f.dragTo (90, 0);
    EXPECT_NEAR (f.thumb().getX(), xFine, 1);
    const auto xAtRelease = f.thumb().getX();
    f.dragTo (100, 0);
    EXPECT_NEAR (f.thumb().getX(), xAtRelease + 10, 1);
}

TEST (EQThumb, AltAndCtrlKeepOneAxis)
{
    // The centre dragged from (192, 100) to (222, 140) of the 400 × 200 parent: the frequency at
    // 222 / 400 of the power-law axis (axisStart = 10^-0.3), the gain at 140 / 200 of the ±18 range
    // from the top. An axis that is kept stays at 1000 Hz or 0 dB.
    const auto axisStart = std::pow (10.0, -0.3);
    const auto movedHz = std::pow (222.0 / 400.0 * (1.0 - axisStart) + axisStart, 10.0) * 20000.0;
    const auto movedDb = -18.0 + (1.0 - 140.0 / 200.0) * 36.0;

    struct Case { const char* name; juce::ModifierKeys mods; double hz, dB; };
    const Case cases[] = {
        { "plain",    left,                                   movedHz, movedDb },
        { "alt",      left.withFlags (alt),                   1000.0,  movedDb },
        { "ctrl",     left.withFlags (ctrl),                  movedHz, 0.0 },
        { "alt+ctrl", left.withFlags (alt | ctrl),            1000.0,  0.0 },
    };

    for (const auto& c : cases)
    {
        ThumbFixture f;
        f.press (c.mods);
        f.dragTo (30, 40, c.mods);
        EXPECT_NEAR (f.c.frequency.getValue(), c.hz, c.hz * 1.0e-5) << c.name;
        EXPECT_NEAR (f.c.gain.getValue(), c.dB, 1.0e-9) << c.name;
    }
}

TEST (EQThumb, GainDragOnASkewedRange)
{
    // The centre dragged from y 100 to 120 of the 200-pixel parent: p = 0.6^(1 / skew) and the
    // gain -18 + (1 - p) × 36; the thumb then sits at (1 - ((g + 18) / 36)^skew) × 200 - 10.
    // 0.6^2.5 = 0.278855, 0.6^0.4 = 0.815193.
    struct Case { double skew, dB; int thumbY; };
    const Case cases[] = {
        { 1.0, -3.6,      110 },
        { 0.4,  7.96122,  14 },    // (25.96122 / 36)^0.4 = 0.877424
        { 2.5, -11.34695, 187 },   // (6.65305 / 36)^2.5 = 0.014682
    };

    for (const auto& c : cases)
    {
        ThumbFixture f;
        f.c.gain.setSkewFactor (c.skew);   // the thumb stays where the unskewed range put it
        ASSERT_EQ (f.thumb().getY(), 90);

        f.press();
        f.dragTo (0, 20);
        EXPECT_NEAR (f.c.gain.getValue(), c.dB, 1.0e-4) << c.skew;
        EXPECT_NEAR (f.thumb().getY(), c.thumbY, 1) << c.skew;
    }
}

TEST (EQThumb, FilterTypesWithoutGainOrQ)
{
    ThumbFixture f;
    f.c.gain.setValue (12.0, juce::sendNotificationSync);
    ASSERT_EQ (f.thumb().getY(), 23);   // (1 - 30 / 36) × 200 - 10

    // Low pass (index 0): no gain, the thumb rests at 0 dB; the panel's gain slider is disabled.
    f.c.type.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_FALSE (f.thumb().gainApplies);
    EXPECT_TRUE (f.thumb().qApplies);
    EXPECT_EQ (f.thumb().getY(), 90);
    EXPECT_FALSE (f.band.panel.gainSlider.isEnabled());
    EXPECT_TRUE (f.band.panel.qSlider.isEnabled());

    f.press();
    f.dragTo (0, 60);
    EXPECT_EQ (f.c.gain.getValue(), 12.0);
    EXPECT_EQ (f.thumb().getY(), 90);

    // The wheel still reaches Q.
    int presses = 0;
    f.thumb().onThumbPressed = [&presses] (Thumb*) { ++presses; };
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    f.thumb().mouseWheelMove (guitest::mouseEvent (f.thumb(), { 10.0f, 10.0f }), wheel);
    EXPECT_GT (f.c.q.getValue(), 1.0);
    EXPECT_EQ (presses, 1);

    // Low pass 6 dB (index 1): neither; the wheel changes nothing and selects nothing.
    f.c.type.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_FALSE (f.thumb().qApplies);
    EXPECT_FALSE (f.band.panel.qSlider.isEnabled());
    const auto q = f.c.q.getValue();
    f.thumb().mouseWheelMove (guitest::mouseEvent (f.thumb(), { 10.0f, 10.0f }, {}, juce::Time::getCurrentTime() + juce::RelativeTime (1.0)), wheel);
    EXPECT_EQ (f.c.q.getValue(), q);
    EXPECT_EQ (presses, 1);

    // Peak (index 6): gain and Q again, the thumb back at +12 dB.
    f.c.type.setSelectedItemIndex (6, juce::sendNotificationSync);
    EXPECT_TRUE (f.thumb().gainApplies);
    EXPECT_EQ (f.thumb().getY(), 23);

    // A band made on controls that already hold a type without gain starts by that type.
    PlainControls lowPass;
    lowPass.type.setSelectedItemIndex (2, juce::dontSendNotification);
    Band fromTheStart (lowPass.controls());
    EXPECT_FALSE (fromTheStart.thumb.gainApplies);
    EXPECT_FALSE (fromTheStart.panel.gainSlider.isEnabled());

    for (int t = -1; t < 11; ++t)
    {
        EXPECT_EQ (Band::filterTypeUsesGain (t), ! (t == 0 || t == 1 || t == 2 || t == 3 || t == 7 || t == 9)) << t;
        EXPECT_EQ (Band::filterTypeUsesQ (t), ! (t == 1 || t == 3)) << t;
    }
}

TEST (EQThumb, DragsOutsideThePadStayFinite)
{
    // A skewed gain range: (y / height)^(1 / 0.4) would be NaN above the pad, and far left of
    // it the frequency's tenth power would turn positive again and ask for the top of the range.
    ThumbFixture f;
    f.c.gain.setSkewFactor (0.4);
    f.press();

    f.dragTo (0, -400);
    EXPECT_EQ (f.c.gain.getValue(), 18.0);
    f.dragTo (0, 900);
    EXPECT_EQ (f.c.gain.getValue(), -18.0);
    f.dragTo (-2000, 0);
    EXPECT_EQ (f.c.frequency.getValue(), 20.0);
    f.dragTo (5000, 0);
    EXPECT_EQ (f.c.frequency.getValue(), 20000.0);

    // Without a parent, or with a parent of zero size, nothing moves.
    for (const bool zeroSize : { true, false })
    {
        ThumbFixture g;
        const auto before = g.c.frequency.getValue();

        if (zeroSize)
            g.parent.setSize (0, 0);
        else
            g.parent.removeChildComponent (&g.thumb());

        g.press();
        g.dragTo (50, 50);
        g.c.frequency.setValue (5000.0, juce::sendNotificationSync);
        EXPECT_EQ (g.c.gain.getValue(), 0.0) << zeroSize;
        EXPECT_EQ (g.thumb().getX(), 182) << zeroSize;
        g.c.frequency.setValue (before, juce::dontSendNotification);
    }
}

TEST (EQThumb, MenuTicksBySectionAndChannelLetter)
{
    eqpad::Owner owner (1);
    auto& thumb = owner.band (0).thumb;
    auto& c = owner.controls (0);

    const auto ticked = [&thumb]
    {
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (thumb.menu); it.next();)
            if (it.getItem().isTicked)
                names.add (it.getItem().text);
        return names.joinIntoString (",");
    };

    owner.pad.resized();
    EXPECT_EQ (ticked(), "Enabled,Stereo,Peak");
    EXPECT_EQ (thumb.channelLetter, juce::String());   // the first item of the section

    c.channel.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (ticked(), "Enabled,Right,Peak");
    EXPECT_EQ (thumb.channelLetter, "R");

    // Retyping keeps the channel section's tick: each section ends at the next header.
    c.type.setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (ticked(), "Enabled,Right,Low Shelf");

    c.lock.setToggleState (true, juce::sendNotificationSync);
    c.enable.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (ticked(), "Lock,Right,Low Shelf");
    EXPECT_TRUE (thumb.bandLocked);
    EXPECT_FALSE (thumb.bandEnabled);

    // No matching item: no tick, and the letter shown before stays.
    c.channel.setSelectedId (0, juce::dontSendNotification);
    thumb.updateChannelTicks();
    EXPECT_EQ (ticked(), "Lock,Low Shelf");
    EXPECT_EQ (thumb.channelLetter, "R");

    // The menu's actions write the controls (asynchronously for the item selections).
    for (juce::PopupMenu::MenuItemIterator it (thumb.menu); it.next();)
        if (it.getItem().text == "Side" || it.getItem().text == "Notch" || it.getItem().text == "Lock")
            it.getItem().action();

    testsupport::runMessageLoop (30);
    EXPECT_EQ (c.channel.getText(), "Side");
    EXPECT_EQ (c.type.getText(), "Notch");
    EXPECT_FALSE (c.lock.getToggleState());
    EXPECT_EQ (owner.parameter ("channel", 0), 4.0f);
    EXPECT_EQ (owner.parameter ("type", 0), 9.0f);
    EXPECT_EQ (thumb.channelLetter, "S");
}

TEST (EQThumbOnScreen, PopupClickOpensTheMenuAndSelectsTheBand)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display to open a menu on";

    eqpad::Owner owner (2);
    auto& thumb = owner.band (1).thumb;
    owner.pad.resized();
    ASSERT_FALSE (owner.band (1).panel.isVisible());

    // The menu's window opens at once (JUCE may close it again when no real mouse is down); on
    // Windows its drop shadow adds windows of its own.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    thumb.mouseDown (guitest::mouseEvent (thumb, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_GT (juce::Desktop::getInstance().getNumComponents(), windowsBefore);

    EXPECT_TRUE (owner.band (1).panel.isVisible());
    EXPECT_FALSE (owner.band (0).panel.isVisible());
    EXPECT_EQ (thumb.dragStartPosition, thumb.getPosition());

    juce::PopupMenu::dismissAllActiveMenus();
    testsupport::runMessageLoop (50);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST (EQThumb, PaintsStateQAndHover)
{
    PlainControls c;
    juce::Component parent;
    parent.setSize (400, 200);
    Band band (c.controls());
    auto& thumb = band.thumb;
    parent.addAndMakeVisible (thumb);
    thumb.setBounds (0, 0, 20, 20);
    thumb.thumbColour = juce::Colours::orange;
    thumb.updateEnabledTick();

    const auto centre = [&thumb] { return guitest::paint (thumb).getPixelAt (10, 10); };
    const auto bottomRim = [&thumb] { return guitest::paint (thumb).getPixelAt (10, 18); };
    const auto leftRim = [&thumb] { return guitest::paint (thumb).getPixelAt (1, 10); };

    EXPECT_TRUE (guitest::isNear (centre(), juce::Colours::orange));
    EXPECT_EQ (bottomRim().getAlpha(), 0);

    c.enable.setToggleState (false, juce::sendNotificationSync);   // outline only
    EXPECT_EQ (centre().getAlpha(), 0);

    // The outline in the dimmed colour: orange at half saturation is (255, 210, 127.5), darkened
    // by 0.5 it is two thirds of that. (4, 10) lies wholly inside the outline's left side.
    const auto outline = guitest::paint (thumb).getPixelAt (4, 10);
    EXPECT_TRUE (guitest::isNear (outline, juce::Colour (170, 140, 85), 2)) << outline.toDisplayString (true);

    c.lock.setToggleState (true, juce::sendNotificationSync);      // the bottom arc
    EXPECT_GT (bottomRim().getAlpha(), 100);

    thumb.qApplies = false;
    thumb.mouseEnter (guitest::mouseEvent (thumb, { 10.0f, 10.0f }));
    EXPECT_TRUE (thumb.mouseOver);
    EXPECT_NEAR (leftRim().getAlpha(), 128, 30);
    thumb.mouseExit (guitest::mouseEvent (thumb, { 30.0f, 10.0f }));
    EXPECT_EQ (leftRim().getAlpha(), 0);

    // The Q arc: wide at the lowest Q, short at the highest.
    thumb.qApplies = true;
    c.q.setValue (0.1, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (thumb.qWidth, 1.0);
    EXPECT_GT (guitest::paint (thumb).getPixelAt (2, 6).getAlpha(), 60);
    c.q.setValue (10.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (thumb.qWidth, 0.0);
    EXPECT_EQ (guitest::paint (thumb).getPixelAt (2, 6).getAlpha(), 0);

    thumb.resetAppearance();
    EXPECT_EQ (thumb.diameter, 20);
    EXPECT_EQ (thumb.spacing, (std::array<int, 4> { 10, 10, 20, 10 }));
    EXPECT_EQ (thumb.labelFont.getHeight(), 12.0f);
    EXPECT_TRUE (thumb.labelFont.isBold());
    EXPECT_EQ (thumb.labelFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

//==============================================================================
TEST (EQPad, HeightSplitsBetweenThumbsPanelsAndTabs)
{
    struct Case { double above, below; int width, height; juce::Rectangle<int> thumbArea, holder, firstTab; };
    const Case cases[] = {
        // Equal ranges: the thumb area takes everything.
        { 18.0, 18.0, 800, 400, { 0, 0, 800, 400 }, { 400, 400, 0, 0 }, { 400, 400, 0, 0 } },
        // 24 / 48: two thirds; rest = 90, holder 3.7 × 90 = 333 wide; tabs (333 - 15) / 4 = 79.5.
        { 24.0, 48.0, 800, 300, { 0, 0, 800, 200 }, { 233, 200, 333, 90 }, { 233, 290, 79, 10 } },
    };

    for (const auto& c : cases)
    {
        eqpad::Owner owner;
        owner.pad.rangeAbove = c.above;
        owner.pad.rangeBelow = c.below;
        owner.pad.setSize (c.width, c.height);
        owner.pad.resized();

        EXPECT_EQ (owner.pad.thumbArea.getBounds(), c.thumbArea) << c.above << "/" << c.below;
        EXPECT_EQ (owner.pad.panelHolder.getBounds(), c.holder) << c.above << "/" << c.below;
        EXPECT_EQ (owner.pad.tabs[0]->getBounds(), c.firstTab) << c.above << "/" << c.below;
        EXPECT_EQ (owner.pad.grid.getBounds(), owner.pad.getLocalBounds());
        EXPECT_EQ (owner.pad.overlay.getBounds(), owner.pad.getLocalBounds());
        EXPECT_EQ (owner.pad.bands[0]->panel.getBounds(), owner.pad.panelHolder.getLocalBounds());
        EXPECT_EQ (owner.pad.padFont.getHeight(), 10.0f);

        // One curve point per two pixels, every curve over the whole pad.
        for (auto* curves : { &owner.pad.channelCurves, &owner.pad.bandCurves })
            for (auto* curve : *curves)
            {
                EXPECT_EQ ((int) curve->points.size(), c.width / 2);
                EXPECT_EQ (curve->getBounds(), owner.pad.getLocalBounds());
            }
    }
}

TEST (EQPad, TabsShareTheHolderWidth)
{
    // 24 / 48 at 271 px: topH = 180.67, rest = 81.3, holder (int) 300.8 = 300 wide.
    eqpad::Owner owner (3);
    owner.pad.rangeAbove = 24.0;
    owner.pad.rangeBelow = 48.0;
    owner.pad.setSize (600, 271);
    ASSERT_EQ (owner.pad.panelHolder.getWidth(), 300);

    const auto x0 = owner.pad.panelHolder.getX();
    const int offsets[] = { 0, 101, 203 };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (owner.pad.tabs[i]->getX() - x0, offsets[i]) << i;
        EXPECT_EQ (owner.pad.tabs[i]->getWidth(), 96) << i;
        EXPECT_EQ (owner.pad.tabs[i]->getBottom(), 271) << i;
    }
}

TEST (EQPad, LayoutPlacesThumbsAtTheirBands)
{
    eqpad::Owner owner;
    owner.pad.setSize (800, 400);   // ±18 of 18 / 30: thumb area 300 high

    auto& c = owner.controls (1);
    c.frequency.setValue (100.0, juce::sendNotificationSync);
    c.gain.setValue (9.0, juce::sendNotificationSync);
    owner.pad.resized();

    const auto& thumb = owner.pad.bands[1]->thumb;
    EXPECT_EQ (thumb.getX(), (int) (Thumb::axisPosition (100.0, 20000.0, thumb.axisStart) * 800 - 10));
    EXPECT_EQ (thumb.getY(), (int) (0.25 * 300 - 10));
    EXPECT_EQ (thumb.getWidth(), 20);
}

TEST (EQPad, GridLines)
{
    // 24 / 48 over 300 px: 4.1667 px per dB, 0 dB at y 100.
    MyEQPad::Grid grid;
    grid.rangeAbove = 24.0;
    grid.rangeBelow = 48.0;
    grid.lineColour = juce::Colours::white;
    grid.showLabels = false;
    grid.setSize (400, 300);

    auto picture = guitest::paint (grid);
    const auto lit = [&picture] (int x, int y) { return picture.getPixelAt (x, y).getAlpha() > 200; };

    for (int y : { 75, 50, 25, 125, 150, 175, 200, 225, 250, 275 })
        EXPECT_TRUE (lit (5, y)) << y;

    EXPECT_FALSE (lit (5, 0));     // no line at +24 dB
    EXPECT_FALSE (lit (5, 299));   // nor at -48 dB
    EXPECT_TRUE (lit (0, 10));     // the left edge line without labels
    EXPECT_FALSE (lit (20, 100));  // the 0 dB line starts at x = 30
    EXPECT_TRUE (lit (30, 100));

    // Frequency lines: 100 Hz at x 70, 1 kHz at 192; none at 20 Hz (the edge) or 20 kHz.
    EXPECT_TRUE (lit (70, 10));
    EXPECT_FALSE (lit (71, 10));
    EXPECT_TRUE (lit (192, 10));
    EXPECT_FALSE (lit (399, 10));

    // With labels the gain lines start at 0.07 × height and carry figures.
    grid.showLabels = true;
    picture = guitest::paint (grid);
    EXPECT_FALSE (lit (5, 75));
    EXPECT_TRUE (lit (21, 75));
    EXPECT_FALSE (lit (0, 10));
    EXPECT_GT (guitest::countNear (picture, juce::Colours::white, { 0, 68, 19, 10 }, 60, 40), 3);   // "+6"
}

TEST (EQPad, SelectsStepsAndHighlightsBands)
{
    eqpad::Owner owner;
    auto& pad = owner.pad;

    const auto selected = [&pad]
    {
        int visible = -1;
        for (int i = 0; i < pad.bands.size(); ++i)
        {
            EXPECT_EQ (pad.bands[i]->panel.isVisible(), pad.tabs[i]->getToggleState()) << i;
            if (pad.bands[i]->panel.isVisible())
                visible = i;
        }
        return visible;
    };

    pad.selectBand (2);
    EXPECT_EQ (selected(), 2);

    // Steps wrap, and the highlight moves along.
    pad.selectBand (3);
    pad.showNextBand (&pad.bands[3]->panel);
    EXPECT_EQ (selected(), 0);
    EXPECT_EQ (pad.bandCurves[0]->fillOpacity, pad.highlightOpacity);
    EXPECT_EQ (pad.bandCurves[3]->fillOpacity, pad.normalOpacity);

    pad.showPreviousBand (&pad.bands[0]->panel);
    EXPECT_EQ (selected(), 3);
    EXPECT_EQ (pad.bandCurves[0]->fillOpacity, pad.normalOpacity);
    EXPECT_EQ (pad.bandCurves[3]->fillOpacity, pad.highlightOpacity);

    Panel stranger;
    pad.showNextBand (&stranger);
    EXPECT_EQ (selected(), 0);
    pad.showPreviousBand (&stranger);
    EXPECT_EQ (selected(), 3);

    // The panel's step buttons, a thumb press and a tab click select too.
    pad.bands[3]->panel.rightStepButton.triggerClick();
    testsupport::runMessageLoop (20);
    EXPECT_EQ (selected(), 0);

    pad.bands[2]->thumb.mouseDown (guitest::mouseEvent (pad.bands[2]->thumb, { 10.0f, 10.0f }));
    EXPECT_EQ (selected(), 2);

    pad.tabs[1]->triggerClick();
    testsupport::runMessageLoop (20);
    EXPECT_EQ (selected(), 1);

    // Hovering a tab or a thumb highlights its band until it is left.
    pad.tabs[2]->mouseEnter (guitest::mouseEvent (*pad.tabs[2], { 1.0f, 1.0f }));
    EXPECT_EQ (pad.bandCurves[2]->fillOpacity, pad.highlightOpacity);
    pad.tabs[2]->mouseExit (guitest::mouseEvent (*pad.tabs[2], { -1.0f, 1.0f }));
    EXPECT_EQ (pad.bandCurves[2]->fillOpacity, pad.normalOpacity);

    pad.bands[1]->thumb.mouseEnter (guitest::mouseEvent (pad.bands[1]->thumb, { 10.0f, 10.0f }));
    EXPECT_EQ (pad.bandCurves[1]->fillOpacity, pad.highlightOpacity);
    pad.bands[1]->thumb.mouseExit (guitest::mouseEvent (pad.bands[1]->thumb, { 30.0f, 10.0f }));
    EXPECT_EQ (pad.bandCurves[1]->fillOpacity, pad.normalOpacity);

    pad.setBandHighlighted (7, true);   // no such band: nothing
}

TEST (EQPad, ChannelCurvesFollowTheBandsChannels)
{
    eqpad::Owner owner;
    auto& pad = owner.pad;
    pad.setSize (800, 400);

    // Bands on Stereo, Right, Right, Side: Stereo feeds every curve.
    const int channels[] = { 0, 2, 2, 4 };
    for (int b = 0; b < 4; ++b)
        owner.controls (b).channel.setSelectedItemIndex (channels[b], juce::sendNotificationSync);

    testsupport::runMessageLoop (100);   // let the refreshes run out

    struct Case { int curve; bool visible; std::vector<bool> fed; };
    const Case cases[] = {
        { 0, true,  { true, false, false, false } },
        { 1, false, { true, false, false, false } },
        { 2, true,  { true, true,  true,  false } },
        { 3, false, { true, false, false, false } },
        { 4, true,  { true, false, false, true } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pad.channelCurves[c.curve]->isVisible(), c.visible) << c.curve;
        EXPECT_EQ (pad.channelCurves[c.curve]->bandEnabled, c.fed) << c.curve;
    }

    // A change refreshes the visible channel curves only.
    owner.controls (1).gain.setValue (6.0, juce::sendNotificationSync);

    for (const auto& c : cases)
        EXPECT_EQ (pad.channelCurves[c.curve]->needsUpdate, c.visible) << c.curve;

    EXPECT_TRUE (pad.bandCurves[1]->needsUpdate);
    testsupport::runMessageLoop (100);

    // The Right curve now shows the +6 dB peak of band 1 at 600 Hz; the Side curve does not.
    const auto pointNear = [] (const DrawEQCurve2& curve, double hz)
    {
        size_t best = 0;
        for (size_t i = 0; i < curve.points.size(); ++i)
            if (std::abs (curve.getPointFrequency ((int) i) - hz) < std::abs (curve.getPointFrequency ((int) best) - hz))
                best = i;
        return curve.points[best];
    };

    EXPECT_NEAR (pointNear (*pad.channelCurves[2], 600.0), 6.0f, 0.3f);
    EXPECT_NEAR (pointNear (*pad.channelCurves[4], 600.0), 0.0f, 0.01f);
    EXPECT_NEAR (pointNear (*pad.bandCurves[1], 600.0), 6.0f, 0.3f);
}

TEST (EQPad, PanelEditsReachTheControlsAndParameters)
{
    eqpad::Owner owner;
    auto& band = owner.band (2);
    owner.pad.setSize (800, 400);

    band.panel.gainSlider.setValue (-4.5, juce::sendNotificationSync);
    EXPECT_EQ (owner.controls (2).gain.getValue(), -4.5);
    EXPECT_FLOAT_EQ (owner.parameter ("gain", 2), -4.5f);
    EXPECT_EQ (band.thumb.getY(), (int) ((1.0 - 13.5 / 36.0) * 300 - 10));

    band.panel.frequencySlider.setValue (250.0, juce::sendNotificationSync);
    EXPECT_NEAR (owner.parameter ("freq", 2), 250.0f, 0.01f);

    band.panel.channelBox.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (owner.parameter ("channel", 2), 3.0f);
    EXPECT_EQ (band.thumb.channelLetter, "M");
    EXPECT_TRUE (owner.pad.channelCurves[3]->isVisible());

    // A click on the lock button, as the button delivers it: toggled, then its click callback.
    band.panel.lockButton.setToggleState (true, juce::dontSendNotification);
    band.panel.lockButton.onClick();
    EXPECT_EQ (owner.parameter ("lock", 2), 1.0f);
    EXPECT_TRUE (band.thumb.bandLocked);
    EXPECT_EQ (band.panel.lockButton.getButtonText(), "Locked");
    EXPECT_TRUE (owner.pad.bandCurves[2]->needsUpdate);

    // And the other way: a parameter change from the host shows on thumb and panel.
    owner.state.getParameter (eqpad::id ("q", 2))->setValueNotifyingHost (0.9f);
    testsupport::runMessageLoop (50);
    EXPECT_EQ (band.panel.qSlider.getValue(), owner.controls (2).q.getValue());
    EXPECT_LT (band.thumb.qWidth, 0.2);
}

//==============================================================================
namespace
{
    /** The pad in a window on the X server's screen, driven by pointer input sent through the
        server (XTest) as a user's mouse would: JUCE's own mouse-input handling finds the
        component under the pointer and sends the enter, exit, down, drag and up events. */
    struct PadOnScreen
    {
        PadOnScreen()
        {
            owner.pad.setSize (800, 400);

            if (input.getProblem().isNotEmpty())
                return;

            input.moveTo ({ 2, 2 });

            // In the bottom-right corner, away from where other tests' menus and windows open.
            const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

            if (display == nullptr || display->userArea.getWidth() < 820 || display->userArea.getHeight() < 420)
                return;

            owner.pad.setTopLeftPosition (display->userArea.getBottomRight() - juce::Point<int> (820, 420));
            owner.pad.addToDesktop (0);
            owner.pad.setVisible (true);
            owner.pad.toFront (false);
            testsupport::runMessageLoop (300);
        }

        bool isOnScreen() const
        {
            return input.getProblem().isEmpty() && owner.pad.isOnDesktop();
        }

        ~PadOnScreen()
        {
            if (! isOnScreen())
                return;

            input.setLeftButtonDown (false);
            input.moveTo ({ 2, 2 });
            testsupport::runMessageLoop (50);
            owner.pad.removeFromDesktop();
        }

        void moveTo (juce::Point<int> onPad)
        {
            input.moveTo (juce::Desktop::getInstance().getDisplays().logicalToPhysical (owner.pad.localPointToGlobal (onPad)));
            testsupport::runMessageLoop (30);
        }

        void setButtonDown (bool down)
        {
            input.setLeftButtonDown (down);
            testsupport::runMessageLoop (30);
        }

        juce::Point<int> centreOf (juce::Component& c)
        {
            return owner.pad.getLocalPoint (&c, c.getLocalBounds().getCentre());
        }

        host::SyntheticInput input;
        eqpad::Owner owner;
    };

}

TEST (EQPadOnScreen, DragMovesTheThumbAndTheParametersFollow)
{
    PadOnScreen screen;

    if (! screen.isOnScreen())
        GTEST_SKIP() << "needs an X display of at least 820 x 420 with XTest " << screen.input.getProblem();

    auto& pad = screen.owner.pad;
    auto& thumb = screen.owner.band (1).thumb;
    const auto start = screen.centreOf (thumb);

    screen.moveTo (start);
    EXPECT_TRUE (thumb.mouseOver);
    EXPECT_EQ (pad.bandCurves[1]->fillOpacity, pad.highlightOpacity);

    screen.setButtonDown (true);
    EXPECT_TRUE (screen.owner.band (1).panel.isVisible());   // pressing selects the band

    for (int step = 1; step <= 5; ++step)
        screen.moveTo (start + juce::Point<int> (-20 * step, -12 * step));

    screen.setButtonDown (false);

    // 100 px left and 60 px up in an 800 × 300 thumb area whose height spans ±18 dB.
    const auto centreX = start.x - 100;
    const auto expectedHz = std::pow ((double) centreX / 800.0 * (1.0 - thumb.axisStart) + thumb.axisStart, 10.0) * 20000.0;
    EXPECT_NEAR (screen.owner.parameter ("freq", 1), expectedHz, expectedHz * 0.005);
    EXPECT_NEAR (screen.owner.parameter ("gain", 1), 60.0 / 300.0 * 36.0, 0.01);
    EXPECT_NEAR (screen.owner.controls (1).gain.getValue(), 7.2, 0.01);
    EXPECT_NEAR (screen.owner.band (1).panel.gainSlider.getValue(), 7.2, 0.01);
    EXPECT_NEAR (screen.centreOf (thumb).x, centreX, 1);
    EXPECT_NEAR (screen.centreOf (thumb).y, start.y - 60, 1);

    // Off the thumb: the highlight goes.
    screen.moveTo ({ 790, 20 });
    EXPECT_FALSE (thumb.mouseOver);
    EXPECT_EQ (pad.bandCurves[1]->fillOpacity, pad.normalOpacity);
}

TEST (EQPadOnScreen, PanelHoverIgnoresItsChildren)
{
    PadOnScreen screen;

    if (! screen.isOnScreen())
        GTEST_SKIP() << "needs an X display of at least 820 x 420 with XTest " << screen.input.getProblem();

    auto& pad = screen.owner.pad;
    auto& panel = screen.owner.band (0).panel;
    ASSERT_TRUE (panel.isVisible());

    int enters = 0, exits = 0;
    panel.onPanelEnter = [&] (Panel*) { ++enters; };
    panel.onPanelExit = [&] (Panel*) { ++exits; };

    const auto background = pad.getLocalPoint (&panel, juce::Point<int> (3, panel.getHeight() - 3));
    const auto onSlider = screen.centreOf (panel.gainSlider);

    screen.moveTo (background);
    EXPECT_EQ (enters, 1);
    screen.moveTo (onSlider);
    EXPECT_EQ (exits, 0);
    screen.moveTo (background);
    EXPECT_EQ (enters, 2);
    EXPECT_EQ (exits, 0);
    screen.moveTo ({ 790, 20 });
    EXPECT_EQ (exits, 1);
}
