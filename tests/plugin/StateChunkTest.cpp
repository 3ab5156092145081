/*
 * Checks how the processor writes its state to a memory block and reads one back: what a saved
 * chunk holds, what a restore changes, and on which thread the effects appear. The save and
 * restore helpers go through the two host calls, getStateInformation and setStateInformation,
 * while chunkOf turns an edited tree into a chunk. StateFixture gives each test a fresh processor;
 * DamagedChunks adds a chunk from a differently set instance and a snapshot, so that a test can
 * break the chunk, restore it and compare. Where a second thread saves or restores, the order of
 * join and runMessageLoop matters, because work queued for the message thread runs only once the
 * loop is pumped.
 */
#include "PluginTestSupport.h"

#include "PluginProcessor.h"
#include "StateChunk.h"

#include <thread>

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
        // setStateInformation takes its length as an int while MemoryBlock counts in size_t, hence
        // the cast.
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Writes the bare binary tree with no header around it, the same form that readFromData
    // accepts for the saved blocks in these tests.
    juce::MemoryBlock chunkOf (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        tree.writeToStream (stream);
        return block;
    }

    struct StateFixture : ::testing::Test
    {
        // Declared before processor, so it is constructed first and destroyed last; the
        // processor's whole life falls inside it.
        PluginDataHome home;
        Vendrake3AudioProcessor processor;
    };
}

TEST_F (StateFixture, FreshInstanceSavesParametersThenSessionChildren)
{
    const auto block = save (processor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());

    ASSERT_TRUE (tree.hasType ("Parameters"));
    // Eight parameter children at indices 0 to 7, then editor at 8, lastpreset at 9 and
    // description at 10. The checks below go by index, so they fix the order as well as the
    // content.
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
    // Each save call returns its own temporary block, and both live until the full expression
    // ends, so the data pointer stays valid while readFromData runs. The length comes from the
    // second save, which relies on two saves in a row having the same size.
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

    // The loop above only compares the two instances with each other. This pins the value itself,
    // so a set that failed on the first instance cannot pass as a successful round trip.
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

    // The literal has 3 + 7 + 4 = 14 bytes, and the length of 15 takes in its terminating zero as
    // well.
    const juce::MemoryBlock garbage ("\x07\xff\x13garbage\x01\x02\x03\x04", 15);
    // A well-formed tree with the wrong root type. Its editor child has a name the processor
    // knows, so a restore that skipped the root check would show as an editorWidth of 1 instead of
    // 777.
    const auto foreign = chunkOf (juce::ValueTree ("OtherPlugin", { { "value", 3 } },
                                                   { juce::ValueTree ("editor", { { "size-x", 1 } }) }));

    for (const auto* block : { &garbage, &foreign })
    {
        {
            // The framework's reader asserts in debug builds on corrupt input.
            testsupport::AllowAssertions allow;
            // The inner braces end the life of allow right after this call, before the checks run.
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

    // Starting from a real save keeps the rest of the tree valid, so each difference after the
    // restore comes from the edits below. getChildWithName returns a handle to the shared node,
    // which is why changes made through it show up in tree.
    auto tree = juce::ValueTree::readFromData (save (processor).getData(), save (processor).getSize());
    tree.removeChild (tree.getChildWithName ("description"), nullptr);
    tree.removeChild (tree.getChildWithName ("lastpreset"), nullptr);
    tree.getChildWithName ("editor").removeProperty ("size-y", nullptr);
    tree.getChildWithName ("editor").setProperty ("size-x", 1000, nullptr);

    restore (processor, chunkOf (tree));

    EXPECT_EQ (processor.editorWidth.load(), 1000);
    // The height was 450 before the restore, so 500 shows that an editor child sets both
    // dimensions even when it holds only one. Without the child, as in the last step of this test,
    // the stored size is left alone.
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
    // The gesture and the wait give the undo manager a change to record. Without them the canUndo
    // check after the restore would have nothing to prove.
    auto* boost = processor.valueTreeState.getParameter ("Boost_ID");
    boost->beginChangeGesture();
    boost->setValueNotifyingHost (boost->convertTo0to1 (20.0f));
    boost->endChangeGesture();
    testsupport::runMessageLoop (300); // lets the tree's timer record the change as undoable

    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 2.0f);
    const auto block = save (processor);
    // Moves the live value away from the saved 2.0, so that finding 2.0 again can only come from
    // the restore.
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 5.0f);

    restore (processor, block);
    EXPECT_NEAR (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 2.0f, 1.0e-4f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // The parameter still writes into the tree that is now the state.
    testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 3.0f);
    const auto tree = juce::ValueTree::readFromData (save (processor).getData(), save (processor).getSize());
    // Children are looked up by their id property, not by position. The flag stays false when the
    // child is missing as well as when its value is off, so both cases fail the test.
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
    // The saved chunk holds 900 x 500. Going back to 640 x 420 makes the restore responsible for
    // the new size, while the position 20, 30 has to stay as it was.
    processor.editorWidth = 640;
    processor.editorHeight = 420;

    restore (processor, block);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (20, 30, 900, 500));

    // From another thread, the resize waits for the message thread.
    editor->setBounds (20, 30, 640, 420);
    std::thread host ([&] { restore (processor, block); });
    // The message loop does not run during this join, so a restore that waited for the message
    // thread would hang here. For the same reason the width of 640 below is certain: a queued
    // resize has had no chance to run.
    host.join();
    EXPECT_EQ (editor->getWidth(), 640);

    testsupport::runMessageLoop (100);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (20, 30, 900, 500));

    processor.editorBeingDeleted (editor.get()); // what a wrapper does before deleting its editor
}

