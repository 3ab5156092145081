namespace EnvelopeHelpers
{
    /** Times below 0.00001 ms are raised to it; below 0.0001 ms the follower is instant. */
    void applyTimeConstant (float& ms, float& coeff, double sampleRate)
    {
        ms = juce::jmax (0.00001f, ms);
        coeff = ms < 0.0001f ? 1.0f : (float) (1.0 - std::exp (-1000.0 / ((double) ms * sampleRate)));
    }
}

Envelope::Envelope()
    : releaseNow (1, releaseStart),
      levels (1, 0.0f)
{
    smoother.type = MyFilterType::onePoleLowPass;
    smoother.frequency = 4.0;
    smoother.Q = 0.5;
    smoother.gain = 1.0;
    smoother.sampleRate = 44100.0;
    updateAcceleration();
}

void Envelope::setSampleRate (double newSampleRate)
{
    sampleRate = juce::jmax (1.0, newSampleRate);

    EnvelopeHelpers::applyTimeConstant (attackMs, attackCoeff, sampleRate);
    EnvelopeHelpers::applyTimeConstant (releaseMs, releaseCoeff, sampleRate);
    restartRelease();

    // The acceleration is taken at the smoother's previous rate; only then does the smoother
    // follow the new rate, so a rate change shows in the acceleration at the next call.
    updateAcceleration();

    smoother.sampleRate = juce::jmax (1.0, (double) (float) newSampleRate);
    smoother.calculateCoeff();

    std::fill (levels.begin(), levels.end(), 0.0f);
}

void Envelope::setCoeff (float newAttackMs, float newReleaseMs)
{
    setSampleRate (44100.0);

    attackMs = newAttackMs;
    releaseMs = newReleaseMs;
    EnvelopeHelpers::applyTimeConstant (attackMs, attackCoeff, sampleRate);
    EnvelopeHelpers::applyTimeConstant (releaseMs, releaseCoeff, sampleRate);
    restartRelease();
    updateAcceleration();

    std::fill (levels.begin(), levels.end(), 0.0f);
}

void Envelope::resetChannelUnlessFinite (size_t channel) noexcept
{
    if (channel >= levels.size() || channel >= releaseNow.size())
        return;

    if (! std::isfinite (levels[channel]) || ! std::isfinite (releaseNow[channel]))
    {
        levels[channel] = 0.0f;
        releaseNow[channel] = releaseStart;
    }
}

void Envelope::restartRelease()
{
    releaseStart = releaseCoeff / 64.0f;
    std::fill (releaseNow.begin(), releaseNow.end(), releaseStart);
}

void Envelope::updateAcceleration()
{
    smoother.frequency = 4.0;
    smoother.calculateCoeff();

    const std::lock_guard<std::mutex> lock (smoother.mutex);
    releaseAcceleration = (float) smoother.a1 + 2.0f;
}
