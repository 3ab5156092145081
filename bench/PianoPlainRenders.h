#pragma once

/*
    The piano variants' voice render as plain scalar programs, one voice after the other, adding
    into a stereo output (and, for the memory-mapped variant, the send):

    - plainRender, the baseline, written for speed: per voice a pass that interpolates, steps
      the envelope and the fade (and the hammer stage) into a scratch signal, then one pass per
      filter over both channels, then one that adds to the output; each pass keeps its state and
      coefficients in locals. A voice's filters together hold more values than the 16 SSE
      registers, so in a single pass their state would live on the stack, and each filter's
      feedback would wait for a store and a load every sample; one filter's both channels fit.
      The frames beyond the head that a block needs are read from the mapping in one call.
    - literalRender: the render transcribed step by step on the voice's own fields in a single
      pass, every value read and written through the record and the buffers looked up per
      sample, and two reads from the mapping per sample.

    Both compute the render's float operations in its order, so they agree with the variants'
    own render bit for bit.
*/

#include <my_graphics_modules/my_graphics_modules.h>

namespace PianoPlainRenders
{
    inline float clean (float x, float limit)
    {
        if (std::isnan (x))
            x = 0.0f;

        return x > limit ? limit : (x < -limit ? -limit : x);
    }

    //==============================================================================
    inline float biquad (MyIIRFilter2<float>& f, size_t ch, float x)
    {
        const auto y = f.b0 * x + f.b1 * f.x1[ch] + f.b2 * f.x2[ch] - f.a1 * f.y1[ch] - f.a2 * f.y2[ch];
        f.x2[ch] = f.x1[ch];
        f.x1[ch] = x;
        f.y2[ch] = f.y1[ch];
        f.y1[ch] = y;
        return y * f.outputGain;
    }

    inline float onePole (MyIIRFilter2<float>& f, size_t ch, float x)
    {
        const auto y = f.b0 * x - f.a1 * f.y1[ch];
        f.y1[ch] = y;
        return y;
    }

    inline void literalRender (MyRAMPianoVoice& v, juce::AudioBuffer<float>& out, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& data = *v.currentlyPlayingSound->data;
        const auto* inL = data.getReadPointer (0);
        const auto* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
        const auto length = v.currentlyPlayingSound->length;

        for (int s = start; s < start + count; ++s)
        {
            const auto i = (int) v.position;
            const auto a = (float) (v.position - i);
            auto l = clean (inL[i] * (1.0f - a) + inL[i + 1] * a, 2.0f);
            auto r = inR != nullptr ? clean (inR[i] * (1.0f - a) + inR[i + 1] * a, 2.0f) : l;

            v.envValue = v.envelope.nextLevel (v.envTarget);
            v.fade = v.fade * v.fadeCoeff;
            const auto g = 1.0f - v.fade;
            l = l * g;
            r = r * g;
            v.decayLevel = v.decayLevel * v.decayCoeff;

            l = biquad (v.filters[0], 0, l);
            r = biquad (v.filters[0], 1, r);

            if (v.extraPoleOn)
            {
                l = onePole (v.filters[3], 0, l);
                r = onePole (v.filters[3], 1, r);
            }

            l = biquad (v.filters[5], 0, biquad (v.filters[4], 0, l));
            r = biquad (v.filters[5], 1, biquad (v.filters[4], 1, r));

            l = l * v.envValue * v.leftGain;
            r = r * v.envValue * v.rightGain;
            out.getWritePointer (0)[s] += l;
            out.getWritePointer (1)[s] += r;

            v.position += v.increment;

            if (v.position >= length - 1 || v.envValue < 0.001f)
            {
                v.stopNote (false);
                return;
            }
        }
    }

