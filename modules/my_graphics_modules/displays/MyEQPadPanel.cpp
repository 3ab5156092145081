/*
 * Passes edits between the child controls and the band controls in two directions. The constructor
 * wires the children so that a user's edit goes out through report() to a callback, while the
 * update methods read a band control and set the matching child silently. A full round trip is
 * therefore child, callback, band control, then back in through an update method. The invert
 * button takes a shorter way and writes the gain control directly. The layout is worked out from
 * the panel's size, with later children placed from the bounds of earlier ones.
 */
namespace MyEQPad
{
    Panel::Panel()
    {
        // Children without a look-and-feel of their own inherit this one from the panel, so
        // setting it once here is enough.
        setLookAndFeel (&panelLookAndFeel);

        // The order matters: later siblings lie in front, and resized() puts invertButton over a
        // corner of gainSlider, so it must be added after the slider to be seen and clicked.
        for (auto* child : std::initializer_list<juce::Component*> { &gainSlider, &invertButton, &frequencySlider, &qSlider,
                                                                     &filterTypeBox, &channelBox, &enableButton, &lockButton,
                                                                     &bandLabel, &rightStepButton, &leftStepButton })
            addAndMakeVisible (child);

        // The button flips its own state before onClick runs, so the callbacks below report the
        // new state, not the one before the click.
        enableButton.setClickingTogglesState (true);
        lockButton.setClickingTogglesState (true);

        // Each wiring reads the control's state at the moment of the call.
        gainSlider.onValueChange      = [this] { report (onGainChanged, gainSlider.getValue()); };
        frequencySlider.onValueChange = [this] { report (onFrequencyChanged, frequencySlider.getValue()); };
        qSlider.onValueChange         = [this] { report (onQChanged, qSlider.getValue()); };
        // The index is -1 when nothing is selected, so handlers of this and the channel callback
        // must accept it.
        filterTypeBox.onChange        = [this] { report (onFilterTypeChanged, filterTypeBox.getSelectedItemIndex()); };
        channelBox.onChange           = [this] { report (onChannelChanged, channelBox.getSelectedItemIndex()); };
        enableButton.onClick          = [this] { report (onEnableChanged, enableButton.getToggleState()); };
        lockButton.onClick            = [this] { report (onLockChanged, lockButton.getToggleState()); };
        rightStepButton.onClick       = [this] { report (onNextBand); };
        leftStepButton.onClick        = [this] { report (onPreviousBand); };
        invertButton.onClick          = [this] { invertGain(); };
    }

    Panel::~Panel()
    {
        // The look-and-feel member is destroyed before the children: release it first.
        setLookAndFeel (nullptr);
    }

    //==============================================================================
    void Panel::updateFilterType()
    {
        if (filterTypeControl == nullptr)
            return;

        // An index without an item selects nothing (item id 0).
        filterTypeBox.setSelectedItemIndex (filterTypeControl->getSelectedItemIndex(), juce::dontSendNotification);
        repaint();
    }

    void Panel::updateChannel()
    {
        if (channelControl == nullptr)
            return;

        channelBox.setSelectedItemIndex (channelControl->getSelectedItemIndex(), juce::dontSendNotification);
        repaint();
    }

    void Panel::copyValue (const juce::Slider* control, juce::Slider& own)
    {
        if (control == nullptr)
            return;

        // The slider fits the value to its own range, so a range narrower than the control's would
        // show a limited value while the control keeps its own.
        own.setValue (control->getValue(), juce::dontSendNotification);
        repaint();
    }

    void Panel::updateFrequency()   { copyValue (frequencyControl, frequencySlider); }
    void Panel::updateGain()        { copyValue (gainControl, gainSlider); }
    void Panel::updateQ()           { copyValue (qControl, qSlider); }

    void Panel::copyToggle (const juce::Button* control, juce::Button& own, const char* onText, const char* offText)
    {
        if (control == nullptr)
            return;

        const auto on = control->getToggleState();
        own.setToggleState (on, juce::dontSendNotification);
        own.setButtonText (on ? onText : offText);
        repaint();
    }

    void Panel::updateEnable()   { copyToggle (enableControl, enableButton, "Enabled", "Disabled"); }
    void Panel::updateLock()     { copyToggle (lockControl, lockButton, "Locked", "Unlocked"); }

