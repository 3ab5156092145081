#pragma once

/**
    The generic voice of MySynthesizer: plays a MySamplerSound with linear interpolation, an ADSR
    envelope and velocity² gain, pitched by the note against the sound's root note (or at a fixed
    ratio), after an optional start delay.

    Reads stay inside the sound's buffer: a frame past its end reads as silence. The voice stops
    when its position passes the sample's length, or when its envelope has fallen below 0.00001
    (not while it is still rising from silence, so that a slow attack is heard).
*/
class MySamplerVoice : public MySynthesizerVoice
{
public:
    bool canPlaySound (MySynthesizerSound* sound) override;
    void startNote (int note, float velocity, MySynthesizerSound* sound, int pitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    using MySynthesizerVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;

    /** ratio: source frames per output frame when the pitch does not follow the note, and a
        factor on the note's ratio when it does. */
    void setPitchMode (double ratio, bool followsNote) noexcept    { basePitchRatio = ratio; tracksKey = followsNote; }
    void setStartDelay (int samples) noexcept                      { startDelay = juce::jmax (0, samples); }

    double pitchRatio = 0.0;
    double basePitchRatio = 1.0;
    bool tracksKey = true;
    double sourceSamplePosition = 0.0;
    float leftGain = 0.0f, rightGain = 0.0f;
    int startDelay = 0;
    juce::ADSR adsr;

private:
    float lastEnvelopeLevel = 0.0f;
    bool envelopeSteady = false;   // the envelope has returned its sustain level twice in a row since the last start or stop
};
