#pragma once

/**
    A voice record of MyRAMPianoSynthesizer: the six-filter record with a render. F1, F5 and F6 run
    as biquads, F4 as a one-pole when extraPoleOn is set; F2 and F3 are tuned but not run.
*/
struct MyRAMPianoVoice : public MySixFilterPianoVoice<MyRAMPianoSound>
{
    void setEqBand (double freqHz, double gainDb) noexcept
    {
        eqFreqHz = freqHz;
        eqGainDb = gainDb;
    }

    void setPitchFactor (double ratio) noexcept
    {
        pitchFactor = ratio;
        tracksKey = true;
    }

    bool canPlaySound (const MySynthesizerSound* sound) const noexcept   { return sound != nullptr; }

    /** Adds the voice's output to the region: the sample interpolated (NaN as 0, clamped to ±2),
        faded in, enveloped and filtered. The voice stops once its position reaches length − 1 (or
        leaves the sample) or its envelope falls below 0.001. Frames past the data read as 0. */
    void render (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
};

/**
    The piano synthesiser whose samples lie wholly in memory. It keeps the base's parameters and
    MIDI dispatch and runs the same note, pedal and stealing logic on voice records, sounds and a
    lock of its own (the base's lists stay empty), and renders its voices.

    The voices render side by side in groups of four (SIMD lanes, each lane doing the float
    operations of one voice alone) into scratch buffers that are then added to the output in voice
    order, so the output is what rendering one voice after the other gives.

    Threads: handlers take `lock`; renderNextBlock holds it for the whole block. Rendering
    allocates nothing once voices are added (each addition sizes the scratch buffers for blocks of
    up to maximumBlockSize samples; longer blocks are rendered in parts).
*/
class MyRAMPianoSynthesizer : public MyPianoSynthesizer
{
public:
    using Voice = MyRAMPianoVoice;
    using Sound = MyRAMPianoSound;

    static constexpr int maximumBlockSize = 1024;

    MyRAMPianoSynthesizer();
    ~MyRAMPianoSynthesizer() override;

    MyRAMPianoVoice* addVoice();
    int getNumVoices() const noexcept                       { return voices.size(); }
    MyRAMPianoVoice* getVoice (int index) const noexcept    { return voices[index]; }
    void addSound (const MyRAMPianoSound::Ptr& sound);

    //==============================================================================
    void noteOn (int channel, int note, float velocity) override;
    void noteOff (int channel, int note, float velocity, bool allowTailOff) override;
    void allNotesOff (int channel, bool allowTailOff) override;
    void handlePitchWheel (int channel, int value) override;
    void handleController (int channel, int controller, int value) override;
    void handleAftertouch (int channel, int note, int value) override;
    void handleChannelPressure (int channel, int value) override;
    void handleSustainPedal (int channel, bool down) override;
    void handleSostenutoPedal (int channel, bool down) override;
    void handleSoftPedal (int channel, bool down) override;
    void handleProgramChange (int channel, int program) override;
    void setCurrentPlaybackSampleRate (double newRate) override;
    void renderVoices (juce::AudioBuffer<double>& buffer, int startSample, int numSamples) override;
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;

    // The base's versions work on the base's (empty) lists; these work on the variant's.
    using MyPianoSynthesizer::triggerRelease;
    using MyPianoSynthesizer::crossfadeToPedalUp;
    using MyPianoSynthesizer::findFreeVoice;
    using MyPianoSynthesizer::findVoiceToSteal;
    virtual void triggerRelease (MyRAMPianoVoice* voice);
    virtual void crossfadeToPedalUp (MyRAMPianoVoice* voice, float fadeMs);
    virtual MyRAMPianoVoice* findFreeVoice (MyRAMPianoSound* sound, int channel, int note, bool steal);
    virtual MyRAMPianoVoice* findVoiceToSteal (MyRAMPianoSound* sound, int channel, int note);

    void startVoice (MyRAMPianoVoice* voice, MyRAMPianoSound* sound, int channel, int note, float velocity,
                     float attackMs, double startOffset, float pitchMultiplier);

    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples) override;

    juce::CriticalSection lock;

protected:
    template <typename, typename> friend struct MyPianoNoteLogic;
    template <typename> friend struct MySixFilterPianoRules;

    juce::OwnedArray<MyRAMPianoVoice> voices;
    juce::ReferenceCountedArray<MyRAMPianoSound> sounds;

private:
    struct Rules;
    using Logic = MyPianoNoteLogic<MyRAMPianoSynthesizer, Rules>;

    // Per-voice output of a group of voices rendered side by side, before it is added in order.
    juce::AudioBuffer<float> scratch;
    juce::Array<MyRAMPianoVoice*> activeVoices;

    JUCE_DECLARE_NON_COPYABLE (MyRAMPianoSynthesizer)
};
