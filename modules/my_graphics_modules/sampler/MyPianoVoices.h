#pragma once

/** The EQ band's gain conversions of the piano voices. */
namespace MyPianoDecibels
{
    /** A gain in dB as a linear factor; -100 dB and below is silence. */
    inline float toGain (double db) noexcept       { return db > -100.0 ? (float) std::pow (10.0, db * 0.05) : 0.0f; }

    /** 20 log10 of a linear gain, floored at -100 dB (which also stands for a gain of 0 or less). */
    inline double fromGain (double gain) noexcept  { return gain > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (gain)) : -100.0; }
}

//==============================================================================
/**
    What every piano voice record holds, whatever its filters: the note and its channel, age and
    pedal flags, the pitch step, the note's filter settings, the start fade, the natural-decay
    estimate, the envelope, and the gains.

    The loudness of a voice, leftGain × decayLevel × envValue, orders voice stealing and decides
    repeated strikes and release-sample levels. Records are plain data of their synthesiser:
    its handlers change them under its lock, its render reads them.
*/
template <typename SoundType>
struct MyPianoVoiceCore
{
    using Sound = SoundType;

    float getLevel() const noexcept                      { return leftGain * decayLevel * envValue; }
    bool isVoiceActive() const noexcept                  { return currentlyPlayingNote >= 0; }
    bool isPlayingChannel (int channel) const noexcept   { return currentPlayingMidiChannel == channel; }
    bool isPlayingButReleased() const noexcept           { return isVoiceActive() && ! (keyIsDown || sustainPedalDown || sostenutoPedalDown); }

    /** The layer type of the sound playing, -1 when idle. */
    int getLayerType() const noexcept                    { return currentlyPlayingSound != nullptr ? currentlyPlayingSound->layerType : -1; }

    void clearCurrentNote() noexcept
    {
        currentlyPlayingNote = -1;
        currentlyPlayingSound = nullptr;
        currentPlayingMidiChannel = 0;
    }

    void setAttackTime (float ms) noexcept
    {
        envelope.attackMs = ms;
        envelope.updateCoefficients();
        envelope.useFreshCoefficients();
    }

    void setReleaseTime (float ms) noexcept
    {
        envelope.releaseMs = ms;
        envelope.updateCoefficients();
        envelope.useFreshCoefficients();
    }

    /** Fades toward silence over ms. */
    void startRelease (float ms) noexcept
    {
        setReleaseTime (ms);
        releasing = true;
        envTarget = 0.0f;
    }

    /** A strike much softer than the voice already sounding its key: full level at once, then
        fading over ms. */
    void startAtFullLevelAndFade (float ms) noexcept
    {
        envelope.setAllLevels (1.0f);
        envValue = 1.0f;
        startRelease (ms);
    }

    void startReleaseWithSoundTime() noexcept
    {
        if (currentlyPlayingSound != nullptr)
            startRelease (currentlyPlayingSound->releaseMs);
    }

    /** With tail: toward silence at the current release time (not marked releasing). Without:
        idle at once. */
    void stopNote (bool allowTailOff) noexcept
    {
        if (allowTailOff)
        {
            envelope.useFreshCoefficients();
            envTarget = 0.0f;
        }
        else
        {
            clearCurrentNote();
            envelope.setAllLevels (0.0f);
        }
    }

    void setGain (float g) noexcept           { leftGain = rightGain = g; }
    void setCutoffA (double hz) noexcept      { cutoffA = hz; }
    void setCutoffB (double hz) noexcept      { cutoffB = hz; }
    void setHighPass (double hz) noexcept     { highPassHz = hz; }
    void setExtraPole (bool on) noexcept      { extraPoleOn = on; }

    double sampleRate = 44100.0;
    int currentlyPlayingNote = -1;
    int currentPlayingMidiChannel = 0;
    juce::uint32 noteOnTime = 0;
    juce::ReferenceCountedObjectPtr<SoundType> currentlyPlayingSound;
    bool keyIsDown = false, sustainPedalDown = false, sostenutoPedalDown = false;
    double pitchFactor = 1.0;
    bool tracksKey = true;
    double cutoffA = 20000.0, cutoffB = 20000.0;
    bool extraPoleOn = false;
    double highPassHz = 20.0, eqFreqHz = 1000.0, eqGainDb = 0.0;
    float fade = 0.0f, fadeCoeff = 0.0f;                          // start attenuation, its recovery per sample
    float decayCoeff = 1.0f, decayTimeMs = 1000.0f, decayLevel = 1.0f;
    double increment = 1.0, position = 0.0;                       // source frames per output frame; source frame
    float leftGain = 0.0f, rightGain = 0.0f, velocity = 0.0f;
    MyVoiceEnvelope envelope;
    float envValue = 0.0f;
    bool releasing = false;
    float envTarget = 0.0f;                                       // 1 while the note sounds, 0 once released
};

//==============================================================================
/**
    The record of the six-filter piano voices (MyPianoVoice, MyRAMPianoVoice). The filters:
    F1 low-pass at cutoffA, F2 low-pass at cutoffB, F3 low-pass at cutoffA, F4 one-pole low-pass at
    1.5 × cutoffA, F5 high-pass at highPassHz, F6 peaking band at eqFreqHz with eqGainDb.
*/
template <typename SoundType>
struct MySixFilterPianoVoice : public MyPianoVoiceCore<SoundType>
{
    MySixFilterPianoVoice();

    /** Starts the sound at startOffset (0 when the offset lies outside the sample) with the
        attack attackMs (the sound's default attack when negative), tuning the six filters. */
    void startNote (int note, float noteVelocity, SoundType* sound, float attackMs, double startOffset);

    /** Prepares the filters and the envelope for the rate; an unusable rate (MySampleRates)
        changes nothing. */
    void setCurrentPlaybackSampleRate (double rate);

    MyIIRFilter2<float> filters[6];
    bool mayTriggerRelease = false;   // cleared when a louder strike of the same key supersedes the voice
};

/** A voice record of MyPianoSynthesizer. */
struct MyPianoVoice : public MySixFilterPianoVoice<MyPianoSound>
{
    void setEqBand (double freqHz, double gainDb, double q) noexcept
    {
        eqFreqHz = freqHz;
        eqGainDb = gainDb;
        eqQ = q;
    }

    double eqQ = 1.0;
};
