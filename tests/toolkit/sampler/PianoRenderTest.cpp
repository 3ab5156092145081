/*
 * Renders the RAM piano and the memory-mapped piano and compares their output sample by sample
 * with values worked out in the test. The usual path is to build a sound or a sample file, add
 * voices, start a note, overwrite the started voice's state so that a known part of the signal
 * chain remains, render, and check both the samples and whether the voice stopped. The overwriting
 * has to follow noteOn, because starting a note sets fade, envelope, gains and filters itself. The
 * last test renders both synthesisers while a second thread sends them MIDI, and counts
 * allocations where the build supports it.
 */
#include "sampler/SamplerTestSupport.h"
#include "TestSupport.h"
#include "AllocationCounter.h"

#include <thread>

using samplertest::makePianoSound;
using samplertest::addVoices;
using samplertest::mappedSound;

namespace
{
    // The rate the voices run at. The expected envelope and fade coefficients are computed from
    // it, and the sample files are written at it, so note 60 steps through them by exactly one
    // frame per output sample.
    constexpr double rate = 48000.0;

    /** Makes every filter of a voice pass its input unchanged, so a render shows the sample, the
        fade, the envelope and the gains alone. */
    template <typename VoiceType>
    void makeTransparent (VoiceType& v)
    {
        for (auto& f : v.filters)
        {
            // With b0 at 1 and the other coefficients at 0 the output of a stage is its input,
            // whatever its delay states hold.
            f.b0 = 1.0f;
            f.b1 = f.b2 = f.a1 = f.a2 = 0.0f;
            f.outputGain = 1.0f;
        }
    }

    /** Full level from the first sample: no start fade, envelope at 1 toward 1, unit gains. */
    template <typename VoiceType>
    void holdFullLevel (VoiceType& v)
    {
        // The output is scaled by 1 − fade, so 0 means no attenuation.
        v.fade = 0.0f;
        // Level and target are set together: an envelope at 1 that still headed for another value
        // would drift away during the render and break the exact comparisons.
        v.envelope.setAllLevels (1.0f);
        v.envTarget = 1.0f;
        v.setGain (1.0f);
    }

    // Returns the first active voice, or null when all are idle. It does not check that there is
    // just one, so a test that needs this has to start a single voice.
    template <typename Synth>
    auto* onlyVoice (Synth& synth)
    {
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (synth.getVoice (i)->isVoiceActive())
                return synth.getVoice (i);

        // The null pointer is cast to the voice type because the deduced return type must be the
        // same in both return statements.
        return decltype (synth.getVoice (0)) (nullptr);
    }

    // Expected coefficients come from the envelope's own function, so tests using this check which
    // time was chosen and not the formula behind it.
    float coefficient (float ms)   { return MyVoiceEnvelope::coefficientFor (ms, rate); }
}

//==============================================================================
TEST (RAMPiano, RendersTheInterpolatedSampleOnBothSides)
{
    // Note 60 is the root and steps by 1, so the first two cases land on whole frames, in stereo
    // and in mono. Note 55 steps by 2^(−5/12), about 0.749, and exercises the interpolation
    // between frames.
    const struct { int channels; int note; } cases[] = { { 2, 60 }, { 1, 60 }, { 2, 55 } };

    for (const auto& c : cases)
    {
        MyRAMPianoSynthesizer synth;
        addVoices (synth, 2);
        auto sound = makePianoSound (0, 0, 127, 3000);
        // Two ramps of different slope and sign make a wrong frame or a swapped channel visible.
        // The data has one frame more than the sound's length of 3000, and 256 samples at a step
        // of at most 1 stay far from the end.
        sound->data = samplertest::makeData (c.channels, 3001, [] (int ch, int i) { return ch == 0 ? (float) i * 0.001f : (float) i * -0.0005f; });
        synth.addSound (sound);

        synth.noteOn (1, c.note, 0.8f);
        auto* v = onlyVoice (synth);
        ASSERT_NE (v, nullptr);
        makeTransparent (*v);
        holdFullLevel (*v);
        // Set after holdFullLevel, which would put the right gain back to 1. Unequal gains show
        // that each side uses its own.
        v->rightGain = 0.5f;

        juce::AudioBuffer<float> out (2, 256);
        out.clear();
        synth.renderVoices (out, 0, 256);

        // Advances in double by the voice's own increment, as the voice does. The comparisons are
        // exact, so a different precision or order of operations here would already fail.
        auto position = 0.0;

        for (int s = 0; s < 256; ++s, position += v->increment)
        {
            const auto i = (int) position;
            const auto a = (float) (position - i);
            const auto left = (float) i * 0.001f * (1.0f - a) + (float) (i + 1) * 0.001f * a;
            // A mono sound feeds its one channel to the right side as well, before the right gain
            // is applied.
            const auto right = c.channels == 2 ? (float) i * -0.0005f * (1.0f - a) + (float) (i + 1) * -0.0005f * a : left;
            ASSERT_EQ (out.getSample (0, s), left) << c.channels << " " << s;
            ASSERT_EQ (out.getSample (1, s), right * 0.5f) << c.channels << " " << s;
        }
    }
}

