/*
 * Styles JUCE widgets: it fills the look-and-feel's colour table, paints buttons, progress bars,
 * menus, labels, sliders and tooltips, and works out where images go. The colour setters write
 * into one shared table and overlap in the ids they touch, so the later call wins. The drawing
 * methods read that table back through findColour at paint time, mostly by way of the component,
 * which lets a single widget override a colour. Text is largely sized as a proportion of the
 * widget's height, and methods that measure and methods that draw have to agree on those sizes.
 */
namespace MyLookAndFeelHelpers
{
    juce::Font makeFont (float height, bool bold = false)
    {
        return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);   // Font limits the height to 0.1..10000
    }

    // Angles are in radians, clockwise from the top, as JUCE's arcs take them. The butt caps end
    // the stroke exactly at the two angles, so a thick arc does not overshoot the value it shows.
    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
                    float thickness, juce::PathStrokeType::JointStyle joint)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
        g.strokePath (arc, juce::PathStrokeType (thickness, joint, juce::PathStrokeType::butt));
    }
}

//==============================================================================
MyLookAndFeel::MyLookAndFeel()
{
    setColour (meterBackgroundColourId,    juce::Colour (0xff000000));
    // Same opaque black as the meter background, so bars cannot be seen until setHighlightColor or
    // a direct setColour gives this id another colour.
    setColour (meterBarColourId,           juce::Colour (0xff000000));
    setColour (vectorButtonColourId,       juce::Colour (0xff646464));
    setColour (vectorButtonOverColourId,   juce::Colour (0xffc8c8c8));
    setColour (vectorButtonDownColourId,   juce::Colour (0xff505050));
    setColour (vectorButtonOnColourId,     juce::Colour (0xffffffff));
    setColour (vectorButtonOnOverColourId, juce::Colour (0xffc8c814));
    setColour (vectorButtonOnDownColourId, juce::Colour (0xff323232));
}

MyLookAndFeel::~MyLookAndFeel() = default;

//==============================================================================
void MyLookAndFeel::setVectorButtonColours (juce::Colour colour)
{
    // brighter (4.0f) keeps one fifth of each channel's distance to white: a channel of 100
    // becomes 255 - 155 / 5 = 224.
    const auto bright = colour.brighter (4.0f);

    setColour (vectorButtonColourId,       colour);
    setColour (vectorButtonOverColourId,   bright);
    setColour (vectorButtonDownColourId,   juce::Colours::white);
    setColour (vectorButtonOnColourId,     juce::Colours::white);
    setColour (vectorButtonOnOverColourId, bright);
    setColour (vectorButtonOnDownColourId, juce::Colours::white);
}

void MyLookAndFeel::setHighlightColor (juce::Colour c)
{
    setColour (juce::Slider::rotarySliderFillColourId,       c);
    setColour (juce::Slider::trackColourId,                  c);
    setColour (juce::TextButton::buttonOnColourId,           c);
    // With no fill, an untoggled button shows its text in c on whatever lies behind it; a toggled
    // one is filled with c, which is why its text colour is black.
    setColour (juce::TextButton::buttonColourId,             juce::Colours::transparentBlack);
    setColour (juce::TextButton::textColourOnId,             juce::Colour (0xff000000));
    setColour (juce::TextButton::textColourOffId,            c);
    setColour (juce::TextEditor::highlightColourId,          c);
    setColour (juce::TextEditor::textColourId,               c);
    setColour (juce::TextEditor::highlightedTextColourId,    juce::Colours::black);
    // Of the three theme setters only this one touches the meter bars; setAccentColor and
    // setHeaderColor leave them as they were.
    setColour (meterBarColourId,                             c);
    setVectorButtonColours (c);
}

