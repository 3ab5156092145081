/*
 * Builds one grid component whose cells show the toolkit's look-and-feels and widgets in fixed
 * states, then snapshots it to a PNG and counts the pixels drawn in each cell. The constructor
 * first colours the look-and-feels and gives them their pictures, then adds the cells group by
 * group, and their order decides their place in the grid. Components are owned by the grid but
 * only point to look-and-feels held by the gallery, so the destructor must release them first.
 * Drawing calls without a component of their own run through painter cells when the snapshot is
 * taken.
 */
#include "GallerySupport.h"

/*  Renders every look-and-feel and widget of the toolkit into one picture, <build>/tests/gallery.png,
    for a reviewer to look at. The test itself only checks that each cell drew something. */

namespace
{
    // Serves both as the cell fill and as the colour that the pixel count treats as empty, so the
    // two uses must stay the same.
    const juce::Colour panelColour (0xff1e2126);
    const juce::Colour theme (0xff39c0d0);
    const juce::Colour accent (0xffe8a33c);

    // The size of 10 units is arbitrary, as the vector button refits its paths to its bounds.
    juce::Path disc()
    {
        juce::Path p;
        p.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
        return p;
    }

    /** Pictures drawn here in code: a dark knob base with scale ticks, and a lit knob face. */
    juce::Image makeBasePicture (int size)
    {
        // The image starts cleared to transparent, so the corners outside the ellipse let the cell
        // colour through.
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        const auto c = (float) size / 2.0f;

        g.setColour (juce::Colour (0xff2b2f36));
        g.fillEllipse (2.0f, 2.0f, (float) size - 4.0f, (float) size - 4.0f);

        g.setColour (juce::Colour (0xff5a606b));
        for (int i = 0; i <= 10; ++i)
        {
            // Eleven ticks run from -2.5 to 2.5 radians in steps of 0.5, measured clockwise from
            // the top, so i = 5 points straight up. For a size of 100 each tick goes from radius
            // 39 to 47.5, just inside the disc's edge at 48.
            const auto angle = -2.5f + 5.0f * (float) i / 10.0f;
            const auto inner = juce::Point<float> (c, c).getPointOnCircumference (c * 0.78f, angle);
            const auto outer = juce::Point<float> (c, c).getPointOnCircumference (c * 0.95f, angle);
            g.drawLine ({ inner, outer }, 2.0f);
        }

        return image;
    }

    juce::Image makeKnobPicture (int size, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        // The 3-pixel inset keeps the face inside the base disc, whose inset is 2. The gradient
        // runs from light at the top left to dark at the bottom right.
        const auto r = juce::Rectangle<float> ((float) size, (float) size).reduced (3.0f);

        g.setGradientFill (juce::ColourGradient (colour.brighter (0.6f), r.getX(), r.getY(),
                                                 colour.darker (0.6f), r.getRight(), r.getBottom(), false));
        g.fillEllipse (r);
        return image;
    }

    juce::Image makeButtonPicture (juce::Colour colour, const juce::String& text)
    {
        // Fixed at 80 × 40 with a 1-pixel margin around the rounded shape; outside it the picture
        // stays transparent.
        juce::Image image (juce::Image::ARGB, 80, 40, true);
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle (1.0f, 1.0f, 78.0f, 38.0f, 8.0f);
        g.setColour (juce::Colours::black);
        g.setFont (18.0f);
        g.drawText (text, image.getBounds(), juce::Justification::centred);
        return image;
    }

    // Holds the look-and-feels as members next to the inherited grid that owns the components
    // using them. The grid stores the cells in the order they are added.
    class Gallery : public gallery::OwningGrid
    {
    public:
        // A 150 × 120 cell leaves 134 × 86 for its content: 8 pixels go on each side and 18 more
        // at the top for the caption. The placements below are relative to that area, which is why
        // many are 134 wide.
        Gallery() : gallery::OwningGrid (150, 120, 8, panelColour)
        {
            base.setHighlightColor (theme);
            base.setAccentColor (accent);
            base.tooltipHeight = 24;

            header.setHeaderColor (theme, juce::Colour (0xff101214));

            outline.setHighlightColor (theme);
            outline.setAccentColor (accent);

            // Drawn once and shared, since copies of a juce::Image refer to the same pixels.
            const auto basePicture = makeBasePicture (100);
            const auto knobPicture = makeKnobPicture (100, accent);

            // The casts give the list a single pointer type, without which the loop would not
            // compile. The look named bare is left out on purpose, so that its cell shows the
            // drawing without pictures.
            for (auto* lnf : { &image, static_cast<MyImageLookAndFeel*> (&swipe), static_cast<MyImageLookAndFeel*> (&centre) })
            {
                lnf->setAccentColor (accent);
                lnf->setHighlightColor (theme);
                lnf->baseImage = basePicture;
                lnf->knobImage = knobPicture;
            }

            bare.setAccentColor (accent);

            // Comes last, so that the components are created with look-and-feels that are already
            // set up.
            addRows();
        }

