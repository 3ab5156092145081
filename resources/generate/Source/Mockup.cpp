/*
 * Assembles a still picture of the whole editor window from the finished pictures and icons, with
 * fixed sample readings in place of live ones. composeMockup lays down the two bars and the main
 * panel first, then adds the top bar controls, knobs, buttons, meters and bottom text over them.
 * Positions from the layout are relative to the main panel, so the top bar's height is added to
 * each, while the literal positions in the top bar are window coordinates. Icons are parsed back
 * from their SVG text, so the picture shows what was exported.
 */
#include "Artwork.h"

namespace art
{

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr int top = layout::barHeight;

    // The wedge through which the swipe look-and-feel reveals a knob's mode picture. The swipe
    // from the start compresses the lower half of the range so that its minimum still shows a
    // sliver of the ring.
    juce::Path revealWedge (juce::Rectangle<float> square, bool fromCentre, float proportion)
    {
        // At proportion 0 the mapping gives 0.07 * 0.5 / 0.57, about 0.061, which is the sliver.
        // At 0.5 it gives exactly 0.5, so it joins the unchanged upper half without a jump.
        constexpr float startOffset = 0.07f;
        const auto mapped = fromCentre || proportion >= 0.5f ? proportion
                                                             : (proportion + startOffset) * 0.5f / (startOffset + 0.5f);
        const auto angle = rotaryStart + mapped * (rotaryEnd - rotaryStart);
        const auto mid = 0.5f * (rotaryStart + rotaryEnd);
        // A centred wedge starts 0.07 radians past the middle on the far side and ends 0.07 beyond
        // the angle. At proportion 0.5 it therefore still spans 0.14 radians instead of vanishing.
        // Below 0.5 the signs swap and the arc runs backwards.
        const auto from = fromCentre ? (proportion < 0.5f ? mid + 0.07f : mid - 0.07f) : rotaryStart;
        const auto to = fromCentre ? (proportion < 0.5f ? angle - 0.07f : angle + 0.07f) : angle;

        const auto c = square.getCentre();
        const auto r = square.getWidth() * 0.5f;
        juce::Path wedge;
        wedge.addCentredArc (c.x, c.y, r, r, 0.0f, from, to, true);
        // Joining the arc's end to the centre and closing makes a pie slice; the arc alone would
        // enclose only the area cut off by its chord.
        wedge.lineTo (c);
        wedge.closeSubPath();
        return wedge;
    }

    void drawText (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                   juce::Colour colour, juce::Justification justification = juce::Justification::centred)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, justification, false);
    }

    // The margin is a fraction of the area taken off each side: 0.18 of 37 pixels is 6.66, leaving
    // a square of 23.68. The path is scaled to fit with its proportions kept, so its own size and
    // position do not matter.
    void drawIcon (juce::Graphics& g, juce::Path path, juce::Rectangle<float> area, float margin, juce::Colour colour)
    {
        const auto inner = area.reduced (area.getWidth() * margin, area.getHeight() * margin);
        g.setColour (colour);
        g.fillPath (path, path.getTransformToScaleToFit (inner, true));
    }

    // Only the geometry survives; colours in the SVG are dropped and drawIcon fills the outline
    // with its own. The text must parse as a drawable, because the result is used directly.
    juce::Path outlineOf (const juce::String& svg)
    {
        const auto drawable = juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
        return drawable->getOutlineAsPath();
    }

    // Rough stand-ins for the controls that the editor draws itself, so that the pictures can be
    // judged around them.
    void drawTopBarControls (juce::Graphics& g, const Fonts& fonts, const std::map<juce::String, juce::String>& icons)
    {
        const auto font = fonts.get (false, 19.0f);

        g.setColour (palette::main.withAlpha (0.6f));
        g.drawRoundedRectangle ({ 11.0f, 11.0f, 590.0f, 37.0f }, 6.0f, 1.5f);
        drawText (g, font, "Init", { 11, 11, 590, 37 }, palette::main);

        auto undo = outlineOf (icons.at ("icon_undo"));
        undo.applyTransform (juce::AffineTransform::rotation (0.72f));
        auto redo = undo;
        // The flip maps y to 1 - y and the half turn negates both axes, so a point (x, y) ends at
        // (-x, y - 1). That is a left-right mirror of the already tilted undo arrow, and
        // drawIcon's fitting removes the shift.
        redo.applyTransform (juce::AffineTransform::verticalFlip (1.0f).rotated (pi));

        drawIcon (g, outlineOf (icons.at ("icon_reset")), { 612.0f, 11.0f, 37.0f, 37.0f }, 0.18f, palette::main);
        drawIcon (g, undo, { 660.0f, 11.0f, 37.0f, 37.0f }, 0.18f, palette::main);
        drawIcon (g, redo, { 708.0f, 11.0f, 37.0f, 37.0f }, 0.18f, palette::main);
        drawIcon (g, outlineOf (icons.at ("icon_info")), { 756.0f, 11.0f, 37.0f, 37.0f }, 0.2f, palette::main);
        drawIcon (g, outlineOf (icons.at ("icon_power")), { 1299.0f, 11.0f, 37.0f, 37.0f }, 0.05f, palette::main);

        g.setColour (palette::main.withAlpha (0.6f));
        g.drawRoundedRectangle ({ 939.0f, 10.0f, 145.0f, 40.0f }, 6.0f, 1.5f);
        drawText (g, font, "Stereo", { 939, 10, 145, 40 }, palette::main);
        drawText (g, font, "100 %", { 1095, 11, 145, 37 }, palette::main);

        g.setColour (palette::main.withAlpha (0.3f));
        g.drawEllipse ({ 1254.0f, 14.0f, 31.0f, 31.0f }, 3.0f);
        juce::Path mixArc;
        // Follows the faint circle exactly: its centre is 1254 + 31 / 2 = 1269.5 across and 14 +
        // 15.5 = 29.5 down, with radius 15.5.
        mixArc.addCentredArc (1269.5f, 29.5f, 15.5f, 15.5f, 0.0f, rotaryStart, rotaryEnd, true);
        g.setColour (palette::main);
        g.strokePath (mixArc, juce::PathStrokeType (3.0f));
    }

    void drawMeters (juce::Graphics& g)
    {
        const auto well = layout::meterWell.translated (0, top);
        const auto slot = well.getWidth() / 2;

        for (const auto& [channel, peakDb, rmsDb] : { std::tuple { 0, -9.0f, -17.0f }, std::tuple { 1, -11.0f, -19.0f } })
        {
            // Both levels and the floor are negative, so the quotient is the share of the well
            // left empty above the bar: 0 dB fills it and the floor gives no bar.
            const auto barHeight = (int) ((1.0f - peakDb / layout::meterFloorDb) * (float) well.getHeight());
            g.setColour (palette::main);
            g.fillRect (well.getX() + channel * slot, well.getBottom() - barHeight, slot - 2, barHeight);

            // Unlike the bar's height, this is measured from the top of the well. The RMS level is
            // below the peak, so the red line falls inside the bar.
            const auto rmsY = well.getY() + (int) (rmsDb / layout::meterFloorDb * (float) well.getHeight());
            g.setColour (juce::Colours::red);
            g.fillRect (well.getX() + channel * slot, rmsY, slot - 2, 3);
        }
    }
}

