#pragma once

/*
    The piano variants' voice render as plain scalar programs, one voice after the other and one
    sample at a time, adding into a stereo output (and, for the memory-mapped variant, the send):

    - plainRender, the baseline: written for speed, with the voice's state, coefficients and
      buffer pointers in locals through the voice's pass, and the frames beyond the head that a
      block needs read from the mapping in one call.
    - literalRender: the render transcribed step by step on the voice's own fields, every value
      read and written through the record and the buffers looked up per sample, and two reads
      from the mapping per sample.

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

    /** What both variants' voices carry through their pass: the envelope (its step as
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

    inline void plainRender (MyRAMPianoVoice& v, juce::AudioBuffer<float>& out, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& data = *v.currentlyPlayingSound->data;
        const auto* const inL = data.getReadPointer (0);
        const auto* const inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
        auto* const outL = out.getWritePointer (0);
        auto* const outR = out.getWritePointer (1);
        const auto end = (double) (v.currentlyPlayingSound->length - 1);

        Filter f1 (v.filters[0]), f4 (v.filters[3]), f5 (v.filters[4]), f6 (v.filters[5]);
        Motion m (v);
        const auto extraPole = v.extraPoleOn;
        auto stops = false;

        for (int s = start; s < start + count; ++s)
        {
            const auto i = (int) m.position;
            const auto a = (float) (m.position - i);
            auto l = clean (inL[i] * (1.0f - a) + inL[i + 1] * a, 2.0f);
            auto r = inR != nullptr ? clean (inR[i] * (1.0f - a) + inR[i + 1] * a, 2.0f) : l;

            const auto e = m.nextLevel();
            m.fade = m.fade * m.fadeCoeff;
            const auto g = 1.0f - m.fade;
            l = l * g;
            r = r * g;
            m.decayLevel = m.decayLevel * m.decayCoeff;

            l = f1.biquad (0, l);
            r = f1.biquad (1, r);

            if (extraPole)
            {
                l = f4.onePole (0, l);
                r = f4.onePole (1, r);
            }

            l = f6.biquad (0, f5.biquad (0, l));
            r = f6.biquad (1, f5.biquad (1, r));

            outL[s] += l * e * m.leftGain;
            outR[s] += r * e * m.rightGain;

            m.position += m.increment;

            if (m.position >= end || e < 0.001f)
            {
                stops = true;
                break;
            }
        }

        f1.storeInto (v.filters[0]);
        f4.storeInto (v.filters[3]);
        f5.storeInto (v.filters[4]);
        f6.storeInto (v.filters[5]);
        m.storeInto (v, stops);
    }

    /** frames: two channels of scratch for the frames read from the mapping. */
    inline void plainRender (MyMemoryMappedPianoVoice& v, juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send,
                             juce::AudioBuffer<float>& frames, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& sound = *v.currentlyPlayingSound;
        const auto& data = *sound.data;
        const auto* const inL = data.getReadPointer (0);
        const auto* const inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL;
        auto* const outL = out.getWritePointer (0);
        auto* const outR = out.getWritePointer (1);
        auto* const sendL = send.getWritePointer (0);
        auto* const sendR = send.getWritePointer (1);
        const auto head = sound.preloadedLength - 4;
        const auto end = (double) (sound.length - 4);
        auto& mapping = *sound.mappedReader;

        Filter f3 (v.filters[2]), f4 (v.filters[3]), f7 (v.filters[6]), f8 (v.filters[7]), f9 (v.filters[8]), f10 (v.filters[9]);
        Motion m (v);
        auto hammerLevel = v.hammerLevel;
        const auto hammerCoeff = v.hammerCoeff, hammerGain = v.hammerGain;
        const auto extraPole = v.extraPoleOn, hammer = v.hammerOn;
        auto stops = false;

        // The frames beyond the head that the block can reach (one more for the rounding of the
        // summed steps), read from the mapping in one call, which converts them as getSample does.
        const auto firstFrame = juce::jmax ((juce::int64) m.position, (juce::int64) head);
        const auto lastFrame = juce::jmin ((juce::int64) (m.position + m.increment * count) + 2, (juce::int64) sound.length - 1);

        if (lastFrame >= firstFrame)
        {
            const auto numFrames = (int) (lastFrame - firstFrame + 1);

            if (numFrames > frames.getNumSamples())
                frames.setSize (2, numFrames);

            mapping.read (frames.getArrayOfWritePointers(), 2, firstFrame, numFrames);
        }

        const auto* const framesL = frames.getReadPointer (0);
        const auto* const framesR = frames.getReadPointer (1);

        for (int s = start; s < start + count; ++s)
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
                l = l + f10.onePole (0, (1.0f - hammerLevel) * l * hammerGain);
                r = r + f10.onePole (1, (1.0f - hammerLevel) * r * hammerGain);
            }

            m.decayLevel = m.decayLevel * m.decayCoeff;

            l = f4.onePole (0, f3.onePole (0, l));
            r = f4.onePole (1, f3.onePole (1, r));

            if (extraPole)
            {
                l = f7.onePole (0, l);
                r = f7.onePole (1, r);
            }

            l = f9.biquad (0, f8.biquad (0, l)) * e * m.leftGain;
            r = f9.biquad (1, f8.biquad (1, r)) * e * m.rightGain;
            outL[s] += l;
            outR[s] += r;
            sendL[s] += l;
            sendR[s] += r;

            m.position += m.increment;

            if (m.position >= end || e < 0.001f)
            {
                stops = true;
                break;
            }
        }

        f3.storeInto (v.filters[2]);
        f4.storeInto (v.filters[3]);
        f7.storeInto (v.filters[6]);
        f8.storeInto (v.filters[7]);
        f9.storeInto (v.filters[8]);
        f10.storeInto (v.filters[9]);
        v.hammerLevel = hammerLevel;
        m.storeInto (v, stops);
    }
}
