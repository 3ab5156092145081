#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace MyPresetFileReaderHelpers
{
    /** At most maxSize bytes of a regular file; false for anything else or anything larger. */
    bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& result)
    {
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        // Opened without blocking and checked on the open descriptor: a FIFO would otherwise block
        // the open until a writer appears, and a path checked before opening can change meanwhile.
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

        if (fd < 0)
            return false;

        struct stat info {};
        auto ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxSize;

        if (ok)
        {
            // One byte more than allowed is asked for, so a file that grew since fstat is refused.
            result.setSize ((size_t) maxSize + 1);
            size_t total = 0;

            for (;;)
            {
                const auto n = ::read (fd, static_cast<char*> (result.getData()) + total, result.getSize() - total);

                if (n < 0)
                {
                    if (errno == EINTR)
                        continue;

                    ok = false;
                    break;
                }

                if (n == 0 || (total += (size_t) n) == result.getSize())
                    break;
            }

            ok = ok && total <= (size_t) maxSize;
            result.setSize (ok ? total : 0);
        }

        ::close (fd);
        return ok;
       #else
        if (! file.existsAsFile() || file.getSize() > maxSize)
            return false;

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return false;

        result.reset();
        juce::MemoryOutputStream out (result, false);
        out.writeFromInputStream (in, maxSize + 1);
        out.flush();
        return (juce::int64) result.getSize() <= maxSize;
       #endif
    }

    /** A cursor over UTF-8 text that checks the markup the way JUCE's XmlDocument reads it. */
    struct MarkupScanner
    {
        const char* p;
        const char* end;

        bool atEnd() const noexcept                 { return p >= end; }
        bool startsWith (const char* s) const noexcept
        {
            const auto length = std::strlen (s);
            return (size_t) (end - p) >= length && std::memcmp (p, s, length) == 0;
        }

        static bool isSpace (char c) noexcept       { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        static bool isNameStart (char c) noexcept   { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == ':' || c == '-' || c == '.';
        }

        void skipSpace() noexcept                   { while (! atEnd() && isSpace (*p)) ++p; }

        /** Moves past the next occurrence of terminator; false when there is none. */
        bool skipPast (const char* terminator) noexcept
        {
            for (; ! atEnd(); ++p)
            {
                if (startsWith (terminator))
                {
                    p += std::strlen (terminator);
                    return true;
                }
            }

            return false;
        }

        /** Comments and processing instructions between elements. */
        bool skipMiscellany() noexcept
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    p += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    p += 2;
                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        bool skipName() noexcept
        {
            if (atEnd() || ! isNameStart (*p))
                return false;

            while (! atEnd() && isNameChar (*p))
                ++p;

            return true;
        }

        /** At '&': one of the entities the parser replaces by itself, never an expansion. */
        bool skipEntity() noexcept
        {
            ++p;

            for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto length = (int) std::strlen (name);

                if (end - p >= length && juce::String (p, (size_t) length).equalsIgnoreCase (name))
                {
                    p += length;
                    return true;
                }
            }

            if (atEnd() || *p != '#')
                return false;

            ++p;
            const auto hex = ! atEnd() && (*p == 'x' || *p == 'X');
            if (hex)
                ++p;

            int digits = 0;
            juce::int64 code = 0;

            for (; ! atEnd() && *p != ';'; ++p, ++digits)
            {
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                       : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

                if (digit < 0 || digits >= (hex ? 8 : 12))
                    return false;

                code = code * (hex ? 16 : 10) + digit;
            }

            // A character the parser would append as it is: neither NUL nor beyond Unicode.
            if (atEnd() || digits == 0 || code == 0 || code > 0x10ffff)
                return false;

            ++p;
            return true;
        }

        /** At '<' of a start tag; selfClosing says whether it ended in "/>". */
        bool skipStartTag (bool& selfClosing) noexcept
        {
            ++p;

            if (! skipName())
                return false;

            for (;;)
            {
                skipSpace();

                if (startsWith ("/>"))
                {
                    p += 2;
                    selfClosing = true;
                    return true;
                }

                if (startsWith (">"))
                {
                    ++p;
                    selfClosing = false;
                    return true;
                }

                if (! skipName())
                    return false;

                skipSpace();

                if (atEnd() || *p != '=')
                    return false;

                ++p;
                skipSpace();

                if (atEnd() || (*p != '"' && *p != '\''))
                    return false;

                const auto quote = *p++;

                for (;;)
                {
                    if (atEnd() || *p == '<')
                        return false;

                    if (*p == quote)
                    {
                        ++p;
                        break;
                    }

                    if (*p == '&')
                    {
                        if (! skipEntity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
            }
        }

        bool skipEndTag() noexcept
        {
            p += 2;

            if (! skipName())
                return false;

            skipSpace();

            if (atEnd() || *p != '>')
                return false;

            ++p;
            return true;
        }

        bool checkDocument (int maxNesting) noexcept
        {
            if (! skipMiscellany() || atEnd() || *p != '<')
                return false;   // no document element, or a DOCTYPE or other declaration first

            bool selfClosing = false;

            if (! skipStartTag (selfClosing))
                return false;

            // Iterative on purpose: the depth is what this check bounds.
            for (int depth = selfClosing ? 0 : 1; depth > 0;)
            {
                if (atEnd())
                    return false;

                if (*p == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else if (*p != '<')
                {
                    ++p;
                }
                else if (startsWith ("</"))
                {
                    if (! skipEndTag())
                        return false;

                    --depth;
                }
                else if (startsWith ("<!--"))
                {
                    p += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    p += 9;
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("<!") || startsWith ("<?"))
                {
                    // Processing instructions only before the document element: inside it, one
                    // followed by text sends JUCE's parser round in a loop for ever.
                    return false;
                }
                else
                {
                    if (! skipStartTag (selfClosing))
                        return false;

                    if (! selfClosing && ++depth > maxNesting)
                        return false;
                }
            }

            return true;
        }
    };
}

namespace MyPresetFileReader
{
    bool hasPlainMarkup (const juce::String& text)
    {
        const auto* utf8 = text.toRawUTF8();
        MyPresetFileReaderHelpers::MarkupScanner scanner { utf8, utf8 + text.getNumBytesAsUTF8() };

        // JUCE's parser skips the declaration as it skips any processing instruction.
        return scanner.checkDocument (maxNesting);
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        if (! hasPlainMarkup (text))
            return {};

        // Parsed from text, the document has no input source: nothing else is ever read from disk.
        juce::XmlDocument document (text);
        return document.getDocumentElement();
    }

    std::unique_ptr<juce::XmlElement> read (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! MyPresetFileReaderHelpers::readRegularFile (file, maxFileSize, bytes))
            return {};

        return parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
    }
}