    inline void literalRender (MyMemoryMappedPianoVoice& v, juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& sound = *v.currentlyPlayingSound;
        const auto& data = *sound.data;
        const auto* inL = data.getReadPointer (0);
        const auto* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL;

        for (int s = start; s < start + count; ++s)
        {
            const auto i = (int) v.position;
            const auto a = (float) (v.position - i);
            float l, r;

            if (i < sound.preloadedLength - 4)
            {
                l = inL[i] * (1.0f - a) + inL[i + 1] * a;
                r = inR[i] * (1.0f - a) + inR[i + 1] * a;
            }
            else
            {
                float f0[16], f1[16];
                sound.mappedReader->getSample (i, f0);
                sound.mappedReader->getSample (i + 1, f1);
                l = f0[0] * (1.0f - a) + f1[0] * a;
                r = f0[1] * (1.0f - a) + f1[1] * a;
            }

            l = clean (l, 1.0f);
            r = clean (r, 1.0f);

            v.envValue = v.envelope.nextLevel (v.envTarget);
            v.fade = v.fade * v.fadeCoeff;
            l = l * (1.0f - v.fade);
            r = r * (1.0f - v.fade);

            if (v.hammerOn)
            {
                v.hammerLevel = v.hammerLevel * v.hammerCoeff;
                l = l + onePole (v.filters[9], 0, (1.0f - v.hammerLevel) * l * v.hammerGain);
                r = r + onePole (v.filters[9], 1, (1.0f - v.hammerLevel) * r * v.hammerGain);
            }

            v.decayLevel = v.decayLevel * v.decayCoeff;

            l = onePole (v.filters[3], 0, onePole (v.filters[2], 0, l));
            r = onePole (v.filters[3], 1, onePole (v.filters[2], 1, r));

            if (v.extraPoleOn)
            {
                l = onePole (v.filters[6], 0, l);
                r = onePole (v.filters[6], 1, r);
            }

            l = biquad (v.filters[8], 0, biquad (v.filters[7], 0, l));
            r = biquad (v.filters[8], 1, biquad (v.filters[7], 1, r));

            l = l * v.envValue * v.leftGain;
            r = r * v.envValue * v.rightGain;
            out.getWritePointer (0)[s] += l;
            out.getWritePointer (1)[s] += r;
            send.getWritePointer (0)[s] += l;
            send.getWritePointer (1)[s] += r;

            v.position += v.increment;

            if (v.position >= sound.length - 4 || v.envValue < 0.001f)
            {
                v.stopNote (false);
                return;
            }
        }
    }

    //==============================================================================
    /** A filter's float coefficients and the state of both channels, taken into locals. */
    struct Filter
    {
        float b0, b1, b2, a1, a2, outputGain;
        float x1[2], x2[2], y1[2], y2[2];

        explicit Filter (const MyIIRFilter2<float>& f)
            : b0 (f.b0), b1 (f.b1), b2 (f.b2), a1 (f.a1), a2 (f.a2), outputGain (f.outputGain),
              x1 { f.x1[0], f.x1[1] }, x2 { f.x2[0], f.x2[1] }, y1 { f.y1[0], f.y1[1] }, y2 { f.y2[0], f.y2[1] }
        {}

        void storeInto (MyIIRFilter2<float>& f) const
        {
            for (size_t ch = 0; ch < 2; ++ch)
            {
                f.x1[ch] = x1[ch];
                f.x2[ch] = x2[ch];
                f.y1[ch] = y1[ch];
                f.y2[ch] = y2[ch];
            }
        }

        forcedinline float biquad (size_t ch, float x) noexcept
        {
            const auto y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
            x2[ch] = x1[ch];
            x1[ch] = x;
            y2[ch] = y1[ch];
            y1[ch] = y;
            return y * outputGain;
        }

        forcedinline float onePole (size_t ch, float x) noexcept
        {
            const auto y = b0 * x - a1 * y1[ch];
            y1[ch] = y;
            return y;
        }
    };

    /** What both variants' voices carry through their first pass: the envelope (its step as
        MyVoiceEnvelope::nextLevel), the position, the start fade, the decay estimate and the
        gains. */
    struct Motion
    {
        template <typename Voice>
        explicit Motion (const Voice& v)
            : level (v.envelope.levels[0]), target (v.envTarget),
              attack (v.envelope.currentAttackCoeff), release (v.envelope.currentReleaseCoeff),
              position (v.position), increment (v.increment),
              fade (v.fade), fadeCoeff (v.fadeCoeff), decayLevel (v.decayLevel), decayCoeff (v.decayCoeff),
              leftGain (v.leftGain), rightGain (v.rightGain)
        {}

