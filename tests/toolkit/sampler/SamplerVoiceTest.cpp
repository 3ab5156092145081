/*
 * Tests one sampler voice, and the voice envelope, sample by sample. A small fixture places the
 * voice in a synthesizer, which starts and stops its notes, while the tests call the voice's own
 * render method. Expected output comes from a separate linear interpolation or from constant
 * sounds whose level is easy to work out. The envelope test at the end needs no synthesizer.
 */
#include "sampler/SamplerTestSupport.h"

namespace
{
    /** One MySamplerVoice in a manager at the playback rate. */
    struct OneVoice
    {
        explicit OneVoice (double playbackRate = 44100.0)
        {
            // The synthesizer owns the voice, so this pointer is good for as long as the fixture
            // lives.
            voice = static_cast<MySamplerVoice*> (synth.addVoice (std::make_unique<MySamplerVoice>()));
            synth.setCurrentPlaybackSampleRate (playbackRate);
        }

        void play (const MySamplerSound::Ptr& sound, int note, float velocity)
        {
            // The sound has to be there before the note-on, which looks for sounds that match the
            // note.
            synth.addSound (sound);
            synth.noteOn (1, note, velocity);
        }

        MySynthesizer synth;
        MySamplerVoice* voice = nullptr;
    };

    /** Linear interpolation of one channel at a position, frames past the end read as 0. */
    float interpolate (const juce::AudioBuffer<float>& data, int channel, double position)
    {
        const auto i = (int) position;
        // The cast truncates, which equals rounding down because positions are not negative.
        // Position 2.25 gives i = 2 and a = 0.25, so three quarters of frame 2 and one quarter of
        // frame 3.
        const auto a = (float) (position - i);
        const auto at = [&] (int k) { return k < data.getNumSamples() ? data.getSample (channel, k) : 0.0f; };
        return at (i) * (1.0f - a) + at (i + 1) * a;
    }
}

TEST (SamplerVoice, PitchRatioFollowsTheNoteAndBothRates)
{
    OneVoice one (44100.0);
    one.play (samplertest::makeConstantSound (0.5f, 1000, 48000.0), 72, 0.5f);
    EXPECT_NEAR (one.voice->pitchRatio, 2.176871, 1.0e-6);

    // A fixed ratio ignores the note.
    one.voice->setPitchMode (0.75, false);
    // The manager has just this one voice, so the new note has to take it over from note 72.
    one.synth.noteOn (1, 50, 0.5f);
    EXPECT_EQ (one.voice->pitchRatio, 0.75);
    // The gain is the square of the velocity: 0.5 * 0.5 = 0.25.
    EXPECT_EQ (one.voice->leftGain, 0.25f);
}

TEST (SamplerVoice, RendersTheInterpolatedSampleWithItsGains)
{
    // A stereo ramp with a different slope per channel, played a fifth up.
    const auto data = samplertest::makeData (2, 2000, [] (int ch, int i) { return (float) i * (ch == 0 ? 1.0e-4f : -2.0e-4f); });
    const juce::AudioBuffer<float> copy (*data);

    OneVoice one;
    one.play (samplertest::makeSamplerSound (std::make_unique<juce::AudioBuffer<float>> (copy), 44100.0), 67, 0.8f);
    // Overwritten once the note is running, so the sides differ (0.64 and 0.3) and a swapped gain
    // would show.
    one.voice->rightGain = 0.3f;

    juce::AudioBuffer<float> out (2, 300);
    out.clear();
    one.voice->renderNextBlock (out, 0, 300);

    const auto ratio = one.voice->pitchRatio;
    EXPECT_NEAR (ratio, std::pow (2.0, 7.0 / 12.0), 1.0e-12);
    EXPECT_EQ (one.voice->leftGain, 0.8f * 0.8f);
    auto position = 0.0;

    // The comparison is exact, so the position is summed step by step; multiplying i by the ratio
    // could round differently.
    for (int i = 0; i < 300; ++i, position += ratio)
    {
        ASSERT_EQ (out.getSample (0, i), interpolate (copy, 0, position) * one.voice->leftGain) << i;
        ASSERT_EQ (out.getSample (1, i), interpolate (copy, 1, position) * 0.3f) << i;
    }
}

