#include "sampler/SamplerTestSupport.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** The bytes of a WAV file: a fmt chunk of the format tag (1 integers, 3 floats), channels
        and bits, and a data chunk that holds data and claims claimedBytes (its own size when
        negative). */
    juce::MemoryBlock wavBytes (int formatTag, int channels, int bits, const juce::MemoryBlock& data, juce::int64 claimedBytes = -1)
    {
        const auto blockAlign = channels * bits / 8;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt ((int) (4 + 24 + 8 + data.getSize()));
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        out.writeInt (16);
        out.writeShort ((short) formatTag);
        out.writeShort ((short) channels);
        out.writeInt (48000);
        out.writeInt ((int) (48000 * (juce::int64) blockAlign));
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt ((int) (claimedBytes >= 0 ? claimedBytes : (juce::int64) data.getSize()));
        out << data;
        return out.getMemoryBlock();
    }

    juce::MemoryBlock filled (size_t bytes, juce::uint8 value)
    {
        juce::MemoryBlock block (bytes);
        block.fillWith (value);
        return block;
    }

    juce::MemoryBlock zeros (size_t bytes)   { return filled (bytes, 0); }

    /** Stereo 32-bit float frames: a quiet sine with NaN, +inf and -inf among them. */
    juce::MemoryBlock floatsWithNonFinite (int frames)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                auto x = 0.25f * std::sin ((float) i * 0.05f);

                if (i % 7 == 3) x = std::numeric_limits<float>::quiet_NaN();
                if (i % 11 == 5) x = std::numeric_limits<float>::infinity();
                if (i % 13 == 6) x = -std::numeric_limits<float>::infinity();

                out.writeFloat (x);
            }
        }

        return out.getMemoryBlock();
    }

    /** A FLAC sample file of 100 frames whose stream header claims 2^36 - 1 of them. */
    bool writeFlacClaimingFrames (const juce::File& file)
    {
        if (! samplertest::writeSampleFile (file, *samplertest::makeData (2, 100, [] (int, int i) { return 0.001f * (float) i; }), 48000.0, 16))
            return false;

        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes) || bytes.getSize() < 26)
            return false;

        // After "fLaC" and the header of its first block, the stream info holds the number of
        // frames in the low 4 bits of byte 21 and in bytes 22 to 25, big-endian.
        auto* b = static_cast<juce::uint8*> (bytes.getData());
        b[21] |= 0x0f;
        b[22] = b[23] = b[24] = b[25] = 0xff;
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    /** Plays the file's sample as a sampler sound at its root note; true when the reader gave data
        and every rendered sample is finite and some are heard. */
    bool playsFinite (juce::AudioFormatReader& reader)
    {
        auto data = samplertest::readAll (reader);

        if (data == nullptr)
            return false;

        MySynthesizer synth;
        synth.addVoice (std::make_unique<MySamplerVoice>());
        synth.setCurrentPlaybackSampleRate (48000.0);
        synth.addSound (samplertest::makeSamplerSound (std::move (data), reader.sampleRate));

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        juce::AudioBuffer<float> out (2, 512);
        out.clear();
        synth.renderNextBlock (out, midi, 0, out.getNumSamples());

        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (! std::isfinite (out.getSample (ch, i)))
                    return false;

        return out.getMagnitude (0, out.getNumSamples()) > 0.0f;
    }
}

