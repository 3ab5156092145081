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

    /** The frames of a stretch over which the envelope holds one level, with every read inside
        the buffer and no stop: the position only steps. Returns the position after the stretch.
        With SSE2 four frames go side by side, with the same float and double operations per frame
        as one at a time (so the same results); the position still steps frame by frame. */
    template <bool stereoIn, bool stereoOut>
    double addSteadyFrames (int n, double position, double ratio, const float* inL, const float* inR,
                            float* outL, float* outR, float leftGain, float rightGain) noexcept
    {
        auto k = 0;

       #if MY_FLOAT_LANES_SSE2
        const auto one = _mm_set1_ps (1.0f);
        const auto gainL = _mm_set1_ps (leftGain);
        const auto gainR = _mm_set1_ps (rightGain);

        // Frames i and i + 1 of four positions: [x0 x1 x2 x3] and [y0 y1 y2 y3].
        const auto pairs = [] (const float* in, const int* i, __m128& x, __m128& y) noexcept
        {
            const auto v01 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (in + i[0])),
                                           reinterpret_cast<const __m64*> (in + i[1]));
            const auto v23 = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (in + i[2])),
                                           reinterpret_cast<const __m64*> (in + i[3]));
            x = _mm_shuffle_ps (v01, v23, _MM_SHUFFLE (2, 0, 2, 0));
            y = _mm_shuffle_ps (v01, v23, _MM_SHUFFLE (3, 1, 3, 1));
        };

        for (; k + 4 <= n; k += 4)
        {
            const auto p0 = position;
            const auto p1 = p0 + ratio;
            const auto p2 = p1 + ratio;
            const auto p3 = p2 + ratio;
            position = p3 + ratio;

            const int i[4] = { (int) p0, (int) p1, (int) p2, (int) p3 };

            const auto pa = _mm_set_pd (p1, p0);
            const auto pb = _mm_set_pd (p3, p2);
            const auto fa = _mm_sub_pd (pa, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (pa)));
            const auto fb = _mm_sub_pd (pb, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (pb)));
            const auto a = _mm_movelh_ps (_mm_cvtpd_ps (fa), _mm_cvtpd_ps (fb));
            const auto b = _mm_sub_ps (one, a);

            __m128 x, y;
            pairs (inL, i, x, y);
            auto l = _mm_add_ps (_mm_mul_ps (x, b), _mm_mul_ps (y, a));
            auto r = l;

            if constexpr (stereoIn)
            {
                pairs (inR, i, x, y);
                r = _mm_add_ps (_mm_mul_ps (x, b), _mm_mul_ps (y, a));
            }

            l = _mm_mul_ps (l, gainL);
            r = _mm_mul_ps (r, gainR);

            if constexpr (stereoOut)
            {
                _mm_storeu_ps (outL + k, _mm_add_ps (_mm_loadu_ps (outL + k), l));
                _mm_storeu_ps (outR + k, _mm_add_ps (_mm_loadu_ps (outR + k), r));
            }
            else
            {
                _mm_storeu_ps (outL + k, _mm_add_ps (_mm_loadu_ps (outL + k), _mm_mul_ps (_mm_add_ps (l, r), _mm_set1_ps (0.5f))));
            }
        }
       #endif

        for (; k < n; ++k)
        {
            const auto i = (int) position;
            const auto a = (float) (position - (double) i);
            const auto b = 1.0f - a;

            auto l = inL[i] * b + inL[i + 1] * a;
            auto r = stereoIn ? inR[i] * b + inR[i + 1] * a : l;

            l *= leftGain;
            r *= rightGain;

            if constexpr (stereoOut)
            {
                outL[k] += l;
                outR[k] += r;
            }
            else
            {
                outL[k] += (l + r) * 0.5f;
            }

            position += ratio;
        }

        return position;
    }

    inline double addSteadyFrames (int n, double position, double ratio, const float* inL, const float* inR,
                                   float* outL, float* outR, float leftGain, float rightGain) noexcept
    {
        if (inR != nullptr)
            return outR != nullptr ? addSteadyFrames<true, true>   (n, position, ratio, inL, inR, outL, outR, leftGain, rightGain)
                                   : addSteadyFrames<true, false>  (n, position, ratio, inL, inR, outL, outR, leftGain, rightGain);

        return outR != nullptr ? addSteadyFrames<false, true>  (n, position, ratio, inL, inR, outL, outR, leftGain, rightGain)
                               : addSteadyFrames<false, false> (n, position, ratio, inL, inR, outL, outR, leftGain, rightGain);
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
    envelopeSteady = false;
}

void MySamplerVoice::stopNote (float, bool allowTailOff)
{
    envelopeSteady = false;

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
        // Holding its sustain level the envelope returns that level on every step and changes no
        // state, so a stretch far enough from the sample's end needs neither the envelope's steps
        // nor the checks after every frame. The margin of two frames covers the difference
        // between stepping the position and multiplying the step.
        if (envelopeSteady && pitchRatio > 1.0e-6)
        {
            const auto room = juce::jmin (limit, (double) frames - 1.0) - sourceSamplePosition;
            const auto steadyFrames = (int) juce::jmin ((double) (count - done), room / pitchRatio) - 2;

            if (steadyFrames > 0)
            {
                const auto level = adsr.getParameters().sustain;
                sourceSamplePosition = addSteadyFrames (steadyFrames, sourceSamplePosition, pitchRatio, inL, inR, outL + done,
                                                        outR != nullptr ? outR + done : nullptr,
                                                        leftGain * level, rightGain * level);
                done += steadyFrames;
                continue;
            }
        }

        const auto todo = juce::jmin (chunkLength, count - done);
        auto position = sourceSamplePosition;
        auto lastLevel = lastEnvelopeLevel;
        auto n = 0;
        auto finished = false;

        // A local copy of the envelope, so that its state stays in registers through the loop.
        auto envelope = adsr;
        const auto sustainLevel = envelope.getParameters().sustain;

        // The position is inside [0, length] here (it starts at 0 and is checked after every
        // step), so its integer part fits an int.
        while (n < todo)
        {
            const auto i = (int) position;
            chunk.index[n] = i;
            chunk.fraction[n] = (float) (position - (double) i);

            const auto e = envelope.getNextSample();
            chunk.envelope[n] = e;
            ++n;

            position += pitchRatio;

            const auto faded = e < 0.00001f && ! (e > lastLevel);
            const auto steady = e == sustainLevel && lastLevel == sustainLevel;
            lastLevel = e;

            if (! (position >= 0.0 && position <= limit) || faded)
            {
                finished = true;
                break;
            }

            if (steady)
            {
                envelopeSteady = true;
                break;
            }
        }

        adsr = envelope;
        sourceSamplePosition = position;
        lastEnvelopeLevel = lastLevel;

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
