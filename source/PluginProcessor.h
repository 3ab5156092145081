#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <my_graphics_modules/my_graphics_modules.h>

#include "BoostTuning.h"
#include "Parameters.h"

/**
    A string that the host's threads and the message thread both read and write (never the audio
    thread): every access holds a short lock of its own.
*/
class LockedString
{
public:
    LockedString() = default;

    LockedString& operator= (const juce::String& newText)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        text = newText;
        return *this;
    }

    juce::String get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return text;
    }

    operator juce::String() const                           { return get(); }
    bool operator== (const juce::String& other) const       { return get() == other; }
    bool operator!= (const juce::String& other) const       { return get() != other; }

private:
    mutable std::mutex mutex;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (LockedString)
};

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
    // Editor state saved with the host project: written by the editor on the message thread and
    // by setStateInformation on the host's thread, read by both.
    std::atomic<int> editorWidth { 0 }, editorHeight { 0 };
    LockedString lastPresetName;
    LockedString notesTitle, notesText;

    juce::String trackName;
    juce::Colour trackColour { juce::Colours::transparentBlack };

    // Declared before the parameter tree that refers to it, so it exists before the tree is built
    // and outlives it.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState valueTreeState;

    //==============================================================================
    // Signal-chain settings: written by parameterChanged on whichever thread changed a parameter,
    // read once per block by processBlock.
    std::atomic<bool> enabled { false };
    std::atomic<float> mix { 0.0f };                // wet share 0..1
    std::atomic<double> inputGain { 0.0 };          // linear
    double previousInputGain = 0.0;                 // audio thread: where the next gain ramp starts
    std::atomic<int> channelConfiguration { 0 };    // 0 Stereo, 1 Mid, 2 Side
    std::atomic<double> boostDb { 0.0 };
    std::atomic<double> frequencyHz { 0.0 };
    std::atomic<int> mode { 0 };                    // 0 Classic, 1 Passive, 2 Combo
    std::atomic<bool> analog { false };
    float blockMix = 0.0f;                          // audio thread: mix as read at block start

    MyIIRFilter2<float> boostLowPass;               // boost band of Passive and Combo
    MyIIRFilter2<float> cutLowPass;                 // cut band of Passive and Combo
    MyIIRFilter2<float> resonantHighPass;           // the Classic filter
    MyIIRFilter2<float> comboHighPass;              // on the boost band in Combo
    MyIIRFilter2<float> analogLowPass;              // the Classic Analog path
    Distortion2<float> saturator;                   // the Analog paths

    // The two Passive bands: linear gains and corner bases (Hz).
    std::atomic<float> boostGain { 0.0f }, cutGain { 0.0f };
    std::atomic<float> boostCorner { 100.0f }, cutCorner { 100.0f };

    Envelope peakEnvelope, rmsEnvelope;
    MyMeterSource peakMeterSource, rmsMeterSource;
    MyMeterSource channelCountSource;               // {input channels, output channels}

    /** Stores the frequency (Hz) and retunes every filter that follows it. */
    void set_Frequency_updated (double frequency);

    /** Retunes the filters and band gains from the stored boost and frequency (BoostTuning). */
    void setGainAndFreq();

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void setChannelConfiguration (int configuration);
    void setBoost (double decibels);

    /** Any thread, never waits: computes the tuning from the stored boost and frequency and writes
        it into the filters' running sets and the band gains. When another thread is writing a
        tuning meanwhile, that thread writes once more with the latest values instead. */
    void retune();
    bool applyTuning (const BoostTuning& tuning);

    //==============================================================================
    /** Everything one block follows, read once at its start. */
    struct BlockSettings
    {
        int numInputs, numOutputs, numChannels, numSamples;
        Mode mode;
        ChannelConfiguration configuration;
        int channelSelection;           // for the filters and the saturator: -1 all, 0 mid, 1 side
        bool analog, midSide;
        float startGain, endGain;       // the input gain ramp
        bool gainApplies, gainClears;   // whether the input gain stage changes the samples, and clears them
        float gainStep;                 // per sample along the ramp
        float boostGain, cutGain;
        bool addsBoost, addsCut;        // whether a band adds to the signal (its gain is not 0)
        float mix, dryLevel;
        bool mixesDry, wetIsSilent;     // whether the dry signal is added (mix below 1), and the wet one is cleared (mix 0)

        /** Whether channel ch takes the bands back: every channel in Stereo, otherwise only the
            mid (0) or side (1) channel of a stereo output. */
        bool takesBands (int ch) const noexcept;
    };

    // The stages of processBlock, in order: coefficients, extra outputs, enable, then one pass per
    // channel pair (runPair, or runMidSide for the mid/side pair) with the per-sample steps dry
    // copy, mid/side encode, input gain, the mode's chain, mid/side decode and mix, feeding the
    // meters.
    void applyPendingTuning() noexcept;
    static void copyLastInputToExtraOutputs (juce::AudioBuffer<float>&, int numInputs, int numOutputs) noexcept;
    BlockSettings readBlockSettings (const juce::AudioBuffer<float>&) noexcept;

    template <Mode mode, bool analog>
    void runChain (juce::AudioBuffer<float>&, const BlockSettings&) noexcept;

    /** How a channel pair's steps pick their lanes: each by its own mask, or every lane. */
    enum class LaneShape { masked, everyLane };

    // The passes take the settings by value: a copy of their own, which no store into the
    // channels can alias, stays in registers instead of being read again for every sample.
    template <Mode mode, bool analog, int numLanes, LaneShape shape>
    void runPair (float* const* channels, int firstChannel, BlockSettings) noexcept;

    /** Mid/side on the first two channels: the mid/side encode and decode, with the processed
        signal as plain floats through the chain and the other passing. */
    template <Mode mode, bool analog>
    void runMidSideFor (float* const* channels, const BlockSettings&) noexcept;

    template <Mode mode, bool analog, int processed, bool everyStep>
    void runMidSide (float* const* channels, BlockSettings) noexcept;

    /** The peak and RMS followers over the first numChannels channels, then the meter values. */
    template <typename SampleType>
    void updateMeters (const juce::AudioBuffer<SampleType>& buffer, int numChannels) noexcept;

    /** The number of the first numChannels channels that both followers hold state for. */
    int meteredChannelCount (int numChannels) const noexcept;

    /** The followers' levels into the meter sources (a level that is no longer finite restarts). */
    void publishMeters (int numChannels) noexcept;

    // The tuning handover. retune holds retuning while it writes; a request that finds it held
    // sets retuneRequested and returns. tuningSequence is odd while a tuning is being written, so
    // a block that saw it change keeps every previous coefficient set (never a mix of two).
    std::atomic<bool> retuneRequested { false };
    std::atomic_flag retuning = ATOMIC_FLAG_INIT;
    std::atomic<juce::uint32> tuningSequence { 0 };
    std::atomic<double> tuningSampleRate { 44100.0 };
    float blockBoostGain = 0.0f, blockCutGain = 0.0f;   // audio thread: the band gains in use

    // Audio thread: the knee's results for a stretch of frames of one channel pair, interleaved.
    std::array<float, 256> kneeScratch {};

    /** Applies the stored size to the open editor when it lies within the editor's limits; on the
        message thread only. */
    void resizeActiveEditor();

    /** The editor size, last preset name and notes as one save records them. */
    struct SessionValues
    {
        int width = 0, height = 0;
        juce::String presetName, title, text;
    };

    SessionValues getSessionValues() const;

    /** Finds or appends the "editor", "lastpreset" and "description" children of state and sets
        their properties. */
    static void writeSessionChildren (juce::ValueTree& state, const SessionValues& values);

    /** Message thread: the session children of the last save go into the live state too, where the
        preset writer finds the notes (a save from another thread leaves them pending until then). */
    void writePendingSessionChildren();

    // Serialises the state calls with the writes of the session children into the live state.
    // Never taken on the audio thread.
    std::mutex stateLock;
    std::optional<SessionValues> pendingSession;

    struct SessionWriter final : juce::AsyncUpdater
    {
        explicit SessionWriter (Vendrake3AudioProcessor& p) : processor (p) {}
        void handleAsyncUpdate() override { processor.writePendingSessionChildren(); }
        Vendrake3AudioProcessor& processor;
    };

    SessionWriter sessionWriter { *this };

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
