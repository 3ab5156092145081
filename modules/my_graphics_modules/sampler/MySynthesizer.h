#pragma once

//==============================================================================
/**
    A sound that voices of the sampler engine can play: the notes, channels, groups and velocity
    layer it answers. Shared through reference-counted pointers; it dies with its last reference.
*/
class MySynthesizerSound : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MySynthesizerSound>;

    ~MySynthesizerSound() override = default;

    virtual bool appliesToNote (int note) const = 0;
    virtual bool appliesToChannel (int channel) const = 0;
    virtual bool appliesToGroup (int group) const = 0;
    virtual bool appliesToVelocity (float velocity) const = 0;
    virtual int getGroup() const = 0;
    virtual void setGroup (int group) = 0;
    virtual juce::BigInteger getMidiNotes() const = 0;
};

//==============================================================================
/**
    A voice of MySynthesizer: it plays one sound at a time and adds its output into the buffers
    it renders. The manager sets the note, channel, age and pedal flags; the voice decides when it
    becomes idle again (clearCurrentNote).
*/
class MySynthesizerVoice
{
public:
    MySynthesizerVoice() = default;
    virtual ~MySynthesizerVoice() = default;

    virtual bool canPlaySound (MySynthesizerSound*) = 0;
    virtual void startNote (int note, float velocity, MySynthesizerSound* sound, int pitchWheelPosition) = 0;
    virtual void stopNote (float velocity, bool allowTailOff) = 0;
    virtual bool isVoiceActive() const                      { return currentlyPlayingNote >= 0; }
    virtual void pitchWheelMoved (int value) = 0;
    virtual void controllerMoved (int controller, int value) = 0;
    virtual void aftertouchChanged (int) {}
    virtual void channelPressureChanged (int) {}

    /** Adds the voice's output to the region through tempBuffer, in single precision. tempBuffer
        keeps the largest size it has had, so only a block larger than any before allocates. */
    virtual void renderNextBlock (juce::AudioBuffer<double>& output, int startSample, int numSamples);

    /** Adds the voice's output to the region. */
    virtual void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) = 0;

    /** Stores the rate; an unusable one (MySampleRates) is refused. */
    virtual void setCurrentPlaybackSampleRate (double newRate)
    {
        if (MySampleRates::isUsable (newRate))
            currentSampleRate = newRate;
    }
    virtual bool isPlayingChannel (int channel) const           { return currentPlayingMidiChannel == channel; }

    bool wasStartedBefore (const MySynthesizerVoice& other) const noexcept  { return noteOnTime < other.noteOnTime; }
    void clearCurrentNote() noexcept;

    bool isKeyDown() const noexcept                 { return keyIsDown; }
    void setKeyDown (bool down) noexcept            { keyIsDown = down; }
    bool isSustainPedalDown() const noexcept        { return sustainPedalDown; }
    void setSustainPedalDown (bool down) noexcept   { sustainPedalDown = down; }
    bool isSostenutoPedalDown() const noexcept      { return sostenutoPedalDown; }
    void setSostenutoPedalDown (bool down) noexcept { sostenutoPedalDown = down; }
    bool isPlayingButReleased() const noexcept;

    double currentSampleRate = 44100.0;
    int currentlyPlayingNote = -1;
    int currentPlayingMidiChannel = 0;
    juce::uint32 noteOnTime = 0;
    MySynthesizerSound::Ptr currentlyPlayingSound;
    bool keyIsDown = false, sustainPedalDown = false, sostenutoPedalDown = false;
    juce::AudioBuffer<float> tempBuffer;

private:
    JUCE_DECLARE_NON_COPYABLE (MySynthesizerVoice)
};

//==============================================================================
/**
    The voices that the event being handled has started so far: a note-on with a voice per layer,
    a key's release samples, a pedal change with the releases, crossfades and noise it starts.
    Stealing for that event spares them while another voice is left: they have not sounded yet,
    and they play the note that stealing takes first. An event handled inside another (the pedal
    noise's note-on inside a pedal change) belongs to the outer one; outside every event no voice
    counts as started by one. Read and written under the manager's lock.
*/
class MyEventStarts
{
public:
    /** Starts by age: the count of them after the age counter stood at `before`. */
    struct Starts
    {
        juce::uint32 before = 0, count = 0;

        bool contain (juce::uint32 noteOnTime) const noexcept   { return noteOnTime - before - 1u < count; }
    };

