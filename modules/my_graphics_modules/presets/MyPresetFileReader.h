#pragma once

/**
    Reads preset files without trusting them.

    A preset is a small XML file (well under a kilobyte). A file is read only when it is a regular
    file of at most maxFileSize bytes (a FIFO, a device or a symlink to one is never opened for a
    blocking read), and its text is handed to JUCE's parser only when its markup is plain enough
    that the parser cannot be led astray: no DOCTYPE (so no DTD file and no entity of its own is
    ever read or expanded), elements nested at most maxNesting deep (JUCE's parser and XmlElement's
    destructor recurse once per level), every tag, attribute, comment and entity well formed. The
    text is parsed from memory, so nothing else on disk is ever read. Whatever is refused reads as
    nullptr, like a file that is missing.
*/
namespace MyPresetFileReader
{
    inline constexpr juce::int64 maxFileSize = 1 << 20;
    inline constexpr int maxNesting = 64;

    /** The file's document element, or nullptr when the file is missing, is no regular file, is
        larger than maxFileSize, or its text is refused by hasPlainMarkup or does not parse. */
    std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** The document element of text, or nullptr when hasPlainMarkup refuses it or it does not parse. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Whether text is a document of plain markup: an optional XML declaration, comments and
        processing instructions, then one element with no processing instruction inside; no DOCTYPE; tag and attribute names of ASCII
        name characters; quoted attribute values without '<'; only the five predefined and the
        numeric character entities; elements nested at most maxNesting deep. Nothing after the
        document element is looked at (the parser ignores it too). */
    bool hasPlainMarkup (const juce::String& text);
}
