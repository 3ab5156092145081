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

    /** A small triangle pointing right or left, the icon of step buttons. */
    inline juce::Path triangle (bool pointingRight)
    {
        juce::Path p;
        if (pointingRight)
            p.addTriangle (0.0f, 0.0f, 10.0f, 6.0f, 0.0f, 12.0f);
        else
            p.addTriangle (10.0f, 0.0f, 0.0f, 6.0f, 10.0f, 12.0f);
        return p;
    }

    inline juce::Path rectanglePath (float x, float y, float w, float h)
    {
        juce::Path p;
        p.addRectangle (x, y, w, h);
        return p;
    }
}

namespace guitest
{
    /** Number of pixels in the area whose colour is near the given opaque colour (each channel
        within tolerance, alpha above minAlpha; pixel colours are compared unpremultiplied). */
    inline int countNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {},
                          int tolerance = 40, int minAlpha = 200)
    {
        if (area.isEmpty())
            area = image.getBounds();

        area = area.getIntersection (image.getBounds());
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                if (p.getAlpha() > minAlpha
                     && std::abs ((int) p.getRed() - (int) colour.getRed()) <= tolerance
                     && std::abs ((int) p.getGreen() - (int) colour.getGreen()) <= tolerance
                     && std::abs ((int) p.getBlue() - (int) colour.getBlue()) <= tolerance)
                    ++count;
            }

        return count;
    }

    /** The pixel containing the point at the given distance from centre, in JUCE's angle
        convention (0 up, clockwise). */
    inline juce::Point<int> pixelAt (juce::Point<float> centre, float radius, float angle)
    {
        const auto p = centre.getPointOnCircumference (radius, angle);
        return { (int) std::floor (p.x), (int) std::floor (p.y) };
    }

    inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 24)
    {
        return std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance
            && std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
            && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
            && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance;
    }

    /** Slider colours that a test can read back from a drawing: value parts (track and rotary
        fill) opaque red, parts not yet reached (background and rotary outline) opaque blue,
        thumbs opaque green. */
    inline void colourSliderParts (juce::Slider& slider)
    {
        slider.setColour (juce::Slider::trackColourId, juce::Colour (0xffff0000));
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
        slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff0000ff));
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff0000ff));
        slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff00ff00));
    }

    inline juce::Image solidImage (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), colour);
        return image;
    }

    /** Relative luminance of an opaque colour, and the contrast ratio of two (1 to 21), as the
        accessibility guidelines (WCAG 2) define them. */
    inline double relativeLuminance (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 v)
        {
            const auto s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };

        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    }

    inline double contrastRatio (juce::Colour a, juce::Colour b)
    {
        const auto la = relativeLuminance (a), lb = relativeLuminance (b);
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }

    struct TextLegibility
    {
        double contrast;   // of the text's strongest pixel with the ground
        int height;        // rows from the first to the last with a pixel half-way from the ground to that one
    };

    /** Text in an area of an opaque image whose other pixels are its ground: the ground is the
        area's median pixel (by luminance) and the text's strongest pixel the one that contrasts
        most with it, lighter or darker. Antialiased edges blend sRGB values, so half-way is
        taken in those. */
    inline TextLegibility measureText (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());
        std::vector<double> values;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                values.push_back (relativeLuminance (image.getPixelAt (x, y)));

        if (values.empty())
            return { 1.0, 0 };

        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        const auto ground = sorted[sorted.size() / 2];
        const auto ratio = [ground] (double l) { return (juce::jmax (l, ground) + 0.05) / (juce::jmin (l, ground) + 0.05); };
        const auto strongest = ratio (sorted.front()) > ratio (sorted.back()) ? sorted.front() : sorted.back();

        const auto encoded = [] (double l) { return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow (l, 1.0 / 2.4) - 0.055; };
        const auto halfWay = 0.5 * (encoded (ground) + encoded (strongest));
        const auto textSide = [&] (double l) { return strongest > ground ? encoded (l) >= halfWay : encoded (l) <= halfWay; };
        auto first = area.getBottom(), last = area.getY() - 1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (textSide (values[(size_t) ((y - area.getY()) * area.getWidth() + x - area.getX())]))
                {
                    first = juce::jmin (first, y);
                    last = juce::jmax (last, y);
                }

        return { ratio (strongest), juce::jmax (0, last - first + 1) };
    }
}

namespace guitest
{
    struct Vertex { float x, y; };

    /** The start and line-to points of a path, in order. */
    inline std::vector<Vertex> verticesOf (const juce::Path& path)
    {
        std::vector<Vertex> vertices;

        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                vertices.push_back ({ it.x1, it.y1 });

        return vertices;
    }
}
