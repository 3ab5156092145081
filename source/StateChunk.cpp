#include "StateChunk.h"
#include "PresetFiles.h"

namespace StateChunk
{
    namespace
    {
        // The type markers of juce::var's binary form.
        enum VarMarker
        {
            intMarker = 1, boolTrueMarker = 2, boolFalseMarker = 3, doubleMarker = 4, stringMarker = 5,
            int64Marker = 6, arrayMarker = 7, binaryMarker = 8, undefinedMarker = 9
        };

        struct Walker
        {
            const juce::uint8* p;
            const juce::uint8* end;

            size_t left() const noexcept   { return (size_t) (end - p); }

            /** A count or length as OutputStream::writeCompressedInt writes it; never negative. */
            bool readCount (size_t& result) noexcept
            {
                if (left() < 1)
                    return false;

                const auto sizeByte = *p++;
                const auto numBytes = (size_t) (sizeByte & 0x7f);

                if (numBytes > 4 || left() < numBytes)
                    return false;

                juce::uint32 value = 0;

                for (size_t i = 0; i < numBytes; ++i)
                    value |= (juce::uint32) p[i] << (8 * i);

                p += numBytes;

                // A negative count is corrupt data; so is one that reads back as negative.
                if ((sizeByte & 0x80) != 0 ? value != 0 : value > (juce::uint32) std::numeric_limits<int>::max())
                    return false;

                result = value;
                return true;
            }

            /** A NUL-terminated UTF-8 string, as InputStream::readString reads it. */
            bool readString (bool mayBeEmpty) noexcept
            {
                const auto* nul = static_cast<const juce::uint8*> (std::memchr (p, 0, left()));

                if (nul == nullptr || (nul == p && ! mayBeEmpty))
                    return false;

                const auto length = (int) (nul - p);

                if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (p), length))
                    return false;

                p = nul + 1;
                return true;
            }

            bool skip (size_t numBytes) noexcept
            {
                if (left() < numBytes)
                    return false;

                p += numBytes;
                return true;
            }

            /** A var as var::readFromStream reads it; its length covers all of its content. */
            bool readVar (int depth) noexcept
            {
                size_t numBytes = 0;

                if (! readCount (numBytes))
                    return false;

                if (numBytes == 0)
                    return true;

                if (left() < numBytes)
                    return false;

                const auto marker = *p++;
                const auto contentBytes = numBytes - 1;

                switch (marker)
                {
                    case intMarker:         return contentBytes == 4 && skip (4);
                    case int64Marker:
                    case doubleMarker:      return contentBytes == 8 && skip (8);
                    case boolTrueMarker:
                    case boolFalseMarker:
                    case undefinedMarker:   return contentBytes == 0;
                    case binaryMarker:      return skip (contentBytes);

                    case stringMarker:
                    {
                        const auto* text = reinterpret_cast<const char*> (p);
                        return juce::CharPointer_UTF8::isValidString (text, (int) contentBytes) && skip (contentBytes);
                    }

                    case arrayMarker:
                    {
                        if (depth >= maxNesting)
                            return false;

                        // The reader ignores the length of an array and reads its elements; they
                        // must fill it exactly, so both end at the same byte.
                        Walker inner { p, p + contentBytes };
                        size_t count = 0;

                        if (! inner.readCount (count))
                            return false;

                        for (size_t i = 0; i < count; ++i)
                            if (! inner.readVar (depth + 1))
                                return false;

                        if (inner.p != inner.end)
                            return false;

                        p = inner.end;
                        return true;
                    }

                    default:
                        return false;
                }
            }

            /** A tree as ValueTree::readFromStream reads it. */
            bool readTree (int depth) noexcept
            {
                if (depth > maxNesting || ! readString (false))
                    return false;

                size_t numProperties = 0;

                if (! readCount (numProperties))
                    return false;

                // Every property takes at least two bytes, so the loop ends within the bytes.
                for (size_t i = 0; i < numProperties; ++i)
                    if (! readString (false) || ! readVar (depth))
                        return false;

                size_t numChildren = 0;

                // A child takes at least four bytes (a type, its terminator and two counts); the
                // reader reserves room for the count it reads, so it is bounded before that.
                if (! readCount (numChildren) || numChildren > left() / 4)
                    return false;

                for (size_t i = 0; i < numChildren; ++i)
                    if (! readTree (depth + 1))
                        return false;

                return true;
            }
        };
    }

    bool isSound (const void* data, size_t numBytes)
    {
        if (data == nullptr)
            return false;

        const auto* bytes = static_cast<const juce::uint8*> (data);
        Walker walker { bytes, bytes + numBytes };
        return walker.readTree (1);
    }

    bool isUsableValue (const juce::var& value)
    {
        if (value.isInt() || value.isInt64() || value.isBool())
            return true;

        if (value.isDouble())
            return std::isfinite ((double) value);

        if (value.isString())
            return PresetFiles::readNumber (value.toString()).has_value();

        return false;
    }
}