void MyLookAndFeel::setAccentColor (juce::Colour c)
{
    // Alpha 0x4c is 76 of 255, about 30 percent, so tracks and outlines stay visible but sit
    // behind the full-strength thumb and text.
    const auto faint = c.withAlpha ((juce::uint8) 0x4c);

    setColour (juce::Slider::backgroundColourId,             faint);
    setColour (juce::Slider::rotarySliderOutlineColourId,    faint);
    setColour (juce::Slider::thumbColourId,                  c);
    setColour (juce::Slider::textBoxTextColourId,            c);
    setColour (juce::Label::outlineColourId,                 faint);
    setColour (juce::Label::textWhenEditingColourId,         juce::Colours::black);
    setColour (juce::Label::backgroundWhenEditingColourId,   c);
}

// Covers many ids that setHighlightColor and setAccentColor also write, such as the slider track,
// thumb and text box text. To combine them, call this one first and the narrower setters
// afterwards, or their colours are lost.
void MyLookAndFeel::setHeaderColor (juce::Colour colour, juce::Colour backgroundColour)
{
    headerColour = colour;
    headerBackgroundColour = backgroundColour;

    const auto c = headerColour;
    const auto b = headerBackgroundColour;
    const auto half = c.withAlpha ((juce::uint8) 0x80);

    setColour (juce::Slider::trackColourId,                  c);
    setColour (juce::Slider::thumbColourId,                  c);
    setColour (juce::Slider::rotarySliderFillColourId,       c);
    setColour (juce::Slider::textBoxOutlineColourId,         half);
    // Forces full opacity, so the value text stays solid even when a translucent header colour is
    // passed in.
    setColour (juce::Slider::textBoxTextColourId,            c.withAlpha ((juce::uint8) 0xff));
    setColour (juce::ComboBox::outlineColourId,              c.withAlpha ((juce::uint8) 0x00));
    setColour (juce::ComboBox::backgroundColourId,           juce::Colour (0x00000000));
    setColour (juce::ComboBox::textColourId,                 c);
    setColour (juce::ComboBox::arrowColourId,                c);
    setColour (juce::ComboBox::buttonColourId,               c);
    setColour (juce::Label::outlineWhenEditingColourId,      c.withBrightness (0.5f));
    setColour (juce::Label::textColourId,                    c);
    setColour (juce::Label::outlineColourId,                 half);
    setColour (juce::TextEditor::backgroundColourId,         b);
    setColour (juce::TextEditor::outlineColourId,            c);
    setColour (juce::TextEditor::focusedOutlineColourId,     c);
    setColour (juce::TextEditor::textColourId,               c);
    setColour (juce::PopupMenu::textColourId,                c);
    setColour (juce::PopupMenu::headerTextColourId,          c.withMultipliedSaturation (1.0f).withAlpha ((juce::uint8) 0xb2));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, half);
    setColour (juce::PopupMenu::backgroundColourId,          b.withAlpha ((juce::uint8) 0xcc));
    setColour (juce::TooltipWindow::textColourId,            c);
    setColour (juce::TooltipWindow::backgroundColourId,      juce::Colours::black);
    setColour (juce::TextButton::buttonOnColourId,           c);
    setColour (juce::TextButton::buttonColourId,             half);
    setColour (juce::TextButton::textColourOnId,             juce::Colour (0xff000000));
    setColour (juce::TextButton::textColourOffId,            c);
    setVectorButtonColours (c);
    // Has to follow setVectorButtonColours, which has just made this id white; here the "on" state
    // takes the header colour instead, while after setHighlightColor it stays white.
    setColour (vectorButtonOnColourId,                       c);
}

//==============================================================================
juce::Path MyLookAndFeel::getTickShape (float height)
{
    // Both radii are the full height, so the tick draws as a filled disc wherever it is fitted.
    juce::Path tick;
    // For height 1 the disc spans -0.5 to 1.5 on both axes, twice the nominal size and partly at
    // negative coordinates. Callers must therefore scale the path to fit a target area, as
    // drawPopupMenuItem does, and not draw it as it comes.
    tick.addCentredArc (height * 0.5f, height * 0.5f, height, height, 0.0f,
                        0.0f, juce::MathConstants<float>::twoPi, true);
    tick.closeSubPath();
    return tick;
}