TEST (SampleFiles, FilesFromOutsideAreRefusedOrPlayFiniteWithinMilliseconds)
{
    samplertest::TemporaryFolder folder;

    const auto wav = [&folder] (const char* name, juce::MemoryBlock bytes)
    {
        return [&folder, name, bytes]
        {
            const auto file = folder.file (name);
            return file.replaceWithData (bytes.getData(), bytes.getSize());
        };
    };

    const struct
    {
        const char* name;
        std::function<bool()> make;
        bool plays;           // else refused: no reader, no memory-mapped reader
        bool ownerCanOpen;    // whether opening a stream over it returns (a FIFO's open blocks)
    } cases[] = {
        { "wide1921.zprsamp",   wav ("wide1921.zprsamp", wavBytes (1, 1921, 24, zeros (4 * 1921 * 3))), false, true },
        { "wide65.zprsamp",     wav ("wide65.zprsamp", wavBytes (1, 65, 16, zeros (64 * 65 * 2))), false, true },
        { "wide64.zprsamp",     wav ("wide64.zprsamp", wavBytes (1, 64, 16, filled (64 * 64 * 2, 0x10))), true, true },
        { "ffff.zprsamp",       wav ("ffff.zprsamp", wavBytes (1, 0xffff, 16, zeros (64))), false, true },
        { "pcm7.zprsamp",       wav ("pcm7.zprsamp", wavBytes (1, 2, 7, zeros (1000))), false, true },
        { "pcm12.zprsamp",      wav ("pcm12.zprsamp", wavBytes (1, 2, 12, zeros (1200))), false, true },
        { "float7.zprsamp",     wav ("float7.zprsamp", wavBytes (3, 2, 7, zeros (1000))), false, true },
        { "float12.zprsamp",    wav ("float12.zprsamp", wavBytes (3, 2, 12, zeros (1200))), false, true },
        { "float16.zprsamp",    wav ("float16.zprsamp", wavBytes (3, 2, 16, zeros (1200))), false, true },
        { "float24.zprsamp",    wav ("float24.zprsamp", wavBytes (3, 2, 24, zeros (1200))), false, true },
        { "pcm8.zprsamp",       wav ("pcm8.zprsamp", wavBytes (1, 2, 8, filled (2000, 0x10))), true, true },
        { "nonfinite.zprsamp",  wav ("nonfinite.zprsamp", wavBytes (3, 2, 32, floatsWithNonFinite (1000))), true, true },
        { "longclaim.zprsamp",  wav ("longclaim.zprsamp", wavBytes (1, 2, 16, zeros (400), 400000000)), false, true },
        { "longclaim.zprcmp",   [&folder] { return writeFlacClaimingFrames (folder.file ("longclaim.zprcmp")); }, false, true },
        { "folder.zprcmp",      [&folder] { return folder.file ("folder.zprcmp").createDirectory().wasOk(); }, false, true },
        { "folder.zprsamp",     [&folder] { return folder.file ("folder.zprsamp").createDirectory().wasOk(); }, false, true },
       #if ! JUCE_WINDOWS
        { "fifo.zprsamp",       [&folder] { return mkfifo (folder.file ("fifo.zprsamp").getFullPathName().toRawUTF8(), 0600) == 0; }, false, false },
        { "fifo.zprcmp",        [&folder] { return mkfifo (folder.file ("fifo.zprcmp").getFullPathName().toRawUTF8(), 0600) == 0; }, false, false },
       #endif
    };

    juce::AudioFormatManager manager;
    MySampleFormats::registerFormats (manager);

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.make()) << c.name;
        const auto file = folder.file (c.name);
        const auto start = std::chrono::steady_clock::now();

        std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
        std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (MyWavAudioFormat().createMemoryMappedReader (file));

        if (c.plays)
        {
            ASSERT_NE (reader, nullptr) << c.name;
            EXPECT_NE (mapped, nullptr) << c.name;
            EXPECT_TRUE (playsFinite (*reader)) << c.name;
        }
        else
        {
            EXPECT_EQ (reader, nullptr) << c.name;
            EXPECT_EQ (mapped, nullptr) << c.name;

            // A stream the owner opened is refused alike.
            if (c.ownerCanOpen)
            {
                auto* format = manager.findFormatForFileExtension (file.getFileExtension());
                ASSERT_NE (format, nullptr) << c.name;
                EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (file.createInputStream().release(), true)), nullptr) << c.name;
            }
        }

        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        EXPECT_LT (ms, 100.0) << c.name;
        RecordProperty (c.name, juce::String (ms, 3).toStdString());
    }

    // A reader from elsewhere that claims 65535 channels (JUCE's own WAV format reports
    // 4294967295) gives a sound no data, rather than a buffer of -1 channels.
    juce::WavAudioFormat plainWav;
    std::unique_ptr<juce::AudioFormatReader> plain (plainWav.createReaderFor (folder.file ("ffff.zprsamp").createInputStream().release(), true));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (MySampleSoundBase::readData (*plain, 16), nullptr);
}

