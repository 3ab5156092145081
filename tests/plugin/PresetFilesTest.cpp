/*
 * Checks writing, recognising and loading preset files against a live processor. Values travel
 * from the parameters through writePreset into a file, and are read back with readEntries or
 * applied to the parameters by loadIntoParameters. isValidPreset is tested as a separate step that
 * looks at the file alone. Each test gets its own fixture, so no values or files carry over from
 * one to the next.
 */
#include "PluginTestSupport.h"

#include "PluginProcessor.h"
#include "PresetFiles.h"

namespace
{
    // Keeps document order, so a test can check the position of an element as well as its
    // presence.
    juce::StringArray childTags (const juce::XmlElement& root)
    {
        juce::StringArray tags;

        for (auto* child : root.getChildIterator())
            tags.add (child->getTagName());

        return tags;
    }

    // Adds no Extras element by itself, so each test decides whether the document identifies the
    // plug-in.
    juce::String presetWith (const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters>" + children + "</Parameters>\n";
    }

    struct PresetFixture : ::testing::Test
    {
        // Members are built in this order and destroyed in reverse: the home must exist before the
        // processor starts up and before the folder is derived from it.
        PluginDataHome home;
        Vendrake3AudioProcessor processor;
        juce::File folder { presetFolderIn (home) };
    };
}

TEST_F (PresetFixture, WrittenPresetHoldsEveryParameterThenExtrasLast)
{
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 6.0f);
    testsupport::setPlainValue (processor.valueTreeState, "Frequency_ID", 120.0f);

    // A saved host state leaves its session children in the live state; none of them belongs in a preset.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    processor.valueTreeState.state.appendChild (juce::ValueTree ("uiState"), nullptr);

    const auto file = folder.getChildFile ("Warm.zpra");
    ASSERT_TRUE (PresetFiles::writePreset (processor.valueTreeState, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair removed, a line feed that is left over must have stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Parameters");

    const auto tags = childTags (*root);
    // Ten children are eight PARAM elements, then the description, then Extras. The count stops
    // the test before the tags are looked up by position.
    ASSERT_EQ (tags.size(), 10);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tags[i], "PARAM");

    EXPECT_EQ (tags[8], "description");
    EXPECT_EQ (tags[9], "Extras");
    EXPECT_FALSE (tags.contains ("editor") || tags.contains ("lastpreset") || tags.contains ("uiState"));

    const auto* extras = root->getChildByName ("Extras");
    EXPECT_EQ (extras->getIntAttribute ("PluginVersion"), 196609);
    EXPECT_EQ (extras->getIntAttribute ("PluginID"), 1450075187);

    // Keyed by id, so duplicates would collapse. Eight keys therefore mean eight different ids.
    std::map<juce::String, double> values;
    for (const auto& entry : PresetFiles::readEntries (*root))
        values[entry.id] = entry.value;

    EXPECT_EQ (values.size(), 8u);
    EXPECT_NEAR (values["Boost_ID"], 6.0, 1.0e-4);
    EXPECT_NEAR (values["Frequency_ID"], 120.0, 1.0e-4);
}

TEST_F (PresetFixture, WriterReportsTheValueSetJustBefore)
{
    // The parameter tree copies values into its state only on a timer; the writer must not
    // depend on that timer having run.
    testsupport::setPlainValue (processor.valueTreeState, "Master_Mix_ID", 37.0f);

    const auto file = folder.getChildFile ("Now.zpra");
    ASSERT_TRUE (PresetFiles::writePreset (processor.valueTreeState, file));

    const auto root = juce::parseXML (file);
    bool found = false;

    for (const auto& entry : PresetFiles::readEntries (*root))
        if (entry.id == "Master_Mix_ID")
            found = (entry.value == 37.0);

    EXPECT_TRUE (found);
}

TEST_F (PresetFixture, SavingAgainReplacesTheFileAndAFolderIsNeverWritten)
{
    const auto file = folder.getChildFile ("Warm.zpra");

    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 6.0f);
    ASSERT_TRUE (PresetFiles::writePreset (processor.valueTreeState, file));
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 9.0f);
    ASSERT_TRUE (PresetFiles::writePreset (processor.valueTreeState, file));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    // Nine here against ten in the first test: that one calls getStateInformation before writing
    // and finds a description in the file, while this one does not make the call.
    EXPECT_EQ (root->getNumChildElements(), 9) << "the second save replaces the first, it does not append";

    // A directory that already has the preset's name must make the write fail and must still be a
    // directory afterwards.
    const auto folderTarget = folder.getChildFile ("Taken.zpra");
    ASSERT_TRUE (folderTarget.createDirectory());
    EXPECT_FALSE (PresetFiles::writePreset (processor.valueTreeState, folderTarget));
    EXPECT_TRUE (folderTarget.isDirectory());
}