//==============================================================================
juce::Colour MyLookAndFeel::getButtonBaseColour (juce::Button& button, juce::Colour backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressed takes precedence over hovered: a button that is both gets the stronger 0.2 shift.
    // Contrasting moves a dark colour lighter and a light one darker, so the feedback shows on
    // either.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        base = base.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    return base;
}

void MyLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The half-pixel offset puts the 1-pixel outline on whole pixels: for a width of 100 the
    // rectangle runs from 0.5 to 99.5 and its stroke covers exactly 0 to 100. The jmax keeps a
    // zero-sized button from producing a negative width or height.
    const juce::Rectangle<float> r (0.5f, 0.5f,
                                    (float) juce::jmax (0, button.getWidth() - 1),
                                    (float) juce::jmax (0, button.getHeight() - 1));

    g.setColour (getButtonBaseColour (button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    g.fillRoundedRectangle (r, 0.0f);

    // The outline uses the "on" colour whatever the toggle state, so a button whose normal fill is
    // transparent still has a visible edge.
    g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
    g.drawRoundedRectangle (r, 0.0f, 1.0f);
}

juce::Font MyLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return MyLookAndFeelHelpers::makeFont (buttonFontProportion * (float) buttonHeight);
}

// Shared text painter: the caller picks the area and weight, while the font height comes from the
// whole button and not from the area, so indents do not shrink the text before drawFittedText has
// to squeeze it.
void MyLookAndFeel::drawTextButtonText (juce::Graphics& g, juce::TextButton& button, juce::Rectangle<int> area, bool bold)
{
    g.setFont (MyLookAndFeelHelpers::makeFont (buttonFontProportion * (float) button.getHeight(), bold));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    if (button.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), area, buttonTextJustification, 2);
}

void MyLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Indents top and bottom by 30 percent of the height, capped at 4 pixels: a height of 10 gives
    // 3 and leaves 4 for text, a height of 20 gives 4 and leaves 12.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) button.getHeight()));
    drawTextButtonText (g, button, { 0, yIndent, button.getWidth(), button.getHeight() - 2 * yIndent }, buttonTextBold);
}

//==============================================================================
void MyLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                     double progress, const juce::String& textToShow)
{
    // The shape selects the style: an exactly square bar becomes a spinner. The progress value is
    // not passed on in that case, because the spinner shows activity and not an amount.
    if (width == height)
        drawCircularProgressBar (g, bar, textToShow);
    else
        drawLinearProgressBar (g, bar, width, height, progress, textToShow);
}

