#include "Artwork.h"

namespace art
{

namespace
{
    RGBA add (RGBA a, juce::Colour c, float amount)
    {
        return { a.r + c.getFloatRed() * amount, a.g + c.getFloatGreen() * amount, a.b + c.getFloatBlue() * amount, a.a };
    }

    RGBA vertical (juce::Colour top, juce::Colour bottom, float t)
    {
        return RGBA::of (mix (top, bottom, t));
    }

    // A shallow recess in the panel: darker inside, shaded along its upper edge, with a fine
    // lit lip along its lower edge.
    void drawSeat (Canvas& canvas, juce::Rectangle<float> area, float radius, float depth)
    {
        canvas.draw ([&] (juce::Graphics& g)
        {
            juce::Path shape;
            shape.addRoundedRectangle (area, radius);

            g.setColour (juce::Colours::black.withAlpha (0.30f * depth));
            g.fillPath (shape);

            g.saveState();
            g.reduceClipRegion (shape);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f * depth), 0.0f, area.getY(),
                                                     juce::Colours::transparentBlack, 0.0f, area.getY() + 9.0f, false));
            g.fillRect (area);
            g.restoreState();

            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f * depth), 0.0f, area.getY(),
                                                     juce::Colours::white.withAlpha (0.075f), 0.0f, area.getBottom(), false));
            g.strokePath (shape, juce::PathStrokeType (1.0f));
        });
    }


    // Caption over a knob with short fading rules on either side.
    void drawCaption (Canvas& canvas, const Fonts& fonts, const juce::String& text, float centreX, float baseline)
    {
        const auto capHeight = layout::capHeight;
        const auto path = textPath (text, fonts.withCapHeight (true, capHeight), 0.14f, centreX, baseline);
        const auto ink = path.getBounds();

        canvas.draw ([&] (juce::Graphics& g)
        {
            const auto y = ink.getCentreY();
            const auto gap = capHeight * 0.8f, length = capHeight * 1.2f;

            for (const auto side : { -1.0f, 1.0f })
            {
                const auto nearX = side < 0 ? ink.getX() - gap : ink.getRight() + gap;
                const auto farX = nearX + side * length;
                g.setGradientFill (juce::ColourGradient (palette::main.withAlpha (0.55f), nearX, y,
                                                         palette::main.withAlpha (0.0f), farX, y, false));
                g.fillRect (juce::Rectangle<float> (juce::jmin (nearX, farX), y - 0.75f, length, 1.5f));
            }

            g.setColour (palette::caption);
            g.fillPath (path);
        });
    }

    void drawMeterWell (Canvas& canvas, const Fonts& fonts)
    {
        const auto well = layout::meterWell.toFloat();
        const auto dbToY = [] (float db) { return db / layout::meterFloorDb * (float) layout::mainHeight; };

        canvas.draw ([&] (juce::Graphics& g)
        {
            g.setColour (juce::Colour (0xff04070a));
            g.fillRect (well);

            // Depth: shade falling off the well's left wall, a dark seam and a lit edge beside it.
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.8f), well.getX(), 0.0f,
                                                     juce::Colours::transparentBlack, well.getX() + 10.0f, 0.0f, false));
            g.fillRect (well.withWidth (10.0f));
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (well.getX() - 1.0f, 0.0f, 1.0f, well.getHeight());

            // Faint level lines every 6 dB across the well; the bars cover them as they rise.
            for (int db = -6; db > (int) layout::meterFloorDb; db -= 6)
            {
                g.setColour (juce::Colours::white.withAlpha (db % 18 == 0 ? 0.07f : 0.04f));
                g.fillRect (juce::Rectangle<float> (well.getX() + 2.0f, std::round (dbToY ((float) db)), well.getWidth() - 2.0f, 1.0f));
            }

            // Scale beside the well: a tick and a figure for 0 to -66 dB, the figures as high as every
            // other text. Short ticks leave the figures clear of the Input Gain knob's ticks.
            const auto font = fonts.withCapHeight (false, layout::capHeight);
            const auto tickLength = 6.0f, tickGap = 2.0f;
            const auto figureRight = well.getX() - tickLength - 2.0f * tickGap;

            for (int db = 0; db > (int) layout::meterFloorDb; db -= 6)
            {
                const auto y = std::round (dbToY ((float) db));
                g.setColour (palette::scaleTick);
                g.fillRect (juce::Rectangle<float> (well.getX() - tickGap - tickLength, juce::jmax (0.0f, y - 1.0f), tickLength, 2.0f));

                const auto label = db == 0 ? juce::String ("0") : juce::String (db);
                juce::GlyphArrangement glyphs;
                glyphs.addLineOfText (font, label, 0.0f, 0.0f);
                juce::Path figure;
                glyphs.createPath (figure);
                const auto ink = figure.getBounds();
                const auto centreY = juce::jmax (ink.getHeight() * 0.5f + 4.0f, y);
                figure.applyTransform (juce::AffineTransform::translation (figureRight - ink.getRight(),
                                                                            centreY - ink.getCentreY()));
                g.setColour (palette::scaleText);
                g.fillPath (figure);
            }

            const auto unit = textPath ("dB", font, 0.05f, 0.0f, 0.0f);
            g.setColour (palette::scaleText);
            g.fillPath (unit, juce::AffineTransform::translation (figureRight - unit.getBounds().getRight(),
                                                                  (float) layout::mainHeight - 10.0f));
        });
    }

    void drawBranding (Canvas& canvas, const Fonts& fonts)
    {
        // The product's and the maker's names, both as high as every other text.
        const auto centreX = (float) layout::meterWell.getX() * 0.5f;
        const auto font = fonts.withCapHeight (true, layout::capHeight);
        const auto name = textPath ("VENDRAKE", font, 0.42f, 0.0f, 0.0f);
        const auto three = textPath ("3", font, 0.0f, 0.0f, 0.0f);
        const auto maker = textPath ("KELMOR", font, 0.36f, centreX, 808.0f);

        // The name and the figure as one line, centred together.
        const auto gap = 32.0f;
        const auto total = name.getBounds().getWidth() + gap + three.getBounds().getWidth();
        const auto left = centreX - total * 0.5f;
        const auto baseline = 770.0f;
        const auto nameAt = juce::AffineTransform::translation (left - name.getBounds().getX(), baseline);
        const auto threeAt = juce::AffineTransform::translation (left + name.getBounds().getWidth() + gap - three.getBounds().getX(), baseline);

        canvas.draw ([&] (juce::Graphics& g)
        {
            g.setColour (juce::Colour (0xffb9c7d1));
            g.fillPath (name, nameAt);
            g.setColour (palette::main);
            g.fillPath (three, threeAt);
            g.setColour (palette::maker);
            g.fillPath (maker);

            // Hairlines running out from the name towards both sides.
            const auto y = baseline - 10.0f;
            const auto reach = 330.0f, gapToText = 34.0f;

            for (const auto side : { -1.0f, 1.0f })
            {
                const auto nearX = centreX + side * (total * 0.5f + gapToText);
                const auto farX = nearX + side * reach;
                g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.13f), nearX, y,
                                                         juce::Colours::white.withAlpha (0.0f), farX, y, false));
                g.fillRect (juce::Rectangle<float> (juce::jmin (nearX, farX), y, reach, 1.0f));
            }
        });
    }

    juce::Image drawBackground (const Fonts& fonts)
    {
        Canvas canvas (layout::width, layout::mainHeight);
        const auto mainWidth = (float) layout::meterWell.getX();

        // Dark panel lit softly from above the big knob, falling off into the corners.
        canvas.shade ([&] (float x, float y)
        {
            auto c = vertical (juce::Colour (0xff141d24), juce::Colour (0xff0a0f13), y / (float) layout::mainHeight);
            const auto dx = (x - mainWidth * 0.5f) / 700.0f, dy = (y - 380.0f) / 520.0f;
            c = add (c, palette::base, 0.20f * std::exp (-1.7f * (dx * dx + dy * dy)));

            const auto edge = std::hypot ((x - mainWidth * 0.5f) / (mainWidth * 0.5f), (y - 413.0f) / 413.0f);
            const auto vignette = 1.0f - 0.32f * smoothStep (0.55f, 1.35f, edge);
            return RGBA { c.r * vignette, c.g * vignette, c.b * vignette, 1.0f };
        });

        // Seats for the mode selector, the Analog switch and the value read-outs.
        drawSeat (canvas, { 428.0f, 37.0f, 724.0f, 97.0f }, 17.0f, 1.0f);
        drawSeat (canvas, layout::analogButton.toFloat().expanded (8.0f, 8.0f), 15.0f, 1.0f);

        for (const auto& knob : layout::knobs())
            drawSeat (canvas, knob.valueText.toFloat().reduced (18.0f, 8.0f), 10.0f, 0.8f);

        for (const auto& knob : layout::knobs())
            drawCaption (canvas, fonts, knob.caption, (float) knob.x + (float) knob.size * 0.5f, (float) knob.y - 12.0f);

        drawBranding (canvas, fonts);
        drawMeterWell (canvas, fonts);

        return canvas.toImage (true, 11);
    }

    // A thin engraved divider: a dark line with a lit line to its right.
    void drawDivider (juce::Graphics& g, float x, float top, float bottom)
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, top, 1.0f, bottom - top));
    }

    // One-pixel line across the whole strip.
    void hairline (juce::Graphics& g, float y, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRect (0.0f, y, (float) layout::width, 1.0f);
    }

    // A full-width strip shaded from one colour at its top to another at its bottom.
    Canvas barCanvas (juce::Colour top, juce::Colour bottom)
    {
        Canvas canvas (layout::width, layout::barHeight);
        canvas.shade ([&] (float, float y) { return vertical (top, bottom, y / (float) layout::barHeight); });
        return canvas;
    }

    juce::Image drawTopBar()
    {
        auto canvas = barCanvas (juce::Colour (0xff19232a), juce::Colour (0xff10161b));

        canvas.draw ([] (juce::Graphics& g)
        {
            const auto w = (float) layout::width, h = (float) layout::barHeight;
            hairline (g, 0.0f, juce::Colours::white.withAlpha (0.06f));
            hairline (g, h - 1.0f, juce::Colours::black.withAlpha (0.85f));

            // A trace of the main colour along the lower edge, strongest in the middle.
            juce::ColourGradient trace (palette::main.withAlpha (0.0f), 0.0f, 0.0f, palette::main.withAlpha (0.0f), w, 0.0f, false);
            trace.addColour (0.5, palette::main.withAlpha (0.16f));
            g.setGradientFill (trace);
            g.fillRect (0.0f, h - 2.0f, w, 1.0f);

            // Between the preset bar and the small buttons, after the buttons, and before the
            // channel selector.
            for (const auto x : { 606.0f, 802.0f, 932.0f })
                drawDivider (g, x, 15.0f, h - 15.0f);
        });

        return canvas.toImage (true, 21);
    }

    juce::Image drawBottomBar()
    {
        auto canvas = barCanvas (juce::Colour (0xff10161b), juce::Colour (0xff0b1014));

        canvas.draw ([] (juce::Graphics& g)
        {
            hairline (g, 0.0f, juce::Colours::black.withAlpha (0.85f));
            hairline (g, 1.0f, juce::Colours::white.withAlpha (0.045f));
            hairline (g, (float) layout::barHeight - 1.0f, juce::Colours::black.withAlpha (0.5f));
        });

        return canvas.toImage (true, 31);
    }
}

void drawPanels (const Fonts& fonts, ImageSet& images)
{
    images["background"] = drawBackground (fonts);
    images["top_bar"] = drawTopBar();
    images["bottom_bar"] = drawBottomBar();
}

} // namespace art