//==============================================================================
namespace
{
    /** Where a count or length sits in a chunk, as the binary value-tree format writes it. */
    struct CountField
    {
        // offset points at the size byte; size counts that byte plus the magnitude bytes after it,
        // so a count of zero, stored as a single 0 byte, has size 1.
        size_t offset, size;
    };

    /** The counts (properties, children) and value lengths of a chunk of ints, doubles and strings. */
    std::vector<CountField> countFieldsOf (const juce::MemoryBlock& chunk)
    {
        // The walk reads without bounds checks, so it must be given a chunk that a save wrote,
        // never a damaged one.
        const auto* d = static_cast<const juce::uint8*> (chunk.getData());
        std::vector<CountField> fields;
        size_t pos = 0;

        const auto count = [&]
        {
            // The low seven bits of the first byte say how many magnitude bytes follow, lowest
            // byte first. For example, 02 2C 01 gives a size of 3 and the value 0x2C + (0x01 << 8)
            // = 300. The sign bit is masked off, as a valid chunk has no negative counts.
            const CountField f { pos, (size_t) 1 + (d[pos] & 0x7f) };
            juce::uint32 value = 0;

            for (size_t i = 1; i < f.size; ++i)
                value |= (juce::uint32) d[pos + i] << (8 * (i - 1));

            fields.push_back (f);
            pos += f.size;
            return (size_t) value;
        };

        const auto skipString = [&] { pos += std::strlen (reinterpret_cast<const char*> (d + pos)) + 1; };

        // Follows the layout of one node: type name, property count, the properties as name,
        // length and value, child count, then the children in the same form. It is a std::function
        // because the lambda has to call itself by name.
        std::function<void()> tree = [&]
        {
            skipString();

            for (auto n = count(); n > 0; --n)
            {
                skipString();
                // count() itself moves pos past the length field. C++17 evaluates the right side
                // of += first, so the value's length is added to the position already advanced.
                pos += count();
            }

            for (auto n = count(); n > 0; --n)
                tree();
        };

        tree();
        EXPECT_EQ (pos, chunk.getSize()) << "the walk covers the whole chunk";
        return fields;
    }

    // Returns a copy of the chunk with one field replaced and everything after it unchanged, so
    // the new number contradicts the bytes that follow. The replacement takes five bytes whatever
    // the old size: a two-byte field makes the copy three bytes longer. Offsets from countFieldsOf
    // stay usable for the next call because the original chunk is not modified.
    juce::MemoryBlock withCount (const juce::MemoryBlock& chunk, CountField field, juce::int64 value)
    {
        juce::MemoryOutputStream out;
        out.write (chunk.getData(), field.offset);

        // writeCompressedInt cannot express 2^31 - 1 and -1 differently from any other int, so
        // the bytes are written by hand: a size byte with the sign bit, then the magnitude.
        const auto magnitude = (juce::uint32) std::abs (value);
        // Four magnitude bytes always follow, so -1 becomes 84 01 00 00 00 and 2^31 - 1 becomes 04
        // FF FF FF 7F.
        const juce::uint8 sizeByte = (juce::uint8) (4 | (value < 0 ? 0x80 : 0));
        out.writeByte ((char) sizeByte);
        out.writeInt ((int) magnitude);

        out.write (static_cast<const char*> (chunk.getData()) + field.offset + field.size, chunk.getSize() - field.offset - field.size);
        return out.getMemoryBlock();
    }

    /** Every parameter's value, the editor size, the preset name and the notes. */
    struct Snapshot
    {
        std::vector<float> values;
        int width, height;
        juce::String presetName, title, text;

        // The floats are compared exactly, since a parameter that was left alone keeps the same
        // bits. A NaN that got into a parameter also makes the snapshots differ, because NaN
        // equals nothing.
        bool operator== (const Snapshot& o) const
        {
            return values == o.values && width == o.width && height == o.height
                && presetName == o.presetName && title == o.title && text == o.text;
        }
    };

