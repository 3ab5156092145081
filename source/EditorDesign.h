#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Where the editor's controls sit on the main picture, in that picture's own pixels (design
    pixels). The editor places its controls here and the picture generator (resources/generate)
    draws the knob rings, value wells and buttons here, so the two always agree.
*/
namespace EditorDesign
{
    struct Knob
    {
        int x, y, size;                      // the knob's square
        juce::Rectangle<int> valueText;      // the value read-out under it
    };

    inline const Knob frequencyKnob { 51, 338, 312, { 79, 667, 261, 67 } };
    inline const Knob boostKnob { 386, 176, 483, { 498, 667, 261, 67 } };
    inline const Knob inputGainKnob { 892, 338, 311, { 917, 667, 261, 67 } };

    // Classic, Passive, Combo.
    inline const juce::Rectangle<int> modeButtons[] { { 440, 47, 221, 77 }, { 680, 47, 221, 77 }, { 919, 47, 221, 77 } };
    inline const juce::Rectangle<int> analogButton { 106, 54, 203, 63 };

    // The mode selector behind the mode buttons; never shown.
    inline const juce::Rectangle<int> modeBox { 650, 150, 150, 45 };

    // The meters' well at the right edge.
    inline const juce::Rectangle<int> meterWell { 1261, 0, 86, 826 };
}
