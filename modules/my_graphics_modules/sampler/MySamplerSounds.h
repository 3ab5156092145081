#pragma once

//==============================================================================
/**
    What every sample sound of the engine holds: the sample, the notes it covers, its velocity
    layer and its group, and the tests a voice manager asks of a sound.

    The builder of a sound reads the sample file and fills the fields before the sound is added
    to a manager; after that they are only read (by the manager's handlers and by its voices on
    the audio thread).
*/
class MySampleSoundBase : public MySynthesizerSound
{
public:
    /** False unless 0 <= note <= the highest note in midiNotes; then whether note is in it. */
    bool appliesToNote (int note) const override;
    bool appliesToChannel (int) const override                 { return true; }
    /** True for every group while the sound's group is -1. */
    bool appliesToGroup (int group) const override;
    /** velocityLow <= velocity < velocityHigh: a layer holds its lower bound, not its upper. */
    bool appliesToVelocity (float velocity) const override;
    int getGroup() const override                              { return group; }
    /** Stores group when it is 0 or more; a negative group changes nothing. */
    void setGroup (int newGroup) override;
    juce::BigInteger getMidiNotes() const override             { return midiNotes; }

    /** Frames of data per channel (0 without data). */
    int getNumDataFrames() const noexcept                      { return data != nullptr ? data->getNumSamples() : 0; }

    /** The most channels a sound's sample holds. */
    static constexpr int maxChannels = 64;

    /** A sound's data read from a sample file: the first numFrames frames of every channel of
        the reader, silent past the file's end, with every sample that is not finite (NaN, an
        infinity) replaced by 0. Null when the reader has no channel or more than maxChannels. */
    static std::unique_ptr<juce::AudioBuffer<float>> readData (juce::AudioFormatReader& reader, int numFrames);

    juce::String soundName;
    std::unique_ptr<juce::AudioBuffer<float>> data;
    double sourceSampleRate = 44100.0;
    juce::BigInteger midiNotes;
    int length = 0;            // frames of the sample
    int midiRootNote = 60;     // the note at which the sample plays at its own pitch
    int group = -1;
    float velocityLow = 0.0f;
    float velocityHigh = std::numeric_limits<float>::infinity();
};

//==============================================================================
/** A sample with an ADSR envelope, played by MySamplerVoice. */
class MySamplerSound : public MySampleSoundBase
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MySamplerSound>;

    juce::ADSR::Parameters envelope;   // attack, decay and release in seconds, sustain level
};

//==============================================================================
/**
    A piano sample of one layer (see MyPianoSynthesizer for the layer types). The group, note
    and sample operations are left to the concrete classes, so this class alone cannot be built.
*/
class MyPianoSound : public MySampleSoundBase
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MyPianoSound>;

    int getGroup() const override = 0;
    void setGroup (int newGroup) override = 0;
    juce::BigInteger getMidiNotes() const override = 0;

    /** The reader of the sample file, when the builder keeps one: its length bounds start offsets. */
    std::unique_ptr<juce::AudioFormatReader> reader;
    int layerType = 0;
    float decayTimeMs = 1000.0f;      // natural decay, for the loudness estimate of a voice
    float defaultAttackMs = 1.0f;     // the attack when a start asks for none
    float startReleaseMs = 100.0f;    // the release a voice holds from its start
    float attackMs = 1.0f;
    float releaseMs = 100.0f;
};

/** A piano sample held wholly in memory. */
class MyRAMPianoSound : public MyPianoSound
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MyRAMPianoSound>;

    int getGroup() const override                              { return MySampleSoundBase::getGroup(); }
    void setGroup (int newGroup) override                      { MySampleSoundBase::setGroup (newGroup); }
    juce::BigInteger getMidiNotes() const override             { return MySampleSoundBase::getMidiNotes(); }
};

//==============================================================================
/**
    A piano sample whose head (preloadedLength frames) lies in data and whose whole file is read
    through a memory-mapped reader; without a mapped reader, data holds the whole sample.

    Building one makes sure that a render's read of a mapped file that another process truncates
    costs the sound, not the process (see MyMappedReadGuard).
*/
class MyMemoryMappedPianoSound : public MySampleSoundBase
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MyMemoryMappedPianoSound>;

    MyMemoryMappedPianoSound();

    /** Frames of the whole sample: from the mapped reader, else from the reader, else length. */
    juce::int64 getTotalLength() const noexcept;

    bool hasMappedReader = false;
    int preloadedLength = 0;
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mappedReader;   // mapped over the whole file
    std::unique_ptr<juce::AudioFormatReader> reader;
    int layerType = 0;
    float decayTimeMs = 1000.0f;
    float attackMs = 1.0f;
    float releaseMs = 100.0f;

    /** Set by a render whose read of the mapping faulted, because the file was cut short under
        it: from then on the sound plays as one without a mapped reader. */
    std::atomic<bool> mappedReadFailed { false };
};