TEST_F (PresetFixture, ValidityChecksOnlyTheIdentificationElement)
{
    struct Case
    {
        const char* content;
        bool valid;
    };

    // The element name matches in any case, but the attribute must be spelled PluginID exactly.
    // Leading spaces in the number are accepted, PluginVersion may be missing, and an id that is
    // off by one is refused. The last case shows that a parameter alone does not identify a
    // preset.
    const Case cases[] = {
        { R"(<Extras PluginVersion="196609" PluginID="1450075187"/>)",  true },
        { R"(<EXTRAS PluginID="1450075187"/>)",                          true },
        { R"(<extras PluginID="  1450075187"/>)",                        true },
        { R"(<Extras pluginid="1450075187"/>)",                          false },
        { R"(<Extras PluginID="1450075188"/>)",                          false },
        { R"(<Extras/>)",                                                false },
        { R"(<PARAM id="Boost_ID" value="1"/>)",                         false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        const auto file = folder.getChildFile ("Check.zpra");
        testsupport::writeTextFile (file, presetWith (c.content));
        EXPECT_EQ (PresetFiles::isValidPreset (file), c.valid);
    }

    // A file that breaks off inside an element and a file that does not exist both give a plain
    // false.
    const auto broken = folder.getChildFile ("Broken.zpra");
    testsupport::writeTextFile (broken, "<Parameters><Extras PluginID=\"1450075187\"");
    EXPECT_FALSE (PresetFiles::isValidPreset (broken));
    EXPECT_FALSE (PresetFiles::isValidPreset (folder.getChildFile ("Missing.zpra")));
}

TEST_F (PresetFixture, LoadingAppliesValuesInDocumentOrder)
{
    // Moved away from its default of 80 and left out of the document, so either a reset or a stray
    // write would show.
    testsupport::setPlainValue (processor.valueTreeState, "Frequency_ID", 300.0f);

    const auto root = juce::parseXML (presetWith (R"(
        <PARAM id="Boost_ID" value="3"/>
        <PARAM id="Boost_ID" value="7.5"/>
        <PARAM id="Mode_ID"/>
        <PARAM id="Master_Mix_ID" value="250"/>
        <PARAM id="Unknown_ID" value="5"/>
        <description textTitle="t" textLong="l"/>
        <Extras PluginID="1450075187"/>)"));
    ASSERT_NE (root, nullptr);

    // Mode starts at 0 by default, so it is set to 2 first; otherwise the expected fall to 0 could
    // not be told from no change.
    testsupport::setPlainValue (processor.valueTreeState, "Mode_ID", 2.0f);
    // Boost_ID goes to 3 and then to 7.5, and 250 is clamped to 100 for the mix. Unknown_ID
    // matches no parameter and is passed over, as are the description and Extras.
    PresetFiles::loadIntoParameters (processor.valueTreeState, *root);

    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 7.5f) << "the last duplicate wins";
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Mode_ID"), 0.0f) << "a missing value clamps to the minimum";
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Master_Mix_ID"), 100.0f);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Frequency_ID"), 300.0f) << "parameters the file does not name stay";
}

TEST_F (PresetFixture, FileWithOnlyExtrasIsValidAndChangesNothing)
{
    const auto file = folder.getChildFile ("Empty.zpra");
    testsupport::writeTextFile (file, presetWith (R"(<Extras PluginID="1450075187"/>)"));
    ASSERT_TRUE (PresetFiles::isValidPreset (file));

    // Differs from the default of 4.5, so loading that reset unnamed parameters would be noticed.
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 11.0f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    // The parsed root is a temporary that lives until the call returns, so nothing may keep a
    // pointer into it.
    PresetFiles::loadIntoParameters (processor.valueTreeState, *juce::parseXML (file));

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    // Comparing the whole saved state covers the other parameters too, and not just Boost_ID.
    EXPECT_EQ (before, after);
}
