#include "TestSupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Under Xvfb there is no window manager, and JUCE would quit its application on the first X
    // error unless no application instance exists.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    testsupport::installAssertionWatch();
    auto result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;

        // A run that leaks one JUCE object on purpose, for the check (tests/CMakeLists.txt) that
        // a leak fails the run.
        if (argc > 1 && juce::String (argv[1]) == "--leak-one-object")
        {
            std::make_unique<juce::MemoryBlock> (16).release();
            return 0;
        }

        result = RUN_ALL_TESTS();
    }

    return result != 0 || testsupport::assertedOutsideTests() ? 1 : 0;
}