#if ! JUCE_WINDOWS
TEST (MappedPiano, AFileCutShortWhilePlayingSilencesItsVoiceAndNothingElse)
{
    // Another process truncates or overwrites the file under the mapping: the next read of a page
    // past its new end faults. Removing the file leaves the mapping whole.
    constexpr double rate = 48000.0;
    constexpr int frames = 96000, head = 4800, blockSize = 512;
    samplertest::TemporaryFolder folder;
    const auto written = *samplertest::makeData (2, frames, [] (int ch, int i) { return (ch == 0 ? 0.5f : -0.4f) * std::sin ((float) i * 0.01f); });

    juce::MemoryBlock shorter;
    {
        const auto shortFile = folder.file ("short.zprsamp");
        ASSERT_TRUE (samplertest::writeSampleFile (shortFile, *samplertest::makeData (2, 8000, [] (int, int) { return 0.1f; }), rate, 16));
        ASSERT_TRUE (shortFile.loadFileAsData (shorter));
    }

    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> cut;
        bool playsOn;
    } cases[] = {
        { "truncated to nothing",  [] (const juce::File& f) { ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), 0), 0); }, false },
        { "truncated to 64 KiB",   [] (const juce::File& f) { ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), 65536), 0); }, false },
        { "overwritten shorter",   [&shorter] (const juce::File& f)
                                   {
                                       std::ofstream out (f.getFullPathName().toRawUTF8(), std::ios::binary | std::ios::trunc);
                                       out.write (static_cast<const char*> (shorter.getData()), (std::streamsize) shorter.getSize());
                                   }, false },
        { "removed",               [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); }, true },
    };

    // Two sounds answer the note, the one over the file that is cut and one over a file left
    // alone, which plays on. A step of 1 reads the mapping a chunk at a time, a step of 4 frame
    // by frame.
    const auto intactFile = folder.file ("intact.zprsamp");
    ASSERT_TRUE (samplertest::writeSampleFile (intactFile, written, rate, 16));

    for (const auto& c : cases)
    {
        for (const auto step : { 1, 4 })
        {
            const auto file = folder.file ("long.zprsamp");
            ASSERT_TRUE (samplertest::writeSampleFile (file, written, rate, 16)) << c.what;

            MyMemoryMappedPianoSynthesizer synth;
            synth.addVoice();
            synth.addVoice();
            synth.setCurrentPlaybackSampleRate (rate);
            synth.fadeDepth = 0.0f;
            auto sound = samplertest::mappedSound (file, head, true);
            auto intact = samplertest::mappedSound (intactFile, head, true);
            ASSERT_TRUE (sound->hasMappedReader && intact->hasMappedReader) << c.what;
            synth.addSound (sound);
            synth.addSound (intact);
            synth.noteOn (1, step == 1 ? 60 : 84, 1.0f);

            auto* voice = synth.getVoice (0);
            auto* intactVoice = synth.getVoice (1);
            ASSERT_EQ (voice->currentlyPlayingSound.get(), sound.get());
            ASSERT_EQ (intactVoice->currentlyPlayingSound.get(), intact.get());
            ASSERT_EQ (voice->increment, (double) step);

            juce::AudioBuffer<float> out (2, blockSize), send (2, blockSize);
            auto finite = true;
            const auto render = [&]
            {
                out.clear();
                send.clear();
                synth.renderVoices (out, send, 0, blockSize);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        finite = finite && std::isfinite (out.getSample (ch, i));

                return out.getMagnitude (0, blockSize);
            };

            // A quarter of the sample in, well past the head: the mappings are being read.
            const auto quarter = frames / 4 / step;

            for (int done = 0; done < quarter; done += blockSize)
                ASSERT_GT (render(), 0.0f) << c.what << " " << step << " " << done;

            std::thread ([&] { c.cut (file); }).join();

            for (int done = 0; done < quarter; done += blockSize)
                ASSERT_GT (render(), 0.0f) << c.what << " " << step << " " << done;

            EXPECT_TRUE (finite) << c.what << " " << step;
            EXPECT_EQ (voice->isVoiceActive(), c.playsOn) << c.what << " " << step;
            EXPECT_EQ (sound->mappedReadFailed.load(), ! c.playsOn) << c.what << " " << step;
            EXPECT_TRUE (intactVoice->isVoiceActive()) << c.what << " " << step;
            EXPECT_FALSE (intact->mappedReadFailed.load()) << c.what << " " << step;
        }
    }
}
#endif

#if ! JUCE_WINDOWS
namespace
{
    /** Maps a page of a file, cuts the file to nothing and reads the page, outside any guarded
        read: a bus error that is not the engine's. */
    void readAPageCutFromUnderItsMapping()
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("page", ".bin");

        if (! file.replaceWithData (juce::MemoryBlock (8192, true).getData(), 8192))
            return;

        juce::MemoryMappedFile map (file, juce::MemoryMappedFile::readOnly);
        const auto cut = ::truncate (file.getFullPathName().toRawUTF8(), 0) == 0;
        file.deleteFile();

        if (cut && map.getData() != nullptr)
        {
            const char first = *static_cast<const volatile char*> (map.getData());
            juce::ignoreUnused (first);
        }
    }
}

TEST (MappedPianoDeathTest, ABusErrorThatNoGuardedReadWaitsForGoesToTheHandlerBefore)
{
    // Each case in a process of its own, so that the handler before the engine's is the case's.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    const struct
    {
        const char* what;
        void (*installBefore)();
        std::function<bool (int)> dies;
    } cases[] = {
        { "a handler with the fault's details", []
          {
              struct sigaction host {};
              host.sa_sigaction = [] (int, siginfo_t* info, void*) { _exit (info != nullptr && info->si_code > 0 ? 42 : 43); };
              host.sa_flags = SA_SIGINFO;
              sigaction (SIGBUS, &host, nullptr);
          }, ::testing::ExitedWithCode (42) },
        { "a plain handler", []
          {
              struct sigaction host {};
              host.sa_handler = [] (int) { _exit (41); };
              sigaction (SIGBUS, &host, nullptr);
          }, ::testing::ExitedWithCode (41) },
       #if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)   // a sanitizer's handler is the one before
        { "none: the default action", [] {}, ::testing::KilledBySignal (SIGBUS) },
       #endif
    };

    for (const auto& c : cases)
    {
        EXPECT_EXIT (
            {
                c.installBefore();
                MyMemoryMappedPianoSound::Ptr sound (new MyMemoryMappedPianoSound());
                readAPageCutFromUnderItsMapping();
            },
            c.dies, "") << c.what;
    }
}
#endif