    void Panel::invertGain()
    {
        // The slider limits the result to its range: 6 dB becomes -6 dB, but with a range of -12
        // to 24 a gain of 20 becomes -12, and a second press gives 12. At 0 dB the value does not
        // change, so no notification follows.
        if (gainControl != nullptr)
            gainControl->setValue (-gainControl->getValue(), juce::sendNotificationAsync);
    }

    //==============================================================================
    void Panel::mouseEnter (const juce::MouseEvent&)
    {
        // Can be reported again when the mouse returns from a child to the background with no exit
        // in between, so handlers must tolerate repeated enters.
        report (onPanelEnter);
    }

    void Panel::mouseExit (const juce::MouseEvent&)
    {
        if (! isMouseOver (true))
            report (onPanelExit);
    }

    void Panel::paint (juce::Graphics& g)
    {
        // darker (8) divides each colour channel by 9, so the default panelColour becomes nearly
        // black, and a fifth of what lies behind still shows through.
        g.setColour (panelColour.darker (8.0f).withAlpha (0.8f));
        g.fillRect (getLocalBounds().toFloat());
    }

    void Panel::resized()
    {
        const auto W = getWidth();
        const auto H = (float) getHeight();

        // Products in double precision, stored as float.
        const auto m = (float) (W * 0.02028);
        // Horizontal sizes are multiples of the margin m. At a width of 1000, m is 20.28, a button
        // side b is 60.84, the middle column big is 243.36 and a text box height s is 48.67.
        const auto big = (float) ((double) m * 12.0);
        const auto b = (float) ((double) m * 3.0);
        const auto m2 = m + m;
        const auto Hm = H - m2;
        const auto s = (float) ((double) b * 0.8);
        const auto k = (float) ((double) Hm * 0.88);
        const auto bi = (int) b, mi = (int) m;

        enableButton.setBounds (mi, mi, bi, bi);
        lockButton.setBounds (enableButton.getX(), (int) ((float) enableButton.getBottom() + m), bi, bi);
        leftStepButton.setBounds ((int) ((float) enableButton.getRight() + m), enableButton.getY(), bi, bi);
        // Right-aligned in the middle column: its left edge is the column's start plus big minus
        // one button, so its right edge meets that of the combo boxes below to within a pixel of
        // rounding.
        rightStepButton.setBounds ((int) ((float) leftStepButton.getX() + big - b), leftStepButton.getY(), bi, bi);

        bandLabel.setBounds ((int) ((float) leftStepButton.getRight() + m), enableButton.getY(),
                             (int) ((float) (rightStepButton.getX() - leftStepButton.getRight()) - m2), bi);
        filterTypeBox.setBounds (leftStepButton.getX(), (int) ((float) bandLabel.getBottom() + m), (int) big, bi);
        channelBox.setBounds (leftStepButton.getX(), (int) ((float) filterTypeBox.getBottom() + m), (int) big, bi);

        // Centres the frequency and Q sliders, which take 88% of the inner height; the gain slider
        // uses the full inner height and starts at the top margin.
        const auto sideY = (int) (((double) H - (double) k) * 0.5);
        const auto placeTextBox = [Hm, s] (juce::Slider& slider)
        {
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) (Hm - s), (int) s);
        };

        frequencySlider.setBounds ((int) ((float) rightStepButton.getRight() + 3.0f * m), sideY, (int) (k - s), (int) k);
        placeTextBox (frequencySlider);

        gainSlider.setBounds ((int) ((float) frequencySlider.getRight() + m2), mi, (int) (Hm - s), (int) Hm);
        placeTextBox (gainSlider);

        // Shifted a quarter of its side up and left of the gain slider's corner. It reads the
        // slider's bounds, so it must come after gainSlider is placed.
        invertButton.setBounds ((int) (gainSlider.getX() - (double) s * 0.25), (int) (gainSlider.getY() - (double) s * 0.25),
                                (int) s, (int) s);

        qSlider.setBounds ((int) ((float) gainSlider.getRight() + m2), sideY, (int) (k - s), (int) k);
        placeTextBox (qSlider);
    }
}
