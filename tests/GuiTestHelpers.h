#pragma once

#include "TestSupport.h"

#include <my_graphics_modules/my_graphics_modules.h>

/* Helpers for headless widget and look-and-feel tests: synthetic mouse events and painting into
   software-rendered images. */
namespace guitest
{
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::ModifierKeys mods = {},
                                        juce::Time time = juce::Time::getCurrentTime())
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, time, position, time, 1, false };
    }

    /** A cleared ARGB image with a graphics context drawing into it. */
    struct Canvas
    {
        Canvas (int width, int height) : image (juce::Image::ARGB, width, height, true), g (image) {}

        juce::Colour at (int x, int y) const      { return image.getPixelAt (x, y); }

        juce::Image image;
        juce::Graphics g;
    };

    inline juce::Image paint (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), false, 1.0f);
    }

    /** True when every pixel of the image is fully transparent. */
    inline bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** Sum of the alpha of every pixel, a cheap measure of how much was drawn. */
    inline double coverage (const juce::Image& image, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getAlpha() / 255.0;

        return sum;
    }

    inline juce::Path rectanglePath (float x, float y, float w, float h)
    {
        juce::Path p;
        p.addRectangle (x, y, w, h);
        return p;
    }
}
