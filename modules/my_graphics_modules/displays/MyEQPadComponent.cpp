/*
 * Connects an equaliser pad's thumbs, panels, tabs and curves with the controls that hold the
 * values. A Band listens to its controls and passes changes on to its thumb and panel, while an
 * edit in a panel goes the other way, through the callbacks set in addBand, into the control,
 * whose notification brings it back to the Band. bands, bandCurves and tabs are filled together,
 * so one index names a band in all three. The pad also chooses which panel and channel curves are
 * visible, and resized places everything from the decibel range.
 */
namespace MyEQPad
{
    Band::Band (const BandControls& controls)
    {
        // Runs before the loops below, which read the pointers it sets. A control may be null, and
        // is then skipped here and in the destructor.
        setBandControls (controls);
        thumb.setBandControls (controls);
        panel.setBandControls (controls);

        for (auto* slider : { frequencyControl, gainControl, qControl })
            if (slider != nullptr)
                slider->addListener (this);

        for (auto* box : { filterTypeControl, channelControl })
            if (box != nullptr)
                box->addListener (this);

        for (auto* button : { enableControl, lockControl })
            if (button != nullptr)
                button->addListener (this);

        // The type the controls already hold counts from the start, not only from its first change.
        applyFilterTypeRule();
    }

    Band::~Band()
    {
        // The Band doesn't own the controls, so it must leave their listener lists before it goes,
        // and they must still exist at this point.
        for (auto* slider : { frequencyControl, gainControl, qControl })
            if (slider != nullptr)
                slider->removeListener (this);

        for (auto* box : { filterTypeControl, channelControl })
            if (box != nullptr)
                box->removeListener (this);

        for (auto* button : { enableControl, lockControl })
            if (button != nullptr)
                button->removeListener (this);
    }

    void Band::applyFilterTypeRule()
    {
        if (filterTypeControl == nullptr)
            return;

        // With nothing selected the index is -1, which neither rule lists, so gain and Q both stay
        // enabled.
        const auto type = filterTypeControl->getSelectedItemIndex();
        const auto usesGain = filterTypeUsesGain (type), usesQ = filterTypeUsesQ (type);

        panel.gainSlider.setEnabled (usesGain);
        panel.qSlider.setEnabled (usesQ);
        thumb.gainApplies = usesGain;
        thumb.updatePositionY();   // a type without gain rests the thumb at 0 dB
        thumb.qApplies = usesQ;
    }

    // Decides by the item's position in the box, not by its id, so reordering the items means
    // changing this list and the one in filterTypeUsesQ. Items 1 and 3 use neither value; items 0,
    // 2, 7 and 9 use Q alone.
    bool Band::filterTypeUsesGain (int itemIndex) noexcept
    {
        return ! (itemIndex == 0 || itemIndex == 1 || itemIndex == 2 || itemIndex == 3 || itemIndex == 7 || itemIndex == 9);
    }

    bool Band::filterTypeUsesQ (int itemIndex) noexcept
    {
        return ! (itemIndex == 1 || itemIndex == 3);
    }

    void Band::sliderValueChanged (juce::Slider* slider)
    {
        if (slider == frequencyControl)
        {
            thumb.updatePositionX();
            panel.updateFrequency();
        }
        else if (slider == gainControl)
        {
            thumb.updatePositionY();
            panel.updateGain();
        }
        else if (slider == qControl)
        {
            thumb.updateQ();
            panel.updateQ();
        }
    }

    void Band::comboBoxChanged (juce::ComboBox* box)
    {
        if (box == filterTypeControl)
        {
            // The rule comes first, so that the thumb is refreshed with gainApplies and qApplies
            // already set for the new type.
            applyFilterTypeRule();
            thumb.updateQ();
            thumb.updateFilterTypeTicks();
            panel.updateFilterType();
        }

        if (box == channelControl)
        {
            thumb.updateChannelTicks();
            panel.updateChannel();

            if (onChannelControlChanged)
                onChannelControlChanged();
        }
    }

