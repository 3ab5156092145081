#pragma once

/**
    Whether JUCE's XML parser can take the text of a WAV file's iXML or axml chunk within bounds.

    JUCE's WAV reader makes a string of those chunks' bytes as UTF-8 and parses it with
    juce::XmlDocument, which descends one call deeper for every element that is still open, and
    expands the entities that a document type declaration defines with no limit on how they
    refer to one another: text nested a few thousand elements deep, or an entity defined through
    itself, overflows the stack. Bytes that are not valid UTF-8 the parser reads in two different
    ways (a stray byte can become a '<'), and they can take it past the end of its string.

    The text is followed as the parser would follow it, one character at a time and without
    keeping it: valid UTF-8, markup of the ordinary kind (elements with quoted attributes,
    character and entity references, comments, CDATA, processing instructions, a document type
    declaration that declares nothing), nested at most maxDepth elements deep, and no text or
    reference right after an instruction inside an element (the parser would go round there for
    ever). Anything else is refused, as the parser might not follow it the same way. The parser
    reads one element and stops at the end of it or at the first zero character, and so does the
    check.
*/
class MyMetadataXmlCheck
{
public:
    /** The most elements open at once. */
    static constexpr int maxDepth = 64;

    /** Takes the next bytes of the chunk; false as soon as the text is refused. */
    bool take (const juce::uint8* bytes, int numBytes) noexcept;

    /** Whether the text is accepted, once every byte of the chunk was taken. */
    bool acceptsWhole() const noexcept;

private:
    enum class State
    {
        prolog, prologMarkup, prologBang, keyword, doctype,
        openName, inTag, attributeName, afterAttributeName, afterEquals, value, emptyEnd,
        content, contentMarkup, contentBang, closeName, afterCloseName,
        commentStart, comment, instruction, cdata,
        entityStart, entityNumber, entityHex, entityDecimal, entityName,
        finished, refused
    };

    bool ended = false;                      // a zero character: the parser's text ends there

    // UTF-8 decoding: the character so far, how many continuation bytes it still needs, and
    // the range the next one must fall in (which keeps out overlong forms and surrogates).
    juce::uint32 partial = 0;
    int continuationsNeeded = 0;
    juce::uint8 nextLow = 0x80, nextHigh = 0xbf;

    State state = State::prolog;
    State returnState = State::prolog;       // where a comment, instruction or entity returns to
    const char* word = nullptr;              // the rest of a keyword being matched,
    State afterWord = State::refused;        // and where it leads
    int depth = 0, run = 0;                  // open elements; a count within the current token
    juce::uint32 quote = 0, entityValue = 0;
    bool sawDoctype = false;
    bool instructionBefore = false;          // an instruction inside an element, and no tag since

    bool takeByte (juce::uint8 byte) noexcept;
    bool takeCharacter (juce::uint32 c) noexcept;
    State afterCharacter (juce::uint32 c) noexcept;
    State afterCharacterOfNumber (juce::uint32 c, juce::uint32 base) noexcept;
    State expectWord (const char* rest, State then) noexcept;
    State openElement() noexcept;
    State closeElement() noexcept;
};
