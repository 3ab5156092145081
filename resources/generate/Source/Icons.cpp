#include "Artwork.h"

namespace art
{

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float box = 100.0f;

    // The editor turns the undo outline by this angle (clockwise) before it shows it, so the
    // document holds the arrow turned back by the same angle.
    constexpr float undoTurn = 0.72f;

    juce::Point<float> polar (juce::Point<float> centre, float angle, float radius)
    {
        return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
    }

    // A round-ended band along a circle from angle a0 to a1 (clockwise from 12 o'clock),
    // as a single closed outline.
    juce::Path roundBand (juce::Point<float> c, float radius, float halfWidth, float a0, float a1)
    {
        juce::Path p;
        p.addCentredArc (c.x, c.y, radius + halfWidth, radius + halfWidth, 0.0f, a0, a1, true);

        const auto endCap = polar (c, a1, radius);
        p.addCentredArc (endCap.x, endCap.y, halfWidth, halfWidth, 0.0f, a1, a1 + pi, false);
        p.addCentredArc (c.x, c.y, radius - halfWidth, radius - halfWidth, 0.0f, a1, a0, false);

        const auto startCap = polar (c, a0, radius);
        p.addCentredArc (startCap.x, startCap.y, halfWidth, halfWidth, 0.0f, a0 + pi, a0 + 2.0f * pi, false);
        p.closeSubPath();
        return p;
    }

    // A band along a circle from its round tail to an arrow head, as one closed outline (no
    // overlapping parts, so it fills the same under either winding rule). The head points
    // along the band's direction of travel: clockwise when head > tail.
    juce::Path circularArrow (juce::Point<float> c, float radius, float halfWidth, float tail, float head,
                              float headHalfWidth, float headLength)
    {
        const auto dir = head > tail ? 1.0f : -1.0f;
        juce::Path p;
        p.addCentredArc (c.x, c.y, radius + halfWidth, radius + halfWidth, 0.0f, tail, head, true);
        p.lineTo (polar (c, head, radius + headHalfWidth));
        p.lineTo (polar (c, head + dir * headLength / radius, radius));
        p.lineTo (polar (c, head, radius - headHalfWidth));
        p.addCentredArc (c.x, c.y, radius - halfWidth, radius - halfWidth, 0.0f, head, tail, false);

        const auto cap = polar (c, tail, radius);
        p.addCentredArc (cap.x, cap.y, halfWidth, halfWidth, 0.0f, tail + pi, tail + pi + dir * pi, false);
        p.closeSubPath();
        return p;
    }

    juce::Path powerSymbol()
    {
        const juce::Point<float> c (50.0f, 53.0f);
        const auto gap = 0.21f * pi;     // half the opening at the top, where the stem stands
        auto p = roundBand (c, 35.0f, 6.5f, gap, 2.0f * pi - gap);

        p.addRoundedRectangle (43.5f, 6.0f, 13.0f, 48.0f, 6.5f);
        return p;
    }

    juce::Path resetArrow()
    {
        // Anticlockwise nearly full circle from 10 o'clock round to its head just right of
        // 12 o'clock, pointing left; the opening lies at the upper left.
        return circularArrow ({ 50.0f, 50.0f }, 33.0f, 6.5f, -0.33f * pi, -1.9f * pi, 15.5f, 17.0f);
    }

    juce::Path questionMark (const Fonts& fonts)
    {
        auto p = textPath ("?", fonts.get (true, 100.0f), 0.0f, 0.0f, 0.0f);
        p.applyTransform (p.getTransformToScaleToFit (18.0f, 4.0f, 64.0f, 92.0f, true));
        return p;
    }

    juce::Path undoArrow()
    {
        // Upright it is an arch with the head at its left foot, pointing down: the editor's
        // turn stands it up.
        const juce::Point<float> c (50.0f, 56.0f);
        auto p = circularArrow (c, 30.0f, 7.0f, 0.50f * pi, -0.47f * pi, 17.0f, 18.0f);
        p.applyTransform (juce::AffineTransform::rotation (-undoTurn, c.x, c.y));
        return p;
    }

    juce::String number (float v)
    {
        // Hundredths, written without locale and without trailing zeros.
        auto hundredths = (juce::int64) std::llround ((double) v * 100.0);
        juce::String s = hundredths < 0 ? "-" : "";
        hundredths = std::abs (hundredths);
        s << juce::String (hundredths / 100);

        if (const auto frac = (int) (hundredths % 100); frac != 0)
            s << (frac % 10 == 0 ? "." + juce::String (frac / 10) : "." + juce::String (frac).paddedLeft ('0', 2));

        return s == "-0" ? juce::String ("0") : s;
    }

    juce::Path outlineOfDocument (const juce::String& svg)
    {
        const auto drawable = juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
        return drawable != nullptr ? drawable->getOutlineAsPath() : juce::Path();
    }