    void Band::buttonClicked (juce::Button* button)
    {
        if (button == enableControl)
        {
            thumb.updateEnabledTick();
            panel.updateEnable();
        }

        if (button == lockControl)
        {
            thumb.updateLockTick();
            panel.updateLock();
        }
    }

    //==============================================================================
    Grid::Grid()
    {
        setInterceptsMouseClicks (false, false);
    }

    void Grid::paint (juce::Graphics& g)
    {
        const auto W = getWidth(), H = getHeight();
        const auto R = (float) (rangeAbove + rangeBelow);
        const auto labelWidth = (float) (H * 0.0632);

        g.setColour (lineColour);
        g.setFont ((float) (H * 0.032));

        // Measures from the top, where the gain is rangeAbove. For 12 dB above, 24 below and a
        // height of 360, one decibel is 10 pixels: 0 dB lies at 120, +6 at 60 and -6 at 180.
        const auto zeroY = (int) (H * rangeAbove / R);

        if (showLabels)
            g.drawText ("0", juce::Rectangle<float> (0.0f, (float) (zeroY - 5), labelWidth, 10.0f), juce::Justification::centredRight);

        g.fillRect (30, zeroY, W - 30, 1);   // from 30 px whether or not labels are shown

        const auto gainLine = [&] (int y, const juce::String& label)
        {
            g.setColour (lineColour.withAlpha ((juce::uint8) 128));

            if (showLabels)
            {
                g.drawText (label, juce::Rectangle<float> (0.0f, (float) (y - 5), labelWidth, 10.0f), juce::Justification::centredRight);
                g.setColour (lineColour);
                g.fillRect ((int) (H * 0.07), y, (int) (W - H * 0.07), 1);
            }
            else
            {
                g.setColour (lineColour);
                g.fillRect (0, y, W, 1);
            }
        };

        // The strict comparison leaves out a line on the edge itself: with 12 dB above, only +6 is
        // drawn.
        for (int d = 6; rangeAbove > d; d += 6)
            gainLine ((int) ((rangeAbove - d) * H / R), "+" + juce::String (d));

        for (int d = 6; rangeBelow > d; d += 6)
            gainLine ((int) ((d + rangeAbove) * H / R), "-" + juce::String (d));

        g.setColour (lineColour);

        if (! showLabels)
            g.fillRect (0, 0, 1, H);

        // Tries 1 to 9 times each decade and keeps what lies strictly inside the limits; 20 to
        // 20000 would give 26 lines, from 30 to 10000. The position comes from Thumb's own
        // mapping, so changing that moves the grid as well.
        for (double decade : { 10.0, 100.0, 1000.0, 10000.0 })
            for (int k = 1; k <= 9; ++k)
                if (const auto f = k * decade; minFrequency < f && f < maxFrequency)
                    g.fillRect ((int) (Thumb::axisPosition (f, maxFrequency, axisStart) * W), 0, 1, H);
    }
}

//==============================================================================
void EQTabButton::mouseEnter (const juce::MouseEvent& e)
{
    MyVectorButton::mouseEnter (e);

    if (onTabEnter)
        onTabEnter (this);
}

void EQTabButton::mouseExit (const juce::MouseEvent& e)
{
    MyVectorButton::mouseExit (e);

    if (onTabExit)
        onTabExit (this);
}

//==============================================================================
MyEQPadComponent::MyEQPadComponent()
{
    for (auto* c : { static_cast<juce::Component*> (&grid), &overlay, &thumbArea, &panelHolder })
        addAndMakeVisible (c);

    // The second argument concerns the children: the overlay lets clicks through entirely, while
    // thumbArea and panelHolder ignore clicks on themselves but leave their thumbs and panels
    // reachable.
    overlay.setInterceptsMouseClicks (false, false);
    thumbArea.setInterceptsMouseClicks (false, true);
    panelHolder.setInterceptsMouseClicks (false, true);
}

MyEQPadComponent::~MyEQPadComponent()
{
    // The bands stop listening to their controls before anything else goes.
    bands.clear();
}

