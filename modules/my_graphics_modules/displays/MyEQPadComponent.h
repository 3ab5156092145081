#pragma once

namespace MyEQPad
{
    /**
        One band of the pad: its thumb and panel, the band controls, and the listener that keeps
        both in step with the controls. A change of a control (by the user, a parameter
        attachment, the thumb or the panel) reaches the thumb and the panel through this record
        only.

        The filter-type rule: item indices 0, 2, 7 and 9 use Q but no gain, 1 and 3 neither, every
        other index (and no selection) both; a type without gain disables the panel's gain slider
        and rests the thumb at 0 dB.
    */
    class Band : public juce::Slider::Listener,
                 public juce::ComboBox::Listener,
                 public juce::Button::Listener,
                 public BandControls
    {
    public:
        /** Hands the controls to the thumb and the panel, listens to every control that is set,
            and applies the filter-type rule for the type the controls hold already. */
        explicit Band (const BandControls& controls);
        ~Band() override;

        void sliderValueChanged (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void buttonClicked (juce::Button*) override;

        static bool filterTypeUsesGain (int itemIndex) noexcept;
        static bool filterTypeUsesQ (int itemIndex) noexcept;

        Thumb thumb;
        Panel panel;
        std::function<void()> onChannelControlChanged;

    private:
        void applyFilterTypeRule();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Band)
    };

    //==============================================================================
    /** The pad's background: a 0 dB line, gain lines every 6 dB (labelled with showLabels) and a
        line at every 1-2-3…9 × decade frequency on the pad's axis. */
    class Grid : public juce::Component
    {
    public:
        Grid();

        void paint (juce::Graphics&) override;

        double rangeAbove = 24.0;            // dB at the top edge
        double rangeBelow = 24.0;            // dB below 0 dB at the bottom edge
        juce::Colour lineColour { 0x66ffffff };
        double axisStart = std::pow (0.001, 0.1);   // (minFrequency / maxFrequency)^(1/10)
        double minFrequency = 20.0;          // Hz
        double maxFrequency = 20000.0;       // Hz
        bool showLabels = true;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Grid)
    };
}

//==============================================================================
/** A band's tab: a vector button that also reports the mouse entering and leaving it, with
    itself as the argument. */
class EQTabButton : public MyVectorButton
{
public:
    EQTabButton() = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    std::function<void (EQTabButton*)> onTabEnter;
    std::function<void (EQTabButton*)> onTabExit;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQTabButton)
};

//==============================================================================
/**
    A multi-band filter editor: every band's thumb over a dB and frequency grid with response
    curves, a row of tabs (one per band) and, below the thumb area, the panel of the selected
    band.

    The owner creates the band controls and hands them in with addBand, together with the band's
    curve and tab; it adds one channel curve per channel configuration item (entry 0 standing for
    the configuration that feeds every curve). The pad owns bands, curves and tabs, wires the
    thumbs', panels' and tabs' callbacks (band selection, hover highlighting, curve refreshing and
    writes to the band controls) and lays everything out. The curves' filters, colours and ranges,
    the tabs' paths, the panels' and menus' items, the grid's settings and the opacities are the
    owner's. A user edit on a panel or thumb goes to a band control; the control's notification
    updates thumb and panel through the band. Message thread only.

    Stacking, back to front: grid, channel curves, band curves, overlay, thumb area, panel holder,
    tabs; only thumbs, panels and tabs take the mouse.
*/
class MyEQPadComponent : public juce::Component
{
public:
    MyEQPadComponent();
    ~MyEQPadComponent() override;

    /** Adds a band on the given controls, with its own response curve and tab. */
    MyEQPad::Band& addBand (const MyEQPad::BandControls& controls, std::unique_ptr<DrawEQCurve2> bandCurve,
                            std::unique_ptr<EQTabButton> tab);

    /** Adds the curve of the next channel configuration item. */
    DrawEQCurve2& addChannelCurve (std::unique_ptr<DrawEQCurve2> curve);

    void resized() override;

    /** Shows band index's panel only, and toggles only its tab on (without notification). */
    void selectBand (int index);

    /** The band curve's fill opacity: highlightOpacity or normalOpacity; repaints it. */
    void setBandHighlighted (int index, bool highlighted);

    /** Which bands feed which channel curve (a band on configuration 0 feeds all of them), and
        which channel curves are shown: those that some band selects, each then refreshed. */
    void updateChannelCurves();

    /** Steps from the band owning the panel to the next (the first after the last) or the
        previous (the last before the first), moving the highlight along; a panel of no band
        steps to the first or last band. */
    void showNextBand (MyEQPad::Panel* from);
    void showPreviousBand (MyEQPad::Panel* from);

    //==============================================================================
    double rangeAbove = 24.0;        // dB at the top edge
    double rangeBelow = 24.0;        // dB below 0 dB at the bottom edge
    float highlightOpacity = 0.6f;
    float normalOpacity = 0.25f;
    juce::Font padFont;              // reset to a plain 10-pixel font by every layout
    double minFrequency = 20.0;      // Hz, copied into every thumb by the layout
    double maxFrequency = 20000.0;

    juce::Component thumbArea;       // parent of the thumbs
    juce::Component overlay;         // covers the whole pad
    juce::Component panelHolder;     // parent of the panels
    juce::OwnedArray<DrawEQCurve2> channelCurves;
    MyEQPad::Grid grid;
    juce::OwnedArray<DrawEQCurve2> bandCurves;   // band i's curve
    juce::OwnedArray<EQTabButton> tabs;          // band i's tab
    juce::OwnedArray<MyEQPad::Band> bands;

private:
    int indexOf (const MyEQPad::Panel*) const noexcept;
    int indexOf (const MyEQPad::Thumb*) const noexcept;

    /** Calls fn with the control of the panel's band, when the panel belongs to a band and
        the band has that control. */
    template <typename Control, typename Fn>
    void withControl (const MyEQPad::Panel* panel, Control* MyEQPad::BandControls::* control, Fn&& fn)
    {
        if (auto* band = bands[indexOf (panel)])   // nullptr for a panel of no band
            if (auto* c = band->*control)
                fn (*c);
    }

    void step (MyEQPad::Panel* from, int direction);
    void refreshVisibleChannelCurves();
    void restack();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyEQPadComponent)
};
