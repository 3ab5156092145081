#pragma once

template <typename Synth, typename Rules> struct MyPianoNoteLogic;
template <typename Synth> struct MySixFilterPianoRules;

/**
    The piano voice manager: layered piano sounds on plain voice records with six filters, an
    envelope and a loudness estimate.

    Layer types of the sounds: 0 the pedal-up sample, 1 the pedal-down sample, 2 a sample kept
    through note-off and pedals, 3 the release sample of a damped key, 4 and 5 noises that every
    note-on starts (the pedal noises sit on notes 0 and 1). layerMode 0 chooses layer 0 or 1 by
    the sustain pedal; 1 and 3 always layer 0; 2 always layer 1.

    On top of the MIDI contract of MySynthesizer it maps velocities through velocityRange and a
    curve, tunes the voice's filters by key and velocity, damps released keys with release
    samples, crossfades held pedal-down notes to their pedal-up samples when the pedal rises,
    handles repeated strikes of a sounding key, and steals the quietest voice, sparing the
    lowest and highest held notes and, while another is left, the voices that the note-on or
    pedal change being handled has started (MyEventStarts). Every handler sees channel 1;
    midiChannel (0 = any) filters what arrives.

    This class renders nothing (its two render operations are empty): the RAM and memory-mapped
    variants render their own voice records with the same logic.

    Threads: every handler takes `lock` (re-entrant). renderNextBlock holds it for the whole
    block. Settings are written while holding the lock or before playing.
*/
class MyPianoSynthesizer
{
public:
    using Voice = MyPianoVoice;
    using Sound = MyPianoSound;

    MyPianoSynthesizer();
    virtual ~MyPianoSynthesizer();

    /** Adds a voice record, prepared for the current rate. */
    MyPianoVoice* addVoice();
    int getNumVoices() const noexcept                      { return voices.size(); }
    MyPianoVoice* getVoice (int index) const noexcept      { return voices[index]; }
    void addSound (const MyPianoSound::Ptr& sound);

    //==============================================================================
    virtual void noteOn (int channel, int note, float velocity);
    virtual void noteOff (int channel, int note, float velocity, bool allowTailOff);
    virtual void triggerRelease (MyPianoVoice* voice);
    virtual void crossfadeToPedalUp (MyPianoVoice* voice, float fadeMs);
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
    virtual void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    virtual MyPianoVoice* findFreeVoice (MyPianoSound* sound, int channel, int note, bool steal);
    virtual MyPianoVoice* findVoiceToSteal (MyPianoSound* sound, int channel, int note);
    virtual void handleMidiEvent (const juce::MidiMessage& message);

    void startVoice (MyPianoVoice* voice, MyPianoSound* sound, int channel, int note, float velocity,
                     float attackMs, double startOffset, float pitchMultiplier);
    void startVoice (MyPianoVoice* voice, MyPianoSound* sound, int channel, int note, float velocity);

    /** Handles each MIDI event of the region at its sample position and renders the voices
        between events, all under the lock of the class that renders. */
    virtual void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples);

    //==============================================================================
    juce::CriticalSection lock;

    int lastPitchWheelValue = 0x2000;
    double sampleRate = 44100.0;
    juce::uint32 lastNoteOnCounter = 0;
    MyEventStarts eventStarts;             // the starts of the event being handled; the RAM variant's too
    bool shouldStealNotes = true;
    juce::BigInteger sustainPedalsDown;    // bit per channel
    juce::BigInteger keysDown;             // bit per key held
    bool softPedalDown = false;
    bool muteFiveKeys = false;             // ignore keys 49, 51, 54, 56 and 58 as received

    float velocityCurveAmount = 1.0f, velocityCurveExponent = 1.0f;
    float cutoffSkew = 0.5f;
    float minCutoffHz = 200.0f;
    float sustainThreshold = 0.5f;         // fraction of 127 at which controller 64 holds the pedal
    juce::NormalisableRange<float> velocityRange { 0.0f, 1.0f };

    int layerMode = 0;
    float referencePitchHz = 440.0f;
    int midiChannel = 0;                   // 0 = every channel
    int transposeA = 0, transposeB = 0, transposeC = 0;
    float tuneFactorA = 1.0f, tuneFactorB = 1.0f;
    float releaseGain = 1.0f;
    bool releaseSamplesOn = true;
    float pedalNoiseVelocity = 0.5f;
    bool pedalNoiseOn = false;
    int damperLimitNote = 90;              // keys at or above it have no damper
    bool extraPoleOn = false;

    // Scratch ranges that note-on retunes before each mapping.
    juce::NormalisableRange<float> cutoffRange { 20.0f, 20000.0f }, highPassRange { 10.0f, 500.0f };

protected:
    template <typename, typename> friend struct MyPianoNoteLogic;
    template <typename> friend struct MySixFilterPianoRules;

    /** Renders the block with the handlers and lists of the class behind the call. */
    template <typename SynthType>
    static void renderBlock (SynthType& synth, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                             int startSample, int numSamples)
    {
        const juce::ScopedLock sl (synth.lock);
        const auto [start, count] = MySamplerBlocks::clampRegion (buffer.getNumSamples(), startSample, numSamples);

        MySamplerBlocks::splitAtMidiEvents (midi, start, count,
                                            [&synth] (const juce::MidiMessage& m) { synth.handleMidiEvent (m); },
                                            [&synth, &buffer] (int from, int num) { synth.renderVoices (buffer, from, num); });
    }

    juce::OwnedArray<MyPianoVoice> voices;
    juce::ReferenceCountedArray<MyPianoSound> sounds;

private:
    using Logic = MyPianoNoteLogic<MyPianoSynthesizer, MySixFilterPianoRules<MyPianoSynthesizer>>;

    JUCE_DECLARE_NON_COPYABLE (MyPianoSynthesizer)
};
