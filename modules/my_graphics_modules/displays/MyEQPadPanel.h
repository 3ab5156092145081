#pragma once

namespace MyEQPad
{
    /**
        The seven controls that hold one band's settings, created by the pad's owner (typically
        attached to parameters) and outliving the pad. The panel, the thumb and the band record
        each hold them under these names; none of them owns the controls.

        Every operation that needs a control checks it first: until the owner has set a
        control, what depends on it does nothing.
    */
    struct BandControls
    {
        juce::ComboBox* filterTypeControl = nullptr;   // filter type, as the selected item index
        juce::ComboBox* channelControl = nullptr;      // channel configuration, as the selected item index
        juce::Slider* frequencyControl = nullptr;      // Hz
        juce::Slider* gainControl = nullptr;           // dB; 0 is the neutral line
        juce::Slider* qControl = nullptr;
        juce::Button* enableControl = nullptr;         // toggle state: the band is enabled
        juce::Button* lockControl = nullptr;           // toggle state: the band is locked

        void setBandControls (const BandControls& controls)     { *this = controls; }
    };

    //==============================================================================
    /**
        The control strip of one band: frequency, gain and Q sliders, filter-type and channel
        combo boxes, enable and lock switches, an invert-gain button, two step buttons around
        the band label.

        It mirrors the band controls into its own controls when told to (the update
        operations, which notify nobody, so nothing echoes back), and reports the user's edits
        of its own controls through the callbacks, each called with the panel first so that one
        handler serves every panel. The only band-control state it writes itself is the gain,
        when the invert button is pressed.

        The owner builds it: the combo boxes' items (the same items in the same order as the
        matching band controls, since indices are copied across), the sliders' styles and
        ranges, the buttons' paths, panelColour and the label text. Its children draw with
        panelLookAndFeel. Message thread only.
    */
    class Panel : public juce::Component,
                  public BandControls
    {
    public:
        Panel();
        ~Panel() override;

        //==============================================================================
        // Copies one band control into the panel's control, without notification, then repaints.

        void updateFilterType();
        void updateChannel();
        void updateFrequency();
        void updateGain();
        void updateQ();

        /** Also sets the enable button's text to "Enabled" or "Disabled". */
        void updateEnable();

        /** Also sets the lock button's text to "Locked" or "Unlocked". */
        void updateLock();

        /** Sets gainControl to the negative of its value, with an asynchronous notification: the
            panel's own gain slider follows when the notification comes back through the band. */
        void invertGain();

        //==============================================================================
        void mouseEnter (const juce::MouseEvent&) override;

        /** Reports the exit only when the mouse has left the panel and all its children. */
        void mouseExit (const juce::MouseEvent&) override;

        void paint (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        MySlider gainSlider;
        MyVectorButton invertButton;
        MySlider frequencySlider;
        MySlider qSlider;
        juce::ComboBox filterTypeBox;
        juce::ComboBox channelBox;
        MyVectorButton enableButton;
        MyVectorButton lockButton;
        juce::Label bandLabel;
        MyVectorButton rightStepButton;   // onNextBand
        MyVectorButton leftStepButton;    // onPreviousBand

        std::function<void (Panel*, double)> onGainChanged;
        std::function<void (Panel*, double)> onFrequencyChanged;
        std::function<void (Panel*, double)> onQChanged;
        std::function<void (Panel*, int)> onFilterTypeChanged;
        std::function<void (Panel*, int)> onChannelChanged;
        std::function<void (Panel*, bool)> onEnableChanged;
        std::function<void (Panel*, bool)> onLockChanged;
        std::function<void (Panel*)> onNextBand;
        std::function<void (Panel*)> onPreviousBand;
        std::function<void (Panel*)> onPanelEnter;
        std::function<void (Panel*)> onPanelExit;

        MyLookAndFeelV2 panelLookAndFeel;
        juce::Colour panelColour { 0xff303640 };

    private:
        void copyValue (const juce::Slider* control, juce::Slider& own);
        void copyToggle (const juce::Button* control, juce::Button& own, const char* onText, const char* offText);

        template <typename Callback, typename... Args>
        void report (const Callback& callback, Args... args)
        {
            if (callback)
                callback (this, args...);
        }

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
    };
}
