#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace testsupport
{
    /** Every JUCE assertion that fires during a test fails that test, unless the test holds an
        AllowAssertions for it (for framework code that asserts on input the test feeds on purpose).
        One that fires outside the tests fails the whole run: while JUCE shuts down, or when the
        program ends and JUCE reports leaked objects (it asserts after each report; builds with
        assertions only). Call once, at the start of main; the watch stays until the program ends. */
    void installAssertionWatch();

    /** Whether a JUCE assertion fired outside the tests so far. */
    bool assertedOutsideTests();

    struct AllowAssertions
    {
        AllowAssertions();
        ~AllowAssertions();
    };

    /** Points $XDG_DATA_HOME at a fresh temporary folder for the lifetime of the object, so the
        preset folder and the manual live there. */
    class ScopedDataHome
    {
    public:
        ScopedDataHome();
        ~ScopedDataHome();

        juce::File dataHome() const;

    private:
        juce::TemporaryFile folder;
        juce::String previous;
        bool hadPrevious = false;
    };

    /** Runs the message loop for about the given time, so timers and asynchronous messages arrive. */
    void runMessageLoop (int milliseconds);

    /** Sets a parameter to a plain (unnormalised) value as the host would, notifying listeners.
        Allocates nothing, so it may run inside a region that counts allocations. */
    void setPlainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plainValue);

    /** The parameter's current plain value as the processor sees it. */
    float plainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id);

    /** Writes a text file, creating parent folders. */
    void writeTextFile (const juce::File& file, const juce::String& text);
}
