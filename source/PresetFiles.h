#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/**
    Preset files: names, the one writer, identification and the rules for reading values back.

    A preset is the parameter tree's state as XML (root "Parameters", one "PARAM" child per
    parameter with "id" and "value", the notes element when the state holds one) followed by an
    "Extras" element carrying the plug-in version and code. The editor's session children
    ("uiState", "editor", "lastpreset") never go into a file.
*/
namespace PresetFiles
{
    inline constexpr const char* defaultPresetFileName = "_Default.zpradefault";

    // From the build's project version and plug-in code: 0x30001 for 3.0.1, and "Vnd3" read as a
    // big-endian 32-bit integer.
    inline constexpr int pluginVersion = JucePlugin_VersionCode;
    inline constexpr int pluginId = JucePlugin_PluginCode;

    /** Value used for a parameter whose "value" attribute is missing; every range clamps it to
        its minimum. */
    inline constexpr double missingValue = -9999.0;

    juce::File getPresetFolder();
    juce::File getDefaultPresetFile();

    /** The preset's XML: a flushed copy of the state without the session children, with
        "Extras" last. */
    std::unique_ptr<juce::XmlElement> createPresetXml (juce::AudioProcessorValueTreeState& parameters);

    /** Writes the preset into target, creating the file and missing parent folders. Writes
        nothing where the target is a folder or cannot be created; returns whether it wrote. */
    bool writePreset (juce::AudioProcessorValueTreeState& parameters, const juce::File& target);

    /** Writes preset XML made by createPresetXml, with the same rules as writePreset. */
    bool writePresetXml (const juce::XmlElement& xml, const juce::File& target);

    /** True for a file that is read (readPresetFile) and names this plug-in in its "Extras" element. */
    bool isValidPreset (const juce::File& file);

    /** The document element of a preset file, or nullptr when the file is missing, is no regular
        file of a sane size, or its text is refused or does not parse (MyPresetFileReader). */
    std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    /** The number a value text begins with, as the framework's decimal reading gives it, when the
        text (after blanks) begins with a decimal number and that number is finite; otherwise
        nothing ("warm", "", "nan", "inf", "1e999"). */
    std::optional<double> readNumber (const juce::String& text);

    /** One parameter value of a preset, in document order. */
    struct Entry
    {
        juce::String id;
        double value;
    };

    /** The one reading rule of preset values, for loading and for defaults alike: every child of
        root with a non-empty "id", in document order; a missing "value" reads as missingValue, a
        value that is not a finite number (readNumber) gives no entry. Ids are not checked against
        the parameters, so with duplicates the last entry is the one that counts. */
    std::vector<Entry> readEntries (const juce::XmlElement& root);

    /** Sets every parameter that the file names, in document order (so the last duplicate wins),
        inside a change gesture and with host notification. Unknown ids, children without an id
        and values that are not numbers are skipped. */
    void loadIntoParameters (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& root);

    /** As loadIntoParameters, but without change gestures. */
    void applyWithoutGestures (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& root);
}
