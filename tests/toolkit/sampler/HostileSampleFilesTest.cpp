#include "sampler/SamplerTestSupport.h"
#include "AllocationCounter.h"

#include <chrono>
#include <cstring>
#include <functional>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    /** A RIFF chunk: its id, the size it claims (its body's own when negative), its body and
        the pad byte after an odd body. */
    juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body, juce::int64 claimed = -1)
    {
        juce::MemoryOutputStream out;
        out.write (id, 4);
        out.writeInt ((int) (juce::uint32) (claimed >= 0 ? claimed : (juce::int64) body.getSize()));
        out << body;

        if (body.getSize() % 2 != 0)
            out.writeByte (0);

        return out.getMemoryBlock();
    }

    juce::MemoryBlock text (const char* t)   { return juce::MemoryBlock (t, std::strlen (t)); }

    juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
    {
        a.append (b.getData(), b.getSize());
        return a;
    }

    /** Little-endian 32-bit words. */
    juce::MemoryBlock words (std::initializer_list<juce::uint32> values)
    {
        juce::MemoryOutputStream out;

        for (auto v : values)
            out.writeInt ((int) v);

        return out.getMemoryBlock();
    }

    /** A WAVE file of the chunks in a form ("RIFF", "RF64") whose size says the chunks' own
        unless claimed. */
    juce::MemoryBlock form (const std::vector<juce::MemoryBlock>& chunks, const char* name = "RIFF", juce::int64 claimed = -1)
    {
        juce::MemoryBlock body ("WAVE", 4);

        for (const auto& c : chunks)
            body = body + c;

        return text (name) + words ({ (juce::uint32) (claimed >= 0 ? claimed : (juce::int64) body.getSize()) }) + body;
    }

    /** A fmt chunk of the format tag (1 integers, 3 floats), channels and bits at 48 kHz. */
    juce::MemoryBlock fmt (int formatTag, int channels, int bits)
    {
        const auto blockAlign = channels * bits / 8;
        juce::MemoryOutputStream out;
        out.writeShort ((short) formatTag);
        out.writeShort ((short) channels);
        out.writeInt (48000);
        out.writeInt ((int) (48000 * (juce::int64) blockAlign));
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);
        return chunk ("fmt ", out.getMemoryBlock());
    }

    /** The bytes of a WAV file: a fmt chunk and a data chunk that holds data and claims
        claimedBytes (its own size when negative). */
    juce::MemoryBlock wavBytes (int formatTag, int channels, int bits, const juce::MemoryBlock& data, juce::int64 claimedBytes = -1)
    {
        return form ({ fmt (formatTag, channels, bits), chunk ("data", data, claimedBytes) });
    }

    juce::MemoryBlock filled (size_t bytes, juce::uint8 value)
    {
        juce::MemoryBlock block (bytes);
        block.fillWith (value);
        return block;
    }

    juce::MemoryBlock zeros (size_t bytes)   { return filled (bytes, 0); }

    /** 100 stereo frames of whole 16-bit steps, and their bytes as 16-bit PCM. */
    const juce::AudioBuffer<float>& stereoSteps()
    {
        static const auto steps = *samplertest::makeData (2, 100, [] (int ch, int i) { return (float) ((i * 37 + ch * 511) % 2001 - 1000) / 32768.0f; });
        return steps;
    }

    juce::MemoryBlock pcm16 (const juce::AudioBuffer<float>& data)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < data.getNumSamples(); ++i)
            for (int ch = 0; ch < data.getNumChannels(); ++ch)
                out.writeShort ((short) juce::roundToInt (data.getSample (ch, i) * 32768.0f));

        return out.getMemoryBlock();
    }

    /** The steps as a 16-bit WAV file with more chunks before its data. */
    juce::MemoryBlock stepsWith (std::vector<juce::MemoryBlock> chunks)
    {
        chunks.insert (chunks.begin(), fmt (1, 2, 16));
        chunks.push_back (chunk ("data", pcm16 (stereoSteps())));
        return form (chunks);
    }

    /** The steps as an RF64 file, whose ds64 chunk claims the data's size and holds a table of
        tableEntries entries (none of them there). */
    juce::MemoryBlock rf64Steps (juce::uint64 dataSize, juce::uint32 tableEntries = 0, juce::int64 ds64Size = -1)
    {
        const auto withFormSize = [&] (juce::uint64 formSize)
        {
            const auto ds64 = words ({ (juce::uint32) formSize, (juce::uint32) (formSize >> 32), (juce::uint32) dataSize, (juce::uint32) (dataSize >> 32),
                                       (juce::uint32) stereoSteps().getNumSamples(), 0, tableEntries });
            return form ({ chunk ("ds64", ds64, ds64Size), fmt (1, 2, 16), chunk ("data", pcm16 (stereoSteps()), 0xffffffff) }, "RF64", 0xffffffff);
        };

        return withFormSize (withFormSize (0).getSize() - 8);
    }

    /** iXML or axml text nested depth elements deep. */
    juce::MemoryBlock nested (int depth)
    {
        juce::MemoryBlock block = text ("<BWFXML>");

        for (int i = 1; i < depth; ++i)
            block = block + text ("<A>");

        return block;
    }

    /** Writes the steps as a 16-bit WAV file with the metadata, through JUCE's WAV writer. */
    bool writeStepsWithMetadata (const juce::File& file, const juce::StringPairArray& metadata)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (stream->openedOk() ? MyWavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 16, metadata, 0)
                                                                            : nullptr);
        if (writer == nullptr)
            return false;

        stream.release();   // the writer owns the stream now
        return writer->writeFromAudioSampleBuffer (stereoSteps(), 0, stereoSteps().getNumSamples());
    }

    /** Every kind of metadata JUCE's WAV writer writes: a broadcast extension, a sampler chunk
        with one loop, two cue points with labels, an instrument, LIST INFO text, iXML and axml. */
    juce::StringPairArray everyKindOfMetadata()
    {
        auto m = juce::WavAudioFormat::createBWAVMetadata ("take 3", "Kelmor", "VND-0003", juce::Time (2024, 2, 3, 4, 5), 4800, "A=PCM,F=48000,W=16,M=stereo");
        const char* const pairs[][2] = {
            { "NumSampleLoops", "1" }, { "Loop0Start", "10" }, { "Loop0End", "90" },
            { "NumCuePoints", "2" }, { "Cue0Identifier", "1" }, { "Cue0Offset", "10" }, { "Cue1Identifier", "2" }, { "Cue1Offset", "50" },
            { "NumCueLabels", "2" }, { "CueLabel0Identifier", "1" }, { "CueLabel0Text", "start" }, { "CueLabel1Identifier", "2" }, { "CueLabel1Text", "end" },
            { "LowNote", "48" }, { "HighNote", "72" },
            { juce::WavAudioFormat::riffInfoTitle, "Piano C4" },
            { juce::WavAudioFormat::aswgProject, "Vendrake" },
            { juce::WavAudioFormat::internationalStandardRecordingCode, "GBKLM2400003" },
        };

        for (const auto& p : pairs)
            m.set (p[0], p[1]);

        return m;
    }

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

    /** Whether the reader holds the first frames of the steps, and no more. */
    bool holdsSteps (juce::AudioFormatReader& reader, int frames)
    {
        const auto data = samplertest::readAll (reader, frames);

        if (reader.lengthInSamples != frames || data == nullptr || data->getNumChannels() != 2 || data->getNumSamples() != frames)
            return false;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                if (std::abs (data->getSample (ch, i) - stereoSteps().getSample (ch, i)) > 1.0e-6f)
                    return false;

        return true;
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

    // Metadata text as writers other than JUCE's write it: a declaration, a comment, a document
    // type, attributes in both quotes, references, CDATA, an instruction, an empty element, UTF-8
    // text, and 64 elements open at the deepest.
    auto xml = text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- take 3 -->\n<!DOCTYPE BWFXML>\n"
                     "<BWFXML><NOTE a='1' b = \"x &amp; y\">Caf\xc3\xa9 &#233;&#x41; <![CDATA[<not> ]] markup]]><?pi x?><EMPTY/></NOTE>");

    for (int i = 1; i < 64; ++i)
        xml = xml + text ("<A>");

    for (int i = 1; i < 64; ++i)
        xml = xml + text ("</A>");

    xml = xml + text ("</BWFXML>") + zeros (64);

    // The same in UTF-16 after its byte order mark, as a few writers store it: JUCE's reader
    // takes it for UTF-8 all the same.
    const auto xmlText = juce::String::fromUTF8 (static_cast<const char*> (xml.getData()), (int) xml.getSize());
    juce::MemoryOutputStream xml16;
    xml16.writeShort ((short) 0xfeff);

    for (auto t = xmlText.toUTF16(); *t != 0; ++t)
        xml16.writeShort ((short) *t);

    juce::MemoryBlock strayBytes = text ("<BWFXML>");

    for (int i = 0; i < 100; ++i)
        strayBytes = strayBytes + text ("\xbc" "A>");   // a continuation byte on its own, which JUCE's parser reads as '<'

    juce::StringPairArray metadataRead;
    metadataRead.set (juce::WavAudioFormat::bwavDescription, "take 3");
    metadataRead.set ("Loop0End", "90");
    metadataRead.set ("Cue1Offset", "50");
    metadataRead.set ("CueLabel1Text", "end");
    metadataRead.set ("LowNote", "48");
    metadataRead.set (juce::WavAudioFormat::riffInfoTitle, "Piano C4");
    metadataRead.set (juce::WavAudioFormat::aswgProject, "Vendrake");
    metadataRead.set (juce::WavAudioFormat::internationalStandardRecordingCode, "GBKLM2400003");

    const struct
    {
        const char* name;
        std::function<bool()> make;
        bool plays;           // else refused: no reader, no memory-mapped reader
        bool ownerCanOpen;    // whether opening a stream over it returns (a FIFO's open blocks)
        int steps = 0;        // the frames of stereoSteps() it holds, when it was written from them
        juce::StringPairArray metadata = {};   // metadata its reader gives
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

        // Chunks the reader walks with sizes or counts that do not fit, more chunks or more
        // metadata than it may take, and metadata text its XML parser cannot take within bounds.
        { "bext4g.zprsamp",     wav ("bext4g.zprsamp", stepsWith ({ chunk ("bext", zeros (602), 0xfffffff0) })), false, true },
        { "bextbig.zprsamp",    wav ("bextbig.zprsamp", stepsWith ({ chunk ("bext", zeros ((1 << 20) + 2)) })), false, true },
        { "smplloops.zprsamp",  wav ("smplloops.zprsamp", stepsWith ({ chunk ("smpl", words ({ 0, 0, 20833, 60, 0, 0, 0, 0x10000000, 0, 1, 0, 10, 90, 0, 0 })) })), false, true },
        { "cuepoints.zprsamp",  wav ("cuepoints.zprsamp", stepsWith ({ chunk ("cue ", words ({ 0x0aaaaaaa, 1, 0, 0x61746164, 0, 0, 10 })) })), false, true },
        { "listclaim.zprsamp",  wav ("listclaim.zprsamp", stepsWith ({ chunk ("LIST", text ("INFO") + chunk ("INAM", text ("Piano")), 0xffffff00) })), false, true },
        { "infoclaim.zprsamp",  wav ("infoclaim.zprsamp", stepsWith ({ chunk ("LIST", text ("INFO") + chunk ("INAM", text ("Piano"), 0x7ffffff0)) })), false, true },
        { "labelshort.zprsamp", wav ("labelshort.zprsamp", stepsWith ({ chunk ("LIST", text ("adtl") + chunk ("labl", text ("ab"))) })), false, true },
        { "pastend.zprsamp",    wav ("pastend.zprsamp", form ({ fmt (1, 2, 16), chunk ("data", pcm16 (stereoSteps())), chunk ("abcd", zeros (10), 1000) })), false, true },
        { "manychunks.zprsamp", wav ("manychunks.zprsamp", stepsWith (std::vector<juce::MemoryBlock> (5000, chunk ("JUNK", {})))), false, true },
        { "rf64data.zprsamp",   wav ("rf64data.zprsamp", rf64Steps (1ull << 62)), false, true },
        { "rf64table.zprsamp",  wav ("rf64table.zprsamp", rf64Steps (400, 0x7fffffff)), false, true },
        { "rf64size.zprsamp",   wav ("rf64size.zprsamp", rf64Steps (400, 0, 0xfffffff0)), false, true },
        { "ixmldeep.zprsamp",   wav ("ixmldeep.zprsamp", stepsWith ({ chunk ("iXML", nested (1000)) })), false, true },
        { "ixmlbytes.zprsamp",  wav ("ixmlbytes.zprsamp", stepsWith ({ chunk ("iXML", strayBytes) })), false, true },
        { "xml16.zprsamp",      wav ("xml16.zprsamp", stepsWith ({ chunk ("iXML", xml16.getMemoryBlock()) })), false, true },
        { "axmlentity.zprsamp", wav ("axmlentity.zprsamp", stepsWith ({ chunk ("axml", text ("<!DOCTYPE BWFXML [<!ENTITY a \"b\">]><BWFXML>&a;</BWFXML>")) })), false, true },
        { "ixmlpitext.zprsamp", wav ("ixmlpitext.zprsamp", stepsWith ({ chunk ("iXML", text ("<BWFXML><?pi x?>take 3</BWFXML>")) })), false, true },
        { "ixmlpiref.zprsamp",  wav ("ixmlpiref.zprsamp", stepsWith ({ chunk ("iXML", text ("<BWFXML>a<?pi?> <!-- c --> &amp;</BWFXML>")) })), false, true },

        // Well-formed files with such chunks, and files still being written or without their
        // last pad byte, play as they did.
        { "metadata.zprsamp",   [&folder] { return writeStepsWithMetadata (folder.file ("metadata.zprsamp"), everyKindOfMetadata()); }, true, true, 100, metadataRead },
        { "xml.zprsamp",        wav ("xml.zprsamp", stepsWith ({ chunk ("iXML", xml) })), true, true, 100 },
        { "rf64.zprsamp",       wav ("rf64.zprsamp", rf64Steps (400)), true, true, 100 },
        { "growing.zprsamp",    wav ("growing.zprsamp", form ({ fmt (1, 2, 16), chunk ("data", pcm16 (stereoSteps()), 200) }, "RIFF", 4 + 24 + 8 + 200)), true, true, 50 },
        { "nopad.zprsamp",      wav ("nopad.zprsamp", [] { auto b = form ({ fmt (1, 1, 8), chunk ("data", filled (1001, 0x90)) }, "RIFF", 4 + 24 + 8 + 1001);
                                                           b.setSize (b.getSize() - 1);
                                                           return b; }()), true, true },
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
        auto* format = manager.findFormatForFileExtension (file.getFileExtension());
        ASSERT_NE (format, nullptr) << c.name;
        const auto start = std::chrono::steady_clock::now();

        std::unique_ptr<juce::AudioFormatReader> reader, owned;
        std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped;

        // What a file claims of itself never becomes an allocation: opening it allocates
        // nothing near a mebibyte.
        const auto largest = testsupport::largestAllocationDuring ([&]
        {
            reader.reset (manager.createReaderFor (file));
            mapped.reset (MyWavAudioFormat().createMemoryMappedReader (file));

            // A stream the owner opened is refused alike.
            if (! c.plays && c.ownerCanOpen)
                owned.reset (format->createReaderFor (file.createInputStream().release(), true));
        });

        EXPECT_LT (largest, (size_t) 1 << 20) << c.name;

        if (c.plays)
        {
            EXPECT_NE (reader, nullptr) << c.name;
            EXPECT_NE (mapped, nullptr) << c.name;

            if (reader == nullptr || mapped == nullptr)
                continue;

            EXPECT_TRUE (playsFinite (*reader)) << c.name;

            if (c.steps > 0)
            {
                EXPECT_TRUE (holdsSteps (*reader, c.steps)) << c.name;
                EXPECT_TRUE (mapped->mapEntireFile() && holdsSteps (*mapped, c.steps)) << c.name;
            }

            for (const auto& key : c.metadata.getAllKeys())
                EXPECT_EQ (reader->metadataValues[key], c.metadata[key]) << c.name << " " << key;
        }
        else
        {
            EXPECT_EQ (reader, nullptr) << c.name;
            EXPECT_EQ (mapped, nullptr) << c.name;
            EXPECT_EQ (owned, nullptr) << c.name;
        }

        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        EXPECT_LT (ms, 100.0) << c.name;
        RecordProperty (c.name, (juce::String (ms, 3) + " ms, largest allocation " + juce::String ((juce::int64) largest) + " bytes").toStdString());
    }

    // A reader from elsewhere that claims 65535 channels (JUCE's own WAV format reports
    // 4294967295) gives a sound no data, rather than a buffer of -1 channels.
    juce::WavAudioFormat plainWav;
    std::unique_ptr<juce::AudioFormatReader> plain (plainWav.createReaderFor (folder.file ("ffff.zprsamp").createInputStream().release(), true));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (MySampleSoundBase::readData (*plain, 16), nullptr);
}
