/*
 * Sends mouse and key events through the XTest extension over an Xlib connection of its own, and
 * reads the screen and its windows back over the same connection. The constructor records in
 * problem why input cannot be sent; the other methods use the display without testing it, so
 * getProblem has to be empty before they are called. type and press both go through
 * Native::pressAndRelease, and the input calls end in XSync so that the server has handled the
 * events on return.
 */
#include "SyntheticInput.h"

#include <gtest/gtest.h>

// After every JUCE header: Xlib's macros (None, Bool, Status, ...) would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace host
{
    struct SyntheticInput::Native
    {
        Display* display = XOpenDisplay (nullptr);

        ~Native()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        void pressAndRelease (unsigned long keysym);
    };

    SyntheticInput::SyntheticInput()
        : native (std::make_unique<Native>())
    {
        if (native->display == nullptr)
        {
            problem = "cannot open the X display (is DISPLAY set?)";
            // The extension query below needs an open display.
            return;
        }

        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        if (! XTestQueryExtension (native->display, &eventBase, &errorBase, &major, &minor))
            problem = "the X server has no XTest extension";
    }

    SyntheticInput::~SyntheticInput() = default;

    void SyntheticInput::moveTo (juce::Point<int> screenPosition)
    {
        // Screen -1 stands for the one the pointer is on. The last argument is a delay in
        // milliseconds, and CurrentTime is 0, so the event goes out at once.
        XTestFakeMotionEvent (native->display, -1, screenPosition.x, screenPosition.y, CurrentTime);
        // Xlib buffers requests; XSync sends them and waits until the server has processed them.
        // False keeps events already queued on this connection.
        XSync (native->display, False);
    }

    void SyntheticInput::setLeftButtonDown (bool down)
    {
        leftButtonDown = down;
        XTestFakeButtonEvent (native->display, Button1, down ? True : False, CurrentTime);
        XSync (native->display, False);
    }

    void SyntheticInput::Native::pressAndRelease (unsigned long keysym)
    {
        const auto keycode = XKeysymToKeycode (display, (KeySym) keysym);

        if (keycode == 0)
        {
            ADD_FAILURE() << "the keyboard map has no key for keysym " << keysym;
            return;
        }

        // A capital sits on the shifted level of its key.
        const auto needsShift = XkbKeycodeToKeysym (display, keycode, 0, 0) != (KeySym) keysym;
        const auto shift = XKeysymToKeycode (display, XK_Shift_L);

        // Shift has to go down before the key and come up after it. For "A" the key's unshifted
        // level gives "a", which differs, so the order is Shift down, key down, key up, Shift up;
        // "a" itself goes without Shift.
        if (needsShift)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);

        XTestFakeKeyEvent (display, keycode, True, CurrentTime);
        XTestFakeKeyEvent (display, keycode, False, CurrentTime);

        if (needsShift)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);

        XSync (display, False);
    }

    void SyntheticInput::type (const juce::String& text)
    {
        for (const auto c : text)
        {
            jassert (juce::String (" .-").containsChar (c) || juce::CharacterFunctions::isLetterOrDigit (c));
            jassert (c < 128);
            native->pressAndRelease ((unsigned long) c);   // the keysyms of these ASCII characters are their codes
        }
    }

    void SyntheticInput::press (Key key)
    {
        native->pressAndRelease (key == Key::returnKey ? XK_Return : XK_Down);
    }

    juce::Image SyntheticInput::grabScreen (juce::Rectangle<int> area)
    {
        auto* display = native->display;
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        const auto root = DefaultRootWindow (display);

        XWindowAttributes rootAttributes;
        XGetWindowAttributes (display, root, &rootAttributes);
        // XGetImage fails with an X error when the rectangle reaches beyond the screen, so only
        // the visible part is requested. The rest of the image stays as cleared, black.
        const auto onScreen = area.getIntersection ({ rootAttributes.width, rootAttributes.height });

        if (onScreen.isEmpty())
            return image;

        auto* pixels = XGetImage (display, root, onScreen.getX(), onScreen.getY(),
                                  (unsigned int) onScreen.getWidth(), (unsigned int) onScreen.getHeight(),
                                  AllPlanes, ZPixmap);

        if (pixels == nullptr)
            return image;

        // Scales one colour channel to 0..255 whatever its width in the pixel. With mask 0xf800
        // the shift is 11 and the largest value 31, so a stored 16 becomes 16 * 255 / 31 = 131 and
        // 31 becomes 255.
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            // The search for the lowest set bit below would not end on an empty mask.
            if (mask == 0)
                return (juce::uint8) 0;

            auto shift = 0;

            while (((mask >> shift) & 1) == 0)
                ++shift;

            return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
        };

        // Offsets move the clipped part back to its place in the area: for an area starting at x =
        // -10, screen column 0 lands in image column 10.
        for (int y = 0; y < onScreen.getHeight(); ++y)
        {
            for (int x = 0; x < onScreen.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (pixels, x, y);
                image.setPixelAt (onScreen.getX() - area.getX() + x, onScreen.getY() - area.getY() + y,
                                  juce::Colour (channel (pixel, pixels->red_mask),
                                                channel (pixel, pixels->green_mask),
                                                channel (pixel, pixels->blue_mask)));
            }
        }

        XDestroyImage (pixels);
        return image;
    }

    int SyntheticInput::countTopLevelWindowsOnScreen()
    {
        auto* display = native->display;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        // The query lists the direct children of the root window, hidden ones included. A failed
        // query counts as no windows.
        if (! XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren))
            return 0;

        auto count = 0;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes;

            if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable)
                ++count;
        }

        // Xlib allocated the list, and it is null when the root has no children.
        if (children != nullptr)
            XFree (children);

        return count;
    }
}