TEST (RAMPiano, ClampsSilencesNaNAndStopsAtTheSamplesEnd)
{
    MyRAMPianoSynthesizer synth;
    addVoices (synth, 1);
    auto sound = makePianoSound (0, 0, 127, 20);
    // The left channel lies above the limit throughout. On the right the even frames are NaN, so
    // any two neighbouring frames contain one and the −5 is never heard.
    sound->data = samplertest::makeData (2, 21, [] (int ch, int i)
    {
        return ch == 0 ? 3.0f : (i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -5.0f);
    });
    synth.addSound (sound);

    synth.noteOn (1, 60, 1.0f);
    auto* v = onlyVoice (synth);
    makeTransparent (*v);
    holdFullLevel (*v);

    juce::AudioBuffer<float> out (2, 64);
    out.clear();
    synth.renderVoices (out, 0, 64);

    // Step 1 per frame: the voice renders positions 0..18 and stops when it reaches 19 = length − 1.
    for (int s = 0; s < 19; ++s)
    {
        // The 3.0 of the data comes out limited to 2.0, which is the RAM variant's limit; the
        // mapped variant limits to 1.
        ASSERT_EQ (out.getSample (0, s), 2.0f) << s;
        ASSERT_EQ (out.getSample (1, s), 0.0f) << s;   // every right frame meets a NaN (NaN × 0 is NaN)
    }

    // This sample keeps the zero from clear(): the voice has written nothing at or after its end.
    EXPECT_EQ (out.getSample (0, 19), 0.0f);
    EXPECT_FALSE (v->isVoiceActive());
}

TEST (RAMPiano, FramesPastTheDataReadAsSilence)
{
    // The sound claims 20 frames but holds 10: from frame 10 on the voice reads 0 and never the
    // memory behind the data (ASan watches). A step of 0.75 makes the interpolation's second frame
    // count at the last frame of the data.
    constexpr int held = 10, claimed = 20;
    // Serves twice: it fills the ten frames that exist, and it gives the expected values, where
    // frames from 10 on count as zero.
    const auto frame = [] (int ch, int i) { return i >= held ? 0.0f : (ch == 0 ? 0.1f : -0.05f) * (float) (i + 1); };

    struct Case { double startOffset; int expectedRendered; };
    // Position after s samples is startOffset + 0.75 s. From 0, sample 25 reads at 18.75 and the
    // next position, 19.5, is past 19, which makes 26 samples. From 14.5, six steps reach exactly
    // 19.0, which already stops the voice.
    const Case cases[] = {
        { 0.0, 26 },    // runs off the end of the data; stops once the position reaches 19
        { 14.5, 6 },    // starts past the data
    };

    for (const auto& c : cases)
    {
        MyRAMPianoSynthesizer synth;
        addVoices (synth, 1);
        auto sound = makePianoSound (0, 0, 127, claimed);
        sound->data = samplertest::makeData (2, held, frame);
        // 36000 / 48000 gives the step of 0.75 at the root note. It is exact in binary, so the
        // positions carry no rounding error.
        sound->sourceSampleRate = 36000.0;
        synth.addSound (sound);

        auto* v = synth.getVoice (0);
        // Calls startVoice directly because noteOn takes no start offset.
        synth.startVoice (v, sound.get(), 1, 60, 1.0f, 1.0f, c.startOffset, 1.0f);
        ASSERT_EQ (v->position, c.startOffset);
        ASSERT_EQ (v->increment, 0.75);
        makeTransparent (*v);
        holdFullLevel (*v);

        juce::AudioBuffer<float> out (2, 64);
        out.clear();
        synth.renderVoices (out, 0, 64);

        auto position = c.startOffset;

        for (int s = 0; s < c.expectedRendered; ++s, position += 0.75)
        {
            // At s = 13 the position is 9.75: a quarter of frame 9, the last one held, plus three
            // quarters of a frame that must read as zero.
            const auto i = (int) position;
            const auto a = (float) (position - i);

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (out.getSample (ch, s), frame (ch, i) * (1.0f - a) + frame (ch, i + 1) * a) << c.startOffset << " " << ch << " " << s;
        }

        EXPECT_EQ (out.getMagnitude (c.expectedRendered, 64 - c.expectedRendered), 0.0f) << c.startOffset;
        EXPECT_FALSE (v->isVoiceActive()) << c.startOffset;
    }
}