TEST (SamplerVoice, MonoSampleIntoStereoAndStereoIntoMono)
{
    const auto sine = [] (int, int i) { return std::sin ((float) i * 0.05f); };

    OneVoice one;
    one.play (samplertest::makeSamplerSound (samplertest::makeData (1, 3000, sine), 44100.0), 60, 1.0f);
    one.voice->rightGain = 0.5f;

    juce::AudioBuffer<float> stereo (2, 256);
    stereo.clear();
    one.voice->renderNextBlock (stereo, 0, 256);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (stereo.getSample (1, i), stereo.getSample (0, i) * 0.5f) << i;

    // A stereo sample into a mono output gives the mean of both sides.
    OneVoice other;
    // Constant sides of 0.2 and 0.6 have to give 0.4 in the single output channel.
    other.play (samplertest::makeSamplerSound (samplertest::makeData (2, 3000, [] (int ch, int) { return ch == 0 ? 0.2f : 0.6f; }), 44100.0), 60, 1.0f);

    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    other.voice->renderNextBlock (mono, 0, 64);
    EXPECT_FLOAT_EQ (mono.getSample (0, 63), 0.4f);
}

TEST (SamplerVoice, StartDelaySkipsOutputSamplesFirst)
{
    OneVoice one;
    one.play (samplertest::makeConstantSound (0.5f), 60, 1.0f);
    one.voice->setStartDelay (10);

    juce::AudioBuffer<float> out (2, 32);
    // The output starts at 0.125 rather than zero, which shows that the voice adds to the buffer:
    // delayed samples keep 0.125 and later ones become 0.125 + 0.5.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (out.getWritePointer (ch), 0.125f, 32);

    one.voice->renderNextBlock (out, 0, 32);

    for (int i = 0; i < 32; ++i)
        ASSERT_EQ (out.getSample (0, i), i < 10 ? 0.125f : 0.625f) << i;

    // The sample began on the eleventh output sample: 22 frames have been played.
    EXPECT_EQ (one.voice->sourceSamplePosition, 22.0);
}

TEST (SamplerVoice, ReadsStayInsideTheSoundsBuffer)
{
    // The data holds exactly `length` frames: the interpolation past the last one reads silence.
    const struct { double ratio; } cases[] = { { 1.0 }, { 0.37 }, { 1.9 } };

    for (const auto& c : cases)
    {
        OneVoice one;
        auto sound = samplertest::makeConstantSound (1.0f, 50);
        one.voice->setPitchMode (c.ratio, false);
        one.play (sound, 60, 1.0f);

        juce::AudioBuffer<float> out (1, 200);
        out.clear();
        one.voice->renderNextBlock (out, 0, 200);

        auto position = 0.0;
        auto i = 0;

        // Checks up to the end of the 50 frames, including the fade into silence. At ratio 0.37,
        // output 135 reads position 49.95 and keeps only 0.05 of the last frame; output 136 is
        // past the end. The 200 outputs are enough for each ratio, and i is left at the first
        // sample that must be silent.
        for (; position <= 50.0; ++i, position += c.ratio)
            ASSERT_FLOAT_EQ (out.getSample (0, i), interpolate (*sound->data, 0, position)) << c.ratio << " " << i;

        EXPECT_FALSE (one.voice->isVoiceActive()) << c.ratio;
        EXPECT_EQ (out.getSample (0, i), 0.0f) << c.ratio;
    }
}

