#include "GuiTestHelpers.h"
#include "SyntheticInput.h"

namespace
{
    /** A window that is one flat colour. */
    struct Swatch final : public juce::Component
    {
        void paint (juce::Graphics& g) override   { g.fillAll (colour); }

        juce::Colour colour { juce::Colours::red };
    };

    bool screenShows (host::SyntheticInput& input, const juce::Component& window, juce::Colour colour, int timeoutMs)
    {
        const auto area = juce::Desktop::getInstance().getDisplays().logicalToPhysical (window.getScreenBounds()).reduced (10);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            const auto image = input.grabScreen (area);

            if (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) == colour)
                return true;

            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            testsupport::runMessageLoop (20);
        }
    }
}

// What a window repaints reaches the screen while a pump exists, on a system whose vertical
// blanks JUCE waits for and on one where that wait fails (Wine's is a stub).
TEST (RepaintPumpOnScreen, RepaintsReachTheScreen)
{
    host::SyntheticInput input;

    if (input.getProblem().isNotEmpty())
        GTEST_SKIP() << "needs a display: " << input.getProblem();

    const MyRepaintPump pump;
    Swatch window;
    window.setBounds (20, 200, 80, 80);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (false);

    ASSERT_TRUE (screenShows (input, window, juce::Colours::red, 5000)) << "the window's first paint never came";

    for (const auto colour : { juce::Colours::blue, juce::Colours::lime })
    {
        window.colour = colour;
        window.repaint();
        EXPECT_TRUE (screenShows (input, window, colour, 2000)) << colour.toDisplayString (false) << " never reached the screen";
    }

    window.removeFromDesktop();
}
