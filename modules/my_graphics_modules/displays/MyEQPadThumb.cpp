/*
 * Maps a band's controls to a draggable handle and drags back to the controls. The update methods
 * read a control, set position, arc width, flags or menu ticks, and report through changed().
 * Mouse and menu actions write to the controls and leave the thumb's own state alone; it follows
 * when the update methods are called after the control's notification. Horizontally the position
 * follows a tenth-root frequency axis, vertically the gain slider's range. Both need a parent with
 * a size, and the frequency range must be set before positions are computed.
 */
namespace MyEQPadThumbHelpers
{
    /** ((value - start) / (end - start))^skew of a slider's range, the proportion limited to
        0 .. 1 so that a skew other than 1 never meets a negative base; 0 for an empty range. */
    double skewedProportion (const juce::Slider& slider, double value) noexcept
    {
        const auto range = slider.getRange();

        // Written as a negated comparison so that a length that is not a number also ends here
        // rather than in the division.
        if (! (range.getLength() > 0.0))
            return 0.0;

        // For a range of -24 to 24 dB and a skew of 1, a value of 12 gives 36 / 48 = 0.75.
        const auto proportion = juce::jlimit (0.0, 1.0, (value - range.getStart()) / range.getLength());
        return std::pow (proportion, slider.getSkewFactor());
    }

    /** Strokes an arc of the given radius around the centre, from one angle to another
        (clockwise from twelve o'clock), 2 pixels thick with round ends. */
    void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float fromAngle, float toAngle)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
        g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

namespace MyEQPad
{
    Thumb::Thumb()
    {
        setFrequencyRange (20.0f, 20000.0f);
        resetAppearance();
    }

