/*
 * Gives damaged preset files to both places that read presets: the processor's constructor, which
 * takes the default preset, and PresetFiles, which validates and loads a chosen one. For each case
 * the file is written as the default preset before the processor is built, then again as an
 * ordinary preset after the watched parameters have been moved. A refused file has to leave the
 * built-in values in the first round and the moved values in the second, and both rounds have a
 * limit of 200 ms.
 */
#include "PluginTestSupport.h"

#include "PluginProcessor.h"
#include "PresetFiles.h"

#include <filesystem>
#include <optional>
#include <random>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    // Kept apart from the root element because the DTD cases put a DOCTYPE between the two.
    const juce::String header { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" };
    const juce::String extras { R"(<Extras PluginVersion="196609" PluginID="1450075187"/>)" };

    // The children go in as they are, so unclosed tags among them leave the whole document
    // malformed.
    juce::String presetWith (const juce::String& children)
    {
        return header + "<Parameters>" + children + extras + "</Parameters>\r\n";
    }

    void writeText (const juce::File& file, const juce::String& text)
    {
        testsupport::writeTextFile (file, text);
    }

    // The parameters the table looks at. Values set before loading differ from the built-in
    // defaults, so "left as it was" and "took the built-in default" tell apart.
    struct Watched
    {
        const char* id;
        float builtIn, beforeLoading;
    };

    // These are plain values in the parameter's own range, not normalised ones: the mix runs to
    // 100 here, not to 1.
    const Watched watched[] = {
        { ParamIDs::Boost_ID,         4.5f,   11.0f },
        { ParamIDs::Master_Mix_ID,    100.0f, 37.0f },
        { ParamIDs::Plugin_Enable_ID, 1.0f,   1.0f },
        { ParamIDs::Mode_ID,          0.0f,   1.0f },
    };

    struct Case
    {
        const char* name;
        // Called twice per case with different paths, so it must build the whole file anew from
        // the path it is given.
        std::function<void (const juce::File&)> make;
        bool read;                                  // false: refused like a missing file
        // A watched parameter missing from this map is expected at builtIn after start-up and at
        // beforeLoading after the load.
        std::map<juce::String, float> values;       // what both readers give; others stay
    };

    double millisecondsFor (const std::function<void()>& fn)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        fn();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }
}

