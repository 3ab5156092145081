#include "SyntheticInput.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

/*  Under Wine on an X server without a window manager, events given to SendInput never reach the
    windows (Wine routes the input to no window). So the input is given as the window messages the
    system's input handling would deliver: moves and button presses to the window under the
    pointer, which is moved there first, and keys to the window with the keyboard focus. The receiving
    windows, the plug-in's among them, run them through their own window procedures as they would
    real input.

    Wine's DXGI has no WaitForVBlank, which JUCE's windows wait for before they paint what changed,
    so a grab of the screen first has this program's windows painted afresh, as the system would
    ask them to when uncovered. */
namespace host
{
    struct SyntheticInput::Native
    {
        static void post (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (! PostMessageW (window, message, wParam, lParam))
                ADD_FAILURE() << "cannot post message " << message << " to window " << (void*) window;
        }

        /** The window under a screen point, with the point made relative to its client area. */
        static HWND windowAt (POINT& point)
        {
            auto* window = WindowFromPoint (point);

            if (window == nullptr)
            {
                ADD_FAILURE() << "no window at " << point.x << ", " << point.y;
                return nullptr;
            }

            ScreenToClient (window, &point);
            return window;
        }

        static HWND focusedWindow()
        {
            auto* window = GetFocus();

            if (window == nullptr)
                ADD_FAILURE() << "no window of this program has the keyboard focus";

            return window;
        }

        // The low 16 bits of a key message's lParam hold the repeat count, bits 16 to 23 the scan
        // code; a release sets the previous-state and transition bits.
        static LPARAM keyParameter (WORD virtualKey, bool down)
        {
            const auto scanCode = (LPARAM) MapVirtualKeyW (virtualKey, MAPVK_VK_TO_VSC);
            return 1 | (scanCode << 16) | (down ? 0 : (LPARAM) 0xc0000000);
        }

        static void pressAndRelease (WORD virtualKey)
        {
            if (auto* window = focusedWindow())
            {
                post (window, WM_KEYDOWN, virtualKey, keyParameter (virtualKey, true));
                post (window, WM_KEYUP, virtualKey, keyParameter (virtualKey, false));
            }
        }
    };

    SyntheticInput::SyntheticInput()  = default;
    SyntheticInput::~SyntheticInput() = default;

    void SyntheticInput::moveTo (juce::Point<int> screenPosition)
    {
        SetCursorPos (screenPosition.x, screenPosition.y);

        POINT point { screenPosition.x, screenPosition.y };

        if (auto* window = Native::windowAt (point))
            Native::post (window, WM_MOUSEMOVE, leftButtonDown ? MK_LBUTTON : 0, MAKELPARAM (point.x, point.y));
    }

    void SyntheticInput::setLeftButtonDown (bool down)
    {
        leftButtonDown = down;

        POINT point {};
        GetCursorPos (&point);

        if (auto* window = Native::windowAt (point))
            Native::post (window, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, MAKELPARAM (point.x, point.y));
    }

    void SyntheticInput::type (const juce::String& text)
    {
        auto* window = Native::focusedWindow();

        if (window == nullptr)
            return;

        for (const auto c : text)
        {
            jassert (juce::String (" .-").containsChar (c) || juce::CharacterFunctions::isLetterOrDigit (c));
            jassert (c < 128);
            Native::post (window, WM_CHAR, (WPARAM) c, 1);
        }
    }

    void SyntheticInput::press (Key key)
    {
        Native::pressAndRelease (key == Key::returnKey ? VK_RETURN : VK_DOWN);
    }

    juce::Image SyntheticInput::grabScreen (juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

        auto* screen = GetDC (nullptr);
        auto* memory = CreateCompatibleDC (screen);

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = area.getWidth();
        info.bmiHeader.biHeight = -area.getHeight();   // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        void* bits = nullptr;
        auto* bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

        if (bitmap != nullptr && bits != nullptr)
        {
            auto* previous = SelectObject (memory, bitmap);

            // Outside the screen, BitBlt leaves the cleared bitmap black.
            if (BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY))
            {
                const auto* pixels = static_cast<const juce::uint8*> (bits);

                for (int y = 0; y < area.getHeight(); ++y)
                {
                    for (int x = 0; x < area.getWidth(); ++x)
                    {
                        const auto* bgrx = pixels + 4 * (y * area.getWidth() + x);
                        image.setPixelAt (x, y, juce::Colour (bgrx[2], bgrx[1], bgrx[0]));
                    }
                }
            }

            SelectObject (memory, previous);
        }

        if (bitmap != nullptr)
            DeleteObject (bitmap);

        DeleteDC (memory);
        ReleaseDC (nullptr, screen);
        return image;
    }

    int SyntheticInput::countTopLevelWindowsOnScreen()
    {
        auto count = 0;

        EnumWindows ([] (HWND window, LPARAM counter) -> BOOL
                     {
                         if (IsWindowVisible (window))
                             ++*reinterpret_cast<int*> (counter);

                         return TRUE;
                     },
                     reinterpret_cast<LPARAM> (&count));

        return count;
    }
}