MyEQPad::Band& MyEQPadComponent::addBand (const MyEQPad::BandControls& controls, std::unique_ptr<DrawEQCurve2> bandCurve,
                                          std::unique_ptr<EQTabButton> tab)
{
    // Both must be given: the assertion works only in debug builds, and the references below are
    // taken regardless.
    jassert (bandCurve != nullptr && tab != nullptr);

    auto& band = *bands.add (std::make_unique<MyEQPad::Band> (controls));
    auto& curve = *bandCurves.add (std::move (bandCurve));
    auto& tabButton = *tabs.add (std::move (tab));

    thumbArea.addAndMakeVisible (band.thumb);
    panelHolder.addChildComponent (band.panel);
    addAndMakeVisible (curve);
    addAndMakeVisible (tabButton);
    curve.setInterceptsMouseClicks (false, false);
    restack();

    using MyEQPad::Panel;
    using MyEQPad::Thumb;

    // Each callback finds the band of the panel that calls it; a panel of no band does nothing.
    auto& panel = band.panel;
    // The synchronous notification calls the Band's listener method before setValue returns, so
    // the thumb and panel have been told by then. Setting a value the control already holds sends
    // nothing, which ends the round trip.
    panel.onGainChanged = [this] (Panel* p, double v)
    {
        withControl (p, &MyEQPad::Band::gainControl, [v] (juce::Slider& c) { c.setValue (v, juce::sendNotificationSync); });
    };
    panel.onFrequencyChanged = [this] (Panel* p, double v)
    {
        withControl (p, &MyEQPad::Band::frequencyControl, [v] (juce::Slider& c) { c.setValue (v, juce::sendNotificationSync); });
    };
    panel.onQChanged = [this] (Panel* p, double v)
    {
        withControl (p, &MyEQPad::Band::qControl, [v] (juce::Slider& c) { c.setValue (v, juce::sendNotificationSync); });
    };
    panel.onFilterTypeChanged = [this] (Panel* p, int i)
    {
        withControl (p, &MyEQPad::Band::filterTypeControl, [i] (juce::ComboBox& c) { c.setSelectedItemIndex (i, juce::sendNotificationSync); });
    };
    panel.onChannelChanged = [this] (Panel* p, int i)
    {
        withControl (p, &MyEQPad::Band::channelControl, [i] (juce::ComboBox& c) { c.setSelectedItemIndex (i, juce::sendNotificationSync); });
    };
    panel.onEnableChanged = [this] (Panel* p, bool on)
    {
        withControl (p, &MyEQPad::Band::enableControl, [on] (juce::Button& c) { c.setToggleState (on, juce::sendNotificationSync); });
    };
    panel.onLockChanged = [this] (Panel* p, bool on)
    {
        const auto index = indexOf (p);

        if (index < 0)
            return;

        if (auto* lock = bands[index]->lockControl)
            lock->setToggleState (on, juce::sendNotificationSync);

        bandCurves[index]->requestUpdate();
        refreshVisibleChannelCurves();
    };
    panel.onNextBand = [this] (Panel* p) { showNextBand (p); };
    panel.onPreviousBand = [this] (Panel* p) { showPreviousBand (p); };
    panel.onPanelEnter = [this] (Panel* p) { setBandHighlighted (indexOf (p), true); };
    panel.onPanelExit = [this] (Panel* p) { setBandHighlighted (indexOf (p), false); };

    auto& thumb = band.thumb;
    thumb.onThumbPressed = [this] (Thumb* t)
    {
        // The check matters, because selectBand (-1) would hide every panel.
        if (const auto index = indexOf (t); index >= 0)
            selectBand (index);
    };
    thumb.onThumbChanged = [this] (Thumb* t)
    {
        if (const auto index = indexOf (t); index >= 0)
        {
            refreshVisibleChannelCurves();
            bandCurves[index]->requestUpdate();
        }
    };
    thumb.onThumbEnter = [this] (Thumb* t) { setBandHighlighted (indexOf (t), true); };
    thumb.onThumbExit = [this] (Thumb* t) { setBandHighlighted (indexOf (t), false); };

    tabButton.onClick = [this, t = &tabButton] { selectBand (tabs.indexOf (t)); };
    tabButton.onTabEnter = [this] (EQTabButton* t) { setBandHighlighted (tabs.indexOf (t), true); };
    tabButton.onTabExit = [this] (EQTabButton* t) { setBandHighlighted (tabs.indexOf (t), false); };

    band.onChannelControlChanged = [this] { updateChannelCurves(); };
    return band;
}

