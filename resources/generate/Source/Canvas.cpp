/*
 * Builds pictures by stacking layers of premultiplied float colour and rounds them to bytes at the
 * end. Paths, glyph outlines among them, become coverage in a Mask, which may be blurred and then
 * read at fractional positions. Canvas takes in masks, per-pixel shaders and framework drawing,
 * and all of them reach the pixels through composite, so the order of calls is the stacking order.
 * Shaders and masks stay in float throughout, while draw passes through an 8-bit layer. toImage
 * reads the result without changing it.
 */
#include "Canvas.h"

namespace art
{

//==============================================================================
juce::Font Fonts::get (bool isBold, float height) const
{
    return juce::Font (isBold ? bold : regular).withHeight (height);
}

// Measures the ink of an "H" at height 100 and scales in proportion: if it stood 73 high, a
// capHeight of 14.6 would give a font height of 20. The typeface must give the "H" some ink, as
// its height is the divisor.
juce::Font Fonts::withCapHeight (bool isBold, float capHeight) const
{
    constexpr float reference = 100.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (get (isBold, reference), "H", 0.0f, 0.0f);
    juce::Path h;
    glyphs.createPath (h);
    return get (isBold, reference * capHeight / h.getBounds().getHeight());
}

Fonts loadFonts (const juce::File& folder)
{
    // The typefaces may keep pointing at the file data, so it lives as long as the program.
    static juce::MemoryBlock regularData, boldData;

    Fonts fonts;

    if (folder.getChildFile ("DejaVuSans.ttf").loadFileAsData (regularData)
        && folder.getChildFile ("DejaVuSans-Bold.ttf").loadFileAsData (boldData))
    {
        fonts.regular = juce::Typeface::createSystemTypefaceFor (regularData.getData(), regularData.getSize());
        fonts.bold = juce::Typeface::createSystemTypefaceFor (boldData.getData(), boldData.getSize());
    }

    return fonts;
}

juce::Path textPath (const juce::String& text, const juce::Font& font, float tracking, float centreX, float baselineY)
{
    juce::GlyphArrangement glyphs;
    // Laid out with the baseline at y = 0, so baselineY serves directly as the vertical shift
    // below.
    glyphs.addLineOfText (font.withExtraKerningFactor (tracking), text, 0.0f, 0.0f);

    juce::Path path;
    glyphs.createPath (path);

    // Centring uses the ink, not the advance widths, so side bearings and the tracking after the
    // last glyph don't push the text off centre.
    const auto ink = path.getBounds();
    path.applyTransform (juce::AffineTransform::translation (centreX - ink.getCentreX(), baselineY));
    return path;
}

//==============================================================================
RGBA RGBA::of (juce::Colour c, float alpha)
{
    // The colour's own alpha and the argument multiply: opaque white with alpha 0.5 gives 0.5 in
    // all four fields.
    const auto a = c.getFloatAlpha() * alpha;
    return { c.getFloatRed() * a, c.getFloatGreen() * a, c.getFloatBlue() * a, a };
}

RGBA RGBA::over (const RGBA& below) const
{
    // Both colours are premultiplied, so the one below is just scaled by what the upper lets
    // through, with no division by the resulting alpha.
    const auto k = 1.0f - a;
    return { r + below.r * k, g + below.g * k, b + below.b * k, a + below.a * k };
}

float smoothStep (float edge0, float edge1, float x)
{
    // The edges must differ. If edge0 is the larger, the ramp falls instead of rising. For edges 2
    // and 4, x = 2.5 gives t = 0.25 and a result of about 0.156.
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

juce::Colour mix (juce::Colour a, juce::Colour b, float t)
{
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}

float hashNoise (int x, int y, int seed)
{
    // Unsigned arithmetic wraps on overflow, which also makes negative coordinates and seeds
    // usable.
    auto h = (juce::uint32) x * 0x8da6b343u ^ (juce::uint32) y * 0xd8163841u ^ (juce::uint32) seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps the top 24 bits, which a float holds exactly, so the result can't round up to 1.
    return (float) (h >> 8) / 16777216.0f;
}

//==============================================================================
Mask::Mask (int w, int h)
    : width (w), height (h), values ((size_t) (w * h), 0.0f)
{
}

Mask Mask::ofPath (int w, int h, const juce::Path& path, const juce::AffineTransform& t)
{
    juce::Image image (juce::Image::SingleChannel, w, h, true, juce::SoftwareImageType());

    {
        // The Graphics object ends with this block, so drawing is finished before the pixels are
        // read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillPath (path, t);
    }

    Mask mask (w, h);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.values[(size_t) (y * w + x)] = (float) *data.getPixelPointer (x, y) / 255.0f;

    return mask;
}

// Blurs rows into temp, then columns back into values, which equals a full two-dimensional
// Gaussian at far lower cost. sigma must be above zero, since the kernel divides by it.
void Mask::gaussianBlur (float sigma)
{
    // Weights beyond three sigma are negligible; sigma 2 gives radius 6 and 13 weights.
    const auto radius = (int) std::ceil (sigma * 3.0f);
    std::vector<float> kernel ((size_t) (2 * radius + 1));
    float sum = 0.0f;

    for (int i = -radius; i <= radius; ++i)
    {
        kernel[(size_t) (i + radius)] = std::exp (-(float) (i * i) / (2.0f * sigma * sigma));
        sum += kernel[(size_t) (i + radius)];
    }

    // Weights that sum to 1 keep evenly covered areas at their level.
    for (auto& k : kernel)
        k /= sum;

    // Outside the mask counts as empty, so shapes near an edge fade rather than smear.
    std::vector<float> temp (values.size(), 0.0f);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float acc = 0.0f;

            // The limits keep x + i inside the row: with radius 6 and x = 2, i starts at -2. The
            // weights left out are not made up for, which produces the fade.
            for (int i = juce::jmax (-radius, -x); i <= juce::jmin (radius, width - 1 - x); ++i)
                acc += values[(size_t) (y * width + x + i)] * kernel[(size_t) (i + radius)];

            temp[(size_t) (y * width + x)] = acc;
        }

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float acc = 0.0f;

            for (int i = juce::jmax (-radius, -y); i <= juce::jmin (radius, height - 1 - y); ++i)
                acc += temp[(size_t) ((y + i) * width + x)] * kernel[(size_t) (i + radius)];

            values[(size_t) (y * width + x)] = acc;
        }
}

