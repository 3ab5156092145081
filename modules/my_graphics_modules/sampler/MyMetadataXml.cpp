namespace MyMetadataXmlCharacters
{
    // The parser's whitespace (ASCII), and the ASCII characters of its names: a name must start
    // with one that XmlElement takes as a first character, or it asserts.
    static bool isSpace (juce::uint32 c) noexcept       { return c == ' ' || (c >= 9 && c <= 13); }
    static bool isNameStart (juce::uint32 c) noexcept   { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    static bool isDigit (juce::uint32 c) noexcept       { return c >= '0' && c <= '9'; }
    static bool isNameChar (juce::uint32 c) noexcept    { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    static int hexValue (juce::uint32 c) noexcept
    {
        if (isDigit (c))            return (int) (c - '0');
        if (c >= 'a' && c <= 'f')   return (int) (c - 'a') + 10;
        if (c >= 'A' && c <= 'F')   return (int) (c - 'A') + 10;
        return -1;
    }
}

bool MyMetadataXmlCheck::take (const juce::uint8* bytes, int numBytes) noexcept
{
    for (int i = 0; i < numBytes && ! ended; ++i)
        if (! takeByte (bytes[i]))
            return false;

    return state != State::refused;
}

bool MyMetadataXmlCheck::acceptsWhole() const noexcept
{
    // A character cut short at the end would take the parser past the end of its string.
    return state != State::refused && (ended || continuationsNeeded == 0);
}

bool MyMetadataXmlCheck::takeByte (juce::uint8 byte) noexcept
{
    if (continuationsNeeded > 0)
    {
        if (byte < nextLow || byte > nextHigh)
        {
            state = State::refused;
            return false;
        }

        partial = (partial << 6) | (byte & 0x3fu);
        nextLow = 0x80;
        nextHigh = 0xbf;
        return --continuationsNeeded > 0 || takeCharacter (partial);
    }

    if (byte < 0x80)
        return takeCharacter (byte);

    // Well-formed UTF-8 only: no stray continuation byte, no overlong form, no surrogate,
    // nothing past U+10FFFF.
    if (byte >= 0xc2 && byte <= 0xdf)
    {
        partial = byte & 0x1fu;
        continuationsNeeded = 1;
    }
    else if (byte >= 0xe0 && byte <= 0xef)
    {
        partial = byte & 0x0fu;
        continuationsNeeded = 2;
        nextLow = byte == 0xe0 ? 0xa0 : 0x80;
        nextHigh = byte == 0xed ? 0x9f : 0xbf;
    }
    else if (byte >= 0xf0 && byte <= 0xf4)
    {
        partial = byte & 0x07u;
        continuationsNeeded = 3;
        nextLow = byte == 0xf0 ? 0x90 : 0x80;
        nextHigh = byte == 0xf4 ? 0x8f : 0xbf;
    }
    else
    {
        state = State::refused;
        return false;
    }

    return true;
}

bool MyMetadataXmlCheck::takeCharacter (juce::uint32 c) noexcept
{
    if (c == 0)
    {
        ended = true;
        return true;
    }

    if (state == State::finished)
        return true;

    state = afterCharacter (c);
    return state != State::refused;
}

MyMetadataXmlCheck::State MyMetadataXmlCheck::openElement() noexcept
{
    return ++depth > maxDepth ? State::refused : State::content;
}

MyMetadataXmlCheck::State MyMetadataXmlCheck::closeElement() noexcept
{
    // The parser reads one element: its end is the end of what it reads.
    return --depth <= 0 ? State::finished : State::content;
}

MyMetadataXmlCheck::State MyMetadataXmlCheck::expectWord (const char* rest, State then) noexcept
{
    word = rest;
    afterWord = then;
    return State::keyword;
}

MyMetadataXmlCheck::State MyMetadataXmlCheck::afterCharacter (juce::uint32 c) noexcept
{
    using namespace MyMetadataXmlCharacters;

    switch (state)
    {
        // Before the element: whitespace, comments, processing instructions and one document
        // type declaration. Other ASCII text, or a byte order mark (which the parser keeps as
        // a character), ends the parse before it starts; text the parser might take for
        // whitespace is refused.
        case State::prolog:
            if (isSpace (c))    return State::prolog;
            if (c == '<')       return State::prologMarkup;
            return c < 0x80 || c == 0xfeff ? State::finished : State::refused;

        case State::prologMarkup:
            if (c == '?')          { returnState = State::prolog; run = 0; return State::instruction; }
            if (c == '!')          return State::prologBang;
            if (isNameStart (c))   return State::openName;
            return State::refused;

        case State::prologBang:
            if (c == '-')          { returnState = State::prolog; return State::commentStart; }
            if (c == 'D' && ! sawDoctype) { sawDoctype = true; return expectWord ("OCTYPE", State::doctype); }
            return State::refused;

        case State::keyword:
            if (c != (juce::uint32) *word)
                return State::refused;

            if (*++word != 0)
                return State::keyword;

            run = 0;
            return afterWord;

        // Declarations inside it (an entity above all) are refused; the parser ends it at the
        // first '>' then.
        case State::doctype:
            if (c == '<')   return State::refused;
            return c == '>' ? State::prolog : State::doctype;

        // Elements and their attributes, as the parser reads them when nothing is amiss.
        case State::openName:
            if (isNameChar (c))    return State::openName;
            [[fallthrough]];

        case State::inTag:
            if (isSpace (c))       return State::inTag;
            if (isNameStart (c))   return State::attributeName;
            if (c == '/')          return State::emptyEnd;
            if (c == '>')          return openElement();
            return State::refused;

        case State::attributeName:
            if (isNameChar (c))    return State::attributeName;
            [[fallthrough]];

        case State::afterAttributeName:
            if (isSpace (c))       return State::afterAttributeName;
            return c == '=' ? State::afterEquals : State::refused;

        case State::afterEquals:
            if (isSpace (c))       return State::afterEquals;
            if (c == '"' || c == '\'') { quote = c; return State::value; }
            return State::refused;

        case State::value:
            if (c == quote)        return State::inTag;
            if (c == '&')          { returnState = State::value; return State::entityStart; }
            return State::value;

        case State::emptyEnd:
            if (c != '>')          return State::refused;
            return depth == 0 ? State::finished : State::content;

        // Inside an element: text, references, comments, instructions, CDATA and elements.
        // After an instruction inside an element, only whitespace, comments and further
        // instructions may come before the next tag or CDATA: the parser skips them looking for
        // markup, and on text or a reference it goes back to the instruction and starts again,
        // for ever.
        case State::content:
            if (c == '<')          return State::contentMarkup;
            if (instructionBefore && ! isSpace (c))   return State::refused;
            if (c == '&')          { returnState = State::content; return State::entityStart; }
            return State::content;

        case State::contentMarkup:
            if (c == '/')          { instructionBefore = false; run = 0; return State::closeName; }
            if (c == '!')          return State::contentBang;
            if (c == '?')          { returnState = State::content; run = 0; return State::instruction; }
            if (isNameStart (c))   { instructionBefore = false; return State::openName; }
            return State::refused;

        case State::contentBang:
            if (c == '-')          { returnState = State::content; return State::commentStart; }
            if (c == '[')          { instructionBefore = false; return expectWord ("CDATA[", State::cdata); }
            return State::refused;

        case State::closeName:
            if (run++ == 0)        return isNameStart (c) ? State::closeName : State::refused;
            if (isNameChar (c))    return State::closeName;
            [[fallthrough]];

        case State::afterCloseName:
            if (isSpace (c))       return State::afterCloseName;
            return c == '>' ? closeElement() : State::refused;

        // The parser ends a comment at the first "-->", an instruction at the first "?>" and
        // CDATA at the first "]]>" after their openings.
        case State::commentStart:
            run = 0;
            return c == '-' ? State::comment : State::refused;

        case State::comment:
            if (c == '>' && run >= 2)   return returnState;
            run = c == '-' ? juce::jmin (run + 1, 2) : 0;
            return State::comment;

        case State::instruction:
            if (c == '>' && run == 1)
            {
                instructionBefore = returnState == State::content;
                return returnState;
            }

            run = c == '?' ? 1 : 0;
            return State::instruction;

        case State::cdata:
            if (c == '>' && run >= 2)   return State::content;
            run = c == ']' ? juce::jmin (run + 1, 2) : 0;
            return State::cdata;

        // References: named ones of name characters, numeric ones of a character that exists.
        // None of them yields markup then, which the parser would read as elements.
        case State::entityStart:
            if (c == '#')          { entityValue = 0; return State::entityNumber; }
            if (isNameStart (c))   { run = 1; return State::entityName; }
            return State::refused;

        case State::entityNumber:
            run = 0;
            if (c == 'x' || c == 'X')   return State::entityHex;
            return isDigit (c) ? afterCharacterOfNumber (c, 10) : State::refused;

        case State::entityHex:
            if (c == ';')
                return entityValue > 0 ? returnState : State::refused;

            return hexValue (c) >= 0 ? afterCharacterOfNumber (c, 16) : State::refused;

        case State::entityDecimal:
            if (c == ';')
                return entityValue > 0 ? returnState : State::refused;

            return isDigit (c) ? afterCharacterOfNumber (c, 10) : State::refused;

        case State::entityName:
            if (c == ';')          return returnState;
            return isNameChar (c) && ++run <= 64 ? State::entityName : State::refused;

        case State::finished:
        case State::refused:
            break;
    }

    return state;
}

MyMetadataXmlCheck::State MyMetadataXmlCheck::afterCharacterOfNumber (juce::uint32 c, juce::uint32 base) noexcept
{
    // The parser gives up on more than 8 hexadecimal or 12 decimal digits, and skips a
    // character when it does.
    entityValue = entityValue * base + (juce::uint32) MyMetadataXmlCharacters::hexValue (c);

    if (++run > (base == 16 ? 8 : 12) || entityValue > 0x10ffff)
        return State::refused;

    return base == 16 ? State::entityHex : State::entityDecimal;
}
