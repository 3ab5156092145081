/*
    The RAM and memory-mapped piano variants' voice renders against two plain scalar ports of the
    same render, one voice after the other and one sample at a time (PianoPlainRenders.h): the
    baseline written for speed (_plain) and a step-by-step transcription on the voice's fields
    (_literal). 48 kHz, 512-sample blocks, 16, 64 and 128 sounding voices on the same sounds and
    notes; the program first checks that all compute the same output. The counter
    "per_voice_sample" is the time per voice and output sample.

    --memory reports instead the resident memory of the memory-mapped variant with 16 sounds of
    one minute of stereo 48 kHz WAV (written to a temporary folder), after loading and after
    playing every note once.
*/

#include "PianoPlainRenders.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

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

    /** A sound over a mapped file, its first headSeconds in memory, covering one note; played as
        if recorded at soundRate (0: the file's rate). */
    MyMemoryMappedPianoSound::Ptr mappedSound (const juce::File& file, double headSeconds, int note, double soundRate = 0.0)
    {
        MyWavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        MyMemoryMappedPianoSound::Ptr s (new MyMemoryMappedPianoSound());
        s->length = (int) reader->lengthInSamples;
        s->preloadedLength = (int) (headSeconds * reader->sampleRate);
        s->data = std::make_unique<juce::AudioBuffer<float>> (2, s->preloadedLength);
        reader->read (s->data.get(), 0, s->preloadedLength, 0, true, true);
        s->sourceSampleRate = soundRate > 0.0 ? soundRate : reader->sampleRate;
        s->midiNotes.setBit (note);
        s->midiRootNote = note;
        s->decayTimeMs = 8000.0f;
        s->attackMs = 2.0f;
        s->releaseMs = 200.0f;
        s->mappedReader.reset (wav.createMemoryMappedReader (file));
        s->hasMappedReader = s->mappedReader != nullptr && s->mappedReader->mapEntireFile();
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
    enum class Render { ours, plain, literal };

    template <typename Synth>
    struct Piano
    {
        /** mappedSoundRate: the rate the mapped sounds are played as (0: their files' rate, so
            that every note plays its sound at its own pitch, frame by frame). */
        explicit Piano (int numVoices, double mappedSoundRate = 0.0)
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

                for (int n = 0; n < 128; ++n)
                    synth.addSound (mappedSound (files[n % files.size()], 1.0, n, mappedSoundRate));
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

        void render (Render kind, juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& send)
        {
            constexpr auto ram = std::is_same<Synth, MyRAMPianoSynthesizer>::value;

            if (kind == Render::ours)
            {
                if constexpr (ram)
                    synth.renderVoices (out, 0, blockSize);
                else
                    synth.renderVoices (out, send, 0, blockSize);

                return;
            }

            for (int i = 0; i < synth.getNumVoices(); ++i)
            {
                auto& v = *synth.getVoice (i);

                if constexpr (ram)
                    kind == Render::plain ? PianoPlainRenders::plainRender (v, out, scratch, 0, blockSize)
                                          : PianoPlainRenders::literalRender (v, out, 0, blockSize);
                else
                    kind == Render::plain ? PianoPlainRenders::plainRender (v, out, send, scratch, 0, blockSize)
                                          : PianoPlainRenders::literalRender (v, out, send, 0, blockSize);
            }
        }

        Synth synth;
        PianoPlainRenders::Scratch scratch { blockSize };
    };

    template <typename Synth, Render kind>
    void renderPiano (benchmark::State& state)
    {
        const auto numVoices = (int) state.range (0);
        Piano<Synth> piano (numVoices);
        juce::AudioBuffer<float> out (2, blockSize), send (2, blockSize);

        for (auto _ : state)
        {
            piano.keepSounding();
            out.clear();
            send.clear();
            piano.render (kind, out, send);
            benchmark::DoNotOptimize (out.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.counters["per_voice_sample"] = benchmark::Counter ((double) numVoices * blockSize,
                                                                 benchmark::Counter::kIsIterationInvariantRate
                                                                     | benchmark::Counter::kInvert);
    }

    /** The variant's render and a plain one compute the same output and send, bit for bit, over
        2000 blocks (21 s): past the mapped sounds' heads, and past the ends of the samples, where
        the voices stop and start again. The mapped sounds play frame by frame in the timed runs
        (the interpolation's second frame is weighted 0); played at 52 kHz, they are interpolated
        between frames too. */
    template <typename Synth>
    bool rendersLike (Render kind, const char* name, double mappedSoundRate = 0.0)
    {
        constexpr int numBlocks = 2000;
        Piano<Synth> ours (24, mappedSoundRate), plain (24, mappedSoundRate);
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize), sa (2, blockSize), sb (2, blockSize);
        auto worst = 0.0f;
        auto bitForBit = true;

        const auto compare = [&] (float x, float y)
        {
            bitForBit = bitForBit && juce::readUnaligned<juce::uint32> (&x) == juce::readUnaligned<juce::uint32> (&y);
            worst = std::max (worst, std::abs (x - y));
        };

        for (int block = 0; block < numBlocks; ++block)
        {
            ours.keepSounding();
            plain.keepSounding();

            for (auto* buffer : { &a, &b, &sa, &sb })
                buffer->clear();

            ours.render (Render::ours, a, sa);
            plain.render (kind, b, sb);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    compare (a.getSample (ch, i), b.getSample (ch, i));
                    compare (sa.getSample (ch, i), sb.getSample (ch, i));
                }
        }

        std::printf ("%s%s, %s render, %d blocks: %s (largest difference %g)\n", name, mappedSoundRate > 0.0 ? " at 52 kHz" : "",
                     kind == Render::plain ? "plain" : "literal", numBlocks, bitForBit ? "bit for bit" : "DIFFERS", (double) worst);
        return bitForBit;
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

        const auto afterWriting = residentKilobytes();

        std::printf ("16 sample files, %.1f MB in total (16-bit stereo 48 kHz, 60 s each); heads of 1 s in memory\n",
                     (double) totalBytes / 1.0e6);

        {
            MyMemoryMappedPianoSynthesizer synth;

            for (int i = 0; i < 16; ++i)
                synth.addVoice();

            synth.setCurrentPlaybackSampleRate (rate);
            synth.releaseSamplesOn = false;

            for (int n = 0; n < 16; ++n)
                synth.addSound (mappedSound (folder.files[n], 1.0, 40 + n));

            const auto loaded = residentKilobytes();
            printResident ("after loading the sounds:");

            for (int n = 0; n < 16; ++n)
                synth.noteOn (1, 40 + n, 0.8f);

            juce::AudioBuffer<float> out (2, blockSize), send (2, blockSize);
            auto blocks = 0;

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

            const auto played = residentKilobytes();

            std::printf ("VmRSS: %ld kB at start, %ld kB after writing the files, %ld kB after loading the sounds (+%ld kB), "
                         "%ld kB after playing every note once to its end (%d blocks; +%ld kB over loading)\n",
                         before, afterWriting, loaded, loaded - afterWriting, played, blocks, played - loaded);
            printResident ("after playing every note:");
        }

        return 0;
    }
}

