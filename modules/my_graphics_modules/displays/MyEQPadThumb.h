#pragma once

namespace MyEQPad
{
    /**
        The round handle of one band on the multi-band pad.

        Its horizontal position shows the band's frequency on a power-law axis, n = ((f / max)^0.1
        - axisStart) / (1 - axisStart), its vertical position the band's gain on the gain
        control's (skewed) range; an arc at the top of its rim shows Q (wide for a low Q), an arc
        at the bottom that the band is locked, and a letter in its centre the channel
        configuration.

        It holds the band controls and writes them: a drag sets the frequency and gain controls
        with asynchronous notification, and the thumb moves only when the band record relays
        the controls' change back (updatePositionX / updatePositionY), so a clamped value pins the
        thumb at the range edge. Shift drags finely (0.3 of the mouse travel), Alt keeps the
        frequency, Ctrl keeps the gain; the wheel goes to the Q control. The popup-menu click
        opens the band menu, whose items the owner adds, with one of the actions below each.

        The thumb's parent is the pad's thumb area: positions and drags map through its size. A
        thumb without a parent, or with a parent of zero size, neither moves nor drags. Message
        thread only.
    */
    class Thumb : public juce::Component,
                  public BandControls
    {
    public:
        Thumb();

        //==============================================================================
        /** diameter 20, spacing 10, 10, 20, 10, the bold 12-pixel label font; repaints. */
        void resetAppearance();

        /** Sets the frequency axis; axisStart = (minHz / maxHz)^(1/10), in single precision. */
        void setFrequencyRange (float minHz, float maxHz);

        /** Places the thumb horizontally from the frequency control, then onThumbChanged. */
        void updatePositionX();

        /** Places the thumb vertically from the gain control (at the height of 0 dB when the
            filter type uses no gain); only when gainApplies, then onThumbChanged. */
        void updatePositionY();

        /** qWidth from the Q control, then onThumbChanged. */
        void updateQ();

        /** bandLocked from the lock control and the tick of every "Lock" item, then onThumbChanged. */
        void updateLockTick();

        /** bandEnabled from the enable control and the tick of every "Enabled" item, then onThumbChanged. */
        void updateEnabledTick();

        /** In the section after the "Channel Configuration" item (up to the next section header
            or the end of the menu), ticks the item whose text is the channel control's, clears
            the others, and takes the ticked item's first letter (none for the section's first
            item) as channelLetter; when no item matches, the letter stays. Then onThumbChanged. */
        void updateChannelTicks();

        /** The same after the "Filter Type" header, with the filter-type control's text. */
        void updateFilterTypeTicks();

        //==============================================================================
        // The band menu's actions.

        void toggleEnable();
        void toggleLock();
        void invertGain();
        void selectFilterType (int itemIndex);
        void selectChannel (int itemIndex);

        /** The normalised position of a frequency on the pad's axis: ((f / maxHz)^0.1 -
            axisStart) / (1 - axisStart), 0 at the axis' lowest frequency and 1 at maxHz. */
        static double axisPosition (double frequencyHz, double maxHz, double axisStart) noexcept;

        //==============================================================================
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics&) override;

        //==============================================================================
        std::function<void (Thumb*)> onThumbChanged;   // position, Q arc or ticks updated
        std::function<void (Thumb*)> onThumbPressed;   // every press, and every wheel turn that reaches Q
        std::function<void (Thumb*)> onThumbEnter;
        std::function<void (Thumb*)> onThumbExit;

        double minFrequency = 20.0;       // Hz
        double maxFrequency = 20000.0;    // Hz
        double axisStart = 0.0;           // set with the range by setFrequencyRange

        juce::PopupMenu menu;             // the band menu, items added by the owner

        bool mouseOver = false;
        bool bandEnabled = false;         // copy of the enable control's toggle state
        bool bandLocked = false;          // copy of the lock control's toggle state
        double qWidth = 0.0;              // 1 at the lowest Q, 0 at the highest
        std::array<int, 4> spacing { 10, 10, 20, 10 };   // kept for owners; nothing here reads it
        juce::Colour thumbColour { juce::Colours::orange };
        int diameter = 20;                // pixels

        juce::Point<int> dragStartMouse;     // screen position at the start of the drag
        juce::Point<int> lastMouse;          // screen position at the last drag event
        juce::Point<int> dragStartPosition;  // the thumb's top-left in its parent at the start
        bool fineDrag = false;               // Shift was held when the drag origin was last set

        bool gainApplies = true;          // the filter type uses gain (set by the band record)
        bool qApplies = true;             // the filter type uses Q (set by the band record)
        juce::String channelLetter;
        juce::Font labelFont;

    private:
        void changed();
        int half() const noexcept           { return diameter / 2; }
        juce::Rectangle<int> parentSize() const noexcept;
        void tickSection (const juce::String& header, const juce::String& current, bool setLetter);
        void followToggle (const juce::Button* control, bool& state, const juce::String& itemText);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Thumb)
    };
}
