#include "PluginTestSupport.h"

#include "PluginProcessor.h"

namespace
{
    juce::MemoryBlock save (Vendrake3AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (Vendrake3AudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock chunkOf (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        tree.writeToStream (stream);
        return block;
    }

    struct StateFixture : ::testing::Test
    {
        PluginDataHome home;
        Vendrake3AudioProcessor processor;
    };
}

TEST_F (StateFixture, FreshInstanceSavesParametersThenSessionChildren)
{
    const auto block = save (processor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());

    ASSERT_TRUE (tree.hasType ("Parameters"));
    ASSERT_EQ (tree.getNumChildren(), 11);

    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (tree.getChild (i).hasType ("PARAM"));

    const auto editor = tree.getChild (8);
    EXPECT_TRUE (editor.hasType ("editor"));
    EXPECT_EQ ((int) editor["size-x"], 0);
    EXPECT_EQ ((int) editor["size-y"], 0);

    EXPECT_TRUE (tree.getChild (9).hasType ("lastpreset"));
    EXPECT_EQ (tree.getChild (9)["name"].toString(), "");

    const auto description = tree.getChild (10);
    EXPECT_TRUE (description.hasType ("description"));
    EXPECT_TRUE (description.hasProperty ("textTitle") && description.hasProperty ("textLong"));

    // Saving again updates the same children in place.
    processor.editorWidth = 700;
    const auto again = juce::ValueTree::readFromData (save (processor).getData(), save (processor).getSize());
    EXPECT_EQ (again.getNumChildren(), 11);
    EXPECT_EQ ((int) again.getChildWithName ("editor")["size-x"], 700);
}

TEST_F (StateFixture, RoundTripRestoresEverythingIntoASecondInstance)
{
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 13.25f);
    testsupport::setPlainValue (processor.valueTreeState, "Frequency_ID", 151.0f);
    testsupport::setPlainValue (processor.valueTreeState, "Mode_ID", 2.0f);
    testsupport::setPlainValue (processor.valueTreeState, "ChannelConfiguration_ID", 2.0f);
    testsupport::setPlainValue (processor.valueTreeState, "Analog_ID", 1.0f);
    testsupport::setPlainValue (processor.valueTreeState, "Plugin_Enable_ID", 0.0f);
    testsupport::setPlainValue (processor.valueTreeState, "Master_Mix_ID", 42.0f);
    testsupport::setPlainValue (processor.valueTreeState, "InputGain_ID", -7.5f);
    processor.editorWidth = 900;
    processor.editorHeight = 500;
    processor.lastPresetName = "Warm*";
    processor.notesTitle = "Kick";
    processor.notesText = "Sub at 45 Hz";

    // Saved at once, before the parameter tree's timer could copy the values into its state.
    const auto block = save (processor);

    Vendrake3AudioProcessor second;
    restore (second, block);

    for (const auto* id : { "Boost_ID", "Frequency_ID", "Mode_ID", "ChannelConfiguration_ID", "Analog_ID",
                            "Plugin_Enable_ID", "Master_Mix_ID", "InputGain_ID" })
    {
        SCOPED_TRACE (id);
        EXPECT_FLOAT_EQ (testsupport::plainValue (second.valueTreeState, id), testsupport::plainValue (processor.valueTreeState, id));
    }

    EXPECT_NEAR (testsupport::plainValue (second.valueTreeState, "Boost_ID"), 13.25f, 1.0e-4f);
    EXPECT_EQ (second.editorWidth.load(), 900);
    EXPECT_EQ (second.editorHeight.load(), 500);
    EXPECT_EQ (second.lastPresetName, "Warm*");
    EXPECT_EQ (second.notesTitle, "Kick");
    EXPECT_EQ (second.notesText, "Sub at 45 Hz");
}

TEST_F (StateFixture, UnreadableOrForeignChunksChangeNothing)
{
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 9.0f);
    processor.lastPresetName = "Keep";
    processor.notesText = "Keep";
    processor.editorWidth = 777;

