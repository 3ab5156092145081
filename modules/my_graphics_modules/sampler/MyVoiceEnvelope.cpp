// Derives the one-pole coefficients from times in milliseconds; prepare settles the sample rate
// first, because both coefficients depend on it.
void MyVoiceEnvelope::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (MySampleRates::isUsable (spec.sampleRate))
        sampleRate = spec.sampleRate;

    if (spec.numChannels > 0)
        levels.resize ((size_t) spec.numChannels);

    updateCoefficients();
    setAllLevels (0.0f);
    useFreshCoefficients();
}

float MyVoiceEnvelope::coefficientFor (float ms, double rate) noexcept
{
    if (! (ms >= 0.0001f))
        return 1.0f;

    // For 1 ms at 44100 Hz the exponent is about -0.0227 and the result about 0.0224.
    return (float) (1.0 - std::exp (-1000.0 / ((double) ms * rate)));
}

void MyVoiceEnvelope::updateCoefficients() noexcept
{
    attackCoeff = coefficientFor (attackMs, sampleRate);
    releaseCoeff = coefficientFor (releaseMs, sampleRate);
}