void MyLookAndFeel::drawLinearProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                           double progress, const juce::String& textToShow)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    const auto bounds = bar.getLocalBounds().toFloat();

    g.setColour (background);
    g.fillRect (bounds);

    // Values outside 0 to 1 mean "amount unknown" and get moving stripes. NaN fails both
    // comparisons and so takes that path too, never reaching the width calculation.
    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour (foreground);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, bounds.getWidth() * (float) progress, bounds.getHeight()));
    }
    else if (width > 0 && height > 0)   // the stripe pitch and the tile image need a real size
    {
        g.setColour (background);

        const auto stripe = height * 2;
        // The stripes move left one pixel every 15 ms and wrap after one pitch. At height 20 the
        // pitch is 40 pixels, so the pattern repeats every 600 ms without a jump.
        const auto position = (int) (juce::Time::getMillisecondCounter() / 15) % stripe;

        juce::Path stripes;

        // Each stripe is half a pitch wide and leans left by the same amount towards the bottom.
        // The loop runs one pitch past the right edge so that the lower corner there is still
        // covered.
        for (auto x = (float) -position; x < (float) (width + stripe); x += (float) stripe)
            stripes.addQuadrilateral (x, 0.0f,
                                      x + (float) stripe * 0.5f, 0.0f,
                                      x, (float) height,
                                      x - (float) stripe * 0.5f, (float) height);

        // The stripes are filled from this image and not with a plain colour: it holds a
        // round-ended bar on a transparent ground, so the stripes are cut off at the rounded ends.
        juce::Image tile (juce::Image::ARGB, width, height, true);
        {
            // The inner scope destroys this graphics context before the image is used as a fill,
            // so that drawing into the tile is finished by then.
            juce::Graphics tileGraphics (tile);
            tileGraphics.setColour (foreground);
            tileGraphics.fillRoundedRectangle (bounds, (float) bar.getHeight() * 0.5f);
        }

        g.setTiledImageFill (tile, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont (MyLookAndFeelHelpers::makeFont (labelFontProportion * (float) height));
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

// Draws a spinner driven only by the millisecond clock, so it keeps no state between paints and
// moves only as often as the bar is repainted. A full ring in the background colour lies under an
// arc that grows, shrinks and turns.
void MyLookAndFeel::drawCircularProgressBar (juce::Graphics& g, juce::ProgressBar& bar, const juce::String& textToShow)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    // The 4-pixel strokes are centred on the path, so an inset of 2 keeps their outer edge just
    // inside the component.
    const auto box = bar.getLocalBounds().reduced (2).toFloat();
    const auto centre = box.getCentre();
    const auto rx = box.getWidth() * 0.5f;
    const auto ry = box.getHeight() * 0.5f;

    // One degree per 10 ms, so a cycle takes 3.6 seconds; n is the fraction of it that has passed
    // and stays below 1.
    const auto degrees = (int) (juce::Time::getMillisecondCounter() / 10) % 360;
    const auto n = (float) degrees / 360.0f;
    auto start = (float) degrees;
    auto end = start + 22.5f;

    // In the first quarter the arc is a fixed 22.5 degrees long. In the second its end runs ahead:
    // 4n - 1 goes from 0 to 1, stretching the arc to 337.5 degrees.
    if (n >= 0.25f && n < 0.5f)
    {
        end = start + 22.5f + 315.0f * (4.0f * n - 1.0f);
    }
    else if (n >= 0.5f && n <= 1.0f)
    {
        // In the second half the end keeps its lead and the start catches up. At n = 0.5 the arc
        // is 337.5 degrees long, matching the end of the previous phase, and it shrinks back
        // towards 22.5 as n nears 1.
        end = start + 22.5f + 315.0f;
        start = end - 22.5f - 315.0f * (1.0f - (2.0f * n - 1.0f));
    }

    juce::Path ring;
    ring.addCentredArc (centre.x, centre.y, rx, ry, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (background);
    g.strokePath (ring, juce::PathStrokeType (4.0f));

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, rx, ry, 0.0f,
                       juce::degreesToRadians (start), juce::degreesToRadians (end), true);
    // The extra turn closes the cycle. Near n = 1 the arc starts at 675 degrees and this adds 405,
    // giving 1080, or three full turns, so the next cycle begins at 0 without a jump. Changing
    // 2.25 or the 315-degree stretch alone would break that.
    arc.applyTransform (juce::AffineTransform::rotation (n * juce::MathConstants<float>::pi * 2.25f, centre.x, centre.y));
    g.setColour (foreground);
    g.strokePath (arc, juce::PathStrokeType (4.0f));

    if (textToShow.isNotEmpty())
    {
        g.setColour (bar.findColour (juce::TextButton::textColourOffId));
        g.setFont (juce::Font (12.0f, juce::Font::italic));
        g.drawText (textToShow, box, juce::Justification::centred, false);
    }
}

//==============================================================================
void MyLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Leaves equal space above and below the line: a height of 21 removes 10, the line takes 1
        // and 10 remain.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse
                                                       : findColour (juce::PopupMenu::textColourId);
    const auto rowTextColour = textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);
    auto r = area.reduced (1);

    // An inactive item gets no highlight even under the mouse; it falls through to the dimmed text
    // colour below.
    if (isActive && isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        if (isTicked)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withMultipliedAlpha (0.4f));
            g.fillRect (r);
        }

        g.setColour (rowTextColour);
    }

    // The side indent shrinks on narrow menus: 5 pixels from a width of 100 upwards, but only 3 at
    // a width of 60.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // Caps the font so that a row is at least 1.3 times as high as its text.
    // getIdealPopupMenuItemSize uses the same factor, so change both together.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // Taken off the row even when there is neither icon nor tick, so that the text of all items
    // starts in the same column.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        // Only the icon's outline is used, filled with the text colour. The icon's own colours are
        // dropped, and its opacity shows the ticked state instead: full when ticked, 0.3 when not.
        const auto outline = icon->getOutlineAsPath();
        g.setColour (textColour.withMultipliedAlpha (isTicked ? 1.0f : 0.3f));
        g.fillPath (outline, outline.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 9.0f, 0.0f), true));
        g.setColour (rowTextColour);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // A quarter of the width comes off each side, so the mark is at most half as wide as the
        // icon column; keeping its proportions leaves it round.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 4.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Cutting the arrow's column from the row also moves the right edge for the text and
        // shortcut drawn later, so this has to happen before them.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Worked on as a copy: 75 percent of the item font's height, already capped to the row,
        // and slightly narrower, so the shortcut reads as secondary to the text.
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void MyLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName)
{
    auto font = getPopupMenuFont();
    font.setHeight (16.0f);
    // Adds bold to the style flags the menu font already has, so a change to getPopupMenuFont
    // carries over to headers. Only the height is fixed here.
    g.setFont (font.withStyle (font.getStyleFlags() | juce::Font::bold));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.reduced (12, 0), juce::Justification::centredLeft, 1);
}