    Snapshot snapshotOf (Vendrake3AudioProcessor& p)
    {
        Snapshot s { {}, p.editorWidth.load(), p.editorHeight.load(), p.lastPresetName, p.notesTitle, p.notesText };

        for (auto* parameter : p.getParameters())
            s.values.push_back (parameter->getValue());

        return s;
    }

    // The chunk is built before the call, as its argument, so the time covers the restore alone
    // and not the copying done by withCount.
    double millisecondsToRestore (Vendrake3AudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        restore (p, chunk);
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    struct DamagedChunks : StateFixture
    {
        DamagedChunks()
        {
            // The chunk comes from a second instance with other settings, so any restore that
            // went through would show.
            Vendrake3AudioProcessor other;
            testsupport::setPlainValue (other.valueTreeState, "Boost_ID", 17.0f);
            testsupport::setPlainValue (other.valueTreeState, "Mode_ID", 2.0f);
            other.editorWidth = 1000;
            other.lastPresetName = "Other";
            other.notesText = "Other notes";
            chunk = save (other);

            testsupport::setPlainValue (processor.valueTreeState, "Boost_ID", 9.0f);
            testsupport::setPlainValue (processor.valueTreeState, "Master_Mix_ID", 42.0f);
            processor.editorWidth = 777;
            processor.lastPresetName = "Keep";
            processor.notesText = "Keep";
            // Must come last in the constructor: it records the settings above as the state that
            // damaged chunks have to leave in place.
            before = snapshotOf (processor);
        }

        juce::MemoryBlock chunk;
        Snapshot before;
    };
}

TEST_F (DamagedChunks, HugeOrNegativeCountsAndLengthsChangeNothing)
{
    const auto fields = countFieldsOf (chunk);
    // Guards against a walk that stops early and leaves the loop with little to test. The eight
    // PARAM children alone bring four fields each, namely a property count, the lengths of id and
    // value, and a child count, which makes 32.
    ASSERT_GT (fields.size(), 30u);

    for (const auto& field : fields)
    {
        // The values cover the largest int, a large count well inside the int range (2^28 =
        // 268435456), the smallest negative and -2147483647, the lowest value whose magnitude
        // still fits in a positive int. The 50 ms limit catches a reader that loops or allocates
        // up to the claimed count before it notices the data has run out.
        for (const auto value : { (juce::int64) std::numeric_limits<int>::max(), (juce::int64) 1 << 28, (juce::int64) -1,
                                  (juce::int64) std::numeric_limits<int>::min() + 1 })
        {
            SCOPED_TRACE ("field at " + juce::String ((int) field.offset) + " = " + juce::String (value));
            EXPECT_LT (millisecondsToRestore (processor, withCount (chunk, field, value)), 50.0);
            EXPECT_TRUE (snapshotOf (processor) == before);
        }
    }

    // The undamaged chunk does go through.
    restore (processor, chunk);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 17.0f);
}

TEST_F (DamagedChunks, TruncatedAtEveryByteChangesNothing)
{
    // Runs from the empty chunk up to one byte short of the whole. That last case lacks only the
    // zero child count of the final node, so every name and value is present and the chunk must
    // still be refused.
    for (size_t length = 0; length < chunk.getSize(); ++length)
    {
        SCOPED_TRACE (length);
        EXPECT_LT (millisecondsToRestore (processor, juce::MemoryBlock (chunk.getData(), length)), 50.0);
        // ASSERT stops at the first length that changes something; after that the processor no
        // longer matches the snapshot and later lengths would tell nothing new.
        ASSERT_TRUE (snapshotOf (processor) == before);
    }
}

TEST_F (DamagedChunks, DeepNestingChangesNothing)
{
    // The first depth lies just past the limit, the second is deep enough to strain the stack of a
    // reader that makes one recursive call per level.
    for (const auto depth : { StateChunk::maxNesting + 1, 40000 })
    {
        SCOPED_TRACE (depth);

        // "Parameters" holding one child, holding one child, and so on.
        juce::MemoryOutputStream out;
        out.writeString ("Parameters");

        for (int level = 0; level < depth; ++level)
        {
            // Each level writes no properties and one child, and the pair of zeros after the loop
            // closes the innermost node. A depth of 2 gives Parameters 0 1 PARAM 0 1 PARAM 0 0, so
            // the counts are consistent and only the nesting is unusual.
            out.writeCompressedInt (0);
            out.writeCompressedInt (1);
            out.writeString ("PARAM");
        }

        out.writeCompressedInt (0);
        out.writeCompressedInt (0);

        EXPECT_LT (millisecondsToRestore (processor, out.getMemoryBlock()), 50.0);
        EXPECT_TRUE (snapshotOf (processor) == before);
    }
}