// The order of these calls matters: updateChannelCurves treats curve j as the one for item j of
// the channel boxes. The curve must not be null.
DrawEQCurve2& MyEQPadComponent::addChannelCurve (std::unique_ptr<DrawEQCurve2> curve)
{
    auto& c = *channelCurves.add (std::move (curve));
    addAndMakeVisible (c);
    c.setInterceptsMouseClicks (false, false);
    restack();
    return c;
}

void MyEQPadComponent::restack()
{
    // Each call puts its component above those before it, so the order here runs from back to
    // front. The argument false leaves the keyboard focus alone.
    grid.toFront (false);

    for (auto* c : channelCurves)
        c->toFront (false);

    for (auto* c : bandCurves)
        c->toFront (false);

    overlay.toFront (false);
    thumbArea.toFront (false);
    panelHolder.toFront (false);

    for (auto* t : tabs)
        t->toFront (false);
}

//==============================================================================
int MyEQPadComponent::indexOf (const MyEQPad::Panel* panel) const noexcept
{
    for (int i = 0; i < bands.size(); ++i)
        if (&bands.getUnchecked (i)->panel == panel)
            return i;

    return -1;
}

int MyEQPadComponent::indexOf (const MyEQPad::Thumb* thumb) const noexcept
{
    for (int i = 0; i < bands.size(); ++i)
        if (&bands.getUnchecked (i)->thumb == thumb)
            return i;

    return -1;
}


void MyEQPadComponent::refreshVisibleChannelCurves()
{
    // Hidden curves can wait: updateChannelCurves requests an update when it shows one.
    for (auto* curve : channelCurves)
        if (curve->isVisible())
            curve->requestUpdate();
}

void MyEQPadComponent::selectBand (int index)
{
    for (int i = 0; i < bands.size(); ++i)
    {
        bands.getUnchecked (i)->panel.setVisible (i == index);

        // No notification is sent, because it would run the tab's onClick and so selectBand again.
        if (auto* tab = tabs[i])
            tab->setToggleState (i == index, juce::dontSendNotification);
    }
}

void MyEQPadComponent::setBandHighlighted (int index, bool highlighted)
{
    // Out of range the array returns null, so callers may pass on the -1 of a failed search.
    if (auto* curve = bandCurves[index])
    {
        curve->setFillOpacity (highlighted ? highlightOpacity : normalOpacity);
        curve->repaint();
    }
}

void MyEQPadComponent::updateChannelCurves()
{
    // A curve is shown only if some band selects its item, so the flags are gathered over all
    // bands before the last loop sets visibility. Item 0 puts its band on every curve. With three
    // curves and two bands set to items 0 and 2, curve 0 carries the first band, curve 2 carries
    // both and curve 1 stays hidden.
    std::vector<bool> used ((size_t) channelCurves.size(), false);

    for (int i = 0; i < bands.size(); ++i)
    {
        const auto* control = bands.getUnchecked (i)->channelControl;
        const auto c = control != nullptr ? control->getSelectedItemIndex() : -1;

        // Turns away -1, which stands for a missing control or an empty selection, and items that
        // have no curve.
        if (juce::isPositiveAndBelow (c, channelCurves.size()))
            used[(size_t) c] = true;

        for (int j = 0; j < channelCurves.size(); ++j)
            channelCurves.getUnchecked (j)->setBandEnabled (i, c == j || c == 0);
    }

    for (int j = 0; j < channelCurves.size(); ++j)
    {
        auto* curve = channelCurves.getUnchecked (j);
        curve->setVisible (used[(size_t) j]);

        if (used[(size_t) j])
            curve->requestUpdate();
    }
}