juce::Font MyLookAndFeel::getPopupMenuFont()
{
    return MyLookAndFeelHelpers::makeFont (17.0f);
}

void MyLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight)
{
    // The floor of 15 holds for any factor or standard height, zero included. It keeps separators
    // at least 7 pixels high and the measuring font below at no less than about 11.5.
    const auto h = juce::jmax (15, (int) ((float) standardMenuItemHeight * popupItemHeightFactor));

    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = h / 2;
        return;
    }

    auto font = getPopupMenuFont();

    // Measures with a font capped as drawPopupMenuItem caps it; measuring at the full 17 would
    // make low rows wider than their text needs.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight ((float) h / 1.3f);

    idealHeight = h;
    // The two extra row heights leave space beside the text for the icon column, the submenu arrow
    // and the indents. At h = 26, text 80 pixels wide asks for 132.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * h;
}

//==============================================================================
void MyLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // Deliberately empty: a combo box shows only its text label, no body, arrow or outline.
}

juce::Font MyLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Grows with the box but stops at 42, so a very tall combo box does not get oversized text.
    return MyLookAndFeelHelpers::makeFont (juce::jmin (comboBoxFontProportion * (float) box.getHeight(), 42.0f));
}

void MyLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label takes the whole box, with no strip kept for an arrow, because drawComboBox draws
    // none.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
}

//==============================================================================
void MyLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto bounds = label.getLocalBounds().toFloat();

    // While a label is being edited its text editor shows the text, so only the background and
    // outline are painted here; drawing the text as well would double it.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;

        auto font = getLabelFont (label);
        // Replaces the height of the label's own font and keeps its typeface and style. Heights
        // set in positionComboBoxText and createSliderTextBox therefore do not affect text painted
        // here.
        font.setHeight (labelFontProportion * (float) label.getHeight());

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        g.drawText (label.getText(), bounds, label.getJustificationType(), true);

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    // Uses whichever outline colour was set above, so a colour change inserted before this line
    // would alter the frame.
    g.drawRect (bounds, 1.0f);
}

juce::Font MyLookAndFeel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