        ~Gallery() override
        {
            // Needed here because C++ destroys this class's members before the base class's.
            // Without the call, the owned components would outlive the look-and-feels they point
            // to.
            releaseCells();
        }

    private:
        // Sets the toggle state without notifying listeners, so the button simply appears in the
        // wanted state.
        std::unique_ptr<juce::TextButton> textButton (const juce::String& text, bool on)
        {
            auto b = std::make_unique<juce::TextButton> (text);
            b->setClickingTogglesState (true);
            b->setToggleState (on, juce::dontSendNotification);
            return b;
        }

        // Returns a MySlider through a juce::Slider pointer. The text box is switched off, so the
        // whole area is left to the look-and-feel's drawing.
        std::unique_ptr<juce::Slider> slider (juce::Slider::SliderStyle style, double value, const juce::String& name = {})
        {
            auto s = std::make_unique<MySlider>();
            s->setName (name);
            s->setSliderStyle (style);
            s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            // The range must precede the value, because setting a value limits it to the current
            // range.
            s->setRange (0.0, 1.0);

            // A two-value slider has no single value to set here, so the value argument is ignored
            // for that style and the caller sets both ends itself.
            if (style != juce::Slider::TwoValueHorizontal)
                s->setValue (value, juce::dontSendNotification);
            return s;
        }

        // The groups follow one another without starting new rows. Together they add 36 single
        // cells, which fill four rows of eight and half of a fifth, for a picture of 1200 × 600.
        void addRows()
        {
            addBaseLookAndFeel();
            addOutlineLookAndFeel();
            addImageKnobs();
            addWidgets();
        }

        void addBaseLookAndFeel()
        {
            add ("Base: text button", textButton ("Bypass", false), &base, { 0, 20, 134, 40 });
            add ("Base: toggled on", textButton ("Bypass", true), &base, { 0, 20, 134, 40 });
            // Without a placement the knob gets the full 134 × 86, so its radius can reach about
            // 43. The next cell is limited to 50 × 50, which keeps the radius at 25 or less and
            // shows the small variant.
            add ("Base: rotary r > 25", slider (juce::Slider::RotaryVerticalDrag, 0.65), &base);
            add ("Base: rotary r <= 25", slider (juce::Slider::RotaryVerticalDrag, 0.65), &base, { 40, 20, 50, 50 });

            auto label = std::make_unique<juce::Label> (juce::String(), "Label text");
            add ("Base: label (header)", std::move (label), &header, { 0, 25, 134, 30 });

            auto combo = std::make_unique<MyComboBox>();
            // Item ids start at 1, since a combo box keeps 0 for no selection; id 1 is therefore
            // the first entry.
            combo->addItemList ({ "Factory preset", "Other" }, 1);
            combo->setSelectedId (1, juce::dontSendNotification);
            add ("Base: combo box (header)", std::move (combo), &header, { 0, 25, 134, 30 });

            // A real popup menu opens a window of its own, so the items are painted by direct
            // calls. Each call cuts its strip from the top of r: 18 + 15 + 15 + 7 + 15 + 15 = 85
            // of the 86 pixels available.
            addPainter ("Base: popup items", &header, [this] (juce::Graphics& g, juce::Rectangle<int> r)
            {
                g.fillAll (header.findColour (juce::PopupMenu::backgroundColourId));
                header.drawPopupMenuSectionHeader (g, r.removeFromTop (18), "Section");
                // The five flags are separator, active, highlighted, ticked and sub menu, in that
                // order. Each call below turns on a different combination.
                header.drawPopupMenuItem (g, r.removeFromTop (15), false, true, true, false, false, "Highlighted", "Ctrl+S", nullptr, nullptr);
                header.drawPopupMenuItem (g, r.removeFromTop (15), false, true, false, true, false, "Ticked", {}, nullptr, nullptr);
                header.drawPopupMenuItem (g, r.removeFromTop (7), true, true, false, false, false, {}, {}, nullptr, nullptr);
                header.drawPopupMenuItem (g, r.removeFromTop (15), false, true, false, false, true, "Sub menu", {}, nullptr, nullptr);
                header.drawPopupMenuItem (g, r.removeFromTop (15), false, false, false, false, false, "Inactive", {}, nullptr, nullptr);
            });

            addPainter ("Base: progress bars", &base, [this] (juce::Graphics& g, juce::Rectangle<int> r)
            {
                // The bar keeps a reference to this variable, so it must be declared first and
                // outlive the bar. The values drawn are passed to drawProgressBar directly.
                double progress = 0.0;
                juce::ProgressBar bar (progress);
                bar.setLookAndFeel (&base);
                bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff30343b));
                bar.setColour (juce::ProgressBar::foregroundColourId, theme);

                const auto draw = [&] (juce::Rectangle<int> area, double value, const juce::String& text)
                {
                    bar.setBounds (area);
                    // The look-and-feel draws from the origin, so the origin is moved to the area.
                    // The saved state is restored when the lambda returns; otherwise the offsets
                    // of the three bars would add up.
                    juce::Graphics::ScopedSaveState state (g);
                    g.setOrigin (area.getPosition());
                    base.drawProgressBar (g, bar, area.getWidth(), area.getHeight(), value, text);
                };

                draw (r.removeFromTop (20), 0.6, "60%");
                r.removeFromTop (6);
                // A value outside 0 to 1 stands for progress of unknown length. It is drawn once
                // in a wide area and once in a square one.
                draw (r.removeFromTop (20), -1.0, {});
                r.removeFromTop (6);
                draw (r.removeFromLeft (40).withHeight (40), -1.0, {});
                bar.setLookAndFeel (nullptr);
            });

