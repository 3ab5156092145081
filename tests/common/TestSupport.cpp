/*
 * Connects JUCE and the operating system to the test run. A logger turns JUCE assertion messages
 * into failures of the current test, or of the whole run when no test is active. The scoped
 * classes save a process-wide or machine-wide setting, replace it, and put it back on destruction,
 * so overlapping objects must end in reverse order of creation. Waits pump the message loop, so
 * timers and asynchronous callbacks keep running meanwhile.
 */
#include "TestSupport.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace juce
{
    // The platform message pump behind MessageManager::runDispatchLoop; the public loop-until call
    // exists only in builds that permit modal loops, which a plug-in should not.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testsupport
{
    namespace
    {
        // A count rather than a flag, so scopes can nest: when an inner one ends, 2 becomes 1 and
        // assertions stay allowed. It is shared by all threads, so a scope also covers assertions
        // raised on other threads.
        std::atomic<int> allowDepth { 0 };
        std::atomic<bool> outsideTests { false };

        class AssertionLogger final : public juce::Logger
        {
        public:
            void logMessage (const juce::String& message) override
            {
                // Printed before the filter below, so allowed assertions and ordinary log messages
                // still show in the output.
                std::cerr << message << std::endl;

                if (! message.startsWith ("JUCE Assertion failure") || allowDepth.load() != 0)
                    return;

                // GoogleTest has no current test info before, between and after tests. ADD_FAILURE
                // is not fatal, so the test carries on after the assertion.
                if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
                    ADD_FAILURE() << message;
                else
                    outsideTests = true;
            }
        };

        void endAssertionWatch()
        {
            // Runs after the statics made since the watch began are gone, JUCE's leak counters
            // among them, and before the logger goes.
            juce::Logger::setCurrentLogger (nullptr);

            if (outsideTests.load())
            {
                std::cerr << "A JUCE assertion fired outside the tests (see above): the run fails." << std::endl;
                // The exit status is already chosen when exit handlers run, and calling exit again
                // from one is undefined. _Exit ends the process at once with status 1, skipping
                // the remaining handlers.
                std::_Exit (1);
            }
        }
    }

    void installAssertionWatch()
    {
        static AssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);
        // Registered after the logger is constructed: exit works in reverse order, so the handler
        // detaches the logger before its destructor runs.
        std::atexit (endAssertionWatch);
    }

    bool assertedOutsideTests()    { return outsideTests.load(); }

    AllowAssertions::AllowAssertions()   { ++allowDepth; }
    AllowAssertions::~AllowAssertions()  { --allowDepth; }

   #if JUCE_WINDOWS
    ScopedDataHome::ScopedDataHome (std::vector<RegistryFolder> windowsRegistryFolders)
        : folder (juce::String(), juce::TemporaryFile::useHiddenFile)
    {
        // TemporaryFile only picks an unused name; the folder itself has to be created.
        folder.getFile().createDirectory();

        for (const auto& [path, below] : windowsRegistryFolders)
        {
            // Saved before the overwrite below. Existence is recorded separately because an empty
            // string alone cannot tell a missing value from an empty one.
            settings.push_back ({ path, juce::WindowsRegistry::getValue (path), juce::WindowsRegistry::valueExists (path) });
            const auto value = folder.getFile().getFullPathName() + "\\" + below;
            EXPECT_TRUE (juce::WindowsRegistry::setValue (path, value)) << "cannot write " << path;
        }
    }

    ScopedDataHome::~ScopedDataHome()
    {
        for (const auto& setting : settings)
        {
            // A value that was absent before is deleted, not written back empty, so programs see
            // it as missing again.
            if (setting.hadPrevious)
                juce::WindowsRegistry::setValue (setting.name, setting.previous);
            else
                juce::WindowsRegistry::deleteValue (setting.name);
        }

        // TemporaryFile's own clean-up cannot remove a folder that still has contents, so the tree
        // is deleted here, after the settings have stopped pointing to it.
        folder.getFile().deleteRecursively();
    }

    namespace
    {
        // The trailing backslash makes JUCE address the key's default value. viewerClass has none
        // because it is used as a key and as a prefix for longer paths.
        const juce::String documentType { "HKEY_CLASSES_ROOT\\.pdf\\" };
        const juce::String viewerClass { "HKEY_CLASSES_ROOT\\Vendrake3Test.Document" };
    }

    ScopedDocumentViewer::ScopedDocumentViewer()
        : record (".txt")
    {
        previousType = juce::WindowsRegistry::getValue (documentType);
        hadPreviousType = juce::WindowsRegistry::valueExists (documentType);

        const auto recorder = buildTreeFile (VENDRAKE3_SHELL_RECORDER);
        // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not permit. Set-up therefore continues after a failure.
        EXPECT_TRUE (recorder.existsAsFile()) << recorder.getFullPathName();
        EXPECT_TRUE (juce::WindowsRegistry::setValue (documentType, "Vendrake3Test.Document"));
        // The shell replaces %1 with the document's path. Both parts are quoted so that paths with
        // spaces stay whole.
        EXPECT_TRUE (juce::WindowsRegistry::setValue (viewerClass + "\\shell\\open\\command\\",
                                                      recorder.getFullPathName().quoted() + " \"%1\""));

        // The shell starts the viewer with this program's environment.
        SetEnvironmentVariableW (L"VENDRAKE3_SHELL_RECORD", record.getFile().getFullPathName().toWideCharPointer());
    }

    ScopedDocumentViewer::~ScopedDocumentViewer()
    {
        if (hadPreviousType)
            juce::WindowsRegistry::setValue (documentType, previousType);
        else
            juce::WindowsRegistry::deleteValue (documentType);

        juce::WindowsRegistry::deleteKey (viewerClass);
        SetEnvironmentVariableW (L"VENDRAKE3_SHELL_RECORD", nullptr);
    }

    juce::StringArray ScopedDocumentViewer::waitForOpenedDocuments (int timeoutMs) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        // The record is just a name until something writes it, so its existence marks the first
        // opened document.
        while (! record.getFile().existsAsFile() && juce::Time::getMillisecondCounter() < end)
            runMessageLoop (20);

        // The viewer may still be writing: a line is whole once its line end is there.
        runMessageLoop (100);
        // trimEnd drops the final line end, which would otherwise add an empty entry. If nothing
        // was recorded in time, the text is empty and so is the list.
        return juce::StringArray::fromLines (record.getFile().loadFileAsString().trimEnd());
    }

    namespace
    {
        /** The visible top-level windows of other programs with that title. */
        std::vector<HWND> windowsOfOtherPrograms (const juce::String& title)
        {
            struct Search
            {
                juce::String title;
                std::vector<HWND> found;
            };

            Search search { title, {} };

            // The callback is a plain function pointer, so the lambda cannot capture; the search
            // reaches it through the LPARAM. EnumWindows is synchronous, so the local object
            // outlives its use.
            EnumWindows ([] (HWND window, LPARAM parameter) -> BOOL
                         {
                             auto& s = *reinterpret_cast<Search*> (parameter);
                             DWORD process = 0;
                             GetWindowThreadProcessId (window, &process);
                             wchar_t text[MAX_PATH] {};
                             // Longer titles are cut to fit the buffer with its terminator, so a
                             // title of MAX_PATH characters or more does not match.
                             GetWindowTextW (window, text, MAX_PATH);

                             if (process != GetCurrentProcessId() && IsWindowVisible (window) && s.title == juce::String (text))
                                 s.found.push_back (window);

                             // TRUE continues the enumeration, so every match is collected.
                             return TRUE;
                         },
                         reinterpret_cast<LPARAM> (&search));

            return search.found;
        }
    }

    juce::Rectangle<int> findWindowOfAnotherProgram (const juce::String& title, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            const auto found = windowsOfOtherPrograms (title);
            RECT area {};

            // The window may close between being found and being measured; GetWindowRect then
            // fails and the search is repeated until the deadline.
            if (! found.empty() && GetWindowRect (found.front(), &area))
                return { area.left, area.top, area.right - area.left, area.bottom - area.top };

            // Checked after the search, so a timeout of 0 still looks once.
            if (juce::Time::getMillisecondCounter() >= end)
                return {};

            runMessageLoop (20);
        }
    }

    void closeWindowsOfAnotherProgram (const juce::String& title)
    {
        // Posting does not wait for the other program, so a window may still be open when this
        // returns.
        for (auto* window : windowsOfOtherPrograms (title))
            PostMessageW (window, WM_CLOSE, 0, 0);
    }
   #else
    ScopedDataHome::ScopedDataHome (std::vector<RegistryFolder>)
        : folder (juce::String(), juce::TemporaryFile::useHiddenFile)
    {
        Setting setting { "XDG_DATA_HOME", {}, false };

        // The old value is copied into a String before setenv runs, since that call may invalidate
        // the pointer from getenv. A null result leaves hadPrevious false, and the destructor then
        // unsets the variable.
        if (const auto* old = std::getenv ("XDG_DATA_HOME"))
        {
            setting.previous = old;
            setting.hadPrevious = true;
        }

        settings.push_back (setting);
        folder.getFile().createDirectory();
        ::setenv ("XDG_DATA_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ScopedDataHome::~ScopedDataHome()
    {
        for (const auto& setting : settings)
        {
            if (setting.hadPrevious)
                ::setenv (setting.name.toRawUTF8(), setting.previous.toRawUTF8(), 1);
            else
                ::unsetenv (setting.name.toRawUTF8());
        }

        folder.getFile().deleteRecursively();
    }
   #endif

    juce::File ScopedDataHome::dataHome() const       { return folder.getFile(); }

    juce::File buildTreeFile (const juce::String& pathAtBuildTime)
    {
       #if JUCE_WINDOWS
        // For example, "/src/build/a.exe" becomes "Z:\src\build\a.exe". Paths that do not start
        // with a slash are left as they are.
        if (pathAtBuildTime.startsWithChar ('/'))
            return juce::File ("Z:" + pathAtBuildTime.replaceCharacter ('/', '\\'));
       #endif

        return juce::File (pathAtBuildTime);
    }

    void runMessageLoop (int milliseconds)
    {
        // Zero or a negative time dispatches nothing. The deadline is checked only between
        // messages, so a slow callback can make the call last longer.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

        // Sleeps only when the queue is empty: waiting messages are handled back to back, and an
        // idle wait does not spin.
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    void setPlainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plainValue)
    {
        auto* parameter = state.getParameter (id);
        // On an unknown id this leaves only this function; the calling test records the failure
        // and continues.
        ASSERT_NE (parameter, nullptr) << id.text.getAddress();
        // The host side works in 0 to 1: with a linear range of 0 to 200, a plain 50 is sent as
        // 0.25.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id)
    {
        auto* value = state.getRawParameterValue (id);
        // ASSERT cannot be used in a function that returns a value, so an unknown id records a
        // failure and yields 0.
        EXPECT_NE (value, nullptr) << id.text.getAddress();
        return value != nullptr ? value->load() : 0.0f;
    }

    void writeTextFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }
}
