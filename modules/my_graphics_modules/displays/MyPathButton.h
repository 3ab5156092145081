#pragma once

/**
    A button drawn as one vector path, scaled to fit the area inside its margins, in the
    look-and-feel's vector-button colours (MyLookAndFeel::ColourIds), with an optional outline.
    Pressing insets the path by 4 % on each side. It draws no text and no background.

    All members are settings the owner writes directly; the next paint uses them.
*/
class MyPathButton : public juce::TextButton
{
public:
    MyPathButton() = default;

    int marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;   // pixels
    float outlineThickness = 0.0f;      // 0 or less: no outline
    bool keepProportions = true;        // fit the path without distorting it
    juce::Path iconPath;
    bool useToggleColours = true;       // while toggled on, draw in the vector-button "on" colours

    /** The area the path is fitted into for the given state, in the button's coordinates. */
    juce::Rectangle<float> getPathArea (bool isDown) const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPathButton)
};
