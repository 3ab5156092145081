#include "TestSupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Under Xvfb there is no window manager, and JUCE would quit its application on the first X
    // error unless no application instance exists.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::installAssertionWatch();

    const auto result = RUN_ALL_TESTS();

    testsupport::removeAssertionWatch();
    return result;
}