TEST (RAMPiano, StartFadeRecoversWith200msAndTheEnvelopeStopsTheVoice)
{
    MyRAMPianoSynthesizer synth;
    addVoices (synth, 1);
    auto sound = makePianoSound (0, 0, 127, 48000);
    sound->data = samplertest::makeData (2, 48001, [] (int, int) { return 1.0f; });
    synth.addSound (sound);

    synth.noteOn (1, 60, 0.5f);
    auto* v = onlyVoice (synth);
    makeTransparent (*v);
    const auto startFade = v->fade;
    // Velocity 0.5 starts at 0.5 + 0.5 × 0.5² = 0.625 of full level, so the fade begins at 0.375.
    EXPECT_FLOAT_EQ (startFade, 1.0f - (0.5f + 0.5f * 0.25f));
    v->fade = startFade;
    // The steps of holdFullLevel are written out here without its fade = 0, which would remove the
    // very thing under test.
    v->envelope.setAllLevels (1.0f);
    v->setGain (1.0f);

    juce::AudioBuffer<float> out (2, 100);
    out.clear();
    synth.renderVoices (out, 0, 100);

    // The coefficient is exp(−1 / 9600), since 200 ms are 9600 samples. Over the 100 samples the
    // fade falls from 0.375 to about 0.371.
    const auto c = (float) std::exp (-1000.0 / (rate * 200.0));
    EXPECT_FLOAT_EQ (v->fadeCoeff, c);
    auto fade = startFade;

    for (int s = 0; s < 100; ++s)
    {
        // The fade is multiplied before the sample is compared: the first output already has one
        // step of recovery.
        fade *= c;
        ASSERT_FLOAT_EQ (out.getSample (0, s), 1.0f - fade) << s;
    }

    // Released, the voice stops in the first sample whose envelope falls below 0.001.
    v->startRelease (1.0f);
    // A release of 1 ms gets 2000 samples, about 42 ms, to fall below the threshold.
    juce::AudioBuffer<float> tail (2, 2000);
    tail.clear();
    synth.renderVoices (tail, 0, 2000);
    EXPECT_FALSE (v->isVoiceActive());
    EXPECT_LT (v->envValue, 0.001f);
}

TEST (RAMPiano, TheOnePoleStageRunsOnlyWithExtraPoleOn)
{
    // filters[3] is the stage in question. The test plants values in its output states and looks
    // whether the render has replaced them; running the stage at all overwrites them.
    for (const auto poleOn : { false, true })
    {
        MyRAMPianoSynthesizer synth;
        addVoices (synth, 1);
        synth.extraPoleOn = poleOn;
        synth.addSound (makePianoSound (0));
        synth.noteOn (1, 60, 0.7f);
        auto* v = onlyVoice (synth);
        v->filters[3].y1[0] = 0.125f;
        v->filters[3].y1[1] = -0.25f;

        juce::AudioBuffer<float> out (2, 64);
        out.clear();
        synth.renderVoices (out, 0, 64);

        // The left side of each comparison means "state untouched", which has to hold exactly when
        // the pole is off. 0.125 and −0.25 are exact in binary, so == is reliable.
        EXPECT_EQ (v->filters[3].y1[0] == 0.125f, ! poleOn);
        EXPECT_EQ (v->filters[3].y1[1] == -0.25f, ! poleOn);
    }

    // The soft pedal changes nothing in this variant.
    MyRAMPianoSynthesizer synth;
    // Controller 67 does not even set the flag here, whereas the MyPianoSynthesizer of
    // PianoSynthesizerTest.cpp stores it.
    synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 67, 127));
    EXPECT_FALSE (synth.softPedalDown);
}

