#pragma once

/** The ranges and EQ settings of the memory-mapped piano's filters. */
struct MyPianoSynthesizerFilters
{
    bool extraPoleOn = false;
    juce::NormalisableRange<float> cutoffRange { 20.0f, 20000.0f };
    juce::NormalisableRange<float> eqGainRange { 0.0f, 6.0f };   // dB, mapped from 1 − velocity
    float eqFreqFactor = 1.0f;                                    // EQ band at this multiple of the fundamental
    float eqQ = 1.0f;
    juce::NormalisableRange<float> highPassRange { 10.0f, 500.0f };
};

/**
    A voice record of MyMemoryMappedPianoSynthesizer: ten filters and a hammer stage.

    F3, F4 and F7 (the last while extraPoleOn) run as one-pole low-passes at cutoffA, F8 as a
    high-pass at highPassHz, F9 as a peaking band (gain and Q) at eqFreqHz, F10 as the hammer
    stage's one-pole; F5 is a low-pass at cutoffA that runs after F9 only while eqStageOn; F1, F2
    and F6 are tuned but not run. The hammer stage adds a one-pole filtered copy of the note that
    fades in as hammerLevel decays from 1.
*/
struct MyMemoryMappedPianoVoice : public MyPianoVoiceCore<MyMemoryMappedPianoSound>
{
    MyMemoryMappedPianoVoice();

    /** Starts the sound from the position the caller set (0 when it lies at or past the sample's
        end), tuning the ten filters. */
    void startNote (int note, float noteVelocity, MyMemoryMappedPianoSound* sound);

    /** The crossfade start: from startOffset (0 outside the sample), F7 at 1.5 × cutoffA and F9
        with the voice's Q. */
    void startCrossfadeNote (int note, float noteVelocity, MyMemoryMappedPianoSound* sound, double startOffset);

    /** Prepares every filter and the envelope for the rate; an unusable rate (MySampleRates)
        changes nothing. */
    void setCurrentPlaybackSampleRate (double rate);

    void setEqBand (double freqHz, double gainDb, double q) noexcept
    {
        eqFreqHz = freqHz;
        eqGainDb = gainDb;
        eqQ = q;
    }

    /** Adds the voice's output to out and to send (channel 0 the left, 1 the right). */
    void render (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int startSample, int numSamples) noexcept;

    bool eqStageOn = false;
    float hammerLevel = 1.0f, hammerGain = 0.0f, hammerCoeff = 1.0f;
    bool hammerOn = false;
    MyIIRFilter2<float> filters[10];
    double eqQ = 1.0;
    double hammerFilterHz = 1000.0;
    float fadeDepth = 1.0f;

private:
    void tuneFilters();
};

/**
    The piano synthesiser for large sample sets: each sound keeps the head of its sample in memory
    and reads the rest through a memory-mapped reader. Its voices feed an output and a send buffer.
    It follows the note, pedal and stealing logic of MyPianoSynthesizer (the same code) with the
    differences of this variant: layer 2 joins layer 0 while the pedal is down (layerMode 0), a
    hammer stage, busy-voice rules for repeated strikes, dampers that ignore note-off above
    damperLimitNote, pedal noises at full velocity, and layer-2 voices faded at pedal-up.

    It owns a juce::dsp::Convolution for its owner's use; nothing here prepares or runs it.

    Threads: handlers take `lock`; renderNextBlock holds it for the whole block. Rendering
    allocates nothing once voices are added.
*/
class MyMemoryMappedPianoSynthesizer : public MyPianoSynthesizerFilters
{
public:
    using Voice = MyMemoryMappedPianoVoice;
    using Sound = MyMemoryMappedPianoSound;

    static constexpr int maximumBlockSize = 1024;

    MyMemoryMappedPianoSynthesizer();
    virtual ~MyMemoryMappedPianoSynthesizer();

