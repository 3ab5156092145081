namespace MyWavChunks
{
    // JUCE's WAV reader walks the whole chunk list before anything is known of the file, and
    // trusts what each chunk says of itself: a bext, smpl, inst or cue chunk's size becomes a
    // zeroed allocation of that size, a label in a LIST shorter than its own fields makes it
    // read the rest of the file into memory, and iXML and axml text goes to a parser that
    // recurses. So the list is walked here first, as that reader walks it, with a fixed budget.
    constexpr int maxChunks = 4096;                       // chunk headers read, LIST sub-chunks among them
    constexpr juce::int64 maxMetadataBytes = 1 << 20;     // the chunks the reader copies into memory, in all

    static juce::uint32 read32 (const juce::uint8* p) noexcept   { return juce::ByteOrder::littleEndianInt (p); }
    static juce::uint64 read64 (const juce::uint8* p) noexcept   { return juce::ByteOrder::littleEndianInt64 (p); }
    static bool is (const juce::uint8* id, const char* name) noexcept   { return std::memcmp (id, name, 4) == 0; }

    /** A stream's bytes through a fixed window: the headers of a chunk list cost one read per
        window rather than two per header, and nothing is allocated. */
    class Window
    {
    public:
        static constexpr int size = 4096;

        explicit Window (juce::InputStream& s) noexcept : source (s) {}

        /** The numBytes (at most size) at the position, or nullptr where the stream has fewer. */
        const juce::uint8* at (juce::int64 position, int numBytes)
        {
            jassert (numBytes <= size);

            if (position < start || position + numBytes > start + filled)
            {
                start = position;
                filled = source.setPosition (position) ? juce::jmax (0, source.read (bytes, size)) : 0;
            }

            return position + numBytes <= start + filled ? bytes + (position - start) : nullptr;
        }

    private:
        juce::InputStream& source;
        juce::int64 start = 0;
        int filled = 0;
        juce::uint8 bytes[size];
    };

    class Walk
    {
    public:
        Walk (juce::InputStream& source, juce::int64 origin, juce::int64 total) noexcept
            : window (source), fileStart (origin), fileEnd (total) {}

        bool isBounded()
        {
            const auto* riff = window.at (fileStart, 12);

            if (riff == nullptr || ! is (riff + 8, "WAVE"))
                return false;

            const auto rf64 = is (riff, "RF64");

            if (! rf64 && ! is (riff, "RIFF"))
                return false;

            juce::uint64 riffSize = read32 (riff + 4);
            juce::uint64 ds64DataSize = 0;
            auto position = fileStart + 12;

            // RF64 keeps the sizes that do not fit 32 bits in a ds64 chunk, which the reader
            // wants right after the form: the size of the form, of the data chunk, the number
            // of frames and a table of other chunks' sizes (12 bytes an entry).
            if (rf64)
            {
                const auto* header = window.at (position, 8);

                if (header == nullptr || ! is (header, "ds64"))
                    return false;

                const auto size = (juce::uint64) read32 (header + 4);
                const auto* fields = window.at (position + 8, 28);

                if (size < 28 || ! fits (position + 8, size) || fields == nullptr
                     || 28 + 12 * (juce::uint64) read32 (fields + 24) > size)
                    return false;

                riffSize = read64 (fields);
                ds64DataSize = read64 (fields + 8);
                position = next (position + 8, size);
            }

            // The reader stops where the form says it ends, or at the end of the file: a form
            // that claims more than the file holds is a file still being written, or one whose
            // writer counted its size wrongly, and every chunk in it must fit all the same.
            const auto formEnd = riffSize < (juce::uint64) (fileEnd - fileStart - 8) ? fileStart + 8 + (juce::int64) riffSize
                                                                                       : fileEnd;

            while (position < formEnd && position + 8 <= fileEnd)
            {
                const auto* header = window.at (position, 8);

                if (header == nullptr || ++chunks > maxChunks)
                    return false;

                juce::uint8 id[4];
                std::memcpy (id, header, 4);
                auto size = (juce::uint64) read32 (header + 4);

                if (rf64 && is (id, "data") && (juce::int64) ds64DataSize > 0)
                    size = ds64DataSize;

                const auto body = position + 8;

                if (! fits (body, size) || ! isBoundedChunk (id, body, (juce::int64) size))
                    return false;

                position = next (body, size);
            }

            return true;
        }

    private:
        Window window;
        const juce::int64 fileStart, fileEnd;
        int chunks = 0;
        juce::int64 metadataBytes = 0;

        // A chunk fits when its body does; the pad byte after an odd one may be missing at
        // the end of the file.
        bool fits (juce::int64 body, juce::uint64 size) const noexcept   { return size <= (juce::uint64) (fileEnd - body); }
        static juce::int64 next (juce::int64 body, juce::uint64 size) noexcept   { return body + (juce::int64) (size + (size & 1)); }

        bool countMetadata (juce::int64 size) noexcept
        {
            metadataBytes += size;
            return metadataBytes <= maxMetadataBytes;
        }

        bool isBoundedChunk (const juce::uint8* id, juce::int64 body, juce::int64 size)
        {
            if (is (id, "bext") || is (id, "inst") || is (id, "INST") || is (id, "Trkn"))
                return countMetadata (size);

            // The loops a sampler chunk counts follow its 36 bytes of fields, 24 bytes each;
            // the cue points of a cue chunk its count, 24 bytes each.
            if (is (id, "smpl"))
                return countMetadata (size) && holdsCountedEntries (body, size, 36, 28);

            if (is (id, "cue "))
                return countMetadata (size) && holdsCountedEntries (body, size, 4, 0);

            if (is (id, "iXML") || is (id, "axml"))
                return countMetadata (size) && isBoundedXml (body, size);

            if (is (id, "LIST"))
            {
                const auto* type = size >= 4 ? window.at (body, 4) : nullptr;

                if (type == nullptr)
                    return false;

                const auto info = is (type, "INFO") || is (type, "info"), labels = is (type, "adtl");
                return ! (info || labels) || (countMetadata (size) && areBoundedSubChunks (body + 4, body + size, labels));
            }

            return true;
        }

        bool holdsCountedEntries (juce::int64 body, juce::int64 size, juce::int64 fieldBytes, int countOffset)
        {
            const auto* count = size >= fieldBytes ? window.at (body + countOffset, 4) : nullptr;
            return count != nullptr && (juce::uint64) fieldBytes + 24 * (juce::uint64) read32 (count) <= (juce::uint64) size;
        }

        // Each sub-chunk of a LIST must fit in it; a label or note holds a cue point's number
        // before its text, a labelled text 20 bytes of fields.
        bool areBoundedSubChunks (juce::int64 position, juce::int64 end, bool labels)
        {
            while (position < end)
            {
                const auto* header = end - position >= 8 ? window.at (position, 8) : nullptr;

                if (header == nullptr || ++chunks > maxChunks)
                    return false;

                const auto size = (juce::uint64) read32 (header + 4);

                if (size > (juce::uint64) (end - position - 8))
                    return false;

                if (labels && (((is (header, "labl") || is (header, "note")) && size < 4) || (is (header, "ltxt") && size < 20)))
                    return false;

                position = next (position + 8, size);
            }

            return true;
        }

        bool isBoundedXml (juce::int64 body, juce::int64 size)
        {
            MyMetadataXmlCheck check;

            for (auto position = body; position < body + size;)
            {
                const auto numBytes = (int) juce::jmin ((juce::int64) Window::size, body + size - position);
                const auto* bytes = window.at (position, numBytes);

                if (bytes == nullptr || ! check.take (bytes, numBytes))
                    return false;

                position += numBytes;
            }

            return check.acceptsWhole();
        }
    };
}

namespace MySampleFormats
{
    bool hasBoundedWavChunks (juce::InputStream& source)
    {
        const auto origin = source.getPosition();
        const auto total = source.getTotalLength();

        if (origin < 0 || total < origin)
            return false;

        const auto bounded = MyWavChunks::Walk (source, origin, total).isBounded();
        source.setPosition (origin);
        return bounded;
    }
}