TEST_F (DamagedChunks, ValuesThatAreNoNumbersLeaveTheirParameters)
{
    auto tree = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());

    const std::pair<const char*, juce::var> values[] = {
        { "Boost_ID",         std::numeric_limits<double>::quiet_NaN() },
        { "Master_Mix_ID",    "abc" },
        { "InputGain_ID",     std::numeric_limits<double>::infinity() },
        { "Frequency_ID",     juce::var() },
        { "Plugin_Enable_ID", juce::var (juce::MemoryBlock ("\x01", 1)) },
        { "Mode_ID",          "1" },   // a number in text still counts
    };

    // child is a copy of a handle, not of the node, so setProperty changes tree itself. The
    // session children have no id and match none of the entries.
    for (auto child : tree)
        for (const auto& [id, value] : values)
            if (child["id"].toString() == id)
                child.setProperty ("value", value, nullptr);

    // The fixture sets no value for these two, so what they hold now is the reference. Boost and
    // mix were set to 9 and 42 in the constructor and are checked against those numbers.
    const auto gainBefore = testsupport::plainValue (processor.valueTreeState, "InputGain_ID");
    const auto frequencyBefore = testsupport::plainValue (processor.valueTreeState, "Frequency_ID");
    restore (processor, chunkOf (tree));

    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Boost_ID"), 9.0f);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Master_Mix_ID"), 42.0f);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "InputGain_ID"), gainBefore);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Frequency_ID"), frequencyBefore);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Plugin_Enable_ID"), 1.0f);
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor.valueTreeState, "Mode_ID"), 1.0f);
    EXPECT_EQ (processor.editorWidth.load(), 1000) << "the rest of the chunk is restored";

    // The signal stays finite.
    EXPECT_TRUE (std::isfinite (processor.mix.load()));
    EXPECT_TRUE (std::isfinite (processor.inputGain.load()));
}

//==============================================================================
TEST_F (StateFixture, SavingFromAHostThreadLeavesTheLiveTreeToTheMessageThread)
{
    processor.notesTitle = "Kick";
    const auto fromMessageThread = save (processor);

    Vendrake3AudioProcessor second;
    second.notesTitle = "Kick";
    juce::MemoryBlock fromHost;
    std::thread host ([&] { second.getStateInformation (fromHost); });
    host.join();

    EXPECT_EQ (fromHost, fromMessageThread) << "the same bytes from any thread";
    // Checked before the message loop runs: the host-thread save has already delivered its bytes,
    // yet the live tree must not have gained the child.
    EXPECT_FALSE (second.valueTreeState.state.getChildWithName ("description").isValid());

    // The message thread then records the save in the live state, where a preset finds the notes.
    testsupport::runMessageLoop (50);
    EXPECT_EQ (second.valueTreeState.state.getChildWithName ("description")["textTitle"].toString(), "Kick");
    EXPECT_EQ (second.valueTreeState.state.getNumChildren(), 11);
}

TEST_F (StateFixture, StateCallsOnAHostThreadRaceWithNoEditorWrite)
{
    const auto chunk = save (processor);
    std::atomic<bool> stop { false };

    // The lambda uses chunk, stop and the processor by reference, so the thread has to be joined
    // before the test returns.
    std::thread host ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            restore (processor, chunk);
        }
    });

    // What the editor does on the message thread meanwhile.
    for (int i = 0; i < 300; ++i)
    {
        // There are no value checks here, since the restores on the other thread may overwrite
        // each write at any moment. The test passes by running to the end; pumping the loop each
        // time lets work queued by the host thread mix with these writes.
        processor.lastPresetName = "Preset " + juce::String (i);
        processor.notesText = juce::String (i);
        processor.editorWidth = 600 + i;
        juce::ignoreUnused (processor.notesTitle.get());
        testsupport::runMessageLoop (1);
    }

    stop = true;
    host.join();
}

TEST_F (StateFixture, ARestoredSizeOutsideTheEditorsLimitsLeavesTheOpenEditor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setBounds (20, 30, 640, 449);
    // Read back after setBounds, so the comparison uses the bounds the editor really took.
    const auto bounds = editor->getBounds();

    // A fresh instance saves 0 x 0, so the first pair can occur in ordinary use. The last pairs a
    // width that is accepted elsewhere with a negative height, so a restore that applied the width
    // alone would fail. These restores run on the message thread, where a resize takes effect at
    // once, so no loop is needed before the check.
    for (const auto& [width, height] : { std::pair<int, int> { 0, 0 }, { 100000, 100000 }, { 900, -5 } })
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        processor.editorWidth = width;
        processor.editorHeight = height;
        restore (processor, save (processor));

        EXPECT_EQ (editor->getBounds(), bounds);
        EXPECT_EQ (processor.editorWidth.load(), width) << "the stored size is restored all the same";
    }

    // The processor has to let go of the editor before the unique_ptr destroys it at the end of
    // the scope.
    processor.editorBeingDeleted (editor.get());
}