TEST (SamplerVoice, StopsWhenTheEnvelopeHasFadedButNotWhileItRises)
{
    // A slow attack starts below the stopping level; the voice must go on rising.
    auto slow = samplertest::makeConstantSound (1.0f, 48000 * 10, 48000.0);
    // A five second attack is 240000 samples at 48 kHz, so the 480 rendered first cover 0.2
    // percent of it. The data last ten seconds, so their end cannot be what stops the voice.
    slow->envelope = { 5.0f, 0.0f, 1.0f, 0.01f };

    OneVoice one (48000.0);
    one.play (slow, 60, 1.0f);

    juce::AudioBuffer<float> out (2, 480);
    out.clear();
    one.voice->renderNextBlock (out, 0, 480);

    EXPECT_TRUE (one.voice->isVoiceActive());
    EXPECT_GT (out.getSample (0, 479), out.getSample (0, 0));
    EXPECT_GT (out.getSample (0, 0), 0.0f);

    // After the note-off the 10 ms release runs out and the voice stops.
    one.synth.noteOff (1, 60, 0.0f, true);
    // 960 samples are twice the length of the 10 ms release at 48 kHz, so the fade ends inside
    // this buffer.
    juce::AudioBuffer<float> tail (2, 960);
    tail.clear();
    one.voice->renderNextBlock (tail, 0, 960);
    EXPECT_FALSE (one.voice->isVoiceActive());
    EXPECT_GT (tail.getSample (0, 0), 0.0f);
    EXPECT_EQ (tail.getSample (0, 959), 0.0f);
}

TEST (SamplerVoice, DoublePrecisionRenderAddsWithoutRoundingTheMix)
{
    OneVoice one;
    one.play (samplertest::makeConstantSound (0.5f), 60, 1.0f);

    juce::AudioBuffer<double> out (2, 64);
    // A float cannot hold this value and would round it to 1, so a mix that passed through single
    // precision would lose the 1.0e-12.
    const auto base = 1.0 + 1.0e-12;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            out.setSample (ch, i, base);

    // Starting at 8 for 40 samples covers 8 to 47, so samples 7 and 48 must keep their value.
    one.voice->renderNextBlock (out, 8, 40);

    EXPECT_EQ (out.getSample (0, 7), base);
    EXPECT_EQ (out.getSample (0, 8), base + 0.5);
    EXPECT_EQ (out.getSample (1, 47), base + 0.5);
    EXPECT_EQ (out.getSample (1, 48), base);
}

TEST (VoiceEnvelope, CoefficientsAndSteps)
{
    // Times too short to matter, zero and NaN all give 1, a jump to the target in a single step.
    EXPECT_EQ (MyVoiceEnvelope::coefficientFor (0.00005f, 44100.0), 1.0f);
    EXPECT_EQ (MyVoiceEnvelope::coefficientFor (0.0f, 44100.0), 1.0f);
    EXPECT_EQ (MyVoiceEnvelope::coefficientFor (std::numeric_limits<float>::quiet_NaN(), 44100.0), 1.0f);
    // Agrees with 1 - exp (-1 / 441), where 441 is the number of samples in 10 ms.
    EXPECT_NEAR (MyVoiceEnvelope::coefficientFor (10.0f, 44100.0), 0.0022650f, 1.0e-7f);

    MyVoiceEnvelope env;
    env.attackMs = 10.0f;
    env.releaseMs = 0.00001f;
    // The times are set first because this call derives the running coefficients from them; it
    // also makes one level per channel.
    env.prepare ({ 44100.0, 64, 2 });

    EXPECT_EQ (env.levels.size(), 2u);
    EXPECT_NEAR (env.currentAttackCoeff, 0.0022650f, 1.0e-7f);

    // Rising toward 1 uses the attack coefficient, falling the release one (exactly 1 here).
    const auto first = env.nextLevel (1.0f);
    // The level starts at 0, so one step toward 1 equals the coefficient itself.
    EXPECT_FLOAT_EQ (first, env.currentAttackCoeff);
    EXPECT_EQ (env.nextLevel (0.0f), 0.0f);
    EXPECT_EQ (env.output, 0.0f);

    // New times reach the running coefficients only when the voice copies them.
    env.attackMs = 0.0f;
    env.updateCoefficients();
    EXPECT_NEAR (env.currentAttackCoeff, 0.0022650f, 1.0e-7f);
    env.useFreshCoefficients();
    // With an attack time of 0 the copied coefficient is 1, so the level arrives at 0.7 in one
    // step.
    EXPECT_EQ (env.nextLevel (0.7f), 0.7f);
}