    void Thumb::resetAppearance()
    {
        diameter = 20;
        spacing = { 10, 10, 20, 10 };
        labelFont = juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 12.0f);
        repaint();
    }

    // Needs 0 < minHz < maxHz: equal limits would make axisStart 1 and the divisor in
    // axisPosition() zero. The thumb is not moved here, so updatePositionX() has to follow for a
    // new range to show.
    void Thumb::setFrequencyRange (float minHz, float maxHz)
    {
        minFrequency = minHz;
        maxFrequency = maxHz;
        // The tenth root of minHz / maxHz, the axis value at the left edge. For 20 and 20000 Hz
        // the logarithm is -3, so this is 10^-0.3, about 0.501.
        axisStart = std::pow (10.0, (double) (std::log10 (minHz / maxHz) / 10.0f));
    }

    double Thumb::axisPosition (double frequencyHz, double maxHz, double start) noexcept
    {
        // Rescales the tenth root so that the lowest frequency gives 0 and the highest 1. With 20
        // to 20000 Hz, 1000 Hz gives (0.741 - 0.501) / 0.499, about 0.48.
        return (std::pow (frequencyHz / maxHz, 0.1) - start) / (1.0 - start);
    }

    void Thumb::changed()
    {
        if (onThumbChanged)
            onThumbChanged (this);
    }

    juce::Rectangle<int> Thumb::parentSize() const noexcept
    {
        if (auto* parent = getParentComponent())
            return parent->getLocalBounds();

        // An empty rectangle stands for having no parent. Callers test isEmpty(), which also
        // covers a parent that has not been given a size yet.
        return {};
    }

    //==============================================================================
    void Thumb::updatePositionX()
    {
        const auto parent = parentSize();

        if (frequencyControl == nullptr || parent.isEmpty())
            return;

        const auto n = axisPosition (frequencyControl->getValue(), maxFrequency, axisStart);
        // Keeps the current y, so the horizontal and vertical updates can run in either order.
        setTopLeftPosition ((int) (n * parent.getWidth() - half()), getY());
        changed();
        repaint();
    }

    void Thumb::updatePositionY()
    {
        const auto parent = parentSize();

        if (gainControl == nullptr || parent.isEmpty())
            return;

        const auto gain = gainApplies ? gainControl->getValue() : 0.0;
        const auto p = MyEQPadThumbHelpers::skewedProportion (*gainControl, gain);
        // The proportion is inverted because y grows downwards. With a range of -24 to 24 dB, a
        // skew of 1 and a parent 300 high, 6 dB gives p = 0.625 and a centre at 112.5 before
        // rounding.
        setTopLeftPosition (getX(), (int) ((1.0 - p) * parent.getHeight() - half()));

        // A type without gain still moves the thumb to the 0 dB position above, but listeners are
        // not told.
        if (gainApplies)
        {
            changed();
            repaint();
        }
    }

    void Thumb::updateQ()
    {
        if (qControl == nullptr)
            return;

        // Inverted so that a low Q gives a wide arc: 1 at the bottom of the slider's range, 0 at
        // the top.
        qWidth = 1.0 - MyEQPadThumbHelpers::skewedProportion (*qControl, qControl->getValue());
        changed();
        repaint();
    }

    void Thumb::followToggle (const juce::Button* control, bool& state, const juce::String& itemText)
    {
        if (control == nullptr)
            return;

        state = control->getToggleState();

        // Items are matched by their exact text, so the menu must use the wording passed in.
        // Without a match the state still changes and no tick does.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == itemText)
                it.getItem().isTicked = state;

        changed();
        repaint();
    }

    void Thumb::updateLockTick()      { followToggle (lockControl, bandLocked, "Lock"); }
    void Thumb::updateEnabledTick()   { followToggle (enableControl, bandEnabled, "Enabled"); }

    void Thumb::tickSection (const juce::String& header, const juce::String& current, bool setLetter)
    {
        // The section runs from the first item with the header's text to the next section
        // header (or the end of the menu), so that updating one section never clears the ticks
        // of a section after it. Separators are no items.
        bool inSection = false, firstOfSection = false;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();

            if (item.isSeparator)
                continue;

            if (! inSection)
            {
                inSection = firstOfSection = item.text == header;
                continue;
            }

            if (item.isSectionHeader)
                break;

            // Also clears the ticks of the section's other items. If no text matches, the section
            // ends up without a tick and channelLetter keeps its last value.
            item.isTicked = item.text == current;

            // The first item of the section shows no letter on the thumb; a later one shows its
            // first character, so an item "Left" would give "L".
            if (item.isTicked && setLetter)
                channelLetter = firstOfSection ? juce::String() : item.text.substring (0, 1);

            firstOfSection = false;
        }
    }

    void Thumb::updateChannelTicks()
    {
        if (channelControl == nullptr)
            return;

        tickSection ("Channel Configuration", channelControl->getText(), true);
        changed();
    }

    void Thumb::updateFilterTypeTicks()
    {
        if (filterTypeControl == nullptr)
            return;

        tickSection ("Filter Type", filterTypeControl->getText(), false);
        changed();
    }

    //==============================================================================
    void Thumb::toggleEnable()
    {
        // Only the control is written. bandEnabled and the menu tick change in
        // updateEnabledTick(), so a click here takes the same path as a change made elsewhere.
        if (enableControl != nullptr)
            enableControl->setToggleState (! enableControl->getToggleState(), juce::sendNotification);
    }

    void Thumb::toggleLock()
    {
        if (lockControl != nullptr)
            lockControl->setToggleState (! lockControl->getToggleState(), juce::sendNotification);
    }

    void Thumb::invertGain()
    {
        if (gainControl != nullptr)
            gainControl->setValue (-gainControl->getValue(), juce::sendNotificationAsync);
    }

    void Thumb::selectFilterType (int itemIndex)
    {
        // The index counts the combo box's selectable items, without separators or headings. One
        // outside the list clears the selection.
        if (filterTypeControl != nullptr)
            filterTypeControl->setSelectedItemIndex (itemIndex, juce::sendNotificationAsync);
    }

    void Thumb::selectChannel (int itemIndex)
    {
        if (channelControl != nullptr)
            channelControl->setSelectedItemIndex (itemIndex, juce::sendNotificationAsync);
    }

    //==============================================================================
    void Thumb::mouseEnter (const juce::MouseEvent&)
    {
        mouseOver = true;

        if (onThumbEnter)
            onThumbEnter (this);

        repaint();
    }

    void Thumb::mouseExit (const juce::MouseEvent&)
    {
        mouseOver = false;

        if (onThumbExit)
            onThumbExit (this);

        repaint();
    }

    void Thumb::mouseDown (const juce::MouseEvent& e)
    {
        if (e.mods.isPopupMenu())
            menu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (getWidth()).withTargetComponent (this));

        // Screen coordinates are used because the thumb moves under the mouse during the drag,
        // which would shift positions measured relative to it.
        dragStartMouse = e.getScreenPosition();
        dragStartPosition = getPosition();
        fineDrag = e.mods.isShiftDown();

        if (onThumbPressed)
            onThumbPressed (this);
    }

    void Thumb::mouseDrag (const juce::MouseEvent& e)
    {
        lastMouse = e.getScreenPosition();
        auto dx = lastMouse.x - dragStartMouse.x;
        auto dy = lastMouse.y - dragStartMouse.y;

        const auto shift = e.mods.isShiftDown();

        // Pressing or releasing Shift re-bases the drag, so the thumb does not jump.
        if (shift != fineDrag)
        {
            fineDrag = shift;
            dragStartMouse = lastMouse;
            dragStartPosition = getPosition();
            dx = dy = 0;
        }

        if (shift)
        {
            // Scales the whole distance since the drag's base, not the step since the last event,
            // so the rounding towards zero does not add up: 10 pixels give 3.
            dx = (int) (dx * 0.3);
            dy = (int) (dy * 0.3);
        }

        const auto parent = parentSize();

        if (parent.isEmpty())
            return;

        // Positions beyond the pad's edges are taken as the edges: the power laws below stay
        // finite, and the controls then clamp to their ranges.
        if (! e.mods.isAltDown() && frequencyControl != nullptr)
        {
            const auto x = juce::jlimit (0.0, 1.0, (double) (dragStartPosition.x + half() + dx) / parent.getWidth());
            // The inverse of axisPosition(), provided the control's maximum equals maxFrequency.
            // With an axisStart of 0.501, the middle of the pad gives 0.7506^10 * 20000, about
            // 1135 Hz. Alt skips this and so holds the frequency.
            const auto f = std::pow (x * (1.0 - axisStart) + axisStart, 10.0) * frequencyControl->getMaximum();
            frequencyControl->setValue (f, juce::sendNotificationAsync);
        }

        if (! e.mods.isCtrlDown() && gainApplies && gainControl != nullptr)
        {
            const auto y = juce::jlimit (0.0, 1.0, (double) (dragStartPosition.y + half() + dy) / parent.getHeight());
            const auto p = std::pow (y, 1.0 / gainControl->getSkewFactor());
            const auto range = gainControl->getRange();
            // The top edge gives the range's maximum and the bottom edge its minimum. With a range
            // of -24 to 24 dB and a skew of 1, y = 0.25 gives -24 + 0.75 * 48 = 12 dB. Ctrl skips
            // this and holds the gain.
            gainControl->setValue (range.getStart() - (p - 1.0) * range.getLength(), juce::sendNotificationAsync);
        }
    }

    void Thumb::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        if (! qApplies || qControl == nullptr)
            return;

        // Handing the event to the slider leaves step size and limits to its own wheel handling.
        qControl->mouseWheelMove (e, wheel);

        // Turning the wheel counts as a press, so the owner's handler runs for it too.
        if (onThumbPressed)
            onThumbPressed (this);
    }

    //==============================================================================
    void Thumb::paint (juce::Graphics& g)
    {
        const auto W = getWidth(), H = getHeight();
        // One pixel is kept free for the outer half of the 2-pixel stroke: a 20-pixel thumb has a
        // radius of 9 and its arcs end at the edge.
        const auto r = (float) juce::jmin (W, H) * 0.5f - 1.0f;
        const auto cx = (float) (W / 2), cy = (float) (H / 2);
        const auto halfSaturated = thumbColour.withMultipliedSaturation (0.5f);
        const auto dimmed = halfSaturated.darker (0.5f);
        const juce::Rectangle<float> body (4.0f, 4.0f, (float) juce::jmax (W - 8, 0), (float) juce::jmax (H - 8, 0));

        g.setFont (labelFont);

        if (bandEnabled)
        {
            g.setColour (thumbColour);
            g.fillEllipse (body);
            g.setColour (juce::Colours::black);
            g.drawText (channelLetter, 0, 0, W, H, juce::Justification::centred, false);
            // Restores the colour after the black letter, because the arcs below draw with
            // whatever colour is current.
            g.setColour (thumbColour);
        }
        else
        {
            g.setColour (dimmed);
            g.drawEllipse (body, 2.0f);
            g.drawText (channelLetter, 0, 0, W, H, juce::Justification::centred, false);
        }

        if (qApplies)
        {
            // Half the arc's angle in radians, from 0.1 at the highest Q to 1.3 at the lowest.
            // Drawing from a to -a passes through twelve o'clock, so the arc is centred at the
            // top.
            const auto a = (float) (qWidth * 1.2 + 0.1);
            MyEQPadThumbHelpers::strokeArc (g, cx, cy, r, a, -a);
        }

        if (mouseOver)
        {
            g.setColour ((bandEnabled ? thumbColour : halfSaturated).withAlpha ((juce::uint8) 128));
            g.drawEllipse (1.0f, 1.0f, (float) juce::jmax (W - 2, 0), (float) juce::jmax (H - 2, 0), 2.0f);
        }

        // An arc centred on six o'clock, reaching 0.7 radians to either side. The Q arc ends at
        // most 1.3 radians from the top, so the two never meet.
        if (bandLocked)
            MyEQPadThumbHelpers::strokeArc (g, cx, cy, r, 3.8415927f, 2.4415927f);
    }
}