TEST (RAMPiano, VoicesSideBySideRenderWhatOneAfterTheOtherRenders)
{
    // The same notes in two synthesisers: one renders its voices in groups of lanes, the other one
    // voice after the other through each voice's own render.
    MyRAMPianoSynthesizer grouped, single;

    for (auto* s : { &grouped, &single })
    {
        // Seven voices do not divide into full groups of two, four or eight lanes, so partly
        // filled groups are covered too.
        addVoices (*s, 7);
        s->extraPoleOn = true;
        s->addSound (makePianoSound (0, 0, 127, 24000));
        // A short sound that ends inside the block. Even at key 40, with a step of about 0.315,
        // its 300 frames last under 950 of the 1500 samples, so a lane can stop while its
        // neighbours go on.
        s->addSound (makePianoSound (4, 0, 127, 300));

        for (int note : { 40, 47, 52, 64, 71 })
            s->noteOn (1, note, 0.3f + 0.1f * (float) (note % 5));

        // Gives one voice another filter path than the rest, so a group of lanes may not assume
        // that its voices agree on the extra pole. Both synthesisers get the same change.
        s->getVoice (2)->extraPoleOn = false;
    }

    juce::AudioBuffer<float> a (2, 1500), b (2, 1500);
    a.clear();
    b.clear();
    grouped.renderVoices (a, 0, 1500);

    // The voices add into one buffer in index order. Float sums depend on the order of addition
    // and the comparison is exact, so changing the mixing order on either side can fail this test.
    for (int i = 0; i < single.getNumVoices(); ++i)
        single.getVoice (i)->render (b, 0, 1500);

    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < 1500; ++s)
            ASSERT_EQ (a.getSample (ch, s), b.getSample (ch, s)) << ch << " " << s;

    // Equal samples alone would not show a voice that has ended but is still marked as active.
    for (int i = 0; i < grouped.getNumVoices(); ++i)
        EXPECT_EQ (grouped.getVoice (i)->isVoiceActive(), single.getVoice (i)->isVoiceActive()) << i;
}

//==============================================================================
TEST (MappedPiano, ReadsTheHeadThenTheMappedFileSampleForSample)
{
    samplertest::TemporaryFolder folder;
    const auto file = folder.file ("note.zprsamp");
    constexpr int frames = 2000;
    // This copy stays in memory as the reference for what the file holds. Writing with 32 bits
    // lets the values come back unchanged, as the exact comparison needs.
    const auto written = *samplertest::makeData (2, frames, [] (int ch, int i) { return (ch == 0 ? 0.5f : -0.3f) * std::sin ((float) i * 0.01f); });
    ASSERT_TRUE (samplertest::writeSampleFile (file, written, rate, 32));

    struct Case { int head; bool mapped; int expectedRendered; };
    const Case cases[] = {
        { 500, true, frames - 4 },    // head, then the file; stops at length − 4
        { 500, false, 500 - 4 },      // no mapped reader: stops at the end of the head
        { 5000, true, frames - 4 },   // a head longer than the file (data holds what exists)
    };

    for (const auto& c : cases)
    {
        MyMemoryMappedPianoSynthesizer synth;
        addVoices (synth, 1);
        // Must be set before noteOn, because the start fade is computed when the note starts.
        synth.fadeDepth = 0.0f;
        synth.addSound (mappedSound (file, juce::jmin (c.head, frames), c.mapped));
        synth.getVoice (0)->currentlyPlayingSound = nullptr;
        synth.noteOn (1, 60, 1.0f);

        auto* v = onlyVoice (synth);
        ASSERT_NE (v, nullptr);
        // In the last case the sound now claims a head of 5000 frames while its data holds 2000.
        // The voice has to go by what exists, or it would read past the data.
        v->currentlyPlayingSound->preloadedLength = c.head;
        makeTransparent (*v);
        holdFullLevel (*v);
        // holdFullLevel leaves hammerOn alone, so it is cleared separately; the output has to
        // equal the file exactly.
        v->hammerOn = false;
        EXPECT_EQ (v->fade, 0.0f);   // fadeDepth 0: no start fade

        // Longer than the file, so the voice reaches its end within this one render.
        juce::AudioBuffer<float> out (2, 3000), send (2, 3000);
        out.clear();
        send.clear();
        synth.renderVoices (out, send, 0, 3000);

        for (int s = 0; s < c.expectedRendered; ++s)
        {
            ASSERT_EQ (out.getSample (0, s), written.getSample (0, s)) << c.head << " " << s;
            ASSERT_EQ (out.getSample (1, s), written.getSample (1, s)) << c.head << " " << s;
            // The send buffer receives the same signal as the main output here.
            ASSERT_EQ (send.getSample (0, s), written.getSample (0, s)) << c.head << " " << s;
        }

        EXPECT_EQ (out.getSample (0, c.expectedRendered), 0.0f) << c.head;
        EXPECT_FALSE (v->isVoiceActive()) << c.head;
    }
}