TEST (DamagedPresets, BothReadersRefuseOrReadSanelyWithinMilliseconds)
{
    const Case cases[] = {
        { "deeply nested", [] (const juce::File& f)
          {
              std::string deep;
              // The tags are left open, 50000 deep; a parser that calls itself for each level
              // could run out of stack before it noticed the missing ends.
              for (int i = 0; i < 50000; ++i) deep += "<a>";
              writeText (f, presetWith (R"(<PARAM id="Boost_ID" value="3"/>)" + juce::String (deep)));
          }, false, {} },
        { "nested just past the limit", [] (const juce::File& f)
          {
              juce::String deep, up;
              // The tags are balanced, so the depth is what gets this file refused. The accepted
              // case further down counts from 1 and has one level less: with a limit of 4, four
              // levels of <a> are refused and three are read.
              for (int i = 0; i < MyPresetFileReader::maxNesting; ++i) { deep << "<a>"; up << "</a>"; }
              writeText (f, presetWith (R"(<PARAM id="Boost_ID" value="3"/>)" + deep + up));
          }, false, {} },
       #if ! JUCE_WINDOWS
        { "FIFO", [] (const juce::File& f)
          {
              // Opening a FIFO for reading normally blocks until something opens it for writing,
              // and nothing here does, so a reader that simply opened it would hang. mkfifo does
              // not create missing folders.
              f.getParentDirectory().createDirectory();
              ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0);
          }, false, {} },
        { "symlink to a device", [] (const juce::File& f)
          {
              f.getParentDirectory().createDirectory();
              // /dev/zero has no end, so reading it to the end would not finish. A failed
              // assertion leaves this lambda alone; the test itself goes on.
              ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, true));
          }, false, {} },
       #endif
        { "external DTD", [] (const juce::File& f)
          {
              // 12 is neither the built-in 4.5 nor the 11 set before loading, so text taken from
              // this neighbouring file would show up in Boost_ID.
              const auto secret = f.getSiblingFile ("secret.txt");
              writeText (secret, "12");
              writeText (f, header + "<!DOCTYPE Parameters SYSTEM \"" + secret.getFullPathName() + "\">\r\n"
                            "<Parameters><PARAM id=\"Boost_ID\" value=\"&secret;\"/>" + extras + "</Parameters>");
          }, false, {} },
        { "recursive entity", [] (const juce::File& f)
          {
              // The entity contains itself, so expanding it in full would go on forever.
              writeText (f, header + "<!DOCTYPE Parameters [<!ENTITY a \"&a;\">]>"
                            "<Parameters><PARAM id=\"Boost_ID\" value=\"&a;\"/>" + extras + "</Parameters>");
          }, false, {} },
        { "50 MB", [] (const juce::File& f)
          {
              // A well-formed preset, then zeros up to 50 MB (a sparse file: quick to make).
              writeText (f, presetWith (R"(<PARAM id="Boost_ID" value="3"/>)"));
              // Growing the file fills it with zeros after the closing tag. A reader that accepted
              // the leading XML would set Boost_ID to 3, which the checks would catch.
              std::filesystem::resize_file (f.getFullPathName().toStdString(), (std::uintmax_t) 50 << 20);
              ASSERT_EQ (f.getSize(), (juce::int64) 50 << 20);
          }, false, {} },
        { "binary garbage", [] (const juce::File& f)
          {
              // The generator is created with a fixed seed on each call, so both files of the
              // case, and repeated runs, hold the same bytes.
              std::mt19937 rng (7);
              juce::MemoryBlock bytes (4096);
              for (size_t i = 0; i < bytes.getSize(); ++i)
                  bytes[i] = (char) (rng() & 0xff);
              f.getParentDirectory().createDirectory();
              ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
          }, false, {} },
        { "duplicate ids", [] (const juce::File& f)
          {
              // The later of two entries with the same id wins, so 7 is expected and not 3.
              writeText (f, presetWith (R"(<PARAM id="Boost_ID" value="3"/><PARAM id="Boost_ID" value="7"/>)"));
          }, true, { { ParamIDs::Boost_ID, 7.0f } } },
        { "text values", [] (const juce::File& f)
          {
              // A value that is no number, or is empty, leaves its parameter alone without
              // spoiling the rest of the file: Mode_ID still becomes 2, while Boost_ID and
              // Master_Mix_ID stay as they were.
              writeText (f, presetWith (R"(<PARAM id="Boost_ID" value="warm"/><PARAM id="Master_Mix_ID" value=""/>)"
                                        R"(<PARAM id="Mode_ID" value="2"/>)"));
          }, true, { { ParamIDs::Mode_ID, 2.0f } } },
        { "negative bool, infinite choice", [] (const juce::File& f)
          {
              // 1e999 is too large for a double and reads as infinity. Infinite values are passed
              // over, so Mode_ID and Master_Mix_ID keep theirs, while -1 for the switch ends up as
              // 0.
              writeText (f, presetWith (R"(<PARAM id="Plugin_Enable_ID" value="-1"/><PARAM id="Mode_ID" value="1e999"/>)"
                                        R"(<PARAM id="Master_Mix_ID" value="-inf"/>)"));
          }, true, { { ParamIDs::Plugin_Enable_ID, 0.0f } } },
        { "nested within the limit", [] (const juce::File& f)
          {
              juce::String deep, up;
              for (int i = 1; i < MyPresetFileReader::maxNesting; ++i) { deep << "<a>"; up << "</a>"; }
              writeText (f, presetWith (R"(<PARAM id="Boost_ID" value="3"/>)" + deep + up));
          }, true, { { ParamIDs::Boost_ID, 3.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Made anew for each case, so no preset from an earlier one is found. It is declared
        // before the processor and therefore outlives it.
        PluginDataHome home;
        const auto folder = presetFolderIn (home);

        // The default preset at start-up: a new instance reads it while it is built.
        c.make (folder.getChildFile (PresetFiles::defaultPresetFileName));
        // Declared outside the timed lambda, because the instance built there is needed for the
        // rest of the case.
        std::unique_ptr<Vendrake3AudioProcessor> processor;
        EXPECT_LT (millisecondsFor ([&] { processor = std::make_unique<Vendrake3AudioProcessor>(); }), 200.0);

        for (const auto& w : watched)
        {
            const auto it = c.values.find (w.id);
            EXPECT_FLOAT_EQ (testsupport::plainValue (processor->valueTreeState, w.id), it != c.values.end() ? it->second : w.builtIn)
                << "default of " << w.id;
        }

        // The same file as a preset from the preset bar: listed only when it is read, and loaded
        // as the editor loads it.
        const auto preset = folder.getChildFile (juce::String ("Case.zpra"));
        c.make (preset);

        for (const auto& w : watched)
            testsupport::setPlainValue (processor->valueTreeState, w.id, w.beforeLoading);

        bool valid = true;
        // The limit covers the validity check and the load together, so the file is examined twice
        // within the 200 ms.
        EXPECT_LT (millisecondsFor ([&]
        {
            valid = PresetFiles::isValidPreset (preset);

            // A refused file gives no XML, the load is skipped and the parameters keep their
            // beforeLoading values.
            if (const auto xml = PresetFiles::readPresetFile (preset))
                PresetFiles::loadIntoParameters (processor->valueTreeState, *xml);
        }), 200.0);

        EXPECT_EQ (valid, c.read);

        for (const auto& w : watched)
        {
            const auto it = c.values.find (w.id);
            EXPECT_FLOAT_EQ (testsupport::plainValue (processor->valueTreeState, w.id), it != c.values.end() ? it->second : w.beforeLoading)
                << "loaded " << w.id;
        }
    }
}
