// The host state chunk: the parameter tree with the editor size, last preset name and notes, saved
// and restored from whatever thread the host uses.

#include "PluginProcessor.h"
#include "StateChunk.h"

namespace
{
    const juce::Identifier parametersType { MyPresetTags::parameters };
    const juce::Identifier editorType { MyPresetTags::editor };
    const juce::Identifier lastPresetType { MyPresetTags::lastPreset };
    const juce::Identifier descriptionType { MyPresetTags::description };

    juce::ValueTree getOrAppendChild (juce::ValueTree& parent, const juce::Identifier& type)
    {
        auto child = parent.getChildWithName (type);

        if (! child.isValid())
        {
            child = juce::ValueTree (type);
            parent.appendChild (child, nullptr);
        }

        return child;
    }
}

Vendrake3AudioProcessor::SessionValues Vendrake3AudioProcessor::getSessionValues() const
{
    return { editorWidth.load(), editorHeight.load(), lastPresetName.get(), notesTitle.get(), notesText.get() };
}

void Vendrake3AudioProcessor::writeSessionChildren (juce::ValueTree& state, const SessionValues& values)
{
    auto editor = getOrAppendChild (state, editorType);
    editor.setProperty (MyPresetTags::editorWidth, values.width, nullptr);
    editor.setProperty (MyPresetTags::editorHeight, values.height, nullptr);

    getOrAppendChild (state, lastPresetType).setProperty (MyPresetTags::lastPresetName, values.presetName, nullptr);

    auto description = getOrAppendChild (state, descriptionType);
    description.setProperty (MyPresetTags::notesTitle, values.title, nullptr);
    description.setProperty (MyPresetTags::notesText, values.text, nullptr);
}

void Vendrake3AudioProcessor::writePendingSessionChildren()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const std::lock_guard<std::mutex> lock (stateLock);

    if (pendingSession.has_value())
        writeSessionChildren (valueTreeState.state, *pendingSession);

    pendingSession.reset();
}

void Vendrake3AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto values = getSessionValues();

    {
        const std::lock_guard<std::mutex> lock (stateLock);

        // copyState flushes the parameter values into the copy first, so a save right after a
        // change holds the new value. The session children go into the copy, never into the live
        // tree from a host thread.
        auto snapshot = valueTreeState.copyState();
        writeSessionChildren (snapshot, values);

        juce::MemoryOutputStream stream (destData, false);
        snapshot.writeToStream (stream);

        pendingSession = values;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        writePendingSessionChildren();
    else
        sessionWriter.triggerAsyncUpdate();
}

void Vendrake3AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto numBytes = (size_t) juce::jmax (0, sizeInBytes);

    // A chunk that the framework's reader could not take safely counts as one that does not parse.
    if (! StateChunk::isSound (data, numBytes))
        return;

    auto tree = juce::ValueTree::readFromData (data, numBytes);

    // A foreign tree would disconnect every parameter from its value, so it counts as unreadable.
    if (! tree.isValid() || ! tree.hasType (parametersType))
        return;

    // A value that is no finite number leaves its parameter as it is.
    for (auto child : tree)
    {
        const auto id = child.getProperty (MyPresetTags::id).toString();
        auto* current = id.isNotEmpty() ? valueTreeState.getRawParameterValue (id) : nullptr;

        if (current != nullptr && child.hasProperty (MyPresetTags::value) && ! StateChunk::isUsableValue (child.getProperty (MyPresetTags::value)))
            child.setProperty (MyPresetTags::value, (double) current->load(), nullptr);
    }

    {
        const std::lock_guard<std::mutex> lock (stateLock);
        pendingSession.reset();
        valueTreeState.replaceState (tree);
    }

    const auto editor = tree.getChildWithName (editorType);

    if (editor.isValid())
    {
        editorWidth = (int) editor.getProperty (MyPresetTags::editorWidth, 900);
        editorHeight = (int) editor.getProperty (MyPresetTags::editorHeight, 500);

        if (juce::MessageManager::existsAndIsCurrentThread())
            resizeActiveEditor();
        else
            editorResizer.triggerAsyncUpdate();
    }

    const auto lastPreset = tree.getChildWithName (lastPresetType);

    if (lastPreset.isValid())
        lastPresetName = lastPreset.getProperty (MyPresetTags::lastPresetName, juce::String()).toString();

    const auto description = tree.getChildWithName (descriptionType);

    if (description.isValid())
    {
        notesTitle = description.getProperty (MyPresetTags::notesTitle, juce::String()).toString();
        notesText = description.getProperty (MyPresetTags::notesText, juce::String()).toString();
    }
}

void Vendrake3AudioProcessor::resizeActiveEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* editor = getActiveEditor();

    if (editor == nullptr)
        return;

    const auto width = editorWidth.load(), height = editorHeight.load();

    // A state saved before any editor was opened holds 0 x 0, which would shrink the window away.
    if (const auto* limits = editor->getConstrainer())
        if (width < limits->getMinimumWidth() || width > limits->getMaximumWidth()
            || height < limits->getMinimumHeight() || height > limits->getMaximumHeight())
            return;

    editor->setBounds (editor->getX(), editor->getY(), width, height);
}
