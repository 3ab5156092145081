#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The ids of the eight automatable parameters, as hosts, preset files and the state store them. */
namespace ParamIDs
{
    inline constexpr const char* Plugin_Enable_ID        = "Plugin_Enable_ID";
    inline constexpr const char* ChannelConfiguration_ID = "ChannelConfiguration_ID";
    inline constexpr const char* Master_Mix_ID           = "Master_Mix_ID";
    inline constexpr const char* InputGain_ID            = "InputGain_ID";
    inline constexpr const char* Boost_ID                = "Boost_ID";
    inline constexpr const char* Frequency_ID            = "Frequency_ID";
    inline constexpr const char* Mode_ID                 = "Mode_ID";
    inline constexpr const char* Analog_ID               = "Analog_ID";
}

/** The choices of Mode_ID by index. */
enum class Mode : int
{
    classic = 0,
    passive = 1,
    combo = 2
};

/** The choices of ChannelConfiguration_ID by index. */
enum class ChannelConfiguration : int
{
    stereo = 0,
    mid = 1,     // only the mid signal (channel 0 after encoding) is processed
    side = 2     // only the side signal (channel 1 after encoding)
};

/** Built-in defaults, used when the default preset file does not name a parameter. */
namespace ParamDefaults
{
    inline constexpr float pluginEnable         = 1.0f;
    inline constexpr float channelConfiguration = 0.0f;
    inline constexpr float masterMix            = 100.0f;
    inline constexpr float inputGain            = 0.0f;
    inline constexpr float boost                = 4.5f;
    inline constexpr float frequency            = 80.0f;
    inline constexpr float mode                 = 0.0f;
    inline constexpr float analog               = 0.0f;
}

/** The parameter layout: eight parameters in host order; defaults come from the default preset
    file in the platform's preset folder when it is read and names the parameter, each the value
    that loading the file would give it (a bool on at 0.5 and above, a choice rounded to the
    nearest index, a float clamped into its range). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameters();

/** The same layout with the defaults read from the given default preset file. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameters (const juce::File& defaultPresetFile);

/** The value that loading xml as a preset would give parameterId: that of the last entry of
    PresetFiles::readEntries whose id equals parameterId exactly (a missing "value" reads as
    PresetFiles::missingValue, a value that is not a number counts as no entry), or fallback when
    xml is null or holds no such entry. */
float getDefaultValue (std::unique_ptr<juce::XmlElement>& xml, const juce::String& parameterId, float fallback);
