/*
 * Builds one grid of titled cells in the Gallery constructor, then hands the grid to the shared
 * picture writer. The add...() methods hand finished components to the grid, or painter callbacks
 * where a state such as "pressed" is easier to pass in than to reach with a mouse. Pad sliders,
 * meter sources, look-and-feels and keyboard state stay members of Gallery, because the cells just
 * refer to them. That makes teardown order matter: the cells are released before those members go.
 * Values are set without notifications, since the test needs a still state and no callbacks.
 */
#include "GallerySupport.h"

/*  Renders the two-axis pad, the path button, the stepped slider, the meter read-outs, the
    dimensions overlay, the keyboard's keys and the flat look-and-feel into one picture,
    <build>/tests/gallery-displays-b.png, for a reviewer to look at. The test itself only checks
    that each cell drew something. */

namespace
{
    // Goes both to the grid and to the check in the test below, so change it here and not at one
    // of the two uses.
    const juce::Colour cellColour (0xff1e2126);
    const juce::Colour theme (0xff39c0d0);
    const juce::Colour accent (0xffe8a33c);
    const juce::Colour panel (0xff30343b);

    /** A loudspeaker: a box and a cone. */
    juce::Path speaker()
    {
        // The triangle narrows to a point at (6, 10), where it meets the box. The last rectangle,
        // 3 wide and as tall as the box, thickens that joint so that the cone doesn't hang on a
        // single point.
        juce::Path p;
        p.addRectangle (0.0f, 6.0f, 6.0f, 8.0f);
        p.addTriangle (6.0f, 10.0f, 14.0f, 0.0f, 14.0f, 20.0f);
        p.addRectangle (6.0f, 6.0f, 3.0f, 8.0f);
        return p;
    }

    juce::Path star()
    {
        juce::Path p;
        p.addStar ({ 10.0f, 10.0f }, 5, 4.0f, 10.0f);
        return p;
    }

    class Gallery : public gallery::OwningGrid
    {
    public:
        Gallery() : gallery::OwningGrid (150, 120, 8, cellColour)
        {
            // Both look-and-feels get their colours before the first cell is added. The flat one
            // needs more ids because its cells include text buttons, a combo box and labels.
            base.setHighlightColor (theme);

            flat.setHighlightColor (theme);
            flat.setAccentColor (accent);
            flat.setColour (juce::TextButton::buttonColourId, panel);
            flat.setColour (juce::TextButton::textColourOffId, theme);
            flat.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
            flat.setColour (juce::ComboBox::backgroundColourId, panel);
            flat.setColour (juce::ComboBox::outlineColourId, theme.withAlpha (0.6f));
            flat.setColour (juce::ComboBox::textColourId, theme);
            flat.setColour (juce::Label::backgroundColourId, panel);

            addPad();
            addButtonsAndSliders();
            addReadouts();
            addKeyboard();
            addFlatLookAndFeel();
        }

        ~Gallery() override
        {
            // Members of this class are destroyed before the base class is, so cells still held by
            // the grid would outlive the look-and-feels, sliders, sources and keyboard state they
            // refer to. The pressed button is no cell of the grid and is detached from its
            // look-and-feel by hand.
            releaseCells();
            pressed.setLookAndFeel (nullptr);
        }

    private:
        void addPad()
        {
            auto pad = std::make_unique<MyTwoAxisPad>();
            pad->thumbDiameter = 18;

            // The order matters: the first slider (0.7) becomes the horizontal axis and the second
            // (0.3) the vertical one. The range is set before the value, because a slider limits a
            // value to the range it has at that moment.
            for (auto value : { 0.7, 0.3 })
            {
                padSliders.push_back (std::make_unique<juce::Slider>());
                padSliders.back()->setRange (0.0, 1.0);
                padSliders.back()->setValue (value, juce::dontSendNotification);
            }

            // The grid takes ownership and the local pointer is empty after the move, so the
            // sliders are attached through the returned reference.
            auto& added = add ("Two-axis pad (0.7, 0.3)", std::move (pad), nullptr);
            added.addHorizontalSlider (*padSliders[0]);
            added.addVerticalSlider (*padSliders[1]);
        }

