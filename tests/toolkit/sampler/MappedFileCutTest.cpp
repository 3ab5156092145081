// A memory-mapped sample file cut short under a playing sound, and the bus errors that no guarded
// read waits for.

#include "sampler/SamplerTestSupport.h"

#include <fstream>
#include <functional>
#include <thread>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>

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
