#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Checks on host state chunks before they reach the parameter tree.

    JUCE's value-tree reader trusts every count and length it reads: a damaged chunk can make it
    loop for hours, allocate without bound or recurse until the stack runs out. isSound walks the
    same binary format first, with every count and length bounded by the bytes left and the nesting
    bounded, so that only chunks the reader takes in linear time ever reach it.
*/
namespace StateChunk
{
    /** Far above what the plug-in writes (a root with one level of children). */
    inline constexpr int maxNesting = 64;

    /** True when data begins with exactly one tree in juce::ValueTree's binary format whose every
        count and length lies within the bytes, whose names and strings are terminated UTF-8 and
        whose trees and arrays nest at most maxNesting deep. Bytes after the tree are ignored, as
        the reader ignores them. */
    bool isSound (const void* data, size_t numBytes);

    /** Whether a restored "value" property holds a finite number: a number, a bool, or a text that
        reads as a finite decimal number. */
    bool isUsableValue (const juce::var& value);
}