        void addButtonsAndSliders()
        {
            const auto pathButton = [] (juce::Path path)
            {
                auto b = std::make_unique<MyPathButton>();
                b->iconPath = std::move (path);
                b->marginTop = b->marginBottom = 8;
                b->marginLeft = b->marginRight = 30;
                return b;
            };

            add ("Path button", pathButton (speaker()), &base);

            auto on = pathButton (speaker());
            on->setToggleState (true, juce::dontSendNotification);
            add ("Path button: toggled on", std::move (on), &base);

            // This button stays a member instead of becoming a cell: its pressed look comes from
            // the arguments of paintButton(), not from a mouse press. Having no parent to inherit
            // from, it needs its look-and-feel set directly.
            pressed.iconPath = speaker();
            pressed.marginTop = pressed.marginBottom = 8;
            pressed.marginLeft = pressed.marginRight = 30;
            pressed.setLookAndFeel (&base);
            addPainter ("Path button: pressed", &base, [this] (juce::Graphics& g, juce::Rectangle<int> r)
            {
                // The grid doesn't lay this button out, so it takes the cell's size before it is
                // painted. The arguments after g mean not highlighted, but down.
                pressed.setSize (r.getWidth(), r.getHeight());
                pressed.paintButton (g, false, true);
            });

            auto outlined = pathButton (star());
            outlined->outlineThickness = 2.0f;
            outlined->keepProportions = false;
            outlined->setColour (MyLookAndFeel::vectorButtonColourId, accent);
            outlined->setToggleState (true, juce::dontSendNotification);
            add ("Path button: on, outlined, stretched", std::move (outlined), &base);

            const auto stepped = [] (int numCells, double value)
            {
                auto s = std::make_unique<MySteppedSlider>();
                s->cellCount = numCells;
                // Values are zero-based cell indices, so the range ends at numCells - 1. With 4
                // cells it runs from 0 to 3 and the value 2 is the third cell; with 8 cells the
                // value 5 is the sixth.
                s->setRange (0.0, (double) (numCells - 1), 1.0);
                s->setValue (value, juce::dontSendNotification);
                s->setColour (juce::Slider::thumbColourId, theme);
                s->setColour (juce::Slider::textBoxOutlineColourId, accent);
                return s;
            };

            add ("Stepped slider: 4 cells, 2", stepped (4, 2.0), nullptr, { 0, 30, 134, 24 });
            add ("Stepped slider: 8 cells, 5", stepped (8, 5.0), nullptr, { 0, 30, 134, 24 });
        }

        // Creates a source that this class owns and returns a reference to it. The reference stays
        // valid when the vector grows, because only the unique_ptrs move and not the sources. An
        // empty list gives a source with no values, which differs from having no source at all.
        MyMeterSource& makeSource (std::initializer_list<float> values)
        {
            sources.push_back (std::make_unique<MyMeterSource>());
            auto& s = *sources.back();
            // The count comes first, so that the indices used below exist when the values are
            // written.
            s.setNumValues ((int) values.size());
            int i = 0;

            for (auto v : values)
                s.setValue (i++, v);

            return s;
        }

        void addReadouts()
        {
            auto vertical = std::make_unique<MyLinearLevelMeter>();
            vertical->verticalBars = true;
            vertical->setSource (&makeSource ({ 0.3f, 0.8f, 0.55f, 1.0f }));
            add ("Linear meter: vertical bars", std::move (vertical), &base, { 27, 0, 80, 94 });

            auto across = std::make_unique<MyLinearLevelMeter>();
            across->setSource (&makeSource ({ 0.9f, 0.4f }));
            add ("Linear meter: across (0.9, 0.4)", std::move (across), &base, { 0, 30, 134, 30 });

            auto counts = std::make_unique<MyChannelCountDisplay>();
            counts->setSource (&makeSource ({ 2.0f, 2.0f }));
            add ("Channel counts {2, 2}", std::move (counts), nullptr, { 10, 25, 114, 40 });

            auto none = std::make_unique<MyChannelCountDisplay>();
            // The source is real but empty, so this cell shows what the display does with zero
            // values, not with a null pointer.
            none->setSource (&makeSource ({}));
            add ("Channel counts: no values", std::move (none), nullptr, { 10, 25, 114, 40 });

            auto overlay = std::make_unique<MyDimensionsOverlay>();
            auto& o = add ("Dimensions overlay", std::move (overlay), nullptr);
            // The handlers are called directly, press before drag, moving 25 to the right and 30
            // up. No mouseUp() follows, so the overlay is pictured in the middle of the drag.
            o.mouseDown (guitest::mouseEvent (o, { 95.0f, 80.0f }));
            o.mouseDrag (guitest::mouseEvent (o, { 120.0f, 50.0f }));
        }

