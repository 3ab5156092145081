#include "Artwork.h"

namespace art
{

namespace
{
    // Proportions of a knob, as fractions of half the square's side.
    constexpr float ringRadius = 0.855f;
    constexpr float ringHalfWidth = 0.040f;
    constexpr float grooveHalfWidth = 0.060f;
    constexpr float tickOuter = 0.985f;
    constexpr float tickInnerMinor = 0.952f;
    constexpr float tickInnerMajor = 0.932f;
    constexpr float shadowRadius = 0.70f;
    constexpr float shadowDrop = 0.045f;
    constexpr float skirtRadius = 0.685f;
    constexpr float capRadius = 0.565f;
    constexpr int tickSteps = 24;           // 12 degrees apart over the 288 degree sweep
    constexpr int knurlRidges = 64;

    // A knob is designed on a square of side S and squeezed into its picture, which the
    // look-and-feel stretches back onto the square: circles drawn here come out round there.
    struct KnobSpace
    {
        KnobSpace (int side, int pictureHeight)
            : S (side), height (pictureHeight), R ((float) side * 0.5f)
        {
        }

        juce::AffineTransform squareToPicture() const { return juce::AffineTransform::scale (1.0f, (float) height / (float) S); }
        juce::AffineTransform pictureToSquare() const { return juce::AffineTransform::scale (1.0f, (float) S / (float) height); }

        juce::Point<float> at (float angle, float radius) const
        {
            return { R + radius * std::sin (angle), R - radius * std::cos (angle) };
        }

        int S, height;
        float R;
    };

    // Polar position of a point of the square: distance from the centre and angle clockwise from 12 o'clock.
    struct Polar
    {
        Polar (const KnobSpace& k, float x, float y)
            : dx (x - k.R), dy (y - k.R), d (std::hypot (dx, dy)), angle (std::atan2 (dx, -dy))
        {
        }

        float dx, dy, d, angle;
    };

    float coverage (float signedInside)
    {
        return juce::jlimit (0.0f, 1.0f, signedInside + 0.5f);
    }

    // Distance from a point to the ring's centre line over the rotary sweep, with round ends.
    float distanceToSweep (const KnobSpace& k, const Polar& p, float radius)
    {
        if (std::abs (p.angle) <= halfSweep)
            return std::abs (p.d - radius);

        const auto end = k.at (p.angle < 0.0f ? -halfSweep : halfSweep, radius);
        return std::hypot (p.dx + k.R - end.x, p.dy + k.R - end.y);
    }

    juce::Colour grey (float level)
    {
        // A grey with a cold cast taken from the base colour.
        return juce::Colour::fromFloatRGBA (juce::jlimit (0.0f, 1.0f, level * 0.90f),
                                            juce::jlimit (0.0f, 1.0f, level * 0.98f),
                                            juce::jlimit (0.0f, 1.0f, level * 1.06f),
                                            1.0f);
    }

    // Fine concentric grain of spun metal: a smooth repeatable wobble of brightness with radius.
    float spunGrain (float radius)
    {
        const auto ring = radius * 1.7f;
        const auto i = (int) std::floor (ring);
        const auto t = ring - (float) i;
        const auto a = hashNoise (i, 7, 91), b = hashNoise (i + 1, 7, 91);
        return (a + (b - a) * smoothStep (0.0f, 1.0f, t)) - 0.5f;
    }

    juce::Path sweepBand (const KnobSpace& k, float innerRadius, float outerRadius)
    {
        juce::Path p;
        p.addCentredArc (k.R, k.R, outerRadius, outerRadius, 0.0f, rotaryStart, rotaryEnd, true);
        p.addCentredArc (k.R, k.R, innerRadius, innerRadius, 0.0f, rotaryEnd, rotaryStart, false);
        p.closeSubPath();
        return p;
    }