        forcedinline float nextLevel() noexcept
        {
            const auto c = level >= target ? release : attack;
            level = (1.0f - c) * level + c * target;
            return level;
        }

        /** Back into the voice, which then stops if its pass ended it. */
        template <typename Voice>
        void storeInto (Voice& v, bool stops) const
        {
            v.envelope.levels[0] = level;
            v.envelope.output = level;
            v.envValue = level;
            v.position = position;
            v.fade = fade;
            v.decayLevel = decayLevel;

            if (stops)
                v.stopNote (false);
        }

        float level;
        const float target, attack, release;
        double position;
        const double increment;
        float fade;
        const float fadeCoeff;
        float decayLevel;
        const float decayCoeff, leftGain, rightGain;
    };

    /** The plain renders' working memory: a voice's signal and envelope levels between its
        passes, and the frames read from a mapping. */
    struct Scratch
    {
        explicit Scratch (int maximumBlockSize)
            : signal (3, maximumBlockSize), frames (2, 2 * maximumBlockSize)
        {}

        juce::AudioBuffer<float> signal;   // left, right, envelope level
        juce::AudioBuffer<float> frames;
    };

    /** One of a voice's filters over the signal of its first n samples, both channels. */
    template <bool isBiquad>
    void filterPass (MyIIRFilter2<float>& f, float* left, float* right, int n) noexcept
    {
        Filter k (f);

        for (int s = 0; s < n; ++s)
        {
            left[s] = isBiquad ? k.biquad (0, left[s]) : k.onePole (0, left[s]);
            right[s] = isBiquad ? k.biquad (1, right[s]) : k.onePole (1, right[s]);
        }

        k.storeInto (f);
    }

    inline void plainRender (MyRAMPianoVoice& v, juce::AudioBuffer<float>& out, Scratch& scratch, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& data = *v.currentlyPlayingSound->data;
        const auto* const inL = data.getReadPointer (0);
        const auto* const inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
        const auto end = (double) (v.currentlyPlayingSound->length - 1);

        jassert (count <= scratch.signal.getNumSamples());
        auto* const left = scratch.signal.getWritePointer (0);
        auto* const right = scratch.signal.getWritePointer (1);
        auto* const level = scratch.signal.getWritePointer (2);

        // The samples up to the voice's end, through the interpolation, the envelope and the fade.
        Motion m (v);
        auto n = 0;
        auto stops = false;

        while (n < count && ! stops)
        {
            const auto i = (int) m.position;
            const auto a = (float) (m.position - i);
            const auto l = clean (inL[i] * (1.0f - a) + inL[i + 1] * a, 2.0f);
            const auto r = inR != nullptr ? clean (inR[i] * (1.0f - a) + inR[i + 1] * a, 2.0f) : l;

            const auto e = m.nextLevel();
            m.fade = m.fade * m.fadeCoeff;
            const auto g = 1.0f - m.fade;
            left[n] = l * g;
            right[n] = r * g;
            level[n] = e;
            m.decayLevel = m.decayLevel * m.decayCoeff;

            m.position += m.increment;
            stops = m.position >= end || e < 0.001f;
            ++n;
        }

        filterPass<true> (v.filters[0], left, right, n);

        if (v.extraPoleOn)
            filterPass<false> (v.filters[3], left, right, n);

        filterPass<true> (v.filters[4], left, right, n);
        filterPass<true> (v.filters[5], left, right, n);

        auto* const outL = out.getWritePointer (0, start);
        auto* const outR = out.getWritePointer (1, start);

        for (int s = 0; s < n; ++s)
        {
            outL[s] += left[s] * level[s] * m.leftGain;
            outR[s] += right[s] * level[s] * m.rightGain;
        }

        m.storeInto (v, stops);
    }

