/*
 * Checks the plug-in's eight parameters: their ids, ranges, skews and defaults, and how a default
 * preset file changes those defaults. A processor picks that file up while it is being
 * constructed, so the tests that need one set up a temporary data home first, write the file if
 * they want one, and only then create the processor. Expected values are given in plain units, so
 * normalised defaults are converted before they are compared.
 */
#include "PluginTestSupport.h"

#include "PluginProcessor.h"
#include "PresetFiles.h"

namespace
{
    // One row per parameter, in plain units such as dB or Hz rather than the normalised 0 to 1
    // that hosts use. The version is the parameter's version hint, 0 for Analog_ID and 1 for the
    // rest.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* label;
        float start, end, interval, skew;
        float defaultValue;
        int version;
    };

    // Host order, as a fresh instance without a default preset file shows them.
    const ExpectedParameter expectedParameters[] = {
        { "Plugin_Enable_ID",        "Plugin Enable", "",    0.0f,   1.0f,   1.0f,    1.0f,                1.0f,   1 },
        { "ChannelConfiguration_ID", "Channel Mode",  "",    0.0f,   2.0f,   1.0f,    1.0f,                0.0f,   1 },
        { "Master_Mix_ID",           "Mix",           " %",  0.0f,   100.0f, 1.0f,    1.0f,                100.0f, 1 },
        { "InputGain_ID",            "Input Gain",    " dB", -60.0f, 12.0f,  0.001f,  3.801783561706543f,  0.0f,   1 },
        { "Boost_ID",                "Boost",         " dB", 0.0f,   24.0f,  0.0001f, 1.0f,                4.5f,   1 },
        { "Frequency_ID",            "Frequency",     " Hz", 10.0f,  2000.0f, 0.001f, 0.3276902735233307f, 80.0f,  1 },
        { "Mode_ID",                 "Mode",          "",    0.0f,   2.0f,   1.0f,    1.0f,                0.0f,   1 },
        { "Analog_ID",               "Analog",        "",    0.0f,   1.0f,   1.0f,    1.0f,                0.0f,   0 },
    };

    // getDefaultValue() is normalised to 0..1, so it goes through the parameter's own range, skew
    // and snapping included, before it can be compared with the table. For Master_Mix_ID a
    // normalised 1 becomes 100.
    float plainDefault (juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    }

    // Wraps the given elements in a complete document, so a case spells out only the children that
    // matter to it.
    juce::String defaultPresetWith (const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters>\r\n" + children + "\r\n</Parameters>\r\n";
    }
}

TEST (Parameters, FreshInstanceShowsTheBuiltInTableInHostOrder)
{
    // Has to come before the processor, which looks for its default preset file during
    // construction. No file is written here, so the built-in defaults apply.
    PluginDataHome home;
    Vendrake3AudioProcessor processor;

    const auto& parameters = processor.getParameters();
    // Stops the test on a mismatch, because a surplus parameter would make the loop below read
    // past the end of the table.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        EXPECT_EQ (parameter->getVersionHint(), expected.version);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, expected.start);
        EXPECT_EQ (range.end, expected.end);
        EXPECT_EQ (range.interval, expected.interval);
        EXPECT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // Converting a default to 0..1 and back through a skewed range can cost a little float
        // precision, hence a tolerance here while the range fields must match exactly.
        EXPECT_NEAR (plainDefault (*parameter), expected.defaultValue, 1.0e-4f);
        EXPECT_NEAR (testsupport::plainValue (processor.valueTreeState, expected.id), expected.defaultValue, 1.0e-4f);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
    }

    // The indexes follow the table: 1 is ChannelConfiguration_ID and 6 is Mode_ID. A choice's
    // plain value is its position in the list, so reordering the names would change what a saved
    // value means: 2 is Side for the first and Combo for the second.
    auto* channel = dynamic_cast<juce::AudioParameterChoice*> (parameters[1]);
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (parameters[6]);
    ASSERT_NE (channel, nullptr);
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (channel->choices, juce::StringArray ({ "Stereo", "Mid", "Side" }));
    EXPECT_EQ (mode->choices, juce::StringArray ({ "Classic", "Passive", "Combo" }));
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[0]), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[7]), nullptr);
}

TEST (Parameters, SkewsPutTheMiddleOfTheTravelAtZeroDecibelsAnd250Hertz)
{
    PluginDataHome home;
    Vendrake3AudioProcessor processor;

    // A position p maps to start + (end - start) * p^(1/skew). Half travel gives 0.5^(1/3.8018) =
    // 0.8333 of the 72 dB span, so -60 + 60 = 0 dB.
    EXPECT_NEAR (processor.valueTreeState.getParameter ("InputGain_ID")->convertFrom0to1 (0.5f), 0.0f, 0.002f);
    // Here 0.5^(1/0.32769) is about 0.1206 of the 1990 Hz span, which is 240 Hz above the 10 Hz
    // start.
    EXPECT_NEAR (processor.valueTreeState.getParameter ("Frequency_ID")->convertFrom0to1 (0.5f), 250.0f, 0.01f);
}