TEST (MappedPiano, MonoFilesShortSamplesAndSmallSendBuffers)
{
    samplertest::TemporaryFolder folder;
    const auto monoFile = folder.file ("mono.zprsamp");
    const auto mono = *samplertest::makeData (1, 600, [] (int, int i) { return 0.001f * (float) i; });
    ASSERT_TRUE (samplertest::writeSampleFile (monoFile, mono, rate, 32));
    const auto shortFile = folder.file ("short.zprsamp");
    ASSERT_TRUE (samplertest::writeSampleFile (shortFile, *samplertest::makeData (2, 3, [] (int, int) { return 0.5f; }), rate, 16));

    // A mono file plays its one channel on both sides, from the head and from the mapping.
    {
        MyMemoryMappedPianoSynthesizer synth;
        addVoices (synth, 1);
        // The head covers 100 of the 400 rendered frames, so the change from head to mapping lies
        // inside the comparison. The file's 600 frames keep the end out of reach.
        synth.addSound (mappedSound (monoFile, 100, true));
        synth.noteOn (1, 60, 1.0f);
        auto* v = onlyVoice (synth);
        makeTransparent (*v);
        holdFullLevel (*v);
        v->hammerOn = false;

        juce::AudioBuffer<float> out (2, 400), send (1, 400);
        out.clear();
        send.clear();
        synth.renderVoices (out, send, 0, 400);

        for (int s = 0; s < 400; ++s)
        {
            ASSERT_EQ (out.getSample (0, s), mono.getSample (0, s)) << s;
            ASSERT_EQ (out.getSample (1, s), mono.getSample (0, s)) << s;
            ASSERT_EQ (send.getSample (0, s), mono.getSample (0, s)) << s;
        }
    }

    // A sample shorter than four frames, into a send buffer without channels: nothing is read past
    // the file (ASan watches) and the voice stops.
    for (const auto head : { 0, 3 })
    {
        MyMemoryMappedPianoSynthesizer synth;
        addVoices (synth, 1);
        synth.addSound (mappedSound (shortFile, head, true));
        synth.noteOn (1, 60, 1.0f);

        juce::AudioBuffer<float> out (2, 64), none;
        out.clear();
        synth.renderVoices (out, none, 0, 64);
        EXPECT_EQ (onlyVoice (synth), nullptr) << head;
    }
}

TEST (MappedPiano, AFileOfMoreChannelsThanAFrameHoldsPlaysItsHeadAlone)
{
    // The reader's getSample fills a frame of sixteen channels. A file of sixteen is read through
    // the mapping; one of seventeen is not (nothing is written past the frame, ASan watches) and
    // its sound stops at the end of its head. A step of 4 reads the mapping frame by frame, a step
    // of 1 a chunk at a time.
    samplertest::TemporaryFolder folder;
    constexpr int frames = 2000, head = 500;

    for (const auto channels : { 16, 17 })
    {
        const auto file = folder.file ("wide" + juce::String (channels) + ".zprsamp");
        const auto written = *samplertest::makeData (channels, frames, [] (int ch, int i)
        {
            // Level and phase differ per channel, so a sample taken from the wrong channel cannot
            // pass.
            return (0.5f - 0.02f * (float) ch) * std::sin ((float) i * 0.01f + (float) ch);
        });
        ASSERT_TRUE (samplertest::writeSampleFile (file, written, rate, 32));

        for (const auto step : { 1, 4 })
        {
            MyMemoryMappedPianoSynthesizer synth;
            addVoices (synth, 1);
            synth.fadeDepth = 0.0f;
            auto sound = mappedSound (file, head, true);
            // The reader exists for seventeen channels as well. It is therefore the rendering that
            // has to leave it unused, not the loading that fails.
            ASSERT_TRUE (sound->hasMappedReader);
            ASSERT_EQ ((int) sound->mappedReader->numChannels, channels);
            synth.addSound (sound);
            // Note 84 lies two octaves above the root: 2^(24/12) = 4.
            synth.noteOn (1, step == 1 ? 60 : 84, 1.0f);

            auto* v = onlyVoice (synth);
            ASSERT_NE (v, nullptr);
            ASSERT_EQ (v->increment, (double) step);
            makeTransparent (*v);
            holdFullLevel (*v);
            v->hammerOn = false;

            juce::AudioBuffer<float> out (2, frames), send (2, frames);
            out.clear();
            send.clear();
            synth.renderVoices (out, send, 0, frames);

            // Gives 1996 samples at step 1 and 499 at step 4 for sixteen channels, and 496 and 124
            // for seventeen, where the head's end takes the place of the file's.
            const auto expectedRendered = (channels <= 16 ? frames - 4 : head - 4) / step;

            for (int s = 0; s < expectedRendered; ++s)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (out.getSample (ch, s), written.getSample (ch, step * s)) << channels << " " << step << " " << ch << " " << s;

            EXPECT_EQ (out.getMagnitude (expectedRendered, frames - expectedRendered), 0.0f) << channels << " " << step;
            EXPECT_FALSE (v->isVoiceActive()) << channels << " " << step;
        }
    }
}

