#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>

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

    /** Whether every sample of the buffer is a finite number. */
    inline bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! std::isfinite (b.getSample (ch, i)))
                    return false;

        return true;
    }

    /** The distance of two floats in units in the last place: how many representable floats lie
        between them. */
    inline juce::int64 ulpDistance (float a, float b)
    {
        const auto ordered = [] (float f)
        {
            juce::int32 bits;
            std::memcpy (&bits, &f, sizeof (bits));
            return bits < 0 ? (juce::int64) std::numeric_limits<juce::int32>::min() - bits : (juce::int64) bits;
        };

        return std::abs (ordered (a) - ordered (b));
    }

    struct AllowAssertions
    {
        AllowAssertions();
        ~AllowAssertions();
    };

    /** A fresh temporary data folder for the lifetime of the object, which programs find their
        data in: on Linux through $XDG_DATA_HOME; on Windows, where programs find their folders
        in registry values instead, through the values given, each set to a folder below the data
        home. Registry values are machine-wide, so tests that set them must not run at the same
        time as one another. */
    class ScopedDataHome
    {
    public:
        struct RegistryFolder
        {
            juce::String valuePath;            // e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Product\PresetPath"
            juce::String folderBelowDataHome;  // e.g. "Maker\Product\Presets\"
        };

        explicit ScopedDataHome (std::vector<RegistryFolder> windowsRegistryFolders = {});
        ~ScopedDataHome();

        juce::File dataHome() const;

    private:
        // An environment variable or a registry value, and what it held before.
        struct Setting
        {
            juce::String name, previous;
            bool hadPrevious = false;
        };

        juce::TemporaryFile folder;
        std::vector<Setting> settings;
    };

   #if JUCE_WINDOWS
    /** Makes a recorder program (tests/windows/ShellRecorder.cpp) the system's viewer of PDF
        documents for the lifetime of the object, so a document the shell opens can be seen. */
    class ScopedDocumentViewer
    {
    public:
        ScopedDocumentViewer();
        ~ScopedDocumentViewer();

        /** The documents opened with the viewer so far, waiting up to timeoutMs for the first. */
        juce::StringArray waitForOpenedDocuments (int timeoutMs = 10000) const;

    private:
        juce::TemporaryFile record;
        juce::String previousType;
        bool hadPreviousType = false;
    };

    /** The screen area of a visible window of another program with that title, such as the
        system's file browser showing a folder of that name; waits up to timeoutMs for one to
        come, and is empty if none did. */
    juce::Rectangle<int> findWindowOfAnotherProgram (const juce::String& title, int timeoutMs = 10000);

    /** Asks every window of another program with that title to close, as its close button would. */
    void closeWindowsOfAnotherProgram (const juce::String& title);
   #endif

    /** A file of the build tree, from the path the build wrote into the program. A Windows
        program built here runs under Wine, which shows the build machine's root as drive Z:. */
    juce::File buildTreeFile (const juce::String& pathAtBuildTime);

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