TEST (Parameters, DefaultPresetFileSuppliesDefaults)
{
    // Numbers are clamped to the range and snapped to a step: 250 becomes 100 for the mix, 1.9
    // becomes choice 2 and 1.2 becomes choice 1. Ids are matched with their case, and an X element
    // with a matching id is passed over in favour of the PARAM.
    struct Case
    {
        const char* child;
        const char* id;
        // A PARAM without a value attribute counts as 0, whereas an empty or non-numeric value is
        // ignored. An ignored value does not undo an earlier duplicate: 3 followed by warm stays
        // 3. 1e999 is too large for a double and is treated like inf.
        float expectedDefault;
    };

    // Each default is what loading the same file as a preset would set.
    const Case cases[] = {
        { R"(<PARAM id="Boost_ID" value="12.5"/>)",                "Boost_ID",                12.5f },
        { R"(<PARAM id="ChannelConfiguration_ID" value="1.9"/>)",  "ChannelConfiguration_ID", 2.0f },
        { R"(<PARAM id="ChannelConfiguration_ID" value="1.2"/>)",  "ChannelConfiguration_ID", 1.0f },
        { R"(<PARAM id="Plugin_Enable_ID" value="0"/>)",           "Plugin_Enable_ID",        0.0f },
        { R"(<PARAM id="Plugin_Enable_ID" value="-1"/>)",          "Plugin_Enable_ID",        0.0f },
        { R"(<PARAM id="Analog_ID" value="0.7"/>)",                "Analog_ID",               1.0f },
        { R"(<PARAM id="Master_Mix_ID" value="250"/>)",            "Master_Mix_ID",           100.0f },
        { R"(<PARAM id="Mode_ID" value="2"/>)",                    "Mode_ID",                 2.0f },
        { R"(<PARAM id="Mode_ID" value="-3"/>)",                   "Mode_ID",                 0.0f },
        { R"(<PARAM id="boost_id" value="12.5"/>)",                "Boost_ID",                4.5f },
        { R"(<PARAM id="Boost_ID"/>)",                             "Boost_ID",                0.0f },
        { R"(<X id="Boost_ID" value="3"/><PARAM id="Boost_ID" value="9"/>)", "Boost_ID",      9.0f },
        { R"(<PARAM id="Boost_ID" value="3"/><PARAM id="Boost_ID" value="warm"/>)", "Boost_ID", 3.0f },
        // Values that are no finite number leave the built-in default.
        { R"(<PARAM id="Boost_ID" value="warm"/>)",                "Boost_ID",                4.5f },
        { R"(<PARAM id="Master_Mix_ID" value=""/>)",               "Master_Mix_ID",           100.0f },
        { R"(<PARAM id="Analog_ID" value="nan"/>)",                "Analog_ID",               0.0f },
        { R"(<PARAM id="Frequency_ID" value="nan"/>)",             "Frequency_ID",            80.0f },
        { R"(<PARAM id="Mode_ID" value="inf"/>)",                  "Mode_ID",                 0.0f },
        { R"(<PARAM id="ChannelConfiguration_ID" value="1e999"/>)", "ChannelConfiguration_ID", 0.0f },
        { R"(<PARAM id="Plugin_Enable_ID" value="-inf"/>)",        "Plugin_Enable_ID",        1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child);
        // A new home for each case keeps one case's file out of the next.
        PluginDataHome home;
        testsupport::writeTextFile (presetFolderIn (home).getChildFile ("_Default.zpradefault"), defaultPresetWith (c.child));

        Vendrake3AudioProcessor processor;
        auto* parameter = processor.valueTreeState.getParameter (c.id);

        EXPECT_FLOAT_EQ (plainDefault (*parameter), c.expectedDefault);
        EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, c.id), c.expectedDefault);
    }
}

TEST (Parameters, UnreadableDefaultPresetLeavesBuiltInDefaults)
{
    // The last text breaks off inside an element that already gives Boost_ID the value 9.
    // Expecting 4.5 shows that nothing is salvaged from a document that fails to parse.
    for (const auto* content : { "", "not xml at all", "<Parameters><PARAM id=\"Boost_ID\" value=\"9\"" })
    {
        SCOPED_TRACE (content);
        PluginDataHome home;
        testsupport::writeTextFile (presetFolderIn (home).getChildFile ("_Default.zpradefault"), content);

        Vendrake3AudioProcessor processor;
        EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 4.5f);
        EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Master_Mix_ID"), 100.0f);
    }
}

TEST (Parameters, GetDefaultValueWithoutDocumentGivesFallback)
{
    std::unique_ptr<juce::XmlElement> none;
    // A null document is a valid argument and yields the caller's fallback, here 7, which differs
    // from the parameter's built-in 4.5.
    EXPECT_FLOAT_EQ (getDefaultValue (none, "Boost_ID", 7.0f), 7.0f);

    // The first PARAM has a value but no id and must not be taken for a match, so the result is
    // 2.25 and not 3.
    auto xml = juce::parseXML (R"(<Parameters><PARAM value="3"/><PARAM id="Boost_ID" value="2.25"/></Parameters>)");
    EXPECT_FLOAT_EQ (getDefaultValue (xml, "Boost_ID", 7.0f), 2.25f);
}