TEST (MappedPiano, ClampAndStartFadeDepth)
{
    samplertest::TemporaryFolder folder;
    const auto file = folder.file ("loud.zprsamp");
    ASSERT_TRUE (samplertest::writeSampleFile (file, *samplertest::makeData (2, 5000, [] (int ch, int) { return ch == 0 ? 1.0f : -1.0f; }), rate, 32));

    MyMemoryMappedPianoSynthesizer synth;
    addVoices (synth, 1);
    synth.fadeDepth = 1.0f;
    auto sound = mappedSound (file, 5000, true);
    // Changes the copy in memory and not the file. The 200 samples rendered below all come from
    // this head of 5000 frames.
    sound->data->applyGain (1.5f);   // beyond ±1 in the head
    sound->data->setSample (0, 50, std::numeric_limits<float>::quiet_NaN());
    synth.addSound (sound);

    // Velocity 0 with fadeDepth 1: the note starts at silence and recovers with 220 ms.
    synth.noteOn (1, 60, 0.0f);
    auto* v = onlyVoice (synth);
    ASSERT_NE (v, nullptr);
    EXPECT_EQ (v->fade, 1.0f);
    makeTransparent (*v);
    v->envelope.setAllLevels (1.0f);
    v->setGain (1.0f);
    v->hammerOn = false;

    juce::AudioBuffer<float> out (2, 200), send (2, 200);
    out.clear();
    send.clear();
    synth.renderVoices (out, send, 0, 200);

    // 220 ms here against the 200 ms of the RAM variant; at 48 kHz this is exp(−1 / 10560).
    const auto c = (float) std::exp (-1000.0 / (rate * 220.0));
    auto fade = 1.0f;

    for (int s = 0; s < 200; ++s)
    {
        fade *= c;

        // Frames 49 and 50 interpolate with the NaN of frame 50 (NaN × 0 is NaN): silence.
        ASSERT_FLOAT_EQ (out.getSample (0, s), s == 49 || s == 50 ? 0.0f : 1.0f - fade) << s;
        // Shows that the limit acts on the sample before the fade. After 200 samples 1 − fade is
        // still under 0.02, so limiting the faded signal would let the factor of 1.5 through. The
        // NaN on the left must not silence this side.
        ASSERT_FLOAT_EQ (out.getSample (1, s), -(1.0f - fade)) << s;
    }
}

TEST (MappedPiano, NoteRulesOfTheVariant)
{
    MyMemoryMappedPianoSynthesizer synth;
    addVoices (synth, 8);
    // Each strike sounds both layers, so a note takes two voices.
    synth.addSound (makePianoSound<MyMemoryMappedPianoSound> (0));
    synth.addSound (makePianoSound<MyMemoryMappedPianoSound> (2));
    synth.damperLimitNote = 80;
    synth.minCutoffHz = 100.0f;

    // The soft pedal floors cutoffB at the note's fundamental instead of the key-tracked floor.
    synth.noteOn (1, 45, 0.0f);
    const auto keyTracked = synth.getVoice (0)->cutoffB;
    // Without a tail the voices are free at once, and the next note lands in voice 0 again, which
    // the checks read.
    synth.allNotesOff (0, false);
    synth.handleSoftPedal (1, true);
    synth.noteOn (1, 45, 0.0f);
    EXPECT_NEAR (keyTracked, 110.0 * (0.5 + 1.5 * (1.0 - 24.0 / 88.0)), 1.0e-3);
    EXPECT_NEAR (synth.getVoice (0)->cutoffB, 110.0, 1.0e-3);
    synth.handleSoftPedal (1, false);
    synth.allNotesOff (0, false);

    // At or above the damper limit note-off is ignored altogether.
    synth.noteOn (1, 85, 0.5f);
    synth.noteOff (1, 85, 0.0f, true);
    EXPECT_TRUE (synth.getVoice (0)->keyIsDown);
    EXPECT_FALSE (synth.getVoice (0)->releasing);
    synth.allNotesOff (0, false);

    // Three strikes of one key with the pedal down sound it in six voices (layers 0 and 2);
    // with more than half the voices busy, the next note fades that key's layer-2 voices in 60 ms.
    synth.handleSustainPedal (1, true);

    // Six of the eight voices are busy afterwards, more than half, while none is fading yet. Note
    // 64 then takes the last two, so its arrival starts the fades and no voice of key 60 is
    // stolen.
    for (int i = 0; i < 3; ++i)
        synth.noteOn (1, 60, 0.5f);

    int layer2 = 0;

    for (int i = 0; i < 8; ++i)
    {
        auto* v = synth.getVoice (i);
        EXPECT_FALSE (v->releasing) << i;
        layer2 += v->currentlyPlayingNote == 60 && v->getLayerType() == 2 ? 1 : 0;
    }

    EXPECT_EQ (layer2, 3);
    synth.noteOn (1, 64, 0.5f);

    for (int i = 0; i < 8; ++i)
    {
        auto* v = synth.getVoice (i);

        if (v->currentlyPlayingNote != 60)
            continue;

        EXPECT_EQ (v->releasing, v->getLayerType() == 2) << i;

        if (v->getLayerType() == 2)
        {
            EXPECT_FLOAT_EQ (v->envelope.currentReleaseCoeff, coefficient (60.0f));
        }
    }
}

