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
        std::atomic<int> allowDepth { 0 };
        std::atomic<bool> outsideTests { false };

        class AssertionLogger final : public juce::Logger
        {
        public:
            void logMessage (const juce::String& message) override
            {
                std::cerr << message << std::endl;

                if (! message.startsWith ("JUCE Assertion failure") || allowDepth.load() != 0)
                    return;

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
                std::_Exit (1);
            }
        }
    }

    void installAssertionWatch()
    {
        static AssertionLogger logger;
        juce::Logger::setCurrentLogger (&logger);
        std::atexit (endAssertionWatch);
    }

    bool assertedOutsideTests()    { return outsideTests.load(); }

    AllowAssertions::AllowAssertions()   { ++allowDepth; }
    AllowAssertions::~AllowAssertions()  { --allowDepth; }

    ScopedDataHome::ScopedDataHome()
        : folder (juce::String(), juce::TemporaryFile::useHiddenFile)
    {
        if (const auto* old = std::getenv ("XDG_DATA_HOME"))
        {
            previous = old;
            hadPrevious = true;
        }

        folder.getFile().createDirectory();
        ::setenv ("XDG_DATA_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ScopedDataHome::~ScopedDataHome()
    {
        if (hadPrevious)
            ::setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_DATA_HOME");

        folder.getFile().deleteRecursively();
    }

    juce::File ScopedDataHome::dataHome() const       { return folder.getFile(); }

    void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    void setPlainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plainValue)
    {
        auto* parameter = state.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id.text.getAddress();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plainValue (juce::AudioProcessorValueTreeState& state, juce::StringRef id)
    {
        auto* value = state.getRawParameterValue (id);
        EXPECT_NE (value, nullptr) << id.text.getAddress();
        return value != nullptr ? value->load() : 0.0f;
    }

    void writeTextFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }
}
