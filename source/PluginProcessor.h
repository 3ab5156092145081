#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <my_graphics_modules/my_graphics_modules.h>

#include "Parameters.h"

/**
    The plug-in's processor: one per plug-in instance, created by the format wrapper through
    createPluginFilter. It owns the parameter tree with its undo history, the signal chain and the
    small pieces of editor state that travel with the host project.

    Threads: construction, createEditor and destruction run on the message thread; processBlock on
    the host's audio thread; parameterChanged on whichever thread changed the parameter; the state
    calls on whatever thread the host uses.
*/
class Vendrake3AudioProcessor : public juce::AudioProcessor,
                                private juce::AudioProcessorValueTreeState::Listener
{
public:
    Vendrake3AudioProcessor();
    ~Vendrake3AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const TrackProperties& properties) override;

    //==============================================================================
    // Editor state saved with the host project. The size is written by the editor on the message
    // thread and by setStateInformation on the host's thread, hence atomic.
    std::atomic<int> editorWidth { 0 }, editorHeight { 0 };
    juce::String lastPresetName;
    juce::String notesTitle, notesText;

    juce::String trackName;
    juce::Colour trackColour { juce::Colours::transparentBlack };

    // Declared before the parameter tree that refers to it, so it exists before the tree is built
    // and outlives it.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState valueTreeState;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Applies the stored size to the open editor; on the message thread only. */
    void resizeActiveEditor();

    /** Carries an editor resize requested off the message thread over to it. */
    struct EditorResizer final : juce::AsyncUpdater
    {
        explicit EditorResizer (Vendrake3AudioProcessor& p) : processor (p) {}
        void handleAsyncUpdate() override { processor.resizeActiveEditor(); }
        Vendrake3AudioProcessor& processor;
    };

    EditorResizer editorResizer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vendrake3AudioProcessor)
};
