namespace MySamplerVoiceSteps
{
    /** The playable sampler sound behind a voice's sound pointer, or null. */
    inline MySamplerSound* playable (MySynthesizerSound* sound) noexcept
    {
        auto* s = dynamic_cast<MySamplerSound*> (sound);

        if (s == nullptr || s->data == nullptr || s->data->getNumChannels() == 0 || ! (s->sourceSampleRate > 0.0))
            return nullptr;

        return s;
    }

    /** Output samples per chunk: the serial steps (position, envelope) fill small arrays that a
        second loop reads, which keeps the interpolation loop free of the envelope's branches. */
    constexpr int chunkLength = 64;

    struct Chunk
    {
        int index[chunkLength];
        float fraction[chunkLength];
        float envelope[chunkLength];
    };

    /** Adds n interpolated, enveloped frames to the output. read (channelData, i) gives frame i. */
    template <bool stereoIn, bool stereoOut, typename Read>
    forcedinline void addFrames (const Chunk& c, int n, const float* inL, const float* inR, float* outL, float* outR,
                                 float leftGain, float rightGain, Read&& read) noexcept
    {
        for (int k = 0; k < n; ++k)
        {
            const auto i = c.index[k];
            const auto a = c.fraction[k];
            const auto b = 1.0f - a;
            const auto e = c.envelope[k];

            auto l = read (inL, i) * b + read (inL, i + 1) * a;
            auto r = stereoIn ? read (inR, i) * b + read (inR, i + 1) * a : l;

            l *= leftGain * e;
            r *= rightGain * e;

            if constexpr (stereoOut)
            {
                outL[k] += l;
                outR[k] += r;
            }
            else
            {
                outL[k] += (l + r) * 0.5f;
            }
        }
    }

    template <typename Read>
    void addFrames (const Chunk& c, int n, const float* inL, const float* inR, float* outL, float* outR,
                    float leftGain, float rightGain, Read&& read) noexcept
    {
        if (inR != nullptr)
        {
            if (outR != nullptr) addFrames<true, true>   (c, n, inL, inR, outL, outR, leftGain, rightGain, read);
            else                 addFrames<true, false>  (c, n, inL, inR, outL, outR, leftGain, rightGain, read);
        }
        else
        {
            if (outR != nullptr) addFrames<false, true>  (c, n, inL, inR, outL, outR, leftGain, rightGain, read);
            else                 addFrames<false, false> (c, n, inL, inR, outL, outR, leftGain, rightGain, read);
        }
    }
}

//==============================================================================
bool MySamplerVoice::canPlaySound (MySynthesizerSound* sound)
{
    return dynamic_cast<MySamplerSound*> (sound) != nullptr;
}

void MySamplerVoice::startNote (int note, float velocity, MySynthesizerSound* sound, int)
{
    auto* s = MySamplerVoiceSteps::playable (sound);

    if (s == nullptr)
    {
        // A sound that cannot sound here (another class, no data) must not keep the voice busy.
        clearCurrentNote();
        return;
    }

    pitchRatio = tracksKey ? std::pow (2.0, (note - s->midiRootNote) / 12.0) * basePitchRatio * s->sourceSampleRate / currentSampleRate
                           : basePitchRatio;
    sourceSamplePosition = 0.0;
    leftGain = rightGain = velocity * velocity;

    adsr.setSampleRate (s->sourceSampleRate);
    adsr.setParameters (s->envelope);
    adsr.noteOn();
    lastEnvelopeLevel = 0.0f;
}

void MySamplerVoice::stopNote (float, bool allowTailOff)
{
    if (allowTailOff)
    {
        adsr.noteOff();
    }
    else
    {
        clearCurrentNote();
        adsr.reset();
    }
}

void MySamplerVoice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    using namespace MySamplerVoiceSteps;

    auto* sound = playable (currentlyPlayingSound.get());

    if (sound == nullptr || output.getNumChannels() == 0)
        return;

    const auto [start, count] = MySamplerBlocks::clampRegion (output.getNumSamples(), startSample, numSamples);

    const auto& data = *sound->data;
    const auto* inL = data.getReadPointer (0);
    const auto* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
    const auto frames = data.getNumSamples();
    const auto limit = (double) sound->length;

    auto* outL = output.getWritePointer (0, start);
    auto* outR = output.getNumChannels() > 1 ? output.getWritePointer (1, start) : nullptr;

    auto done = juce::jmin (startDelay, count);
    startDelay -= done;

    Chunk chunk;

    while (done < count)
    {
        const auto todo = juce::jmin (chunkLength, count - done);
        auto position = sourceSamplePosition;
        auto n = 0;
        auto finished = false;

        // The position is inside [0, length] here (it starts at 0 and is checked after every
        // step), so its integer part fits an int.
        while (n < todo)
        {
            const auto i = (int) position;
            chunk.index[n] = i;
            chunk.fraction[n] = (float) (position - (double) i);

            const auto e = adsr.getNextSample();
            chunk.envelope[n] = e;
            ++n;

            position += pitchRatio;

            const auto faded = e < 0.00001f && ! (e > lastEnvelopeLevel);
            lastEnvelopeLevel = e;

            if (! (position >= 0.0 && position <= limit) || faded)
            {
                finished = true;
                break;
            }
        }

        sourceSamplePosition = position;

        // Indices move one way, so the chunk's last frame read is next to its first or last index.
        const auto highestRead = juce::jmax (chunk.index[0], chunk.index[n - 1]) + 1;
        auto* l = outL + done;
        auto* r = outR != nullptr ? outR + done : nullptr;

        if (highestRead < frames)
            addFrames (chunk, n, inL, inR, l, r, leftGain, rightGain,
                       [] (const float* in, int i) noexcept { return in[i]; });
        else
            addFrames (chunk, n, inL, inR, l, r, leftGain, rightGain,
                       [frames] (const float* in, int i) noexcept { return i < frames ? in[i] : 0.0f; });

        done += n;

        if (finished)
        {
            stopNote (0.0f, false);
            break;
        }
    }
}
