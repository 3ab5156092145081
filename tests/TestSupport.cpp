/*
 * Gives tests a controlled JUCE environment: assertions become test failures, a temporary folder
 * stands in for the user's data home, and the message loop runs for a limited time. ScopedDataHome
 * saves the settings it replaces, registry values on Windows and XDG_DATA_HOME elsewhere, and puts
 * them back in its destructor. Those settings, the logger and allowDepth reach beyond the calling
 * thread, so one test's scope is seen by whatever else runs at the same time.
 */
#include "TestSupport.h"

#include <cstdlib>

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
        // A depth rather than a flag, so that scopes can nest: with two open it is 2, and after
        // the inner one ends it is 1 and assertions are still allowed. Atomic because an assertion
        // may be logged on another thread.
        std::atomic<int> allowDepth { 0 };

        class AssertionLogger final : public juce::Logger
        {
        public:
            void logMessage (const juce::String& message) override
            {
                std::cerr << message << std::endl;

                // Allowed assertions are still printed above; they just do not fail the test.
                if (message.startsWith ("JUCE Assertion failure") && allowDepth.load() == 0)
                    ADD_FAILURE() << message;
            }
        };

        // JUCE keeps a plain pointer to this object and does not own it, so removeAssertionWatch
        // has to run before static objects are destroyed.
        AssertionLogger logger;
    }

    void installAssertionWatch()   { juce::Logger::setCurrentLogger (&logger); }
    void removeAssertionWatch()    { juce::Logger::setCurrentLogger (nullptr); }

    AllowAssertions::AllowAssertions()   { ++allowDepth; }
    AllowAssertions::~AllowAssertions()  { --allowDepth; }

   #if JUCE_WINDOWS
    namespace
    {
        // Where an installer writes the folders; the plug-in reads them from there.
        juce::String registryValue (const juce::String& name)
        {
            return "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelmor\\Vendrake 3\\" + name;
        }
    }

    ScopedDataHome::ScopedDataHome()
        : folder (juce::String(), juce::TemporaryFile::useHiddenFile)
    {
        folder.getFile().createDirectory();
        const auto productFolder = presetFolder().getParentDirectory().getFullPathName() + "\\";

        for (const auto& [name, value] : { std::pair<juce::String, juce::String> { "PresetPath", productFolder + "Presets\\" },
                                           std::pair<juce::String, juce::String> { "InstallPath", productFolder } })
        {
            const auto path = registryValue (name);
            // Saved before the overwrite. Whether the value existed is kept separately, because
            // getValue gives an empty string both for an absent value and for an empty one.
            settings.push_back ({ name, juce::WindowsRegistry::getValue (path), juce::WindowsRegistry::valueExists (path) });
            EXPECT_TRUE (juce::WindowsRegistry::setValue (path, value)) << "cannot write " << path;
        }
    }

    ScopedDataHome::~ScopedDataHome()
    {
        for (const auto& setting : settings)
        {
            const auto path = registryValue (setting.name);

            // A value that was absent is deleted rather than written back as an empty string.
            if (setting.hadPrevious)
                juce::WindowsRegistry::setValue (path, setting.previous);
            else
                juce::WindowsRegistry::deleteValue (path);
        }

        folder.getFile().deleteRecursively();
    }
   #else
    ScopedDataHome::ScopedDataHome()
        : folder (juce::String(), juce::TemporaryFile::useHiddenFile)
    {
        Setting setting { "XDG_DATA_HOME" };

        // getenv returns null only for an unset variable, so one that is set but empty is restored
        // as empty. The text is copied here, before setenv can invalidate the pointer.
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
    juce::File ScopedDataHome::presetFolder() const   { return dataHome().getChildFile ("Kelmor/Vendrake 3/Presets"); }

    juce::File buildTreeFile (const juce::String& pathAtBuildTime)
    {
       #if JUCE_WINDOWS
        // A leading slash means the path was recorded on a Unix host. Wine maps that host's root
        // to drive Z:, so "/build/a.xml" becomes "Z:\build\a.xml".
        if (pathAtBuildTime.startsWithChar ('/'))
            return juce::File ("Z:" + pathAtBuildTime.replaceCharacter ('/', '\\'));
       #endif

        return juce::File (pathAtBuildTime);
    }

    void runMessageLoop (int milliseconds)
    {
        // A negative duration counts as 0. The time is only checked between messages, so a slow
        // callback can run past the end.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

        // With true the call returns at once when nothing is pending; the short sleep then keeps
        // the loop from spinning.
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    void setPlainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plainValue)
    {
        auto* parameter = state.getParameter (id);
        // A failed ASSERT leaves only this function, so the calling test carries on.
        ASSERT_NE (parameter, nullptr) << id.text.getAddress();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id)
    {
        auto* value = state.getRawParameterValue (id);
        // ASSERT macros need a void function, so this one uses EXPECT and returns 0 for an unknown
        // id instead of dereferencing null.
        EXPECT_NE (value, nullptr) << id.text.getAddress();
        return value != nullptr ? value->load() : 0.0f;
    }

    void writeTextFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }
}