    void drawTicks (Canvas& canvas, const KnobSpace& k, bool markCentre)
    {
        canvas.draw ([&] (juce::Graphics& g)
        {
            g.addTransform (k.squareToPicture());
            const auto thickness = juce::jmax (1.6f, 0.011f * k.R);

            for (int i = 0; i <= tickSteps; ++i)
            {
                const auto angle = rotaryStart + (rotaryEnd - rotaryStart) * (float) i / (float) tickSteps;
                const bool major = i % (tickSteps / 4) == 0;
                const bool centre = markCentre && i == tickSteps / 2;

                const auto inner = (centre ? tickInnerMajor - 0.03f : major ? tickInnerMajor : tickInnerMinor) * k.R;
                juce::Path tick;
                tick.startNewSubPath (k.at (angle, inner));
                tick.lineTo (k.at (angle, tickOuter * k.R));

                g.setColour (centre ? palette::main.withAlpha (0.75f) : major ? juce::Colour (0xff5d7282) : juce::Colour (0xff35454f));
                g.strokePath (tick, juce::PathStrokeType (major || centre ? thickness * 1.25f : thickness,
                                                          juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        });
    }

    void drawTrack (Canvas& canvas, const KnobSpace& k)
    {
        const auto unlit = palette::base.withMultipliedBrightness (0.58f);

        canvas.shade ([&] (float x, float y)
        {
            const Polar p (k, x, y);
            const auto fromLine = distanceToSweep (k, p, ringRadius * k.R);
            const auto groove = coverage (grooveHalfWidth * k.R - fromLine);

            if (groove <= 0.0f)
                return RGBA();

            // The groove's far wall catches the light from above: its lower lip on the upper
            // half of the ring, its upper lip on the lower half.
            const auto edge = smoothStep (grooveHalfWidth * k.R - 2.5f, grooveHalfWidth * k.R - 0.5f, fromLine);
            const bool litWall = (p.d - ringRadius * k.R) * p.dy > 0.0f;
            const auto lip = edge * (litWall ? 0.10f : 0.025f);
            auto colour = RGBA::of (juce::Colour (0xff030608)).over ({});
            colour = RGBA::of (juce::Colours::white, lip).over (colour);

            // The unlit light strip, brightest along its middle.
            const auto strip = coverage (ringHalfWidth * k.R - fromLine);

            if (strip > 0.0f)
            {
                const auto across = fromLine / (ringHalfWidth * k.R);
                const auto shade = unlit.withMultipliedBrightness (1.0f - 0.35f * across * across);
                colour = RGBA::of (shade, strip).over (colour);
            }

            return colour * groove;
        }, k.pictureToSquare());
    }

    void drawBody (Canvas& canvas, const KnobSpace& k)
    {
        // Soft shadow thrown downwards by the knob.
        {
            juce::Path disc;
            disc.addEllipse (k.R - shadowRadius * k.R, k.R - shadowRadius * k.R + shadowDrop * k.R,
                             2.0f * shadowRadius * k.R, 2.0f * shadowRadius * k.R);
            auto mask = Mask::ofPath (k.S, k.S, disc);
            mask.gaussianBlur (0.05f * k.R);
            canvas.fillMask (mask, juce::Colours::black, 0.85f, k.pictureToSquare());
        }

        const auto skirt = skirtRadius * k.R;
        const auto cap = capRadius * k.R;
        const auto bevel = juce::jmax (2.0f, 0.014f * k.R);

        canvas.shade ([&] (float x, float y)
        {
            const Polar p (k, x, y);
            const auto body = coverage (skirt - p.d);

            if (body <= 0.0f)
                return RGBA();

            const auto down = p.dy / juce::jmax (1.0f, p.d);     // -1 at the top, +1 at the bottom
            juce::Colour colour;

            if (p.d > cap)
            {
                // Knurled skirt: ridges lit from above, darker towards the bottom.
                const auto vertical = (p.dy / skirt + 1.0f) * 0.5f;
                auto level = 0.19f + (0.07f - 0.19f) * vertical;
                const auto ridge = std::cos ((float) knurlRidges * p.angle);
                level *= 1.0f + 0.28f * ridge * (0.55f - 0.45f * down);

                // A bright rim on the upper outer edge.
                const auto rim = smoothStep (skirt - 3.0f, skirt - 1.0f, p.d) * (1.0f - smoothStep (skirt - 1.0f, skirt, p.d));
                level += rim * 0.16f * juce::jmax (0.0f, -down);
                colour = grey (level);
            }
            else
            {
                // Spun-metal cap: brighter above, two sheen lobes across it, fine radial grain.
                const auto vertical = (p.dy / cap + 1.0f) * 0.5f;
                auto level = 0.245f + (0.125f - 0.245f) * vertical;
                const auto lobe = std::abs (std::cos (p.angle - 0.62f));
                level += 0.085f * std::pow (lobe, 9.0f) + 0.05f * std::pow (lobe, 70.0f);
                level += 0.018f * spunGrain (p.d);

                // Chamfered edge: light above, shade below.
                const auto onBevel = smoothStep (cap - bevel, cap - bevel * 0.4f, p.d);
                level += onBevel * (down < 0.0f ? -down * 0.20f : -down * 0.10f);
                colour = grey (level);

                // Dark seam between cap and skirt.
                const auto seam = 1.0f - smoothStep (0.0f, 1.2f, cap - p.d);
                colour = colour.interpolatedWith (juce::Colour (0xff05080a), seam * 0.9f);
            }

            return RGBA::of (colour, body);
        }, k.pictureToSquare());

        // A faint broad highlight on the upper part of the cap.
        canvas.draw ([&] (juce::Graphics& g)
        {
            g.addTransform (k.squareToPicture());
            juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.07f), k.R, k.R - cap * 0.65f,
                                        juce::Colours::white.withAlpha (0.0f), k.R, k.R + cap * 0.15f, true);
            g.setGradientFill (sheen);
            g.fillEllipse (k.R - cap * 0.85f, k.R - cap * 0.95f, cap * 1.7f, cap * 1.2f);
        });
    }

    juce::Image drawBase (const layout::KnobPlace& place)
    {
        const KnobSpace k (place.size, place.pictureHeight);
        Canvas canvas (place.size, place.pictureHeight);

        drawTicks (canvas, k, place.fromCentre);
        drawTrack (canvas, k);
        drawBody (canvas, k);

        return canvas.toImage (false, 0);
    }

    juce::Image drawRing (const layout::KnobPlace& place, juce::Colour colour)
    {
        const KnobSpace k (place.size, place.pictureHeight);
        Canvas canvas (place.size, place.pictureHeight);

        const auto band = sweepBand (k, (ringRadius - ringHalfWidth) * k.R, (ringRadius + ringHalfWidth) * k.R);

        // Two glows: a wide faint halo and a tight bright one. Both die out before the edge of
        // the square, where the reveal's arc would otherwise cut them off.
        for (const auto& [sigma, alpha] : { std::pair { 0.10f, 0.45f }, std::pair { 0.030f, 0.75f } })
        {
            auto mask = Mask::ofPath (k.S, k.S, band);
            mask.gaussianBlur (sigma * k.R);
            const auto c = RGBA::of (colour, alpha);

            canvas.shade ([&] (float x, float y)
            {
                const Polar p (k, x, y);
                const auto fade = 1.0f - smoothStep (0.90f * k.R, 0.995f * k.R, p.d);
                return c * (juce::jlimit (0.0f, 1.0f, mask.at (x, y)) * fade);
            }, k.pictureToSquare());
        }

        // The lit strip: white-hot along its middle, the mode colour towards its edges. Its ends
        // are cut square, as the reveal cuts it.
        canvas.shade ([&] (float x, float y)
        {
            const Polar p (k, x, y);
            const auto across = std::abs (p.d - ringRadius * k.R);
            const auto inside = coverage (ringHalfWidth * k.R - across)
                              * coverage ((halfSweep - std::abs (p.angle)) * p.d);

            if (inside <= 0.0f)
                return RGBA();

            const auto t = across / (ringHalfWidth * k.R);
            const auto hot = (1.0f - t * t);
            return RGBA::of (colour.interpolatedWith (juce::Colours::white, 0.55f * hot * hot), inside);
        }, k.pictureToSquare());

        return canvas.toImage (false, 0);
    }
}

void drawKnobs (ImageSet& images)
{
    for (const auto& place : layout::knobs())
    {
        images["knob_" + place.name + "_base"] = drawBase (place);

        for (const auto& mode : modes())
            images["knob_" + place.name + "_" + mode.name] = drawRing (place, mode.colour);
    }
}

} // namespace art
