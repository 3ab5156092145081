/*
 * Paints the mode buttons and the analog button, each lit and unlit, and stores the pictures in
 * the caller's ImageSet. drawButtons supplies size, word and colour, and drawButton stacks the
 * layers from the shadow up to the word and the indicator strip. Later layers cover earlier ones,
 * so the order of the steps is part of the look. Both states share one geometry, so word and strip
 * sit in the same place in either picture.
 */
#include "Artwork.h"

namespace art
{

namespace
{
    // The plate leaves this much transparent room around it for its shadow and glow.
    constexpr float margin = 6.0f;
    constexpr float cornerRadius = 10.0f;

    juce::Image drawButton (const Fonts& fonts, int width, int height, const juce::String& word,
                            juce::Colour light, bool on)
    {
        Canvas canvas (width, height);
        const auto plate = juce::Rectangle<float> ((float) width, (float) height).reduced (margin);

        juce::Path plateShape;
        plateShape.addRoundedRectangle (plate, cornerRadius);

        // An indicator strip along the bottom, the word centred in the plate above it.
        const juce::Rectangle<float> led (plate.getCentreX() - 17.0f, plate.getBottom() - 11.0f, 34.0f, 3.0f);
        // Centres the capitals between the plate's top and the strip's: at a height of 80 these
        // lie at 6 and 63, the baseline at 44.5 and the capitals' tops at 24.5, with 18.5 free on
        // either side.
        const auto baseline = 0.5f * (plate.getY() + led.getY() + layout::capHeight);
        const auto text = textPath (word, fonts.withCapHeight (true, layout::capHeight), 0.12f, plate.getCentreX(), baseline);

        // Drop shadow under the plate.
        {
            auto mask = Mask::ofPath (width, height, plateShape, juce::AffineTransform::translation (0.0f, 2.0f));
            mask.gaussianBlur (2.5f);
            canvas.fillMask (mask, juce::Colours::black, 0.7f);
        }

        if (on)
        {
            // The stroke straddles the plate's outline, one pixel to each side. Its blur is laid
            // down before the plate, whose fill then covers the inner part and leaves the light
            // outside.
            juce::Path rim;
            juce::PathStrokeType (2.0f).createStrokedPath (rim, plateShape);
            auto halo = Mask::ofPath (width, height, rim);
            halo.gaussianBlur (3.5f);
            canvas.fillMask (halo, light, 0.6f);
        }

        canvas.draw ([&] (juce::Graphics& g)
        {
            const auto top = on ? mix (juce::Colour (0xff1a252d), light, 0.17f) : juce::Colour (0xff1a232a);
            const auto bottom = on ? mix (juce::Colour (0xff0d1419), light, 0.07f) : juce::Colour (0xff10171c);
            g.setGradientFill (juce::ColourGradient (top, 0.0f, plate.getY(), bottom, 0.0f, plate.getBottom(), false));
            g.fillPath (plateShape);

            if (on)
            {
                // Light pooling from the indicator into the lower half of the plate.
                g.saveState();
                // Keeps the rectangle filled below inside the rounded corners; restoring the state
                // lifts the clip before the edge is stroked.
                g.reduceClipRegion (plateShape);
                g.setGradientFill (juce::ColourGradient (light.withAlpha (0.22f), led.getCentreX(), led.getCentreY(),
                                                         light.withAlpha (0.0f), led.getCentreX() + plate.getWidth() * 0.45f,
                                                         led.getCentreY(), true));
                g.fillRect (plate);
                g.restoreState();
            }

            // Edge: lit along the top, darker along the bottom; the lit state edges in its colour.
            juce::Path edge;
            // Half a pixel inward, a one-pixel stroke ends exactly on the plate's outline; the
            // radius shrinks by the same amount to keep the corners concentric.
            edge.addRoundedRectangle (plate.reduced (0.5f), cornerRadius - 0.5f);
            const auto edgeTop = on ? light.withAlpha (0.95f) : juce::Colour (0xff3a4a55);
            const auto edgeBottom = on ? light.withAlpha (0.55f) : juce::Colour (0xff1f2a31);
            g.setGradientFill (juce::ColourGradient (edgeTop, 0.0f, plate.getY(), edgeBottom, 0.0f, plate.getBottom(), false));
            g.strokePath (edge, juce::PathStrokeType (on ? 1.3f : 1.0f));

            juce::Path sheen;
            // The shape ends two pixels below the point where its gradient reaches zero alpha, so
            // its lower edge doesn't show.
            sheen.addRoundedRectangle (plate.reduced (2.0f).withHeight (plate.getHeight() * 0.45f), cornerRadius - 2.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (on ? 0.07f : 0.045f), 0.0f, plate.getY(),
                                                     juce::Colours::white.withAlpha (0.0f), 0.0f, plate.getY() + plate.getHeight() * 0.45f, false));
            g.fillPath (sheen);
        });

        if (on)
        {
            // Word and strip are blurred as one shape, and drawn sharp over their own glow
            // afterwards.
            juce::Path glowShape (text);
            glowShape.addRoundedRectangle (led, 1.5f);
            auto glow = Mask::ofPath (width, height, glowShape);
            glow.gaussianBlur (4.0f);
            canvas.fillMask (glow, light, 0.85f);
        }

        canvas.draw ([&] (juce::Graphics& g)
        {
            g.setColour (on ? mix (light, juce::Colours::white, 0.30f) : palette::unlitText);
            g.fillPath (text);

            g.setColour (on ? mix (light, juce::Colours::white, 0.45f) : juce::Colour (0xff222d35));
            g.fillRoundedRectangle (led, 1.5f);
        });

        return canvas.toImage (false, 0);
    }
}

void drawButtons (const Fonts& fonts, ImageSet& images)
{
    // A mode named "classic" yields "button_classic_on" and "button_classic_off"; an entry already
    // under such a name is replaced.
    for (const auto& mode : modes())
        for (const auto on : { true, false })
            images["button_" + mode.name + (on ? "_on" : "_off")]
                = drawButton (fonts, layout::modeButtonWidth, layout::modeButtonHeight, mode.label, mode.colour, on);

    // The explicit juce::String is needed, as + can't join two plain literals.
    for (const auto on : { true, false })
        images[juce::String ("button_analog") + (on ? "_on" : "_off")]
            = drawButton (fonts, layout::analogButtonWidth, layout::analogButtonHeight, "ANALOG", palette::analog, on);
}

} // namespace art
