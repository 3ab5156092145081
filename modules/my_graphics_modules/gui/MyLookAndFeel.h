#pragma once

/**
    The toolkit's base look-and-feel: JUCE's V4 look with the toolkit's own drawing of buttons,
    popup menus, combo boxes, labels, rotary sliders, tooltips, the corner resizer and progress
    bars, and the toolkit's own colour ids.

    The three colour setters turn one or two theme colours into a full set of colour ids, so an
    owner themes a group of controls with one call per colour; they may be called in any order,
    the last call wins for each id. All fields are public settings that the owner writes
    directly; writing one repaints nothing. Message thread only.
*/
class MyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The toolkit's own colour ids, kept in the colour table beside JUCE's.

        Each "On" vector-button id is exactly three above its off partner: MyVectorButton finds
        the toggled-on colour by adding 3, so the spacing is part of the contract.
    */
    enum ColourIds
    {
        meterBackgroundColourId     = 0x1040,
        meterBarColourId            = 0x1041,

        vectorButtonColourId        = 0x36020,
        vectorButtonOverColourId    = 0x36021,
        vectorButtonDownColourId    = 0x36022,
        vectorButtonOnColourId      = 0x36023,
        vectorButtonOnOverColourId  = 0x36024,
        vectorButtonOnDownColourId  = 0x36025
    };

    /** Distance from a vector-button id to its toggled-on partner. */
    static constexpr int vectorButtonOnOffset = vectorButtonOnColourId - vectorButtonColourId;

    /** The vector-button colour id of a state: pressed wins over hovered, and the toggled-on
        partner is taken while toggledOn is set. */
    static constexpr int getVectorButtonColourId (bool highlighted, bool down, bool toggledOn) noexcept
    {
        const int id = down ? vectorButtonDownColourId : (highlighted ? vectorButtonOverColourId : vectorButtonColourId);
        return toggledOn ? id + vectorButtonOnOffset : id;
    }

    MyLookAndFeel();
    ~MyLookAndFeel() override;

    //==============================================================================
    juce::Font textBoxFont;                 // typeface name and style of slider text boxes
    int tooltipHeight = 20;                 // pixels
    juce::Justification textBoxJustification { juce::Justification::centred };
    juce::Colour headerColour { 0x00000000 };
    juce::Colour headerBackgroundColour { 0x00000000 };
    bool buttonTextBold = true;
    juce::Justification buttonTextJustification { juce::Justification::centred };
    int labelJustification = juce::Justification::left;    // read only by derived looks
    float buttonFontProportion = 0.6f;      // font height / button height
    float comboBoxFontProportion = 0.6f;    // font height / box height
    float labelFontProportion = 0.6f;       // font height / height: labels, tooltips, bar text
    float popupItemHeightFactor = 1.3f;     // factor on the standard popup item height

    //==============================================================================
    /** Slider fills and tracks, text-button and text-editor colours, the meter bars and the
        vector-button colours, from one highlight colour. */
    void setHighlightColor (juce::Colour colour);

    /** Slider background, outline, thumb and text, and the label outline and editing colours. */
    void setAccentColor (juce::Colour colour);

    /** Stores both colours in headerColour and headerBackgroundColour, then themes sliders,
        combo boxes, labels, text editors, popup menus, tooltips, text buttons and vector
        buttons from them. */
    void setHeaderColor (juce::Colour colour, juce::Colour backgroundColour);

    //==============================================================================
    juce::Path getTickShape (float height) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                          double progress, const juce::String& textToShow) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    //==============================================================================
    /** A spinning arc, for a square bar of unknown progress. */
    void drawCircularProgressBar (juce::Graphics&, juce::ProgressBar&, const juce::String& textToShow);

    /** A filled bar, or moving stripes when progress is outside 0..1. */
    void drawLinearProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                                double progress, const juce::String& textToShow);

protected:
    /** The button body colour: saturation by keyboard focus, half alpha when disabled, and a
        contrast step when hovered or pressed. */
    static juce::Colour getButtonBaseColour (juce::Button&, juce::Colour backgroundColour,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    /** Text-button text in the toggle-state colour (half alpha when disabled), fitted into area
        with at most two lines. */
    void drawTextButtonText (juce::Graphics&, juce::TextButton&, juce::Rectangle<int> area, bool bold);

    /** The vector-button colours every setter writes: off c, over bright(c), down white,
        on white, on-over bright(c), on-down white. */
    void setVectorButtonColours (juce::Colour colour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};

//==============================================================================
/** Placement of pictures, shared by the image look-and-feels and the picture button. */
namespace MyImagePlacement
{
    /** The largest area with the picture's aspect ratio that fits areaWidth × areaHeight,
        centred: sizes rounded to the nearest pixel (halves to even), offsets truncated toward
        zero. The picture size must be positive. */
    juce::Rectangle<int> fitCentred (int imageWidth, int imageHeight, int areaWidth, int areaHeight);

    /** The transform that draws the whole image onto area; the identity for an image without
        pixels. */
    juce::AffineTransform stretchTo (const juce::Image&, juce::Rectangle<float> area);
}