//==============================================================================
void MyLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    using MyLookAndFeelHelpers::strokeArc;

    const auto outline = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    // The value arc takes trackColourId, not rotarySliderFillColourId. The setters here give both
    // ids the same colour, but a slider that overrides only the fill id will not change.
    const auto valueColour = slider.findColour (juce::Slider::trackColourId);

    const auto s = (float) width / 200.0f;
    const auto box = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (1.0f);
    const auto centre = box.getCentre();
    const auto radius = juce::jmin (box.getWidth(), box.getHeight()) / 2.0f;
    // Maps a position of 0 to 1 linearly onto the angle range: 0.5 ends halfway between the start
    // and end angles.
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto lineW = juce::jmin (radius * 0.5f, 4.0f * s);
    // Strokes are centred on their radius, so half the line width comes off to keep the outline
    // within the box.
    const auto arcR = radius - lineW / 2.0f;

    // Large knobs get two separate rings. At 200 by 200 the outline is 4 wide at radius 97 and the
    // value arc 24 wide at radius 77, covering 65 to 89 and leaving a gap of 6.
    if (radius > 25.0f)
    {
        g.setColour (outline);
        strokeArc (g, centre, arcR, rotaryStartAngle, rotaryEndAngle, lineW, juce::PathStrokeType::mitered);

        g.setColour (valueColour);
        strokeArc (g, centre, arcR - 0.06f * (float) width - 2.0f * lineW, rotaryStartAngle, toAngle,
                   24.0f * s, juce::PathStrokeType::mitered);
    }
    else
    {
        g.setColour (outline);
        // Small knobs have no room for two rings, so both arcs share one radius: the value arc
        // runs up to toAngle and the thin outline covers only the rest.
        strokeArc (g, centre, arcR, toAngle, rotaryEndAngle, 2.0f, juce::PathStrokeType::curved);

        g.setColour (valueColour);
        strokeArc (g, centre, arcR, rotaryStartAngle, toAngle, 0.35f * radius, juce::PathStrokeType::mitered);
    }
}

juce::Label* MyLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
    label->setJustificationType (textBoxJustification);

    const auto style = slider.getSliderStyle();

    if (getCurrentColourScheme() == getGreyColourScheme()
         && (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical))
        label->setColour (juce::Label::textColourId, juce::Colours::black.withAlpha ((juce::uint8) 0xb2));

    // The height follows the slider's text box, so only the typeface name and style flags of
    // textBoxFont count; its own height is ignored.
    label->setFont (juce::Font (textBoxFont.getTypefaceName(), (float) slider.getTextBoxHeight(),
                                textBoxFont.getStyleFlags()));
    return label;
}

juce::Slider::SliderLayout MyLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // JUCE's standard layout, except that a text box on the left or right leaves the slider at
    // least 15 pixels instead of 30.
    const auto position = slider.getTextBoxPosition();
    const auto sideways = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    const auto minX = sideways ? 15 : 0;
    const auto minY = sideways ? 0 : 15;

    const auto local = slider.getLocalBounds();
    // On a slider 100 wide with a side text box of 90, the box is cut to 85 and 15 stay for the
    // slider. On one only 10 wide the difference is negative, and the jmax turns it into 0.
    const auto textBoxWidth  = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(),  local.getWidth()  - minX));
    const auto textBoxHeight = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), local.getHeight() - minY));

    juce::Slider::SliderLayout layout;

    if (position != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
        {
            // A bar shows its value on top of itself, so text box and slider share the full bounds
            // and nothing is cut off for the text below.
            layout.textBoxBounds = local;
        }
        else
        {
            const auto tx = position == juce::Slider::TextBoxLeft  ? 0
                          : position == juce::Slider::TextBoxRight ? local.getWidth() - textBoxWidth
                                                                   : (local.getWidth() - textBoxWidth) / 2;
            const auto ty = position == juce::Slider::TextBoxAbove ? 0
                          : position == juce::Slider::TextBoxBelow ? local.getHeight() - textBoxHeight
                                                                   : (local.getHeight() - textBoxHeight) / 2;
            layout.textBoxBounds = { tx, ty, textBoxWidth, textBoxHeight };
        }
    }

    layout.sliderBounds = local;

    if (slider.isBar())
    {
        layout.sliderBounds.reduce (1, 1);
    }
    else
    {
        if (position == juce::Slider::TextBoxLeft)        layout.sliderBounds.removeFromLeft (textBoxWidth);
        else if (position == juce::Slider::TextBoxRight)  layout.sliderBounds.removeFromRight (textBoxWidth);
        else if (position == juce::Slider::TextBoxAbove)  layout.sliderBounds.removeFromTop (textBoxHeight);
        else if (position == juce::Slider::TextBoxBelow)  layout.sliderBounds.removeFromBottom (textBoxHeight);

        // Shortens the track by the thumb's radius at both ends, so that the thumb stays inside
        // the bounds at minimum and maximum. It comes after the text box is removed, and rotary
        // sliders skip it.
        const auto thumbIndent = getSliderThumbRadius (slider);

        if (slider.isHorizontal())      layout.sliderBounds.reduce (thumbIndent, 0);
        else if (slider.isVertical())   layout.sliderBounds.reduce (0, thumbIndent);
    }

    return layout;
}