float Mask::at (float x, float y) const
{
    // Values belong to pixel centres, so x = 3.5 reads column 3 exactly and x = 4 averages columns
    // 3 and 4.
    const auto fx = x - 0.5f, fy = y - 0.5f;
    // floor, unlike a plain cast, takes -0.25 to -1, so the blend stays continuous across the left
    // and top edges.
    const auto x0 = (int) std::floor (fx), y0 = (int) std::floor (fy);
    const auto tx = fx - (float) x0, ty = fy - (float) y0;

    auto sample = [this] (int sx, int sy)
    {
        if (sx < 0 || sy < 0 || sx >= width || sy >= height)
            return 0.0f;

        return values[(size_t) (sy * width + sx)];
    };

    const auto top = sample (x0, y0) + (sample (x0 + 1, y0) - sample (x0, y0)) * tx;
    const auto bottom = sample (x0, y0 + 1) + (sample (x0 + 1, y0 + 1) - sample (x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

//==============================================================================
Canvas::Canvas (int w, int h)
    : width (w), height (h), pixels ((size_t) (w * h))
{
}

void Canvas::composite (int x, int y, const RGBA& c)
{
    // The index is unchecked: x and y must lie inside the canvas, as the loops in draw and shade
    // ensure.
    auto& p = pixels[(size_t) (y * width + x)];
    p = c.over (p);
}

void Canvas::draw (const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image layer (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    {
        juce::Graphics g (layer);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        painter (g);
    }

    const juce::Image::BitmapData data (layer, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // PixelARGB is already premultiplied, so dividing by 255 is the whole conversion.
            const auto& p = *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));

            if (p.getAlpha() != 0)
                composite (x, y, { p.getRed() / 255.0f, p.getGreen() / 255.0f, p.getBlue() / 255.0f, p.getAlpha() / 255.0f });
        }
}

void Canvas::shade (const std::function<RGBA (float, float)>& shader, const juce::AffineTransform& toShaderSpace)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The transform runs from canvas to shader space: one that doubles y turns pixel (10,
            // 20) into (10.5, 41).
            auto sx = (float) x + 0.5f, sy = (float) y + 0.5f;
            toShaderSpace.transformPoint (sx, sy);
            const auto c = shader (sx, sy);

            if (c.a > 0.0f)
                composite (x, y, c);
        }
}

void Canvas::fillMask (const Mask& mask, juce::Colour colour, float alpha, const juce::AffineTransform& toMaskSpace)
{
    const auto c = RGBA::of (colour, alpha);

    // Scaling all four fields keeps the colour premultiplied. The mask may differ in size from the
    // canvas, as reads outside it give 0.
    shade ([&] (float x, float y) { return c * juce::jlimit (0.0f, 1.0f, mask.at (x, y)); }, toMaskSpace);
}

juce::Image Canvas::toImage (bool opaque, int ditherSeed) const
{
    juce::Image image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    auto quantise = [] (float v, float dither)
    {
        // A dither of 0.5 rounds to nearest. Noise in [0, 1) keeps the average instead: 100.25
        // becomes 101 for about a quarter of the pixels and 100 for the rest.
        return (juce::uint8) juce::jlimit (0, 255, (int) std::floor (v * 255.0f + dither));
    };

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& p = pixels[(size_t) (y * width + x)];

            if (opaque)
            {
                // Each channel gets its own dither so that the noise carries no tint.
                data.setPixelColour (x, y, juce::Colour (quantise (p.r, hashNoise (x, y, ditherSeed)),
                                                         quantise (p.g, hashNoise (x, y, ditherSeed + 1)),
                                                         quantise (p.b, hashNoise (x, y, ditherSeed + 2))));
            }
            else
            {
                const auto a = quantise (p.a, 0.5f);
                auto* out = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                // Stores the premultiplied values as they are; a channel must not exceed alpha in
                // this format, hence the jmin.
                out->setARGB (a,
                              juce::jmin (a, quantise (p.r, 0.5f)),
                              juce::jmin (a, quantise (p.g, 0.5f)),
                              juce::jmin (a, quantise (p.b, 0.5f)));
            }
        }

    return image;
}

} // namespace art
