#include "sampler/SamplerTestSupport.h"

// The pianos render their voices side by side in lanes. Here the mix of a whole synthesiser, with
// the filters its note-ons tune, is held against the voices rendered one after another by plain
// loops written from the render's steps, one sample at a time, from copies of the voice records
// taken before the render. Every step is the same float operation in the same order, so the two
// agree bit for bit.

using samplertest::interpolated;
using samplertest::makeData;
using samplertest::makePianoSound;

namespace
{
    constexpr double rate = 48000.0;

    /** A biquad on one channel, from the filter's float set and that channel's state:
        y = b0 x + b1 x1 + b2 x2 − a1 y1 − a2 y2, the state keeping y, the output gain after it. */
    struct PlainBiquad
    {
        PlainBiquad (const MyIIRFilter2<float>& f, size_t ch)
            : b0 (f.b0), b1 (f.b1), b2 (f.b2), a1 (f.a1), a2 (f.a2), gain (f.outputGain),
              x1 (f.x1[ch]), x2 (f.x2[ch]), y1 (f.y1[ch]), y2 (f.y2[ch]) {}

        float step (float x)
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y * gain;
        }

        float b0, b1, b2, a1, a2, gain, x1, x2, y1, y2;
    };

    /** A one-pole on one channel: y = b0 x − a1 y1. */
    struct PlainOnePole
    {
        PlainOnePole (const MyIIRFilter2<float>& f, size_t ch) : b0 (f.b0), a1 (f.a1), y1 (f.y1[ch]) {}

        float step (float x)
        {
            const auto y = b0 * x - a1 * y1;
            y1 = y;
            return y;
        }

        float b0, a1, y1;
    };

    /** The voice envelope's step: c = the release coefficient while the level is at or above the
        target, else the attack one; level = (1 − c) × level + c × target. */
    struct PlainEnvelope
    {
        explicit PlainEnvelope (const MyVoiceEnvelope& e)
            : level (e.levels[0]), attack (e.currentAttackCoeff), release (e.currentReleaseCoeff) {}

        float step (float target)
        {
            const auto c = level >= target ? release : attack;
            level = (1.0f - c) * level + c * target;
            return level;
        }

        float level, attack, release;
    };

    template <typename Filter>
    struct Stereo
    {
        explicit Stereo (const MyIIRFilter2<float>& f) : left (f, 0), right (f, 1) {}

        void step (float& l, float& r)
        {
            l = left.step (l);
            r = right.step (r);
        }

        Filter left, right;
    };

    float silencedAndClamped (float x, float limit)   { return std::isnan (x) ? 0.0f : juce::jlimit (-limit, limit, x); }

    /** Both sides into a stereo output, their mean into a mono one. */
    void addToOutput (juce::AudioBuffer<float>& out, int s, float l, float r)
    {
        if (out.getNumChannels() > 1)
        {
            out.getWritePointer (0)[s] += l;
            out.getWritePointer (1)[s] += r;
        }
        else
        {
            out.getWritePointer (0)[s] += (l + r) * 0.5f;
        }
    }

    /** What every piano voice's render starts from: the sound and its place, the envelope, the
        start fade and the gains. */
    template <typename VoiceType>
    struct PlainVoiceCore
    {
        explicit PlainVoiceCore (const VoiceType& v)
            : sound (v.currentlyPlayingSound), position (v.position), increment (v.increment), envelope (v.envelope),
              target (v.envTarget), fade (v.fade), fadeCoeff (v.fadeCoeff), leftGain (v.leftGain), rightGain (v.rightGain),
              extraPole (v.extraPoleOn) {}

        /** The interpolated frame at the position, NaN as 0, clamped to ±limit; R = L for mono data. */
        void read (float& l, float& r, float limit) const
        {
            const auto& data = *sound->data;
            l = interpolated (data.getReadPointer (0), position);
            r = data.getNumChannels() > 1 ? interpolated (data.getReadPointer (1), position) : l;
            l = silencedAndClamped (l, limit);
            r = silencedAndClamped (r, limit);
        }

        /** The start fade: fade × fadeCoeff, the sides times 1 − fade. */
        void applyFade (float& l, float& r)
        {
            fade = fade * fadeCoeff;
            const auto g = 1.0f - fade;
            l = l * g;
            r = r * g;
        }

        /** The sides times the envelope and their gains, into the output; then the step, and the
            stop once the position reaches stopFrom or the envelope falls below 0.001. */
        void finish (juce::AudioBuffer<float>& out, int s, float& l, float& r, float e, double stopFrom)
        {
            l = l * e * leftGain;
            r = r * e * rightGain;
            addToOutput (out, s, l, r);
            position += increment;

            if (position >= stopFrom || e < 0.001f)
                sound = nullptr;
        }

        juce::ReferenceCountedObjectPtr<typename VoiceType::Sound> sound;
        double position, increment;
        PlainEnvelope envelope;
        float target, fade, fadeCoeff, leftGain, rightGain;
        bool extraPole;
    };

    /** A RAM piano voice: F1 biquad, F4 one-pole while extraPoleOn, F5 and F6 biquads; the
        samples clamped to ±2; stopping at length − 1. */
    struct PlainRAMVoice : PlainVoiceCore<MyRAMPianoVoice>
    {
        explicit PlainRAMVoice (const MyRAMPianoVoice& v)
            : PlainVoiceCore (v), f1 (v.filters[0]), f4 (v.filters[3]), f5 (v.filters[4]), f6 (v.filters[5]) {}

        void render (juce::AudioBuffer<float>& out, int from, int to)
        {
            for (int s = from; s < to && sound != nullptr; ++s)
            {
                float l, r;
                read (l, r, 2.0f);
                const auto e = envelope.step (target);
                applyFade (l, r);
                f1.step (l, r);

                if (extraPole)
                    f4.step (l, r);

                f5.step (l, r);
                f6.step (l, r);
                finish (out, s, l, r, e, (double) sound->length - 1.0);
            }
        }

        Stereo<PlainBiquad> f1;
        Stereo<PlainOnePole> f4;
        Stereo<PlainBiquad> f5, f6;
    };

    /** A memory-mapped piano voice whose whole sample lies in memory: the samples clamped to ±1;
        the hammer stage adds F10's one-pole of (1 − hammerLevel) × x × hammerGain; F3 and F4
        one-poles, F7 one-pole while extraPoleOn, F8 and F9 biquads; the send takes both sides;
        stopping at length − 4. */
    struct PlainMappedVoice : PlainVoiceCore<MyMemoryMappedPianoVoice>
    {
        explicit PlainMappedVoice (const MyMemoryMappedPianoVoice& v)
            : PlainVoiceCore (v), hammerOn (v.hammerOn), hammerLevel (v.hammerLevel), hammerCoeff (v.hammerCoeff),
              hammerGain (v.hammerGain), f3 (v.filters[2]), f4 (v.filters[3]), f7 (v.filters[6]),
              f8 (v.filters[7]), f9 (v.filters[8]), f10 (v.filters[9]) {}

        void render (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int from, int to)
        {
            for (int s = from; s < to && sound != nullptr; ++s)
            {
                ASSERT_LT ((int) position, sound->preloadedLength - 4);   // the sample is read from memory only

                float l, r;
                read (l, r, 1.0f);
                const auto e = envelope.step (target);
                applyFade (l, r);

                if (hammerOn)
                {
                    hammerLevel = hammerLevel * hammerCoeff;
                    l = l + f10.left.step ((1.0f - hammerLevel) * l * hammerGain);
                    r = r + f10.right.step ((1.0f - hammerLevel) * r * hammerGain);
                }

                f3.step (l, r);
                f4.step (l, r);

                if (extraPole)
                    f7.step (l, r);

                f8.step (l, r);
                f9.step (l, r);
                finish (out, s, l, r, e, (double) sound->length - 4.0);
                send.getWritePointer (0)[s] += l;
                send.getWritePointer (1)[s] += r;
            }
        }

        bool hammerOn;
        float hammerLevel, hammerCoeff, hammerGain;
        Stereo<PlainOnePole> f3, f4, f7;
        Stereo<PlainBiquad> f8, f9;
        Stereo<PlainOnePole> f10;
    };

    /** Asymmetric, never still, with a peak beyond ±2 and a NaN on the right: a sample that every
        stage of the render changes. */
    float unevenFrame (int ch, int i)
    {
        if (ch == 1 && i == 200)
            return std::numeric_limits<float>::quiet_NaN();

        if (ch == 0 && i >= 100 && i < 104)
            return 2.7f;

        return ch == 0 ? 0.6f * std::sin ((float) i * 0.013f) + 0.25f * std::sin ((float) i * 0.171f + 0.4f) + 0.05f
                       : -0.5f * std::sin ((float) i * 0.029f + 1.0f) + 0.3f * std::cos ((float) i * 0.23f) - 0.1f;
    }

    float otherFrame (int, int i)   { return 0.7f * std::sin ((float) i * 0.041f) * std::exp (-(float) i * 0.001f) + 0.12f; }

    /** A quiet uneven signal already in the output: the voices add to it. */
    void fillBackground (juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int s = 0; s < b.getNumSamples(); ++s)
                b.setSample (ch, s, 0.01f * std::sin ((float) (s + 7 * ch) * 0.3f));
    }

    template <typename Synth>
    auto* voiceOf (Synth& synth, int note, int layerType)
    {
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (synth.getVoice (i)->currentlyPlayingNote == note && synth.getVoice (i)->getLayerType() == layerType)
                return synth.getVoice (i);

        return decltype (synth.getVoice (0)) (nullptr);
    }

    void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, const char* what)
    {
        for (int ch = 0; ch < expected.getNumChannels(); ++ch)
            for (int s = 0; s < expected.getNumSamples(); ++s)
                ASSERT_EQ (actual.getSample (ch, s), expected.getSample (ch, s))
                    << what << ", " << expected.getNumChannels() << " channel(s): channel " << ch << " sample " << s;
    }

    template <typename Plain>
    int playing (const std::vector<Plain>& plain)
    {
        return (int) std::count_if (plain.begin(), plain.end(), [] (const auto& v) { return v.sound != nullptr; });
    }

    /** The records after the render: playing where the plain voices still play, at their positions. */
    template <typename Synth, typename Plain>
    void expectSameVoices (const Synth& synth, const std::vector<Plain>& plain)
    {
        for (int i = 0; i < synth.getNumVoices(); ++i)
        {
            const auto& p = plain[(size_t) i];
            EXPECT_EQ (synth.getVoice (i)->isVoiceActive(), p.sound != nullptr) << i;

            if (p.sound != nullptr)
            {
                EXPECT_EQ (synth.getVoice (i)->position, p.position) << i;
            }
        }
    }

    /** Eight voice records at the test's rate, the one-pole stage on. */
    template <typename Synth>
    void setUpVoices (Synth& synth)
    {
        for (int i = 0; i < 8; ++i)
            synth.addVoice();

        synth.setCurrentPlaybackSampleRate (rate);
        synth.extraPoleOn = true;
    }

    constexpr int renderLength = 2000;
    constexpr int firstBlock = 777;   // the second block crosses the synthesisers' own 1024-sample parts
}