    const juce::MemoryBlock garbage ("\x07\xff\x13garbage\x01\x02\x03\x04", 15);
    const auto foreign = chunkOf (juce::ValueTree ("OtherPlugin", { { "value", 3 } },
                                                   { juce::ValueTree ("editor", { { "size-x", 1 } }) }));

    for (const auto* block : { &garbage, &foreign })
    {
        {
            // The framework's reader asserts in debug builds on corrupt input.
            testsupport::AllowAssertions allow;
            restore (processor, *block);
        }

        EXPECT_NEAR (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 9.0f, 1.0e-4f);
        EXPECT_EQ (processor.lastPresetName, "Keep");
        EXPECT_EQ (processor.notesText, "Keep");
        EXPECT_EQ (processor.editorWidth.load(), 777);
        EXPECT_TRUE (processor.valueTreeState.state.hasType ("Parameters"));
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_NEAR (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 9.0f, 1.0e-4f);
}

TEST_F (StateFixture, MissingChildrenChangeOnlyWhatTheChunkHolds)
{
    processor.editorWidth = 640;
    processor.editorHeight = 450;
    processor.lastPresetName = "Before";
    processor.notesTitle = "Title";
    processor.notesText = "Text";

    auto tree = juce::ValueTree::readFromData (save (processor).getData(), save (processor).getSize());
    tree.removeChild (tree.getChildWithName ("description"), nullptr);
    tree.removeChild (tree.getChildWithName ("lastpreset"), nullptr);
    tree.getChildWithName ("editor").removeProperty ("size-y", nullptr);
    tree.getChildWithName ("editor").setProperty ("size-x", 1000, nullptr);

    restore (processor, chunkOf (tree));

    EXPECT_EQ (processor.editorWidth.load(), 1000);
    EXPECT_EQ (processor.editorHeight.load(), 500) << "a missing height reads as 500";
    EXPECT_EQ (processor.lastPresetName, "Before");
    EXPECT_EQ (processor.notesTitle, "Title");
    EXPECT_EQ (processor.notesText, "Text");

    tree.removeChild (tree.getChildWithName ("editor"), nullptr);
    processor.editorWidth = 321;
    restore (processor, chunkOf (tree));
    EXPECT_EQ (processor.editorWidth.load(), 321);
}

TEST_F (StateFixture, RestoredStateIsTheLiveStateAndUndoStartsAfresh)
{
    auto* boost = processor.valueTreeState.getParameter ("Boost_ID");
    boost->beginChangeGesture();
    boost->setValueNotifyingHost (boost->convertTo0to1 (20.0f));
    boost->endChangeGesture();
    testsupport::runMessageLoop (300); // lets the tree's timer record the change as undoable

    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 2.0f);
    const auto block = save (processor);
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 5.0f);

    restore (processor, block);
    EXPECT_NEAR (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 2.0f, 1.0e-4f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // The parameter still writes into the tree that is now the state.
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 3.0f);
    const auto tree = juce::ValueTree::readFromData (save (processor).getData(), save (processor).getSize());
    bool found = false;

    for (const auto& child : tree)
        if (child["id"].toString() == "Boost_ID")
            found = std::abs ((double) child["value"] - 3.0) < 1.0e-4;

    EXPECT_TRUE (found);
}

TEST_F (StateFixture, RestoringResizesTheOpenEditorOnTheMessageThread)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setBounds (20, 30, 640, 420);

    processor.editorWidth = 900;
    processor.editorHeight = 500;
    const auto block = save (processor);
    processor.editorWidth = 640;
    processor.editorHeight = 420;

    restore (processor, block);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (20, 30, 900, 500));

    // From another thread, the resize waits for the message thread.
    editor->setBounds (20, 30, 640, 420);
    std::thread host ([&] { restore (processor, block); });
    host.join();
    EXPECT_EQ (editor->getWidth(), 640);

    testsupport::runMessageLoop (100);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (20, 30, 900, 500));

    processor.editorBeingDeleted (editor.get()); // what a wrapper does before deleting its editor
}
