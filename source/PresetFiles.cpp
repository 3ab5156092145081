/*
 * Moves parameter values between the plug-in's value tree and preset XML. Saving goes through
 * createPresetXml, which trims and stamps a copy of the state, and then writePresetXml. For
 * loading, readEntries reduces a document to id and value pairs, and setFromEntries pushes those
 * into the parameters, with or without gestures. Reading a file does not check which plug-in it
 * belongs to: isValidPreset is a separate call.
 */
#include "PresetFiles.h"
#include "PlatformFolders.h"

#include <my_graphics_modules/my_graphics_modules.h>

namespace PresetFiles
{
    namespace
    {
        void setFromEntries (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& root, bool withGestures)
        {
            for (const auto& entry : readEntries (root))
            {
                auto* parameter = parameters.getParameter (entry.id);

                if (parameter == nullptr)
                    continue;

                const auto& range = parameter->getNormalisableRange();
                // Clamped in plain units before normalising: for a range of 0 to 100, 150 becomes
                // 100 and missingValue (-9999) becomes 0.
                const auto plain = juce::jlimit (range.start, range.end, (float) entry.value);
                const auto normalised = parameter->convertTo0to1 (plain);

                // Begin and end must stay paired. The null check comes before both, so skipping an
                // entry cannot leave a gesture open.
                if (withGestures)
                    parameter->beginChangeGesture();

                parameter->setValueNotifyingHost (normalised);

                if (withGestures)
                    parameter->endChangeGesture();
            }
        }
    }

    juce::File getPresetFolder()
    {
        return PlatformFolders::presetFolder();
    }

    juce::File getDefaultPresetFile()
    {
        return getPresetFolder().getChildFile (defaultPresetFileName);
    }

    std::unique_ptr<juce::XmlElement> createPresetXml (juce::AudioProcessorValueTreeState& parameters)
    {
        // copyState flushes the parameters' current values into the copy first.
        auto state = parameters.copyState();

        // The children are removed from the copy, so the live state keeps its session data.
        for (const auto* type : { MyPresetTags::uiState, MyPresetTags::editor, MyPresetTags::lastPreset })
        {
            const auto child = state.getChildWithName (type);

            if (child.isValid())
                state.removeChild (child, nullptr);
        }

        // An element already in the state is reused and keeps its other properties; the two stamps
        // below are overwritten either way.
        auto extras = state.getChildWithName (MyPresetTags::extras);

        if (! extras.isValid())
        {
            extras = juce::ValueTree (MyPresetTags::extras);
            state.appendChild (extras, nullptr);
        }

        extras.setProperty (MyPresetTags::pluginVersion, pluginVersion, nullptr);
        extras.setProperty (MyPresetTags::pluginId, pluginId, nullptr);

        return state.createXml();
    }

    bool writePreset (juce::AudioProcessorValueTreeState& parameters, const juce::File& target)
    {
        const auto xml = createPresetXml (parameters);
        return xml != nullptr && writePresetXml (*xml, target);
    }

    bool writePresetXml (const juce::XmlElement& xml, const juce::File& target)
    {
        // exists() is also true for a folder, which therefore skips create() and is turned away by
        // existsAsFile() below.
        if (! target.exists() && ! target.create().wasOk())
            return false;

        return target.existsAsFile() && xml.writeTo (target);
    }

    bool isValidPreset (const juce::File& file)
    {
        return MyPresetValidity::isValidPresetFile (file, { pluginId });
    }

    std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
    {
        return MyPresetFileReader::read (file);
    }

    std::optional<double> readNumber (const juce::String& text)
    {
        // p only checks how the text starts; the number itself is parsed from the whole text.
        // Without this check getDoubleValue would turn "warm" into 0. For "-.5 dB" p passes the
        // sign and the point, finds the digit 5, and the result is -0.5; "-." has no digit and
        // gives nothing.
        auto p = text.getCharPointer();
        p.incrementToEndOfWhitespace();

        if (*p == '+' || *p == '-')
            ++p;

        if (*p == '.')
            ++p;

        if (! juce::CharacterFunctions::isDigit (*p))
            return {};

        const auto value = text.getDoubleValue();

        // Text such as "1e999" passes the digit check but overflows to infinity.
        if (! std::isfinite (value))
            return {};

        return value;
    }

    std::vector<Entry> readEntries (const juce::XmlElement& root)
    {
        std::vector<Entry> entries;

        for (auto* child : root.getChildIterator())
        {
            const auto id = child->getStringAttribute (MyPresetTags::id);

            if (id.isEmpty())
                continue;

            // The two cases end differently for the parameter: a missing value sends it to its
            // minimum, while an unreadable one gives no entry and leaves it as it was.
            if (! child->hasAttribute (MyPresetTags::value))
                entries.push_back ({ id, missingValue });
            else if (const auto value = readNumber (child->getStringAttribute (MyPresetTags::value)))
                entries.push_back ({ id, *value });
        }

        return entries;
    }

    void loadIntoParameters (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& root)
    {
        setFromEntries (parameters, root, true);
    }

    void applyWithoutGestures (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& root)
    {
        setFromEntries (parameters, root, false);
    }
}
