#pragma once

namespace MyDisplayColours
{
    /** The component's colour for id (its own, or its look-and-feel's), or opaque black when
        neither sets it. Unlike juce::Component::findColour this raises no assertion for an id
        that no look-and-feel gives a default. */
    inline juce::Colour findOrBlack (const juce::Component& component, int colourId)
    {
        if (component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId))
            return component.findColour (colourId);

        return juce::Colours::black;
    }
}