TEST (PianoLaneRender, RAMPianoMixesItsVoicesAsTheyRenderOneAfterAnother)
{
    for (const auto outputChannels : { 2, 1 })
    {
        MyRAMPianoSynthesizer synth;
        setUpVoices (synth);

        // Low keys: a stereo sample at 44.1 kHz. High keys: a short mono one at 32 kHz, which runs
        // out during the render. The lowest keys add a noise layer.
        auto low = makePianoSound (0, 0, 63, 6000);
        low->sourceSampleRate = 44100.0;
        low->data = makeData (2, 6001, unevenFrame);
        auto high = makePianoSound (0, 64, 127, 900);
        high->sourceSampleRate = 32000.0;
        high->data = makeData (1, 901, otherFrame);
        auto noise = makePianoSound (4, 0, 40, 3000);
        noise->data = makeData (2, 3001, [] (int ch, int i) { return otherFrame (ch, i * (ch + 2)) - 0.3f; });

        for (const auto& s : { low, high, noise })
            synth.addSound (s);

        const struct { int note; float velocity; } notes[] = { { 33, 0.8f }, { 45, 0.35f }, { 52, 0.6f }, { 60, 0.95f }, { 72, 0.5f }, { 84, 0.7f } };

        for (const auto& n : notes)
            synth.noteOn (1, n.note, n.velocity);

        voiceOf (synth, 45, 0)->extraPoleOn = false;
        voiceOf (synth, 52, 0)->startRelease (4.0f);   // its envelope stops it during the render

        // The voices' filter types all have an output gain of 1; one set by hand shows that stage.
        voiceOf (synth, 60, 0)->filters[4].outputGain = 1.25f;

        std::vector<PlainRAMVoice> plain;

        for (int i = 0; i < synth.getNumVoices(); ++i)
            plain.emplace_back (*synth.getVoice (i));

        ASSERT_EQ (playing (plain), 7);

        juce::AudioBuffer<float> mixed (outputChannels, renderLength), expected (outputChannels, renderLength);
        fillBackground (mixed);
        fillBackground (expected);
        synth.renderVoices (mixed, 0, firstBlock);
        synth.renderVoices (mixed, firstBlock, renderLength - firstBlock);

        for (auto& v : plain)
            v.render (expected, 0, renderLength);

        expectSameSamples (mixed, expected, "RAM piano");
        expectSameVoices (synth, plain);

        // The render saw voices stop by their envelope and by their sample's end, and go on.
        EXPECT_EQ (playing (plain), 4);
    }
}