void MyEQPadComponent::step (MyEQPad::Panel* from, int direction)
{
    const auto n = bands.size();

    if (n == 0)
        return;

    const auto index = indexOf (from);

    if (index < 0)
    {
        const auto target = direction > 0 ? 0 : n - 1;
        setBandHighlighted (target, true);
        selectBand (target);
        return;
    }

    // Adding n keeps the remainder from going negative: backward from band 0 of 4, (0 - 1 + 4) % 4
    // gives 3.
    const auto target = (index + direction + n) % n;
    // Switched off before the target is switched on, so a lone band, which is its own target, ends
    // up highlighted.
    setBandHighlighted (index, false);
    setBandHighlighted (target, true);
    selectBand (target);
}

void MyEQPadComponent::showNextBand (MyEQPad::Panel* from)       { step (from, 1); }
void MyEQPadComponent::showPreviousBand (MyEQPad::Panel* from)   { step (from, -1); }

//==============================================================================
void MyEQPadComponent::resized()
{
    const auto W = getWidth(), H = getHeight();

    // Twice the distance from the top to 0 dB, which puts that level in the middle of thumbArea.
    // With 12 dB above, 36 below and a height of 400, topH is 200, rest 180 and pw 666, leaving 20
    // pixels for the tabs. rangeAbove must stay below rangeBelow, or no height is left for the
    // panels.
    const auto topH = (float) (2.0 * H * rangeAbove / (rangeAbove + rangeBelow));
    const auto rest = (float) ((double) ((float) H - topH) * 0.9);
    const auto pw = (float) ((double) rest * 3.7);

    padFont = juce::Font (10.0f);

    grid.setBounds (0, 0, W, H);
    thumbArea.setBounds (0, 0, W, (int) topH);
    overlay.setBounds (0, 0, W, H);
    panelHolder.setBounds ((int) (((float) W - pw) * 0.5), thumbArea.getBottom(), (int) pw, (int) rest);

    const auto numPoints = (int) (thumbArea.getWidth() * 0.5);

    for (auto* curves : { &channelCurves, &bandCurves })
        for (auto* curve : *curves)
            curve->setNumPoints (numPoints);

    for (auto* band : bands)
    {
        auto& thumb = band->thumb;
        thumb.resetAppearance();
        // Starts in the middle; the position updates below then move the thumb, so they have to
        // follow setBounds.
        thumb.setBounds (thumbArea.getX() + (thumbArea.getWidth() - 20) / 2,
                         thumbArea.getY() + (thumbArea.getHeight() - 20) / 2, 20, 20);

        thumb.updatePositionX();
        thumb.updateFilterTypeTicks();
        thumb.updateChannelTicks();
        thumb.updatePositionY();
        thumb.updateEnabledTick();
        thumb.updateQ();
        thumb.updateLockTick();
        thumb.setFrequencyRange ((float) minFrequency, (float) maxFrequency);

        band->panel.setBounds (0, 0, panelHolder.getWidth(), panelHolder.getHeight());
    }

    for (auto* curves : { &channelCurves, &bandCurves })
        for (auto* curve : *curves)
            curve->setBounds (0, 0, W, H);

    const auto n = tabs.size();

    if (n == 0)
        return;

    // Takes the 5-pixel gaps off before sharing out the width: 415 pixels and four tabs give 100
    // each, at offsets 0, 105, 210 and 315. The early return above keeps n from being zero here.
    const auto tabWidth = (float) (panelHolder.getWidth() - (n - 1) * 5) / (float) n;

    for (int i = 0; i < n; ++i)
        tabs.getUnchecked (i)->setBounds ((int) ((float) i * (tabWidth + 5.0f) + (float) panelHolder.getX()),
                                          panelHolder.getBottom(), (int) tabWidth, H - panelHolder.getBottom());
}
