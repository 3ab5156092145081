#pragma once

#include "Canvas.h"
#include "EditorDesign.h"

#include <map>

namespace art
{

namespace palette
{
    // The editor's own colours; every picture is drawn in them.
    const juce::Colour main { 0xff6acbff };
    const juce::Colour classic { 0xff6dff6a };
    const juce::Colour passive { 0xff6ac9ff };
    const juce::Colour combo { 0xffff6af0 };
    const juce::Colour base { 0xff254759 };
    const juce::Colour analog { 0xffffb54a };

    // Neutral greys with a trace of the base hue. Every text is at least 4.5 : 1 against the
    // panel or plate it sits on, as the editor shows it at its default size.
    const juce::Colour caption { 0xff8fa4b3 };
    const juce::Colour unlitText { 0xff8b9aa6 };
    const juce::Colour scaleText { 0xff8fa2b0 };
    const juce::Colour scaleTick { 0xff5b7080 };
    const juce::Colour maker { 0xff7d92a3 };
}

// The swipe look-and-feel's rotary range: angles clockwise from 12 o'clock.
constexpr float rotaryStart = 1.2f * juce::MathConstants<float>::pi;
constexpr float rotaryEnd = 2.8f * juce::MathConstants<float>::pi;

// Half of the ring's sweep on either side of 12 o'clock (the range is symmetric).
constexpr float halfSweep = 0.5f * (rotaryEnd - rotaryStart);

struct Mode
{
    juce::String name;      // file-name part: "classic", "passive", "combo"
    juce::String label;     // the word on the button
    juce::Colour colour;
};

const std::vector<Mode>& modes();

// Layout of the main picture in its own pixels; the editor places its controls there.
namespace layout
{
    struct KnobPlace
    {
        KnobPlace (juce::String n, juce::String c, const EditorDesign::Knob& k, bool centre, int height)
            : name (std::move (n)), caption (std::move (c)), x (k.x), y (k.y), size (k.size),
              valueText (k.valueText), fromCentre (centre), pictureHeight (height)
        {}

        juce::String name;       // file-name part
        juce::String caption;
        int x, y, size;
        juce::Rectangle<int> valueText;
        bool fromCentre;         // the ring is revealed from 12 o'clock instead of from the start
        int pictureHeight;
    };

    const std::vector<KnobPlace>& knobs();

    using EditorDesign::modeButtons;
    using EditorDesign::analogButton;
    using EditorDesign::meterWell;
    constexpr float meterFloorDb = -72.0f;

    // Height of the capitals and figures of every text in the pictures, in design pixels. The
    // editor opens at 650 x 455, where a design pixel is 0.48 of a screen pixel: 9.6 pixels
    // there.
    constexpr float capHeight = 20.0f;

    constexpr int width = 1347;
    constexpr int mainHeight = 826;
    constexpr int barHeight = 59;
    inline const int modeButtonWidth = modeButtons[0].getWidth(), modeButtonHeight = modeButtons[0].getHeight();
    inline const int analogButtonWidth = analogButton.getWidth(), analogButtonHeight = analogButton.getHeight();
}

using ImageSet = std::map<juce::String, juce::Image>;

// Each returns its pictures by file name (without the extension).
void drawKnobs (ImageSet&);
void drawPanels (const Fonts&, ImageSet&);
void drawButtons (const Fonts&, ImageSet&);

// Icons are filled outlines in a 100 x 100 box, by file name. The editor uses only the outline
// of each SVG document, so every shape is written as one filled path.
std::map<juce::String, juce::Path> iconShapes (const Fonts&);
juce::String toSvg (const juce::Path& shape);

// Reads every SVG document back as the editor does (drawable, then its outline path) and
// compares the filled outline with the shape it was written from. Returns an empty string when
// all pass, otherwise the faults. When sheetFile is given, writes a sheet of the icons as the
// editor shows them (the undo arrow turned, and mirrored for redo).
juce::String checkIcons (const std::map<juce::String, juce::Path>& shapes,
                         const std::map<juce::String, juce::String>& svgs,
                         const juce::File& sheetFile);

// The whole window as the editor stacks the strips, for judging the pictures together: the
// given mode selected and each knob (Frequency, Boost, Input Gain) at a proportion of its range.
juce::Image composeMockup (const Fonts&, const ImageSet&, const std::map<juce::String, juce::String>& icons,
                           size_t modeIndex, const float (&knobValues)[3]);

} // namespace art