    MyMemoryMappedPianoVoice* addVoice();
    int getNumVoices() const noexcept                                { return voices.size(); }
    MyMemoryMappedPianoVoice* getVoice (int index) const noexcept    { return voices[index]; }
    void addSound (const MyMemoryMappedPianoSound::Ptr& sound);

    //==============================================================================
    virtual void noteOn (int channel, int note, float velocity);
    virtual void noteOff (int channel, int note, float velocity, bool allowTailOff);
    virtual void triggerRelease (MyMemoryMappedPianoVoice* voice);
    virtual void crossfadeToPedalUp (MyMemoryMappedPianoVoice* voice);
    virtual void allNotesOff (int channel, bool allowTailOff);
    virtual void handlePitchWheel (int channel, int value);
    virtual void handleController (int channel, int controller, int value);
    virtual void handleAftertouch (int channel, int note, int value);
    virtual void handleChannelPressure (int channel, int value);
    virtual void handleSustainPedal (int channel, bool down);
    virtual void handleSostenutoPedal (int channel, bool down);
    virtual void handleSoftPedal (int channel, bool down);
    virtual void handleProgramChange (int channel, int program);
    virtual void setCurrentPlaybackSampleRate (double newRate);
    virtual void renderVoices (juce::AudioBuffer<double>& buffer, int startSample, int numSamples);
    virtual void renderVoices (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int startSample, int numSamples);
    virtual MyMemoryMappedPianoVoice* findFreeVoice (MyMemoryMappedPianoSound* sound, int channel, int note, bool steal);
    virtual MyMemoryMappedPianoVoice* findVoiceToSteal (MyMemoryMappedPianoSound* sound, int channel, int note);
    virtual void handleMidiEvent (const juce::MidiMessage& message);

    void startVoice (MyMemoryMappedPianoVoice* voice, MyMemoryMappedPianoSound* sound, int channel, int note, float velocity);

    /** Handles each MIDI event of the region at its sample position and renders the voices into
        out and send between events, all under the lock. */
    void renderNextBlock (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, const juce::MidiBuffer& midi,
                          int startSample, int numSamples);

    //==============================================================================
    float hammerAmount = 0.3f;
    float velocityCurveAmount = 1.0f, velocityCurveExponent = 1.0f;
    float cutoffSkew = 0.5f;
    float minCutoffHz = 200.0f;
    float highPassFactor = 1.2f;
    float sustainThreshold = 0.5f;
    float fadeDepth = 1.0f;
    bool muteFiveKeys = false;
    float layer2Gain = 0.5f;
    juce::CriticalSection lock;

    int lastPitchWheelValue = 0x2000;
    double sampleRate = 44100.0;
    juce::uint32 lastNoteOnCounter = 0;
    MyEventStarts eventStarts;   // the starts of the event being handled
    bool shouldStealNotes = true;
    juce::BigInteger sustainPedalsDown;
    bool softPedalDown = false;
    juce::BigInteger keysDown;
    juce::dsp::Convolution convolution;
    juce::NormalisableRange<float> velocityRange { 0.0f, 1.0f };
    int layerMode = 0;
    float referencePitchHz = 440.0f;
    int midiChannel = 0;
    int transposeA = 0, transposeB = 0;
    float fineTune = 1.0f;
    int transposeC = 0;
    float releaseGain = 1.0f;
    bool releaseSamplesOn = true;
    float noiseGain = 0.5f;
    bool pedalNoiseOn = false;
    int damperLimitNote = 90;

protected:
    template <typename, typename> friend struct MyPianoNoteLogic;

    juce::OwnedArray<MyMemoryMappedPianoVoice> voices;
    juce::ReferenceCountedArray<MyMemoryMappedPianoSound> sounds;

private:
    struct Rules;
    using Logic = MyPianoNoteLogic<MyMemoryMappedPianoSynthesizer, Rules>;

    juce::AudioBuffer<float> scratch;
    juce::Array<MyMemoryMappedPianoVoice*> activeVoices;

    JUCE_DECLARE_NON_COPYABLE (MyMemoryMappedPianoSynthesizer)
};