TEST (MappedPiano, NoiseLayersPlayAtTheTuningWhateverTheRecordPlayedBefore)
{
    // One voice record: a noise note on a fresh record and on a record that has just played a
    // layer-0 note of another key steps and sounds alike, at the synthesiser's tuning.
    constexpr int noiseNote = 35;

    for (const auto layer : { 4, 5 })
    {
        juce::AudioBuffer<float> rendered[2];
        double increments[2] = {};

        for (const auto playedBefore : { 0, 1 })
        {
            MyMemoryMappedPianoSynthesizer synth;
            addVoices (synth, 1);
            synth.referencePitchHz = 415.0f;
            synth.fineTune = 1.01f;

            // The key ranges do not overlap: note 35 finds the noise sound alone and note 72 the
            // layer-0 sound alone.
            for (auto sound : { makePianoSound<MyMemoryMappedPianoSound> (layer, 0, 40), makePianoSound<MyMemoryMappedPianoSound> (0, 41, 127) })
            {
                // These sounds get no mapped reader, so the voice can play no further than its
                // head. 4800 frames outlast 512 samples at the steps used here.
                sound->preloadedLength = 4800;
                synth.addSound (sound);
            }

            juce::AudioBuffer<float> out (2, 512), send (2, 512);

            if (playedBefore == 1)
            {
                synth.noteOn (1, 72, 0.6f);
                ASSERT_EQ (synth.getVoice (0)->getLayerType(), 0);
                out.clear();
                // The render leaves used fade, envelope and filter states in the single voice
                // record, which the noise note then takes over.
                synth.renderVoices (out, send, 0, 512);
                synth.allNotesOff (0, false);
            }

            synth.noteOn (1, noiseNote, 1.0f);
            auto* v = onlyVoice (synth);
            ASSERT_NE (v, nullptr);
            ASSERT_EQ (v->getLayerType(), layer);
            // About 0.236 × 1.01 × 0.943 = 0.2248. The tolerance covers the tuning values being
            // stored as float.
            EXPECT_NEAR (v->increment, std::pow (2.0, (noiseNote - 60) / 12.0) * 1.01 * 415.0 / 440.0, 1.0e-6) << layer << " " << playedBefore;
            increments[playedBefore] = v->increment;

            out.clear();
            send.clear();
            synth.renderVoices (out, send, 0, 512);
            rendered[playedBefore].makeCopyOf (out);
        }

        EXPECT_EQ (increments[0], increments[1]) << layer;
        // Two silent renders would compare equal, so the signal has to be audible first.
        EXPECT_GT (rendered[0].getMagnitude (0, 512), 0.01f) << layer;

        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 512; ++s)
                ASSERT_EQ (rendered[0].getSample (ch, s), rendered[1].getSample (ch, s)) << layer << " " << ch << " " << s;
    }
}

TEST (MappedPiano, CrossfadeQAndRatesFromOutside)
{
    MyMemoryMappedPianoSynthesizer synth;
    addVoices (synth, 2);
    synth.addSound (makePianoSound<MyMemoryMappedPianoSound> (0));
    synth.noteOn (1, 60, 0.5f);
    auto* old = onlyVoice (synth);
    ASSERT_NE (old, nullptr);
    // A position between two frames shows that the crossfade carries over the fraction as well.
    old->position = 321.5;

    // A NaN Q takes the floor of 0.01 in the crossfade start.
    old->filters[8].coefficients.Q = std::numeric_limits<double>::quiet_NaN();
    synth.crossfadeToPedalUp (old);
    auto* fresh = synth.getVoice (0) == old ? synth.getVoice (1) : synth.getVoice (0);
    ASSERT_TRUE (fresh->isVoiceActive());
    EXPECT_EQ (fresh->filters[8].coefficients.Q, 0.01);
    EXPECT_EQ (fresh->position, 321.5);
    EXPECT_TRUE (std::isfinite (fresh->filters[8].b0));

    // Rates that are not finite or lie outside 1 kHz to 4 MHz prepare nothing.
    for (auto bad : { 0.0, std::numeric_limits<double>::quiet_NaN(), 1.0e-300, 999.0, 4.1e6,
                      std::numeric_limits<double>::infinity() })
    {
        synth.setCurrentPlaybackSampleRate (bad);
        EXPECT_EQ (synth.sampleRate, rate);
        EXPECT_EQ (fresh->filters[4].coefficients.sampleRate, rate);
        EXPECT_TRUE (fresh->isVoiceActive());
    }

    synth.setCurrentPlaybackSampleRate (96000.0);
    EXPECT_EQ (fresh->filters[4].coefficients.sampleRate, 96000.0);   // F5 too
    EXPECT_FLOAT_EQ (fresh->fadeCoeff, (float) std::exp (-1000.0 / (96000.0 * 220.0)));
}