            addPainter ("Base: tooltip (header)", &header, [this] (juce::Graphics& g, juce::Rectangle<int> r)
            {
                // The look-and-feel chooses the bounds itself, with the cell as the parent area.
                // The black rectangle makes those bounds visible behind the text.
                const auto bounds = header.getTooltipBounds ("tip", {}, r.withZeroOrigin());
                g.setColour (juce::Colours::black);
                g.fillRect (bounds);
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (bounds.getPosition());
                header.drawTooltip (g, "Output gain: 0.0 dB", bounds.getWidth(), bounds.getHeight());
            });

            addPainter ("Base: corner resizer", &base, [this] (juce::Graphics& g, juce::Rectangle<int> r)
            {
                // Takes a 24 × 24 square from the bottom right, at (110, 62) in a content area of
                // 134 × 86, where a resizer would normally sit.
                const auto corner = r.removeFromRight (24).removeFromBottom (24);
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (corner.getPosition());
                base.drawCornerResizer (g, 24, 24, false, false);
            });
        }

        void addOutlineLookAndFeel()
        {
            add ("V2: text button", textButton ("Mode A", false), &outline, { 0, 20, 134, 40 });
            add ("V2: toggled on", textButton ("Mode A", true), &outline, { 0, 20, 134, 40 });

            auto left = textButton ("L", true);
            // Marks the right edge as joined to a neighbour, to show how the outline treats a
            // button at the left end of a group.
            left->setConnectedEdges (juce::Button::ConnectedOnRight);
            add ("V2: connected (left)", std::move (left), &outline, { 30, 20, 60, 40 });

            auto label = std::make_unique<juce::Label> (juce::String(), "Outline label");
            label->setColour (juce::Label::textColourId, theme);
            add ("V2: label", std::move (label), &outline, { 0, 25, 134, 30 });

            add ("V2: linear horizontal", slider (juce::Slider::LinearHorizontal, 0.4), &outline, { 0, 30, 134, 20 });
            add ("V2: linear vertical", slider (juce::Slider::LinearVertical, 0.7), &outline, { 57, 0, 20, 94 });

            auto range = slider (juce::Slider::TwoValueHorizontal, 0.5);
            // Sets the two ends that the slider helper skipped; the 0.5 passed to it has no effect
            // for this style.
            range->setMinAndMaxValues (0.2, 0.8, juce::dontSendNotification);
            add ("V2: two-value", std::move (range), &outline, { 0, 30, 134, 20 });

            add ("V2: rotary with name", slider (juce::Slider::RotaryVerticalDrag, 0.55, "Drive"), &outline);

            auto disabled = slider (juce::Slider::RotaryVerticalDrag, 0.55, "Off");
            // Same value as the named knob before it, so the two cells differ only in name and
            // enabled state.
            disabled->setEnabled (false);
            add ("V2: rotary disabled", std::move (disabled), &outline);

            add ("V2: rotary small", slider (juce::Slider::RotaryVerticalDrag, 0.55), &outline, { 50, 25, 34, 34 });
        }

        void addImageKnobs()
        {
            add ("Image: pointer mask", slider (juce::Slider::RotaryVerticalDrag, 0.3), &image);
            add ("Image: no pictures", slider (juce::Slider::RotaryVerticalDrag, 0.3), &bare);

            // Both ends and the middle of the range. The centred version below uses values on
            // either side of 0.5 and 0.5 itself, as its interesting point is the middle.
            for (auto value : { 0.0, 0.5, 1.0 })
                add ("Swipe at " + juce::String (value, 1), slider (juce::Slider::RotaryVerticalDrag, value), &swipe);

            for (auto value : { 0.2, 0.5, 0.9 })
                add ("Centre swipe at " + juce::String (value, 1), slider (juce::Slider::RotaryVerticalDrag, value), &centre);

            add ("Swipe: bar slider", slider (juce::Slider::LinearBar, 0.6), &swipe, { 0, 30, 134, 24 });
        }

        void addWidgets()
        {
            // Kept as a MyVectorButton pointer, because add picks the button's own setBounds from
            // the static type. Through a base pointer its paths would not be refitted.
            auto next = std::make_unique<MyVectorButton>();
            next->setPath (guitest::triangle (true), {});
            add ("Vector button off", std::move (next), &header);

            auto on = std::make_unique<MyVectorButton>();
            on->setPath (guitest::triangle (true), disc());
            on->setToggleState (true, juce::dontSendNotification);
            on->setLookAndFeel (&base);
            add ("Vector button on", std::move (on), &base);

            auto png = std::make_unique<MyPNGButton>();
            png->setImage (makeButtonPicture (theme, "ON"), false);
            png->setOffImage (makeButtonPicture (juce::Colours::grey, "OFF"), false);
            // Passing nullptr sets no look-and-feel on the component itself, so it uses the one it
            // inherits from its parent or the default.
            add ("PNG button off", std::move (png), nullptr);

            auto pngOn = std::make_unique<MyPNGButton>();
            // Only the main picture is given, as this button is shown toggled on; the button
            // before it has a separate one for off.
            pngOn->setImage (makeButtonPicture (theme, "ON"), false);
            pngOn->setToggleState (true, juce::dontSendNotification);
            add ("PNG button on", std::move (pngOn), nullptr);

            auto withText = std::make_unique<MySlider>();
            withText->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            withText->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 90, 20);
            withText->numDecimals = 1;
            // Here too the range is set before the value: 3.5 lies within -24 to 24 and is kept.
            withText->setRange (-24.0, 24.0);
            withText->setValue (3.5, juce::dontSendNotification);
            withText->setTextValueSuffix (" dB");
            add ("MySlider, 1 decimal", std::move (withText), &outline);

            auto readout = std::make_unique<MySliderLabel>();
            readout->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 120, 30);
            readout->numDecimals = 0;
            readout->setRange (20.0, 20000.0);
            readout->setValue (1250.0, juce::dontSendNotification);
            readout->setTextValueSuffix (" Hz");
            add ("MySliderLabel", std::move (readout), &swipe, { 0, 20, 134, 40 });

            auto panel = std::make_unique<MyRoundedRectangle>();
            // Differs from the panel colour, so that the filled area counts as drawn in the pixel
            // check.
            panel->fillColour = juce::Colour (0xff30343b);
            panel->outlineColour = juce::Colours::lightgrey;
            add ("Rounded rectangle", std::move (panel), nullptr);
        }

        // Two instances of one class, so that the header colours apply only to the cells that use
        // header and leave those using base alone.
        MyLookAndFeel base, header;
        MyLookAndFeelV2 outline;
        MyImageLookAndFeel image, bare;
        MyKnobLnFSwipe swipe;
        MyKnobLnFSwipeCenter centre;
    };
}

TEST (Gallery, RendersEveryLookAndFeelAndWidget)
{
    Gallery g;
    // Each cell must have more than 20 pixels that differ from the panel colour, out of 134 × 86 =
    // 11524. This catches a cell that drew nothing, not one that drew wrongly.
    gallery::writeAndCheck (g, panelColour, "gallery.png", 20);
}
