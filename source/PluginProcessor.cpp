#include "PluginProcessor.h"
#include "PresetFiles.h"

namespace
{
    const juce::Identifier parametersType { "Parameters" };
    const juce::Identifier editorType { "editor" };
    const juce::Identifier lastPresetType { "lastpreset" };
    const juce::Identifier descriptionType { "description" };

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

//==============================================================================
Vendrake3AudioProcessor::Vendrake3AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      valueTreeState (*this, &undoManager, parametersType, createParameters())
{
    for (const auto* id : { ParamIDs::Master_Mix_ID, ParamIDs::Plugin_Enable_ID, ParamIDs::ChannelConfiguration_ID,
                            ParamIDs::InputGain_ID, ParamIDs::Boost_ID, ParamIDs::Frequency_ID,
                            ParamIDs::Mode_ID, ParamIDs::Analog_ID })
    {
        valueTreeState.addParameterListener (id, this);

        auto* parameter = valueTreeState.getParameter (id);
        parameterChanged (id, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
    }

    trackColour = juce::Colours::black;
}

Vendrake3AudioProcessor::~Vendrake3AudioProcessor()
{
    editorResizer.cancelPendingUpdate();
}

const juce::String Vendrake3AudioProcessor::getName() const      { return "Vendrake 3"; }
double Vendrake3AudioProcessor::getTailLengthSeconds() const     { return 0.0; }
bool Vendrake3AudioProcessor::acceptsMidi() const                { return false; }
bool Vendrake3AudioProcessor::producesMidi() const               { return false; }
bool Vendrake3AudioProcessor::isMidiEffect() const               { return false; }
bool Vendrake3AudioProcessor::hasEditor() const                  { return true; }

juce::AudioProcessorEditor* Vendrake3AudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

int Vendrake3AudioProcessor::getNumPrograms()                                  { return 1; }
int Vendrake3AudioProcessor::getCurrentProgram()                               { return 0; }
void Vendrake3AudioProcessor::setCurrentProgram (int)                          {}
const juce::String Vendrake3AudioProcessor::getProgramName (int)               { return {}; }
void Vendrake3AudioProcessor::changeProgramName (int, const juce::String&)     {}

void Vendrake3AudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    trackName = properties.name;
    trackColour = properties.colour;
}

//==============================================================================
void Vendrake3AudioProcessor::prepareToPlay (double, int)
{
}

void Vendrake3AudioProcessor::releaseResources()
{
}

void Vendrake3AudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

void Vendrake3AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

void Vendrake3AudioProcessor::processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&)
{
}

void Vendrake3AudioProcessor::parameterChanged (const juce::String&, float)
{
}

//==============================================================================
void Vendrake3AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& state = valueTreeState.state;

    auto editor = getOrAppendChild (state, editorType);
    editor.setProperty ("size-x", editorWidth.load(), nullptr);
    editor.setProperty ("size-y", editorHeight.load(), nullptr);

    getOrAppendChild (state, lastPresetType).setProperty ("name", lastPresetName, nullptr);

    auto description = getOrAppendChild (state, descriptionType);
    description.setProperty ("textTitle", notesTitle, nullptr);
    description.setProperty ("textLong", notesText, nullptr);

    // The parameter tree copies parameter values into its state only on a timer; the copy is
    // flushed first, so a save right after a change holds the new value.
    const auto snapshot = valueTreeState.copyState();

    juce::MemoryOutputStream stream (destData, false);
    snapshot.writeToStream (stream);
}

void Vendrake3AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto tree = juce::ValueTree::readFromData (data, (size_t) juce::jmax (0, sizeInBytes));

    // A foreign tree would disconnect every parameter from its value, so it counts as unreadable.
    if (! tree.isValid() || ! tree.hasType (parametersType))
        return;

    valueTreeState.replaceState (tree);

    const auto editor = tree.getChildWithName (editorType);

    if (editor.isValid())
    {
        editorWidth = (int) editor.getProperty ("size-x", 900);
        editorHeight = (int) editor.getProperty ("size-y", 500);

        if (juce::MessageManager::existsAndIsCurrentThread())
            resizeActiveEditor();
        else
            editorResizer.triggerAsyncUpdate();
    }

    const auto lastPreset = tree.getChildWithName (lastPresetType);

    if (lastPreset.isValid())
        lastPresetName = lastPreset.getProperty ("name", juce::String()).toString();

    const auto description = tree.getChildWithName (descriptionType);

    if (description.isValid())
    {
        notesTitle = description.getProperty ("textTitle", juce::String()).toString();
        notesText = description.getProperty ("textLong", juce::String()).toString();
    }
}

void Vendrake3AudioProcessor::resizeActiveEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (auto* editor = getActiveEditor())
        editor->setBounds (editor->getX(), editor->getY(), editorWidth.load(), editorHeight.load());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vendrake3AudioProcessor();
}
