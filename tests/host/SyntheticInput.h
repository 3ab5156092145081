#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace host
{
    /** Pointer and keyboard input sent as if a user moved the mouse and typed: windows of every
        toolkit copy in the process, the plug-in's included, receive it like real input. On Linux
        it goes to the X server through the XTest extension, on Windows through SendInput.
        Positions are in physical screen pixels.

        Each call waits until the system has taken the events; the receiving windows still have
        to read them, so a caller runs the message loop afterwards. */
    class SyntheticInput
    {
    public:
        /** Opens its own connection to the display named by $DISPLAY. */
        SyntheticInput();
        ~SyntheticInput();

        /** Empty when input can be sent; otherwise why it cannot. */
        juce::String getProblem() const     { return problem; }

        void click (juce::Point<int> screenPosition)
        {
            // The motion first, so the window under the pointer sees it enter before the press.
            moveTo (screenPosition);
            setLeftButtonDown (true);
            setLeftButtonDown (false);
        }

        /** Moves the pointer there; while the left button is held this is a drag. */
        void moveTo (juce::Point<int> screenPosition);

        /** Presses or releases the left button where the pointer is. */
        void setLeftButtonDown (bool down);

        /** Types text of ASCII letters, digits, spaces, points and minus signs, with Shift held
            for capitals. */
        void type (const juce::String& text);

        enum class Key { returnKey, down };
        void press (Key);

        /** The screen's pixels in that area as the system shows them (black outside the screen),
            without making any window paint first: what a window's own repaints put there. */
        juce::Image grabScreen (juce::Rectangle<int> area);

        /** Windows on screen directly under the root window, such as a new menu or pop-up. */
        int countTopLevelWindowsOnScreen();

    private:
        struct Native;
        std::unique_ptr<Native> native;
        juce::String problem;
        bool leftButtonDown = false;

        JUCE_DECLARE_NON_COPYABLE (SyntheticInput)
    };
}