        void addKeyboard()
        {
            keyboardState.noteOn (1, 62, 1.0f);   // a white key
            keyboardState.noteOn (1, 66, 1.0f);   // a black key

            auto keyboard = std::make_unique<MyKeyboardComponent> (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
            // Notes 60 to 76 run from C to E and hold 10 white keys. At 13.4 each they take 134,
            // exactly the width given to this cell, with the scroll buttons hidden so that they
            // need no room.
            keyboard->setAvailableRange (60, 76);
            keyboard->setKeyWidth (13.4f);
            keyboard->setScrollButtonsVisible (false);
            add ("Keyboard: D and F# held", std::move (keyboard), nullptr, { 0, 10, 134, 74 });

            // Hovered, held and both, drawn straight through the key drawing.
            addPainter ("Keys: over / down / both", nullptr, [this] (juce::Graphics& g, juce::Rectangle<int> r)
            {
                auto& k = keysForDrawing;
                // Calling the key drawing directly skips the keyboard's own paint(), so the white
                // ground has to be filled here first.
                g.fillAll (k.findColour (juce::MidiKeyboardComponent::whiteNoteColourId));
                const auto line = k.findColour (juce::MidiKeyboardComponent::keySeparatorLineColourId);
                const auto black = k.findColour (juce::MidiKeyboardComponent::blackNoteColourId);
                // The unit is a sixth of the width: three white keys, each two units wide. A black
                // key starts 1.4 units into its white key and is 1.2 wide, so its middle lies at
                // 2.0, the white key's right edge.
                const auto keyW = (float) r.getWidth() / 6.0f;
                const auto h = (float) r.getHeight();

                for (int i = 0; i < 3; ++i)
                {
                    // Index 0 is hovered, 1 is held and 2 is both. The drawing calls take down
                    // before over, the reverse of the order here.
                    const auto over = i != 1, down = i != 0;
                    k.drawWhiteNote (60, g, { keyW * (float) (2 * i), 0.0f, keyW * 2.0f, h }, down, over, line, {});
                    k.drawBlackNote (61, g, { keyW * (float) (2 * i) + keyW * 1.4f, 0.0f, keyW * 1.2f, h * 0.7f }, down, over, black);
                }
            });
        }

        std::unique_ptr<juce::Slider> slider (juce::Slider::SliderStyle style, double value, const juce::String& name = {})
        {
            auto s = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
            s->setName (name);
            s->setRange (0.0, 1.0);

            // A two-value slider has a lower and an upper thumb instead of a single value, so the
            // value argument is ignored for that style and the thumbs go to 0.2 and 0.8.
            if (style == juce::Slider::TwoValueHorizontal)
                s->setMinAndMaxValues (0.2, 0.8, juce::dontSendNotification);
            else
                s->setValue (value, juce::dontSendNotification);

            return s;
        }

        void addFlatLookAndFeel()
        {
            const auto button = [] (const juce::String& text, bool on, bool enabled)
            {
                auto b = std::make_unique<juce::TextButton> (text);
                b->setClickingTogglesState (true);
                b->setToggleState (on, juce::dontSendNotification);
                b->setEnabled (enabled);
                return b;
            };

            add ("Flat: text button", button ("Analog", false, true), &flat, { 0, 25, 134, 36 });

            auto on = button ("Analog", true, true);
            // A colour set on the component wins over the one in its look-and-feel, so just this
            // button gets the theme colour as its background, while the black "on" text colour
            // still comes from the look-and-feel.
            on->setColour (juce::TextButton::buttonColourId, theme);
            add ("Flat: toggled on (themed)", std::move (on), &flat, { 0, 25, 134, 36 });
            add ("Flat: disabled", button ("Analog", false, false), &flat, { 0, 25, 134, 36 });

            auto combo = std::make_unique<juce::ComboBox>();
            // Ids count up from 1, as 0 means "nothing selected" in a combo box. Selecting id 1
            // below therefore shows "Stereo".
            combo->addItemList ({ "Stereo", "Mid", "Side" }, 1);
            combo->setSelectedId (1, juce::dontSendNotification);
            add ("Flat: combo box", std::move (combo), &flat, { 0, 25, 134, 30 });

            // The first argument is the component's name, left empty here; the second is the text
            // shown.
            add ("Flat: label", std::make_unique<juce::Label> (juce::String(), "Label text"), &flat, { 0, 25, 134, 30 });

            auto disabledLabel = std::make_unique<juce::Label> (juce::String(), "Label text");
            disabledLabel->setEnabled (false);
            add ("Flat: label disabled", std::move (disabledLabel), &flat, { 0, 25, 134, 30 });

            add ("Flat: linear horizontal", slider (juce::Slider::LinearHorizontal, 0.4), &flat, { 0, 30, 134, 20 });
            // Centred in a width of 134: 57 on the left, 20 for the slider and 57 on the right.
            add ("Flat: linear vertical", slider (juce::Slider::LinearVertical, 0.7), &flat, { 57, 0, 20, 94 });
            add ("Flat: two-value", slider (juce::Slider::TwoValueHorizontal, 0.5), &flat, { 0, 30, 134, 20 });
            add ("Flat: bar", slider (juce::Slider::LinearBar, 0.6), &flat, { 0, 30, 134, 24 });
            add ("Flat: rotary with name", slider (juce::Slider::RotaryVerticalDrag, 0.55, "Drive"), &flat);

            auto disabled = slider (juce::Slider::RotaryVerticalDrag, 0.55, "Off");
            disabled->setEnabled (false);
            add ("Flat: rotary disabled", std::move (disabled), &flat);

            add ("Flat: rotary small (R <= 10)", slider (juce::Slider::RotaryVerticalDrag, 0.55), &flat, { 55, 30, 22, 22 });
        }

        // Declaration order counts here: members are destroyed in reverse, so the look-and-feels
        // outlive the pressed button, and the keyboard state exists before keysForDrawing is built
        // on it and outlives it.
        MyLookAndFeel base;
        MyFlatLookAndFeel flat;
        MyPathButton pressed;
        juce::MidiKeyboardState keyboardState;
        MyKeyboardComponent keysForDrawing { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
        std::vector<std::unique_ptr<juce::Slider>> padSliders;
        std::vector<std::unique_ptr<MyMeterSource>> sources;
    };
}

TEST (PadsAndReadoutsGallery, RendersEveryComponent)
{
    Gallery g;
    gallery::writeAndCheck (g, cellColour, "gallery-displays-b.png", 20);
}