// The mode index must be within modes(), and knob values are proportions from 0 to 1 in the order
// of layout::knobs(). Pictures and icons are looked up with at, which throws if a key is missing,
// so the maps must be filled beforehand.
juce::Image composeMockup (const Fonts& fonts, const ImageSet& images, const std::map<juce::String, juce::String>& icons,
                           size_t modeIndex, const float (&knobValues)[3])
{
    const auto& mode = modes()[modeIndex];

    juce::Image window (juce::Image::RGB, layout::width, 2 * layout::barHeight + layout::mainHeight, true, juce::SoftwareImageType());
    juce::Graphics g (window);
    g.fillAll (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    g.drawImageAt (images.at ("top_bar"), 0, 0);
    g.drawImageAt (images.at ("background"), 0, top);
    g.drawImageAt (images.at ("bottom_bar"), 0, top + layout::mainHeight);

    drawTopBarControls (g, fonts, icons);

    // Sample texts in knob order; they stay the same whatever proportions are passed in.
    const juce::String values[] { "80 Hz", "4.5 dB", "0.0 dB" };
    int index = 0;

    for (const auto& knob : layout::knobs())
    {
        const juce::Rectangle<float> square ((float) knob.x, (float) (knob.y + top), (float) knob.size, (float) knob.size);
        g.drawImage (images.at ("knob_" + knob.name + "_base"), square);

        // The clip must be undone after each knob, or the value text and everything drawn later
        // would be cut to this wedge.
        g.saveState();
        g.reduceClipRegion (revealWedge (square, knob.fromCentre, knobValues[index]));
        g.drawImage (images.at ("knob_" + knob.name + "_" + mode.name), square);
        g.restoreState();

        // The index advances here, after the wedge has used it, so both reads refer to the same
        // knob.
        drawText (g, fonts.get (false, 36.0f), values[index++], knob.valueText.translated (0, top), mode.colour);
    }

    // Exactly one button takes its lit picture, the one at the chosen mode's index.
    for (size_t i = 0; i < modes().size(); ++i)
        g.drawImageAt (images.at ("button_" + modes()[i].name + (i == modeIndex ? "_on" : "_off")),
                       layout::modeButtons[i].getX(), layout::modeButtons[i].getY() + top);

    g.drawImageAt (images.at (modeIndex == 0 ? "button_analog_on" : "button_analog_off"),
                   layout::analogButton.getX(), layout::analogButton.getY() + top);

    drawMeters (g);

    drawText (g, fonts.get (false, 22.0f), "Boost Amount: 4.5  dB", { 5, top + layout::mainHeight + 5, 1337, 47 }, palette::main);

    return window;
}

} // namespace art
