#pragma once

/**
    The toolkit's base look-and-feel: JUCE's V4 look with the toolkit's own drawing of buttons,
    popup menus, combo boxes, labels, rotary sliders, tooltips, the corner resizer and progress
    bars, and the toolkit's own colour ids.

    The three colour setters turn one or two theme colours into a full set of colour ids, so an
    owner themes a group of controls with one call per colour. All fields are public settings that
    the owner writes directly; writing one repaints nothing. Message thread only.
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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};
