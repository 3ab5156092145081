/*
 * Builds the plug-in's parameter layout, with defaults that come from a preset file where it names
 * a parameter and from built-in constants elsewhere. The file is read once per layout, and its
 * parsed XML then answers one lookup for each parameter. Every value found passes through a helper
 * for its kind, bool, choice or float, which clamps it before the parameter is constructed.
 * Defaults are therefore fixed when the layout is built.
 */
#include "Parameters.h"
#include "PresetFiles.h"

namespace
{
    using Range = juce::NormalisableRange<float>;

    // The skews put 0 dB (input gain) and 250 Hz (frequency) at the middle of the travel; they are
    // kept as the stored single-precision constants rather than recomputed.
    constexpr float inputGainSkew = 3.801783561706543f;
    constexpr float frequencySkew = 0.3276902735233307f;

    // A default preset gives each parameter the value that loading the same file would give it:
    // the value clamped into the range and normalised, then read back as the parameter reads it.
    bool boolDefault (float value)
    {
        // The clamp comes first, so 7 counts as 1 and is on, while 0.4 stays below the threshold
        // and is off.
        const Range range { 0.0f, 1.0f, 1.0f };
        return range.convertTo0to1 (juce::jlimit (range.start, range.end, value)) >= 0.5f;
    }

    int choiceDefault (float value, int numChoices)
    {
        const Range range { 0.0f, (float) (numChoices - 1), 1.0f };
        const auto plain = juce::jlimit (range.start, range.end, value);
        // Converting to the normalised value and back does not snap to a step, so the rounding
        // here picks the index: with three choices, 1.6 becomes 0.8, then 1.6 again, then 2.
        return juce::roundToInt (range.convertFrom0to1 (range.convertTo0to1 (plain)));
    }

    float floatDefault (float value, const Range& range)
    {
        // A value of 30 for a range ending at 24 gives 24; the step size is not applied here.
        return juce::jlimit (range.start, range.end, value);
    }
}

float getDefaultValue (std::unique_ptr<juce::XmlElement>& xml, const juce::String& parameterId, float fallback)
{
    if (xml == nullptr)
        return fallback;

    auto value = fallback;

    // There is no break, so a repeated id ends with its last value.
    for (const auto& entry : PresetFiles::readEntries (*xml))
        if (entry.id == parameterId)
            value = (float) entry.value;

    return value;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameters()
{
    return createParameters (PresetFiles::getDefaultPresetFile());
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameters (const juce::File& defaultPresetFile)
{
    auto xml = PresetFiles::readPresetFile (defaultPresetFile);

    // A null xml, from a file that could not be read, makes every lookup return its built-in
    // value.
    auto defaultFor = [&xml] (const char* id, float builtIn) { return getDefaultValue (xml, id, builtIn); };

    // The position of each name is its stored index and must match the enums in Parameters.h.
    const juce::StringArray channelChoices { "Stereo", "Mid", "Side" };
    const juce::StringArray modeChoices { "Classic", "Passive", "Combo" };

    const Range mixRange { 0.0f, 100.0f, 1.0f, 1.0f };
    // JUCE raises the linear proportion to the skew: 0 dB lies at 60/72, and 0.8333 to the power
    // 3.80 is 0.5.
    const Range inputGainRange { -60.0f, 12.0f, 0.001f, inputGainSkew };
    const Range boostRange { 0.0f, 24.0f, 0.0001f, 1.0f };
    const Range frequencyRange { 10.0f, 2000.0f, 0.001f, frequencySkew };

    auto floatParam = [&] (const char* id, const char* name, const Range& range, float builtIn, const char* label)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                            floatDefault (defaultFor (id, builtIn), range),
                                                            juce::AudioParameterFloatAttributes().withLabel (label));
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterBool> (
                    juce::ParameterID { ParamIDs::Plugin_Enable_ID, 1 }, "Plugin Enable",
                    boolDefault (defaultFor (ParamIDs::Plugin_Enable_ID, ParamDefaults::pluginEnable))),
                std::make_unique<juce::AudioParameterChoice> (
                    juce::ParameterID { ParamIDs::ChannelConfiguration_ID, 1 }, "Channel Mode", channelChoices,
                    choiceDefault (defaultFor (ParamIDs::ChannelConfiguration_ID, ParamDefaults::channelConfiguration),
                                   channelChoices.size())),
                floatParam (ParamIDs::Master_Mix_ID, "Mix", mixRange, ParamDefaults::masterMix, " %"),
                floatParam (ParamIDs::InputGain_ID, "Input Gain", inputGainRange, ParamDefaults::inputGain, " dB"),
                floatParam (ParamIDs::Boost_ID, "Boost", boostRange, ParamDefaults::boost, " dB"),
                floatParam (ParamIDs::Frequency_ID, "Frequency", frequencyRange, ParamDefaults::frequency, " Hz"),
                std::make_unique<juce::AudioParameterChoice> (
                    juce::ParameterID { ParamIDs::Mode_ID, 1 }, "Mode", modeChoices,
                    choiceDefault (defaultFor (ParamIDs::Mode_ID, ParamDefaults::mode), modeChoices.size())),
                std::make_unique<juce::AudioParameterBool> (
                    juce::ParameterID { ParamIDs::Analog_ID, 0 }, "Analog",
                    boolDefault (defaultFor (ParamIDs::Analog_ID, ParamDefaults::analog))));

    return layout;
}
