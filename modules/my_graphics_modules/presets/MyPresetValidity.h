#pragma once

/**
    Identification of preset files.

    A preset file belongs to a plug-in when it parses as XML and its root holds a child element
    whose tag is "Extras" (compared ignoring case) with an attribute "PluginID" (exact name) that,
    read as a decimal integer, is one of the accepted plug-in ids. Only that element is read.
*/
namespace MyPresetValidity
{
    /** The first direct child of root whose tag equals "Extras" ignoring case, or nullptr. */
    const juce::XmlElement* findExtrasElement (const juce::XmlElement& root) noexcept;

    /** "PluginID" read as a decimal integer: leading blanks and a sign allowed, 0 when missing. */
    int readPluginId (const juce::XmlElement& extras);

    bool hasAcceptedPluginId (const juce::XmlElement& root, const std::vector<int>& acceptedPluginIds);

    /** Reads the whole file once (MyPresetFileReader); false when it is refused, does not parse or
        carries no accepted id. */
    bool isValidPresetFile (const juce::File& file, const std::vector<int>& acceptedPluginIds);
}
