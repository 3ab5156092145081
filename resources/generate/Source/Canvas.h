#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace art
{

// DejaVu Sans from Debian's fonts-dejavu-core, loaded from its files so that the text does not
// depend on which fonts the machine happens to offer.
struct Fonts
{
    juce::Typeface::Ptr regular, bold;

    juce::Font get (bool isBold, float height) const;

    // The font whose capitals (and figures, which are as high) stand capHeight pixels in ink.
    juce::Font withCapHeight (bool isBold, float capHeight) const;
    bool isValid() const { return regular != nullptr && bold != nullptr; }
};

Fonts loadFonts (const juce::File& folder);

// Outline of a line of text with its glyphs spaced by tracking (a fraction of the font height),
// moved so that its ink is centred on centreX and its baseline lies on baselineY.
juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking, float centreX, float baselineY);

// Premultiplied colour in 0..1.
struct RGBA
{
    float r = 0, g = 0, b = 0, a = 0;

    static RGBA of (juce::Colour c, float alpha = 1.0f);
    RGBA operator* (float k) const { return { r * k, g * k, b * k, a * k }; }
    RGBA over (const RGBA& below) const;
};

float smoothStep (float edge0, float edge1, float x);
juce::Colour mix (juce::Colour a, juce::Colour b, float t);

// Repeatable noise in [0, 1) for a pixel; the same arguments always give the same value.
float hashNoise (int x, int y, int seed);

// Coverage 0..1 of a blurred or sharp shape, sampled bilinearly.
class Mask
{
public:
    Mask (int w, int h);

    // Coverage of a filled path drawn through the transform (antialiased by the renderer).
    static Mask ofPath (int w, int h, const juce::Path& path, const juce::AffineTransform& t = {});

    void gaussianBlur (float sigma);
    float at (float x, float y) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    int width, height;
    std::vector<float> values;
};

// A picture under construction, in float premultiplied RGBA. Layers drawn with juce::Graphics
// and layers shaded per pixel are both composited over what is there.
class Canvas
{
public:
    Canvas (int w, int h);

    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // Draws with the framework into a transparent layer, then composites that layer.
    void draw (const std::function<void (juce::Graphics&)>& painter);

    // shader gets the pixel centre (x + 0.5, y + 0.5) mapped through toShaderSpace and returns
    // the premultiplied colour to composite over that pixel.
    void shade (const std::function<RGBA (float x, float y)>& shader, const juce::AffineTransform& toShaderSpace = {});

    // Composites a mask in one colour; the mask is read at pixel centres mapped through toMaskSpace.
    void fillMask (const Mask& mask, juce::Colour colour, float alpha, const juce::AffineTransform& toMaskSpace = {});

    // Opaque pictures get a faint repeatable dither that keeps wide gradients free of bands.
    juce::Image toImage (bool opaque, int ditherSeed) const;

private:
    void composite (int x, int y, const RGBA& c);

    int width, height;
    std::vector<RGBA> pixels;
};

} // namespace art