TEST (PianoLaneRender, MemoryMappedPianoMixesItsVoicesAsTheyRenderOneAfterAnother)
{
    for (const auto outputChannels : { 2, 1 })
    {
        MyMemoryMappedPianoSynthesizer synth;
        setUpVoices (synth);
        synth.fadeDepth = 0.6f;
        synth.hammerAmount = 0.4f;

        // Wholly in memory (no mapped reader): a stereo layer 0 at 44.1 kHz and a short mono
        // layer 2 at 32 kHz that joins it while the pedal is down and runs out during the render.
        auto layer0 = makePianoSound<MyMemoryMappedPianoSound> (0, 0, 127, 5000);
        layer0->sourceSampleRate = 44100.0;
        layer0->data = makeData (2, 5000, unevenFrame);
        layer0->decayTimeMs = 300.0f;
        auto layer2 = makePianoSound<MyMemoryMappedPianoSound> (2, 0, 127, 800);
        layer2->sourceSampleRate = 32000.0;
        layer2->data = makeData (1, 800, otherFrame);

        for (const auto& s : { layer0, layer2 })
        {
            s->preloadedLength = s->length;
            synth.addSound (s);
        }

        synth.noteOn (1, 40, 0.8f);
        synth.noteOn (1, 57, 0.3f);
        synth.handleSustainPedal (1, true);
        synth.noteOn (1, 64, 0.6f);
        synth.noteOn (1, 71, 0.9f);

        voiceOf (synth, 64, 0)->extraPoleOn = false;
        voiceOf (synth, 57, 0)->startRelease (3.0f);   // its envelope stops it during the render
        voiceOf (synth, 40, 0)->filters[8].outputGain = 0.8f;   // as in the RAM piano's test

        std::vector<PlainMappedVoice> plain;

        for (int i = 0; i < synth.getNumVoices(); ++i)
            plain.emplace_back (*synth.getVoice (i));

        ASSERT_EQ (playing (plain), 6);
        ASSERT_EQ (std::count_if (plain.begin(), plain.end(), [] (const auto& v) { return v.sound != nullptr && v.hammerOn; }), 4);

        juce::AudioBuffer<float> mixed (outputChannels, renderLength), expected (outputChannels, renderLength);
        juce::AudioBuffer<float> mixedSend (2, renderLength), expectedSend (2, renderLength);

        for (auto* b : { &mixed, &expected, &mixedSend, &expectedSend })
            fillBackground (*b);

        synth.renderVoices (mixed, mixedSend, 0, firstBlock);
        synth.renderVoices (mixed, mixedSend, firstBlock, renderLength - firstBlock);

        for (auto& v : plain)
            v.render (expected, expectedSend, 0, renderLength);

        expectSameSamples (mixed, expected, "memory-mapped piano output");
        expectSameSamples (mixedSend, expectedSend, "memory-mapped piano send");

        expectSameVoices (synth, plain);

        EXPECT_EQ (playing (plain), 3);
    }
}