BENCHMARK_TEMPLATE (renderPiano, MyRAMPianoSynthesizer, Render::ours)->Name ("RAMPiano")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyRAMPianoSynthesizer, Render::plain)->Name ("RAMPiano_plain")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyRAMPianoSynthesizer, Render::literal)->Name ("RAMPiano_literal")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyMemoryMappedPianoSynthesizer, Render::ours)->Name ("MappedPiano")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyMemoryMappedPianoSynthesizer, Render::plain)->Name ("MappedPiano_plain")->Arg (16)->Arg (64)->Arg (128);
BENCHMARK_TEMPLATE (renderPiano, MyMemoryMappedPianoSynthesizer, Render::literal)->Name ("MappedPiano_literal")->Arg (16)->Arg (64)->Arg (128);

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]) == "--memory")
            return reportMemory();

    auto same = true;

    for (const auto kind : { Render::plain, Render::literal })
    {
        same = rendersLike<MyRAMPianoSynthesizer> (kind, "RAM piano") && same;
        same = rendersLike<MyMemoryMappedPianoSynthesizer> (kind, "memory-mapped piano") && same;
        same = rendersLike<MyMemoryMappedPianoSynthesizer> (kind, "memory-mapped piano", 52000.0) && same;
    }

    if (! same)
        return 1;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