    inline void plainRender (MyMemoryMappedPianoVoice& v, juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send,
                             Scratch& scratch, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& sound = *v.currentlyPlayingSound;
        const auto& data = *sound.data;
        const auto* const inL = data.getReadPointer (0);
        const auto* const inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL;
        const auto head = sound.preloadedLength - 4;
        const auto end = (double) (sound.length - 4);

        jassert (count <= scratch.signal.getNumSamples());
        auto* const left = scratch.signal.getWritePointer (0);
        auto* const right = scratch.signal.getWritePointer (1);
        auto* const level = scratch.signal.getWritePointer (2);
        Motion m (v);

        // The frames beyond the head that the block can reach (one more for the rounding of the
        // summed steps), read from the mapping in one call, which converts them as getSample does.
        const auto firstFrame = juce::jmax ((juce::int64) m.position, (juce::int64) head);
        const auto lastFrame = juce::jmin ((juce::int64) (m.position + m.increment * count) + 2, (juce::int64) sound.length - 1);

        if (lastFrame >= firstFrame)
        {
            const auto numFrames = (int) (lastFrame - firstFrame + 1);

            if (numFrames > scratch.frames.getNumSamples())
                scratch.frames.setSize (2, numFrames);

            sound.mappedReader->read (scratch.frames.getArrayOfWritePointers(), 2, firstFrame, numFrames);
        }

        const auto* const framesL = scratch.frames.getReadPointer (0);
        const auto* const framesR = scratch.frames.getReadPointer (1);

        // The samples up to the voice's end, through the interpolation, the envelope, the fade
        // and the hammer stage.
        Filter hammerFilter (v.filters[9]);
        auto hammerLevel = v.hammerLevel;
        const auto hammerCoeff = v.hammerCoeff, hammerGain = v.hammerGain;
        const auto hammer = v.hammerOn;
        auto n = 0;
        auto stops = false;

        while (n < count && ! stops)
        {
            const auto i = (int) m.position;
            const auto a = (float) (m.position - i);
            float l, r;

            if (i < head)
            {
                l = inL[i] * (1.0f - a) + inL[i + 1] * a;
                r = inR[i] * (1.0f - a) + inR[i + 1] * a;
            }
            else
            {
                const auto k = i - firstFrame;
                l = framesL[k] * (1.0f - a) + framesL[k + 1] * a;
                r = framesR[k] * (1.0f - a) + framesR[k + 1] * a;
            }

            l = clean (l, 1.0f);
            r = clean (r, 1.0f);

            const auto e = m.nextLevel();
            m.fade = m.fade * m.fadeCoeff;
            l = l * (1.0f - m.fade);
            r = r * (1.0f - m.fade);

            if (hammer)
            {
                hammerLevel = hammerLevel * hammerCoeff;
                l = l + hammerFilter.onePole (0, (1.0f - hammerLevel) * l * hammerGain);
                r = r + hammerFilter.onePole (1, (1.0f - hammerLevel) * r * hammerGain);
            }

            left[n] = l;
            right[n] = r;
            level[n] = e;
            m.decayLevel = m.decayLevel * m.decayCoeff;

            m.position += m.increment;
            stops = m.position >= end || e < 0.001f;
            ++n;
        }

        hammerFilter.storeInto (v.filters[9]);
        v.hammerLevel = hammerLevel;

        // The three one-poles in one pass: their state and coefficients fit the registers together.
        {
            Filter f3 (v.filters[2]), f4 (v.filters[3]), f7 (v.filters[6]);
            const auto extraPole = v.extraPoleOn;

            for (int s = 0; s < n; ++s)
            {
                auto l = f4.onePole (0, f3.onePole (0, left[s]));
                auto r = f4.onePole (1, f3.onePole (1, right[s]));

                if (extraPole)
                {
                    l = f7.onePole (0, l);
                    r = f7.onePole (1, r);
                }

                left[s] = l;
                right[s] = r;
            }

            f3.storeInto (v.filters[2]);
            f4.storeInto (v.filters[3]);
            f7.storeInto (v.filters[6]);
        }

        filterPass<true> (v.filters[7], left, right, n);
        filterPass<true> (v.filters[8], left, right, n);

        auto* const outL = out.getWritePointer (0, start);
        auto* const outR = out.getWritePointer (1, start);
        auto* const sendL = send.getWritePointer (0, start);
        auto* const sendR = send.getWritePointer (1, start);

        for (int s = 0; s < n; ++s)
        {
            const auto l = left[s] * level[s] * m.leftGain;
            const auto r = right[s] * level[s] * m.rightGain;
            outL[s] += l;
            outR[s] += r;
            sendL[s] += l;
            sendR[s] += r;
        }

        m.storeInto (v, stops);
    }
}
