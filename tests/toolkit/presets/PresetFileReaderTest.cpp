/*
 * Puts the preset reader through two kinds of input: markup held in strings and files on disk. One
 * table of texts goes through both the plain-markup check and the parser, which must agree on each
 * row, and generated nesting then probes the depth limit. The second test writes files into a
 * temporary directory and expects an element back for ordinary ones and null for those that are
 * too large, not regular or missing.
 */
#include "TestSupport.h"

#include <my_graphics_modules/my_graphics_modules.h>

TEST (PresetFileReader, ParsesPlainMarkupAndRefusesWhatCouldMisleadTheParser)
{
    struct Case
    {
        const char* text;
        bool parses;
    };

    const Case cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Parameters>\r\n  <PARAM id=\"Boost_ID\" value=\"4.5\"/>\r\n</Parameters>\r\n", true },
        { "<?pi before?><!-- a note --><P a='1' b=\"x &amp; &lt;y&gt; &#65; &#x42;\"><![CDATA[<not a tag>]]><!-- c -->text &quot;</P>", true },
        { "<P><?pi x?>text</P>", false },                         // JUCE's parser would loop for ever
        { "<P></P> anything after the document element <<<", true },
        { "<P a=\"&bogus;\"/>", false },                         // no entity but the predefined ones
        { "<P>&#0;</P>", false },
        { "<P>&#x110000;</P>", false },
        { "<P a=\"<\"/>", false },
        { "<P a=1/>", false },
        { "<P a=\"1\"", false },
        { "<!DOCTYPE P><P/>", false },
        { "<!DOCTYPE P [<!ENTITY e \"&e;\">]><P>&e;</P>", false },
        { "<P><!DOCTYPE Q></P>", false },
        { "<P><Q></P>", false },                                  // unclosed
        { "<P><!-- never closed </P>", false },
        { "< P/>", false },
        { "<P>&<Q>&<Q>;</P>", false },                            // an entity name the parser would parse as markup
        { "", false },
        { "just text", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (MyPresetFileReader::hasPlainMarkup (c.text), c.parses);
        EXPECT_EQ (MyPresetFileReader::parse (c.text) != nullptr, c.parses);
    }

    juce::String deep, up;

    for (int depth = 1; depth <= MyPresetFileReader::maxNesting + 1; ++depth)
    {
        // Each pass wraps one more level, so depth 3 gives <a><a><a></a></a></a>. The final pass
        // is one level beyond maxNesting and is the one that must be refused.
        deep << "<a>";
        up << "</a>";
        EXPECT_EQ (MyPresetFileReader::hasPlainMarkup (deep + up), depth <= MyPresetFileReader::maxNesting) << depth;
    }
}

TEST (PresetFileReader, ReadsOnlyRegularFilesOfASaneSize)
{
    // TemporaryFile just picks a name, so the directory has to be created before files can be
    // placed in it.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto dir = folder.getFile();

    const auto plain = dir.getChildFile ("plain.zpra");
    ASSERT_TRUE (plain.replaceWithText ("<P a=\"1\"/>"));
    ASSERT_NE (MyPresetFileReader::read (plain), nullptr);
    EXPECT_EQ (MyPresetFileReader::read (plain)->getIntAttribute ("a"), 1);

    const auto utf16 = dir.getChildFile ("utf16.zpra");
    // The two flags write UTF-16 with a byte order mark, which the reader needs to recognise
    // before it checks the markup.
    ASSERT_TRUE (utf16.replaceWithText ("<P a=\"2\"/>", true, true));
    ASSERT_NE (MyPresetFileReader::read (utf16), nullptr);

    const auto large = dir.getChildFile ("large.zpra");
    // The element takes 4 bytes and the spaces fill maxFileSize, so the file is 4 bytes over the
    // limit while its markup stays valid; size alone decides the result.
    ASSERT_TRUE (large.replaceWithText ("<P/>" + juce::String::repeatedString (" ", (int) MyPresetFileReader::maxFileSize)));
    EXPECT_EQ (MyPresetFileReader::read (large), nullptr);

   #if ! JUCE_WINDOWS
    const auto link = dir.getChildFile ("device.zpra");
    // The target supplies zero bytes without end, so reading it until the end of the stream would
    // never finish.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (link, true));
    EXPECT_EQ (MyPresetFileReader::read (link), nullptr);
   #endif

    EXPECT_EQ (MyPresetFileReader::read (dir), nullptr);
    EXPECT_EQ (MyPresetFileReader::read (dir.getChildFile ("missing.zpra")), nullptr);
}
