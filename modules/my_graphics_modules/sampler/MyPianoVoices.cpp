/*
 * Sets up a piano voice record for its sample rate and for each note; no audio is produced here.
 * The constructor gives each filter its type, then prepares the record at its default rate. A rate
 * change stores the rate that startNote divides by, so it has to come before the start.
 */
namespace MyPianoVoiceSteps
{
    /** Start offsets must lie below this many frames: the reader's length for a piano sound (none
        without a reader), the sample's length for a sound held in memory. */
    inline double startOffsetLimit (const MyPianoSound& s) noexcept      { return s.reader != nullptr ? (double) s.reader->lengthInSamples : 0.0; }
    inline double startOffsetLimit (const MyRAMPianoSound& s) noexcept   { return (double) s.length; }
}

//==============================================================================
template <typename SoundType>
MySixFilterPianoVoice<SoundType>::MySixFilterPianoVoice()
{
    using namespace MyFilterType;
    const int types[] = { lowPass, lowPass, lowPass, onePoleLowPass, highPass, peaking };

    for (int i = 0; i < 6; ++i)
        filters[i].changeCoefficients ([type = types[i]] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
                                       {
                                           running.type = type;
                                           oversampled.type = type;
                                           running.calculateCoeff();
                                       },
                                       true);

    // Records are usable from the start: state and envelope exist before the first rate change.
    setCurrentPlaybackSampleRate (this->sampleRate);
}

template <typename SoundType>
void MySixFilterPianoVoice<SoundType>::setCurrentPlaybackSampleRate (double rate)
{
    if (! MySampleRates::isUsable (rate))
        return;

    this->sampleRate = rate;

    for (auto& f : filters)
        f.prepare ({ rate, 1024, 2 });

    // Per-sample factor with a 200 ms time constant: at 44100 Hz it is exp(-1/8820), about
    // 0.99989.
    this->fadeCoeff = (float) std::exp (-1000.0 / (rate * 200.0));
    this->decayCoeff = (float) std::exp (-1000.0 / ((double) this->decayTimeMs * rate));
    this->envelope.prepare ({ rate, 1024, 1 });
}

// Leaves the note number, channel, gains and currentlyPlayingSound as they are, so those are the
// caller's to set.
template <typename SoundType>
void MySixFilterPianoVoice<SoundType>::startNote (int note, float noteVelocity, SoundType* sound, float attackMs, double startOffset)
{
    using namespace MyPianoVoiceSteps;

    if (sound == nullptr)
        return;

    // Note 72 on root 60 doubles the step and a 44100 Hz sample at an output rate of 88200 halves
    // it, giving 1.0 at pitchFactor 1.
    this->increment = this->tracksKey ? std::pow (2.0, (note - sound->midiRootNote) / 12.0) * this->pitchFactor
                                            * sound->sourceSampleRate / this->sampleRate
                                      : this->pitchFactor;
    this->velocity = noteVelocity;
    // A NaN offset fails both comparisons and starts at 0, as does every offset when the limit is
    // 0.
    this->position = (startOffset >= 0.0 && startOffsetLimit (*sound) > startOffset) ? startOffset : 0.0;

    auto& env = this->envelope;
    env.releaseMs = sound->startReleaseMs;
    env.attackMs = attackMs >= 0.0f ? attackMs : sound->defaultAttackMs;
    env.updateCoefficients();
    env.useFreshCoefficients();
    this->releasing = false;

    for (auto& f : filters)
        f.reset (0.0f);

    filters[0].setFrequency ((float) this->cutoffA, 0.0f, true);
    filters[1].setFrequency ((float) this->cutoffB, 0.0f, true);
    filters[2].setFrequency ((float) this->cutoffA, 0.0f, true);
    filters[3].setFrequency ((float) (this->cutoffA * 1.5), 0.0f, true);
    filters[4].setFrequency ((float) this->highPassHz, 0.0f, true);
    filters[5].setGain (MyPianoDecibels::toGain (this->eqGainDb));
    filters[5].setFrequency ((float) this->eqFreqHz, 0.0f, true);

    this->decayLevel = 1.0f;
    // Softer notes start more attenuated: velocity 1 gives 0, 0.5 gives 0.375 and 0 gives 0.5.
    this->fade = 1.0f - (0.5f + 0.5f * noteVelocity * noteVelocity);
    this->decayCoeff = (float) std::exp (-1000.0 / (((double) sound->decayTimeMs + 0.001) * sound->sourceSampleRate));
    this->envTarget = 1.0f;
    // Starts just above 0.001, the envelope level below which a RAM voice's render stops it.
    env.setAllLevels (0.002f);
}

// The template bodies live in this .cpp, so another sound type needs its own line here to link.
template struct MySixFilterPianoVoice<MyPianoSound>;
template struct MySixFilterPianoVoice<MyRAMPianoSound>;