//==============================================================================
namespace
{
    template <typename Synth, typename Render>
    void renderWithMidiFromAnotherThread (Synth& synth, Render&& render)
    {
        std::atomic<bool> stop { false };

        std::thread midiThread ([&]
        {
            // The fixed seed repeats the same series of events in each run. How they interleave
            // with the rendering still varies.
            juce::Random random (3);

            while (! stop.load())
            {
                const auto note = 30 + random.nextInt (60);

                switch (random.nextInt (4))
                {
                    case 0:  synth.handleMidiEvent (juce::MidiMessage::noteOff (1, note)); break;
                    case 1:  synth.handleMidiEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextInt (128))); break;
                    // Half of the events are note-ons. Their velocity starts at 1, because a MIDI
                    // note-on of velocity 0 counts as a note-off.
                    default: synth.handleMidiEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127)))); break;
                }
            }
        });

        auto finite = true;

        for (int block = 0; block < 300; ++block)
            finite = render() && finite;

        stop = true;
        // The thread uses stop and the synthesiser by reference, so it has to end before this
        // function returns. Destroying a thread that is still joinable would terminate the
        // program.
        midiThread.join();
        EXPECT_TRUE (finite);
    }

    juce::MidiBuffer someNotes (int block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block % 30, (juce::uint8) 100), block % 200);
        // (block + 15) % 30 is the key struck fifteen blocks earlier: block 20 strikes key 60 and
        // lets go key 45, which block 5 struck. Several notes therefore overlap.
        midi.addEvent (juce::MidiMessage::noteOff (1, 40 + (block + 15) % 30), 250);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 3 == 0 ? 127 : 0), 100);
        return midi;
    }
}

TEST (PianoRealtime, BothVariantsRenderWithoutAllocatingAndShareTheirLockWithAMidiThread)
{
    samplertest::TemporaryFolder folder;
    const auto file = folder.file ("note.zprsamp");
    ASSERT_TRUE (samplertest::writeSampleFile (file, *samplertest::makeData (2, 96000, [] (int, int i) { return 0.5f * std::sin ((float) i * 0.03f); }), rate, 24));

    MyRAMPianoSynthesizer ram;
    addVoices (ram, 12);
    ram.pedalNoiseOn = true;

    // Layer 4 gets keys 0 and 1 and the played layers start at key 2, so the pedal noise on note 0
    // does not sound a string.
    for (int layer = 0; layer <= 4; ++layer)
        ram.addSound (makePianoSound (layer, layer == 4 ? 0 : 2, layer == 4 ? 1 : 127, 48000));

    MyMemoryMappedPianoSynthesizer mapped;
    addVoices (mapped, 12);

    for (int layer = 0; layer <= 3; ++layer)
        mapped.addSound (mappedSound (file, 4800, true, layer));

    juce::AudioBuffer<float> out (2, 512), send (2, 512);

   #if VENDRAKE3_COUNTS_ALLOCATIONS
    for (int block = 0; block < 50; ++block)
    {
        // Built outside the counted call, since filling a MidiBuffer allocates. Counting begins
        // with the first block, so the synthesisers get no warm-up in which to allocate.
        const auto midi = someNotes (block);
        out.clear();
        send.clear();
        EXPECT_EQ (testsupport::allocationsDuring ([&]
        {
            ram.renderNextBlock (out, midi, 0, 512);
            mapped.renderNextBlock (out, send, midi, 0, 512);
        }), 0) << block;
    }
   #endif

    // Runs on through both renders below, so the second one starts its note pattern at block 300.
    int block = 0;
    renderWithMidiFromAnotherThread (ram, [&]
    {
        out.clear();
        ram.renderNextBlock (out, someNotes (block++), 0, 512);
        return testsupport::allFinite (out);
    });

    renderWithMidiFromAnotherThread (mapped, [&]
    {
        out.clear();
        send.clear();
        mapped.renderNextBlock (out, send, someNotes (block++), 0, 512);
        return testsupport::allFinite (out) && testsupport::allFinite (send);
    });
}
