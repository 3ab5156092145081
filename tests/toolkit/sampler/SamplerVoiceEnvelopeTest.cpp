#include "sampler/SamplerTestSupport.h"

namespace
{
    /** The sampler voice's envelope as the dependency's ADSR defines it: linear segments timed at
        the rate it is given, one step per call. The attack rises by 1 / (attack × rate) to 1, the
        decay falls by (1 − sustain) / (decay × rate) to the sustain level, which then holds; a
        note-off falls from the level it meets by level / (release × rate) to 0, and the envelope
        is idle from the step that reaches 0. A segment of no time is skipped. */
    struct LinearEnvelope
    {
        enum class Stage { attack, decay, sustain, release, idle };

        LinearEnvelope (const juce::ADSR::Parameters& p, double rate) : params (p), sampleRate (rate)
        {
            stage = p.attack > 0.0f ? Stage::attack : (p.decay > 0.0f ? Stage::decay : Stage::sustain);
            level = p.attack > 0.0f ? 0.0f : (p.decay > 0.0f ? 1.0f : p.sustain);
        }

        float rate (float distance, float seconds) const   { return (float) (distance / (seconds * sampleRate)); }

        float next()
        {
            switch (stage)
            {
                case Stage::attack:
                    level += rate (1.0f, params.attack);

                    if (level >= 1.0f)
                    {
                        level = 1.0f;
                        stage = params.decay > 0.0f ? Stage::decay : Stage::sustain;
                    }
                    break;

                case Stage::decay:
                    level -= rate (1.0f - params.sustain, params.decay);

                    if (level <= params.sustain)
                    {
                        level = params.sustain;
                        stage = Stage::sustain;
                    }
                    break;

                case Stage::sustain:
                    level = params.sustain;
                    break;

                case Stage::release:
                    level -= releaseStep;

                    if (level <= 0.0f)
                    {
                        level = 0.0f;
                        stage = Stage::idle;
                    }
                    break;

                case Stage::idle:
                    return 0.0f;
            }

            return level;
        }

        void noteOff()
        {
            releaseStep = rate (level, params.release);
            stage = Stage::release;
        }

        juce::ADSR::Parameters params;
        double sampleRate;
        Stage stage;
        float level = 0.0f, releaseStep = 0.0f;
    };

    /** Renders the voice into out from sample `from` up to `to`, in blocks of blockLength. */
    void renderRange (MySamplerVoice& voice, juce::AudioBuffer<float>& out, int from, int to, int blockLength = 509)
    {
        for (int s = from; s < to; s += blockLength)
            voice.renderNextBlock (out, s, juce::jmin (blockLength, to - s));
    }
}

TEST (SamplerVoiceEnvelope, RunsAtTheSoundsRateThroughEveryStageAndStopsBelowTheFadeLevel)
{
    // Sounds whose rate differs from the playback rate: the envelope's times count at the sound's
    // rate while it steps once per output sample. The long releases pass many samples between
    // 0.001 and 0.00001; the voice stops in the first sample below 0.00001.
    struct Case
    {
        double sourceRate, playbackRate;
        int note;
        juce::ADSR::Parameters envelope;
        int noteOffAt;
    };

    const Case cases[] = {
        { 22050.0, 48000.0, 60, { 0.01f, 0.0203f, 0.6f, 2.0f }, 1500 },    // attack, decay, sustain, long release
        { 96000.0, 44100.0, 67, { 0.005f, 0.0f, 0.8f, 0.3f }, 1000 },       // no decay: the attack ends in the sustain
        { 32000.0, 48000.0, 55, { 0.05f, 0.1f, 0.5f, 0.1f }, 700 },         // note-off in the middle of the attack
    };

    constexpr float velocity = 0.9f;
    constexpr int root = 60;

    for (const auto& c : cases)
    {
        // 2^((note − root) / 12) × the base ratio (1) × source rate / playback rate.
        const auto ratio = std::pow (2.0, (c.note - root) / 12.0) * 1.0 * c.sourceRate / c.playbackRate;

        // The voice as the envelope's formula and the render steps give it, sample by sample.
        LinearEnvelope env (c.envelope, c.sourceRate);
        std::vector<float> envelope;

        for (;;)
        {
            if ((int) envelope.size() == c.noteOffAt)
                env.noteOff();

            const auto e = env.next();
            envelope.push_back (e);

            if (e < 0.00001f)
                break;
        }

        const auto stopAt = (int) envelope.size() - 1;   // the last sample the voice renders
        const auto total = stopAt + 200;
        ASSERT_GT (stopAt, c.noteOffAt);
        const auto frames = (int) (total * ratio) + 100;   // the sample outlasts the envelope

        // Asymmetric and never still: neither channel crosses 0 nor repeats a value for long.
        auto data = samplertest::makeData (2, frames + 2, [] (int ch, int i)
        {
            return ch == 0 ? 0.45f + 0.3f * std::sin ((float) i * 0.021f) + 0.1f * std::sin ((float) i * 0.37f)
                           : -0.4f + 0.25f * std::cos ((float) i * 0.013f) - 0.1f * std::sin ((float) i * 0.5f);
        });
        const juce::AudioBuffer<float> sample (*data);

        MySynthesizer synth;
        auto* voice = static_cast<MySamplerVoice*> (synth.addVoice (std::make_unique<MySamplerVoice>()));
        synth.setCurrentPlaybackSampleRate (c.playbackRate);
        auto sound = samplertest::makeSamplerSound (std::move (data), c.sourceRate, 40, 127, root);
        sound->length = frames;
        sound->envelope = c.envelope;
        synth.addSound (sound);

        // The voice has just played a sound of the lowest keys that holds its level at once: the
        // new note's envelope owes nothing to it.
        synth.addSound (samplertest::makeSamplerSound (samplertest::makeData (1, 1000, [] (int, int) { return 0.5f; }), 44100.0, 0, 39));
        synth.noteOn (1, 30, 1.0f);
        juce::AudioBuffer<float> before (2, 64);
        before.clear();
        voice->renderNextBlock (before, 0, 64);
        synth.allNotesOff (0, false);

        synth.noteOn (1, c.note, velocity);
        ASSERT_TRUE (voice->isVoiceActive());

        juce::AudioBuffer<float> out (2, total);
        out.clear();
        renderRange (*voice, out, 0, c.noteOffAt);
        synth.noteOff (1, c.note, 0.0f, true);
        renderRange (*voice, out, c.noteOffAt, stopAt);
        EXPECT_TRUE (voice->isVoiceActive()) << c.sourceRate << " stopped before sample " << stopAt;
        renderRange (*voice, out, stopAt, stopAt + 1);
        EXPECT_FALSE (voice->isVoiceActive()) << c.sourceRate << " still playing after sample " << stopAt;
        renderRange (*voice, out, stopAt + 1, total);

        const auto gain = velocity * velocity;
        auto position = 0.0;

        for (int s = 0; s < total; ++s, position += ratio)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto expected = s <= stopAt ? samplertest::interpolated (sample.getReadPointer (ch), position) * (gain * envelope[(size_t) s])
                                                  : 0.0f;
                ASSERT_EQ (out.getSample (ch, s), expected) << c.sourceRate << " channel " << ch << " sample " << s
                                                            << " (note-off at " << c.noteOffAt << ", stop at " << stopAt << ")";
            }
        }
    }
}