    /** Marks an event while it lives; counterNow is the age counter as the event begins. */
    class Scope
    {
    public:
        Scope (MyEventStarts& e, juce::uint32 counterNow) noexcept : events (e)
        {
            if (events.depth++ == 0)
                events.before = counterNow;
        }

        ~Scope()   { --events.depth; }

    private:
        MyEventStarts& events;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    /** The voices the event has started by now; none outside every event. */
    Starts soFar (juce::uint32 counterNow) const noexcept
    {
        return { before, depth > 0 ? counterNow - before : 0u };
    }

private:
    juce::uint32 before = 0;
    int depth = 0;
};

//==============================================================================
/**
    The voices that one note-on has started so far: those whose noteOnTime the age counter handed
    out after `before`, its value when the note-on began. A layered note starts a voice per sound,
    and those voices must not act on one another as an earlier strike of the key would. The
    unsigned differences stay right when the counter wraps.
*/
struct MyNoteOnStarts
{
    juce::uint32 before;

    bool started (juce::uint32 noteOnTime, juce::uint32 counterNow) const noexcept
    {
        return MyEventStarts::Starts { before, counterNow - before }.contain (noteOnTime);
    }
};

//==============================================================================
/**
    A polyphonic voice manager: turns MIDI into note starts and stops, gives every sound that
    answers a note (note, channel and velocity layer) a voice of its own, steals the oldest
    suitable voice when none is free (sparing the lowest and highest held notes, and the voices
    the note-on has started for its other layers while another is left), follows the
    sustain, sostenuto and soft pedals and renders the voices.

    Threads: every MIDI handler takes `lock` (re-entrant). renderNextBlock holds it for the whole
    block, so MIDI from another thread waits for the block and never races a voice; renderVoices
    takes no lock and is for callers that hold it themselves. Settings (shouldStealNotes) are
    written while holding the lock or before playing. Nothing here allocates once the voices
    have been added, except a double-precision block larger than any before it.
*/
class MySynthesizer
{
public:
    MySynthesizer();
    virtual ~MySynthesizer();

    //==============================================================================
    /** Takes ownership of the voice and hands it the current sample rate. */
    MySynthesizerVoice* addVoice (std::unique_ptr<MySynthesizerVoice> voice);
    int getNumVoices() const noexcept                          { return voices.size(); }
    MySynthesizerVoice* getVoice (int index) const noexcept    { return voices[index]; }

    void addSound (const MySynthesizerSound::Ptr& sound);
    int getNumSounds() const noexcept                          { return sounds.size(); }

    //==============================================================================
    virtual void noteOn (int channel, int note, float velocity);
    virtual void noteOff (int channel, int note, float velocity, bool allowTailOff);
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
    virtual MySynthesizerVoice* findFreeVoice (MySynthesizerSound* sound, int channel, int note, bool stealIfNoneAvailable);
    virtual MySynthesizerVoice* findVoiceToSteal (MySynthesizerSound* sound, int channel, int note);
    virtual void handleMidiEvent (const juce::MidiMessage& message);

    void startVoice (MySynthesizerVoice* voice, MySynthesizerSound* sound, int channel, int note, float velocity);

    /** Renders numSamples from startSample, handling each MIDI event of that region at its
        sample position and rendering the voices between events, all under the lock. */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples);
    void renderNextBlock (juce::AudioBuffer<double>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples);

    //==============================================================================
    juce::CriticalSection lock;
    bool shouldStealNotes = true;

    const juce::BigInteger& getSustainPedalsDown() const noexcept   { return sustainPedalsDown; }
    bool isSoftPedalDown() const noexcept                           { return softPedalDown; }
    int getLastPitchWheelValue (int channel) const noexcept;
    double getSampleRate() const noexcept                           { return sampleRate; }

protected:
    juce::OwnedArray<MySynthesizerVoice> voices;
    juce::ReferenceCountedArray<MySynthesizerSound> sounds;
    int lastPitchWheelValues[16];
    double sampleRate = 0.0;
    juce::uint32 lastNoteOnCounter = 0;
    juce::BigInteger sustainPedalsDown;
    bool softPedalDown = false;
    MyEventStarts eventStarts;

private:
    template <typename SampleType>
    void renderBlock (juce::AudioBuffer<SampleType>&, const juce::MidiBuffer&, int startSample, int numSamples);

    JUCE_DECLARE_NON_COPYABLE (MySynthesizer)
};