//==============================================================================
juce::Rectangle<int> MyLookAndFeel::getTooltipBounds (const juce::String&, juce::Point<int>, juce::Rectangle<int> parentArea)
{
    // Neither the text nor the mouse position matters: the tip is a strip of fixed height at half
    // the parent's height. Starting at 10 and 40 narrower than the parent, it leaves 30 on the
    // right.
    return { 10, (parentArea.getHeight() - tooltipHeight) / 2, parentArea.getWidth() - 40, tooltipHeight };
}

void MyLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    // The cast to int drops the fraction, so the font height is a whole number of pixels: 17.5
    // becomes 17.
    g.setFont (MyLookAndFeelHelpers::makeFont ((float) (int) (labelFontProportion * (float) height)));
    g.drawText (text, 0, 0, width, height, juce::Justification::left, false);
}

//==============================================================================
void MyLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto fw = (float) w;
    const auto fh = (float) h;

    juce::Path triangle;
    triangle.addTriangle (3.0f, fh - 3.0f, fw - 3.0f, fh - 3.0f, fw - 3.0f, 3.0f);
    g.setColour (juce::Colours::grey);
    g.fillPath (triangle);

    g.setColour (juce::Colours::lightgrey);
    // Both lines are 2 thick and centred 1 pixel in from the edge, so their full thickness lies
    // inside the component.
    g.drawLine (0.0f, fh - 1.0f, fw, fh - 1.0f, 2.0f);
    g.drawLine (fw - 1.0f, 0.0f, fw - 1.0f, fh, 2.0f);
}

//==============================================================================
juce::Rectangle<int> MyImagePlacement::fitCentred (int imageWidth, int imageHeight, int areaWidth, int areaHeight)
{
    // Compares height-to-width ratios to find the limiting side. Both widths must be above zero,
    // since they are divisors here.
    const auto imageRatio = (float) imageHeight / (float) imageWidth;
    const auto areaRatio = (float) areaHeight / (float) areaWidth;
    int w, h;

    // A relatively flatter image is limited by width: 200 by 100 in an area of 100 by 100 gives
    // 100 by 50 at y = 25. A taller one is limited by height: 100 by 200 gives 50 by 100 at x =
    // 25.
    if (imageRatio <= areaRatio)
    {
        w = areaWidth;
        h = juce::roundToInt (imageRatio * (float) areaWidth);
    }
    else
    {
        h = areaHeight;
        w = juce::roundToInt ((float) areaHeight / imageRatio);
    }

    return { (areaWidth - w) / 2, (areaHeight - h) / 2, w, h };
}

juce::AffineTransform MyImagePlacement::stretchTo (const juce::Image& image, juce::Rectangle<float> area)
{
    const auto iw = image.getWidth();
    const auto ih = image.getHeight();

    // An image without pixels would mean dividing by zero, so the identity transform is returned
    // instead.
    if (iw <= 0 || ih <= 0)
        return {};

    // Scaling has to come before the move, or the offset would be scaled too. A 50 by 50 image put
    // into 100 by 200 at (10, 20) is scaled by 2 and 4, so its far corner lands at (110, 220);
    // proportions are not kept, unlike in fitCentred.
    return juce::AffineTransform::scale (area.getWidth() / (float) iw, area.getHeight() / (float) ih)
               .translated (area.getX(), area.getY());
}
