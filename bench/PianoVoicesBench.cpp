/*
    The RAM and memory-mapped piano variants' voice renders against a plain port of the same
    render: one voice after the other, one sample at a time, scalar, step by step as the render is
    defined (below, plainRender). 48 kHz, 512-sample blocks, 16, 64 and 128 sounding voices on
    the same sounds and notes; the program first checks that both compute the same output. The
    counter "per_voice_sample" is the time per voice and output sample.

    --memory reports instead the resident memory of the memory-mapped variant with 16 sounds of
    one minute of stereo 48 kHz WAV (written to a temporary folder), after loading and after
    playing every note once.
*/

#include <my_graphics_modules/my_graphics_modules.h>

#include <benchmark/benchmark.h>

#include <fstream>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    //==============================================================================
    // The plain port.

    float biquad (MyIIRFilter2<float>& f, size_t ch, float x)
    {
        const auto y = f.b0 * x + f.b1 * f.x1[ch] + f.b2 * f.x2[ch] - f.a1 * f.y1[ch] - f.a2 * f.y2[ch];
        f.x2[ch] = f.x1[ch];
        f.x1[ch] = x;
        f.y2[ch] = f.y1[ch];
        f.y1[ch] = y;
        return y * f.outputGain;
    }

    // Uses only b0 and a1 and touches only y1, so b1, b2 and outputGain of the same filter object
    // have no effect here. With b0 = 0.25 and a1 = -0.75, a constant input of 1 gives 0.25, then
    // 0.4375, and creeps towards 1.
    float onePole (MyIIRFilter2<float>& f, size_t ch, float x)
    {
        const auto y = f.b0 * x - f.a1 * f.y1[ch];
        f.y1[ch] = y;
        return y;
    }

    float clean (float x, float limit)
    {
        // The NaN test has to come before the limits: every comparison with NaN is false, so the
        // line below would pass it through and it would then stay in the filter histories for
        // good. Infinities need no test, they end at the limit.
        if (std::isnan (x))
            x = 0.0f;

        return x > limit ? limit : (x < -limit ? -limit : x);
    }

    // Adds count samples of one voice to out, from index start. It works directly on the fields of
    // the voice, so a note started by the synthesiser carries on here, block after block, from the
    // state the last call left behind. The caller clears out beforehand.
    void plainRender (MyRAMPianoVoice& v, juce::AudioBuffer<float>& out, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& data = *v.currentlyPlayingSound->data;
        const auto* inL = data.getReadPointer (0);
        // A mono sound leaves inR null; the loop then copies the cleaned left sample to the right,
        // and both channels still run through their own filter histories.
        const auto* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
        const auto length = v.currentlyPlayingSound->length;

        for (int s = start; s < start + count; ++s)
        {
            // Splits the read position into a frame and a fraction. Position 100.25 gives i = 100
            // and a = 0.25, so the output is 0.75 of frame 100 plus 0.25 of frame 101. Frame i + 1
            // must therefore exist, which the end test at the bottom of the loop keeps true.
            const auto i = (int) v.position;
            const auto a = (float) (v.position - i);
            auto l = clean (inL[i] * (1.0f - a) + inL[i + 1] * a, 2.0f);
            auto r = inR != nullptr ? clean (inR[i] * (1.0f - a) + inR[i + 1] * a, 2.0f) : l;

            // Envelope and fade step forward before they are used, so the first sample of a note
            // already has one step applied. The gain is 1 - fade: a fade of 0.25 lets 0.75 of the
            // signal through.
            v.envValue = v.envelope.nextLevel (v.envTarget);
            v.fade = v.fade * v.fadeCoeff;
            const auto g = 1.0f - v.fade;
            l = l * g;
            r = r * g;
            v.decayLevel = v.decayLevel * v.decayCoeff;

            l = biquad (v.filters[0], 0, l);
            r = biquad (v.filters[0], 1, r);

            // While the extra pole is off, filters[3] is neither run nor updated, so its history
            // stays as it was.
            if (v.extraPoleOn)
            {
                l = onePole (v.filters[3], 0, l);
                r = onePole (v.filters[3], 1, r);
            }

            // The inner call runs first: filters[4], then filters[5]. Index 0 or 1 selects the
            // history of the left or right channel; mixing them up would leak one channel into the
            // other.
            l = biquad (v.filters[5], 0, biquad (v.filters[4], 0, l));
            r = biquad (v.filters[5], 1, biquad (v.filters[4], 1, r));

            // The envelope and the pan gains come after the filters, so the filter histories hold
            // the signal before these gains and a change of level does not disturb them.
            l = l * v.envValue * v.leftGain;
            r = r * v.envValue * v.rightGain;
            out.getWritePointer (0)[s] += l;
            out.getWritePointer (1)[s] += r;

            v.position += v.increment;

            // Tested after the sample is written and the position moved on, so the sample just
            // computed still counts. With a length of 48000 the voice goes on only below 47999,
            // which makes 47999 the highest frame that i + 1 can reach. An envelope under 0.001
            // (-60 dB) ends the note as well.
            if (v.position >= length - 1 || v.envValue < 0.001f)
            {
                // Leaving at once matters: the rest of the block stays as it is, and the sound is
                // not read again after the voice has stopped.
                v.stopNote (false);
                return;
            }
        }
    }

    // The same scheme for the mapped variant, with its own filter order and a second output. The
    // source changes within a note: the start of the sample comes from the preloaded buffer, the
    // rest from the mapped file, and both feed the same processing.
    void plainRender (MyMemoryMappedPianoVoice& v, juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send, int start, int count)
    {
        if (! v.isVoiceActive())
            return;

        const auto& sound = *v.currentlyPlayingSound;
        const auto& data = *sound.data;
        const auto* inL = data.getReadPointer (0);
        // For mono data the right pointer is simply the left one, so the loop needs no separate
        // case; the interpolation is then done twice on the same frames.
        const auto* inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL;

        for (int s = start; s < start + count; ++s)
        {
            const auto i = (int) v.position;
            const auto a = (float) (v.position - i);
            float l, r;

            // The margin of 4 keeps i + 1 inside the head. With 48000 preloaded frames, i up to
            // 47995 reads memory and i = 47996 is the first to read the file. The head holds the
            // same first frames of the file, so the change of source makes no jump.
            if (i < sound.preloadedLength - 4)
            {
                l = inL[i] * (1.0f - a) + inL[i + 1] * a;
                r = inR[i] * (1.0f - a) + inR[i + 1] * a;
            }
            else
            {
                // getSample writes one float for each channel of the file, so the arrays must have
                // room for all of its channels; slots 0 and 1 are left and right.
                float f0[16], f1[16];
                sound.mappedReader->getSample (i, f0);
                sound.mappedReader->getSample (i + 1, f1);
                l = f0[0] * (1.0f - a) + f1[0] * a;
                r = f0[1] * (1.0f - a) + f1[1] * a;
            }

            // Applied after the two sources join, so both are limited alike. The limit is 1 here,
            // whereas the RAM render allows 2.
            l = clean (l, 1.0f);
            r = clean (r, 1.0f);

            v.envValue = v.envelope.nextLevel (v.envTarget);
            v.fade = v.fade * v.fadeCoeff;
            l = l * (1.0f - v.fade);
            r = r * (1.0f - v.fade);

            // Adds a filtered copy of the signal whose share is 1 - hammerLevel. With a level of
            // 0.25 and a gain of 0.5, 0.375 of the sample enters filters[9] and the result is
            // added to the unfiltered sample. The level is stepped once per frame, before both
            // channels use it.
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
            // The send receives exactly what the main output receives, without a gain of its own.
            send.getWritePointer (0)[s] += l;
            send.getWritePointer (1)[s] += r;

            v.position += v.increment;

            // Stops 4 frames before the end instead of 1. For a file of 960000 frames the position
            // stays below 959996, so the highest frame read is 959996.
            if (v.position >= sound.length - 4 || v.envValue < 0.001f)
            {
                v.stopNote (false);
                return;
            }
        }
    }

    //==============================================================================
    /** A stereo test signal with some life in it. */
    float signal (int ch, int i)
    {
        // The channels carry different pitches, so swapped or merged channels show up in the
        // comparison. The slow second sine moves the level between 0.7 and 1.3 times 0.4, a peak
        // of at most 0.52, which stays clear of the limits in clean.
        const auto t = (float) i / (float) rate;
        return 0.4f * std::sin (6.2831853f * (ch == 0 ? 220.0f : 331.0f) * t) * (1.0f - 0.3f * std::sin (t));
    }

    // 5 and 48 share no factor, so voices 0 to 47 get 48 different notes from 36 to 83: voice 1
    // plays 41, voice 10 plays 38. From voice 48 on the notes repeat.
    int noteOf (int voice)   { return 36 + (voice * 5) % 48; }

    MyRAMPianoSound::Ptr ramSound (int seconds)
    {
        const auto frames = (int) rate * seconds;
        MyRAMPianoSound::Ptr s (new MyRAMPianoSound());
        // One frame more than the length that is reported below. The fill loop runs to i <= frames
        // for the same reason, so the guard frame continues the signal.
        s->data = std::make_unique<juce::AudioBuffer<float>> (2, frames + 1);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i <= frames; ++i)
                s->data->setSample (ch, i, signal (ch, i));

        s->length = frames;
        s->sourceSampleRate = rate;
        s->midiNotes.setRange (0, 128, true);
        s->midiRootNote = 60;
        s->decayTimeMs = 8000.0f;
        s->attackMs = 2.0f;
        s->releaseMs = 200.0f;
        return s;
    }

    /** A folder of one-minute stereo WAV files of the sampler (".zprsamp"), written once. */
    struct SampleFolder
    {
        explicit SampleFolder (int numFiles, int seconds)
        {
            folder.getFile().createDirectory();
            MyWavAudioFormat wav;
            const auto frames = (int) rate * seconds;
            juce::AudioBuffer<float> chunk (2, 48000);

            for (int n = 0; n < numFiles; ++n)
            {
                const auto file = folder.getFile().getChildFile ("note" + juce::String (n) + ".zprsamp");
                auto stream = std::make_unique<juce::FileOutputStream> (file);
                // The writer takes over the stream, so the unique_ptr has to let go of it
                // afterwards or it would be deleted twice.
                std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
                stream.release();

                for (int done = 0; done < frames; done += chunk.getNumSamples())
                {
                    const auto num = juce::jmin (chunk.getNumSamples(), frames - done);

                    // Counting from done keeps the signal continuous across chunks. The shift of
                    // 1000 frames per file gives each file different content.
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < num; ++i)
                            chunk.setSample (ch, i, signal (ch, done + i + n * 1000));

                    writer->writeFromAudioSampleBuffer (chunk, 0, num);
                }

                files.add (file);
            }
        }

        // Runs before the members are destroyed, so the folder's path is still there. The
        // TemporaryFile only supplies a unique name; here that name is a directory, which has to
        // be deleted with its contents.
        ~SampleFolder()   { folder.getFile().deleteRecursively(); }

        juce::TemporaryFile folder { juce::String(), juce::TemporaryFile::useHiddenFile };
        juce::Array<juce::File> files;
    };

    /** A sound over a mapped file, its first headSeconds in memory, covering one note. */
    MyMemoryMappedPianoSound::Ptr mappedSound (const juce::File& file, double headSeconds, int note)
    {
        MyWavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        MyMemoryMappedPianoSound::Ptr s (new MyMemoryMappedPianoSound());
        s->length = (int) reader->lengthInSamples;
        // The head in frames: 1.0 s at 48000 Hz gives 48000. The test against preloadedLength in
        // the render relies on the buffer having exactly this size.
        s->preloadedLength = (int) (headSeconds * reader->sampleRate);
        s->data = std::make_unique<juce::AudioBuffer<float>> (2, s->preloadedLength);
        reader->read (s->data.get(), 0, s->preloadedLength, 0, true, true);
        s->sourceSampleRate = reader->sampleRate;
        s->midiNotes.setBit (note);
        s->midiRootNote = note;
        s->decayTimeMs = 8000.0f;
        s->attackMs = 2.0f;
        s->releaseMs = 200.0f;
        s->mappedReader.reset (wav.createMemoryMappedReader (file));
        // The null test comes first, so mapEntireFile is called only on a reader that exists. The
        // flag becomes true only when the mapping succeeded as well.
        s->hasMappedReader = s->mappedReader != nullptr && s->mappedReader->mapEntireFile();
        // Moved last, because the length, the rate and the head are all read through this reader
        // above.
        s->reader = std::move (reader);
        return s;
    }

    const SampleFolder& benchFiles()
    {
        // Written on the first call and shared by all mapped pianos after that, so the file
        // writing happens while a piano is set up and not inside a timed loop. The folder is
        // deleted when the program ends.
        static const SampleFolder folder (4, 20);
        return folder;
    }

    //==============================================================================
    template <typename Synth>
    struct Piano
    {
        explicit Piano (int numVoices)
        {
            for (int i = 0; i < numVoices; ++i)
                synth.addVoice();

            synth.setCurrentPlaybackSampleRate (rate);
            synth.extraPoleOn = true;
            synth.shouldStealNotes = false;
            synth.releaseSamplesOn = false;

            if constexpr (std::is_same<Synth, MyRAMPianoSynthesizer>::value)
            {
                synth.addSound (ramSound (20));
            }
            else
            {
                const auto& files = benchFiles().files;

                // One sound per MIDI note over four files: notes 0, 4 and 8 all use file 0, but
                // each sound has its own head and its own mapping. The heads alone take 128 x
                // 48000 frames x 2 channels x 4 bytes, about 49 MB.
                for (int n = 0; n < 128; ++n)
                    synth.addSound (mappedSound (files[n % files.size()], 1.0, n));
            }
        }

        /** Restarts the notes of voices that have ended; the same on both sides. */
        void keepSounding()
        {
            for (int i = 0; i < synth.getNumVoices(); ++i)
            {
                auto* v = synth.getVoice (i);

                // The velocity cycles through 0.5, 0.8, 0.6, 0.9 and 0.7 for i = 0 to 4, so the
                // voices differ in level. It depends only on i, which lets two pianos with the
                // same history receive the same notes.
                if (! v->isVoiceActive())
                    synth.noteOn (1, noteOf (i), 0.5f + 0.4f * (float) ((i * 3) % 5) / 4.0f);
            }
        }

        void render (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send)
        {
            // The two renderVoices take different arguments. if constexpr compiles only the
            // matching call; for the RAM piano send is left as the caller cleared it.
            if constexpr (std::is_same<Synth, MyRAMPianoSynthesizer>::value)
                synth.renderVoices (out, 0, blockSize);
            else
                synth.renderVoices (out, send, 0, blockSize);
        }

        void renderPlain (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send)
        {
            // Voices are mixed in index order. Float sums depend on the order of addition, which
            // matters because rendersLikeThePlainPort accepts no difference at all.
            for (int i = 0; i < synth.getNumVoices(); ++i)
            {
                if constexpr (std::is_same<Synth, MyRAMPianoSynthesizer>::value)
                    plainRender (*synth.getVoice (i), out, 0, blockSize);
                else
                    plainRender (*synth.getVoice (i), out, send, 0, blockSize);
            }
        }

        Synth synth;
    };

    template <typename Synth, bool plain>
    void renderPiano (benchmark::State& state)
    {
        const auto numVoices = (int) state.range (0);
        Piano<Synth> piano (numVoices);
        juce::AudioBuffer<float> out (2, blockSize), send (2, blockSize);

        for (auto _ : state)
        {
            // Inside the timed loop, so the cost of restarting ended notes is part of the result
            // for both the plain and the other render.
            piano.keepSounding();
            out.clear();
            send.clear();

            if constexpr (plain)
                piano.renderPlain (out, send);
            else
                piano.render (out, send);

            benchmark::DoNotOptimize (out.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        // The rate is voices x samples per iteration, and kInvert turns it into time. With 64
        // voices a block is 32768 voice samples, so 65.536 us per block reads as 2 ns.
        state.counters["per_voice_sample"] = benchmark::Counter ((double) numVoices * blockSize,
                                                                 benchmark::Counter::kIsIterationInvariantRate
                                                                     | benchmark::Counter::kInvert);
    }

    template <typename Synth>
    bool rendersLikeThePlainPort (const char* name)
    {
        Piano<Synth> ours (24), plain (24);
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize), sa (2, blockSize), sb (2, blockSize);
        auto worst = 0.0f;

        // 400 blocks are 204800 samples, about 4.3 s. A voice that moves one frame per sample gets
        // well past the 48000-frame head, so both sources of the mapped render are compared.
        for (int block = 0; block < 400; ++block)
        {
            ours.keepSounding();
            plain.keepSounding();

            for (auto* buffer : { &a, &b, &sa, &sb })
                buffer->clear();

            ours.render (a, sa);
            plain.renderPlain (b, sb);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    worst = std::max ({ worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)),
                                        std::abs (sa.getSample (ch, i) - sb.getSample (ch, i)) });
        }

        std::printf ("%s: largest difference from the plain port over 400 blocks: %g\n", name, (double) worst);
        // Exact equality: a single difference in the last bit of one sample makes this false, and
        // main then stops before timing anything.
        return worst == 0.0f;
    }

    //==============================================================================
    /** A field of /proc/self/status in kB (VmRSS: all resident memory; RssAnon: the process's own
        memory; RssFile: resident pages of mapped files). */
    long statusKilobytes (const std::string& field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        // rfind with position 0 tests only the start of the line, and the colon keeps a field from
        // matching a longer name. From "VmRSS:   12345 kB" the rest after the colon goes to stol,
        // which skips the blanks, stops at the unit and gives 12345.
        while (std::getline (status, line))
            if (line.rfind (field + ":", 0) == 0)
                return std::stol (line.substr (field.size() + 1));

        // Reached when the file cannot be opened or has no such field.
        return -1;
    }

    long residentKilobytes()   { return statusKilobytes ("VmRSS"); }

    void printResident (const char* when)
    {
        std::printf ("  %-42s VmRSS %7ld kB, RssAnon %7ld kB, RssFile %7ld kB\n", when, statusKilobytes ("VmRSS"),
                     statusKilobytes ("RssAnon"), statusKilobytes ("RssFile"));
    }

    int reportMemory()
    {
        const auto before = residentKilobytes();
        const SampleFolder folder (16, 60);
        juce::int64 totalBytes = 0;

        for (const auto& f : folder.files)
            totalBytes += f.getSize();

        // Measured again after the files are written, so memory still held from writing them is
        // not counted as the cost of loading.
        const auto afterWriting = residentKilobytes();

        {
            MyMemoryMappedPianoSynthesizer synth;

            for (int i = 0; i < 16; ++i)
                synth.addVoice();

            synth.setCurrentPlaybackSampleRate (rate);
            synth.releaseSamplesOn = false;

            // Each of the notes 40 to 55 has its own file, and there are as many voices as notes,
            // so all of them can sound together.
            for (int n = 0; n < 16; ++n)
                synth.addSound (mappedSound (folder.files[n], 1.0, 40 + n));

            const auto loaded = residentKilobytes();
            printResident ("after loading the sounds:");

            for (int n = 0; n < 16; ++n)
                synth.noteOn (1, 40 + n, 0.8f);

            juce::AudioBuffer<float> out (2, blockSize), send (2, blockSize);
            auto blocks = 0;

            // A cap in case a voice does not end: 20000 blocks are about 213 s of output, against
            // samples of 60 s. No note-off is sent; a voice stops on its own, and the loop ends
            // when none is active.
            for (; blocks < 20000; ++blocks)
            {
                out.clear();
                send.clear();
                synth.renderVoices (out, send, 0, blockSize);

                auto anyActive = false;

                for (int i = 0; i < synth.getNumVoices(); ++i)
                    anyActive = anyActive || synth.getVoice (i)->isVoiceActive();

                if (! anyActive)
                    break;
            }

            // Taken while the synthesiser still exists, since its heads and mappings are what is
            // being measured.
            const auto played = residentKilobytes();

            std::printf ("16 sample files, %.1f MB in total (16-bit stereo 48 kHz, 60 s each); heads of 1 s in memory\n",
                         (double) totalBytes / 1.0e6);
            std::printf ("VmRSS: %ld kB at start, %ld kB after writing the files, %ld kB after loading the sounds (+%ld kB), "
                         "%ld kB after playing every note once to its end (%d blocks; +%ld kB over loading)\n",
                         before, afterWriting, loaded, loaded - afterWriting, played, blocks, played - loaded);
            printResident ("after playing every note:");
        }

        return 0;
    }
}

BENCHMARK_TEMPLATE (renderPiano, MyRAMPianoSynthesizer, false)->Name ("RAMPiano")->Arg (16)->Arg (64)->Arg (128);
// The second template argument selects renderPlain, so each name ending in _plain is the
// counterpart of the line above it, with the same voice counts.
BENCHMARK_TEMPLATE (renderPiano, MyRAMPianoSynthesizer, true)->Name ("RAMPiano_plain")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyMemoryMappedPianoSynthesizer, false)->Name ("MappedPiano")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyMemoryMappedPianoSynthesizer, true)->Name ("MappedPiano_plain")->Arg (16)->Arg (64)->Arg (128);

int main (int argc, char** argv)
{
    // Looked for by hand before the benchmark library sees the arguments, because
    // ReportUnrecognizedArguments would reject this option.
    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]) == "--memory")
            return reportMemory();

    // A mismatch ends the program with 1, so no timings appear for renders that compute different
    // things. The second check runs only if the first one passes.
    if (! rendersLikeThePlainPort<MyRAMPianoSynthesizer> ("RAM piano")
        || ! rendersLikeThePlainPort<MyMemoryMappedPianoSynthesizer> ("memory-mapped piano"))
        return 1;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