    // The undo and redo buttons' paths, as the editor derives them from the undo outline.
    juce::Path turnedForUndo (juce::Path p)
    {
        p.applyTransform (juce::AffineTransform::rotation (undoTurn));
        return p;
    }

    juce::Path mirroredForRedo (juce::Path p)
    {
        p.applyTransform (juce::AffineTransform::verticalFlip (1.0f).rotated (pi));
        return p;
    }

    juce::Image fillToSquare (const juce::Path& p, int side, float margin, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (colour);
        const auto inner = (float) side * (1.0f - 2.0f * margin);
        g.fillPath (p, p.getTransformToScaleToFit ((float) side * margin, (float) side * margin, inner, inner, true));
        return image;
    }

    // Share of pixels whose coverage differs by more than a quarter between two renderings.
    float mismatch (const juce::Image& a, const juce::Image& b, int& filledPixels)
    {
        int differing = 0;
        filledPixels = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto alphaA = a.getPixelAt (x, y).getAlpha(), alphaB = b.getPixelAt (x, y).getAlpha();
                filledPixels += alphaA > 127 ? 1 : 0;
                differing += std::abs (alphaA - alphaB) > 64 ? 1 : 0;
            }

        return (float) differing / (float) (a.getWidth() * a.getHeight());
    }
}

std::map<juce::String, juce::Path> iconShapes (const Fonts& fonts)
{
    return {
        { "icon_power", powerSymbol() },
        { "icon_reset", resetArrow() },
        { "icon_info", questionMark (fonts) },
        { "icon_undo", undoArrow() },
    };
}

juce::String toSvg (const juce::Path& shape)
{
    juce::String d;

    for (juce::Path::Iterator it (shape); it.next();)
    {
        auto point = [&d] (float x, float y) { d << number (x) << ' ' << number (y); };

        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: d << 'M'; point (it.x1, it.y1); break;
            case juce::Path::Iterator::lineTo:          d << 'L'; point (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo:     d << 'Q'; point (it.x1, it.y1); d << ' '; point (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo:         d << 'C'; point (it.x1, it.y1); d << ' '; point (it.x2, it.y2); d << ' '; point (it.x3, it.y3); break;
            case juce::Path::Iterator::closePath:       d << 'Z'; break;
            default: break;
        }
    }

    const auto size = number (box);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size
         + "\" viewBox=\"0 0 " + size + " " + size + "\">\n"
         + "<path fill=\"#" + palette::main.toDisplayString (false) + "\" d=\"" + d + "\"/>\n"
         + "</svg>\n";
}

juce::String checkIcons (const std::map<juce::String, juce::Path>& shapes,
                         const std::map<juce::String, juce::String>& svgs,
                         const juce::File& sheetFile)
{
    juce::String faults;
    constexpr int tile = 128;

    std::vector<juce::Image> tiles;

    for (const auto& [name, shape] : shapes)
    {
        const auto outline = outlineOfDocument (svgs.at (name));

        if (outline.isEmpty())
        {
            faults << name << ": the document gives no outline\n";
            continue;
        }

        const auto expected = shape.getBounds(), got = outline.getBounds();

        if (expected.getPosition().getDistanceFrom (got.getPosition()) > 0.1f
            || std::abs (expected.getWidth() - got.getWidth()) > 0.1f
            || std::abs (expected.getHeight() - got.getHeight()) > 0.1f)
            faults << name << ": outline bounds " << got.toString() << " differ from the shape's " << expected.toString() << "\n";

        // Filled as the editor fills it (non-zero winding), the outline must cover what the
        // shape covers.
        int filled = 0;
        const auto wrong = mismatch (fillToSquare (shape, tile, 0.1f, juce::Colours::white),
                                     fillToSquare (outline, tile, 0.1f, juce::Colours::white), filled);

        if (wrong > 0.002f || filled < tile * tile / 20)
            faults << name << ": filled outline differs from the shape (" << wrong * 100.0f << " % of pixels, "
                   << filled << " pixels filled)\n";

        if (name == "icon_undo")
        {
            tiles.push_back (fillToSquare (turnedForUndo (outline), tile, 0.18f, palette::main));
            tiles.push_back (fillToSquare (mirroredForRedo (turnedForUndo (outline)), tile, 0.18f, palette::main));
        }
        else
        {
            tiles.push_back (fillToSquare (outline, tile, 0.18f, palette::main));
        }
    }

    if (sheetFile != juce::File())
    {
        // Each icon large, then the row again at the size the top bar shows them.
        juce::Image sheet (juce::Image::RGB, tile * (int) tiles.size(), tile + 48, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff141c22));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        for (size_t i = 0; i < tiles.size(); ++i)
        {
            g.drawImageAt (tiles[i], (int) i * tile, 0);
            g.drawImage (tiles[i], juce::Rectangle<float> ((float) i * (float) tile + 45.0f, (float) tile + 5.0f, 37.0f, 37.0f));
        }

        juce::FileOutputStream out (sheetFile);

        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (sheet, out);
        }
    }

    return faults;
}

} // namespace art
