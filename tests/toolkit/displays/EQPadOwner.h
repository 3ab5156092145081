/*
 * Builds a working EQ pad around a parameter state, so that it can be driven from either end. A
 * parameter change travels two ways: attachments move the band's controls, which the pad's thumb
 * and panel mirror, while Owner's listener redesigns the band's filter, which the curves draw.
 * Edits on the pad go the other way, into the controls and through the attachments to the
 * parameters. The band number ties the parts together: it ends each parameter ID and indexes the
 * controls, colours and pad bands. Construction order matters, because the pad keeps pointers to
 * the controls and filters and copies the sliders' ranges.
 */
#pragma once

#include "GuiTestHelpers.h"

/*  The owner the pad's classes leave to their user, as a plug-in editor would build it: four
    bands whose seven controls are real juce::ComboBox / juce::Slider / juce::ToggleButton
    controls attached to a juce::AudioProcessorValueTreeState, filters retuned from the
    parameters, one response curve per band and per channel configuration, panels, menus and
    tabs with their items, texts and paths. Shared by the pad's tests and the gallery. */
namespace eqpad
{
    // Also the length of defaultFrequencies and bandColours, which are indexed by band number, so
    // a larger value needs more entries in both.
    constexpr int maxBands = 4;
    // rangeAbove also bounds the gain parameter: gain runs ±18 dB while the pad shows +18 to -30
    // dB. The thumbs thus get 36 of 48 dB, or 300 of 400 pixels of height.
    constexpr double rangeAbove = 18.0, rangeBelow = 30.0, sampleRate = 48000.0;

    /** Filter types by item index, with the coefficient type each one designs. Indices 0, 2, 7
        and 9 use Q but no gain, 1 and 3 neither, the others both. */
    struct FilterType { const char* name; int coefficientType; };
    // A row's position is the value of the type parameter, the item index in the boxes and the
    // action index in the thumb's menu. Reordering rows changes what an index such as the default
    // 6 (Peak) selects.
    inline const FilterType filterTypes[] = {
        { "Low Pass", 0 }, { "Low Pass 6 dB", 13 }, { "High Pass", 2 }, { "High Pass 6 dB", 14 },
        { "Low Shelf", 3 }, { "High Shelf", 4 }, { "Peak", 10 }, { "Band Pass", 6 }, { "Tilt", 18 }, { "Notch", 9 },
    };

    /** Channel configurations: the first feeds every channel curve. */
    inline const juce::StringArray channelNames { "Stereo", "Left", "Right", "Mid", "Side" };

    inline juce::StringArray filterTypeNames()
    {
        juce::StringArray names;
        for (const auto& t : filterTypes)
            names.add (t.name);
        return names;
    }

    /** Each band starts at its own frequency, so that no two thumbs lie on each other. */
    constexpr float defaultFrequencies[] = { 100.0f, 600.0f, 2500.0f, 9000.0f };

    // Gives IDs such as "gain2". parameterChanged reads the band back from the trailing digits, so
    // the name itself must not end in one.
    inline juce::String id (const char* name, int band)   { return juce::String (name) + juce::String (band); }

    // Makes parameters for all maxBands bands, however many an Owner shows: with one band, "gain3"
    // still exists in the state but has no control attached.
    inline juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        for (int b = 0; b < maxBands; ++b)
        {
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id ("type", b), 1 }, "Filter Type", filterTypeNames(), 6));
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id ("channel", b), 1 }, "Channel Configuration", channelNames, 0));
            // The skew of 0.25 gives low frequencies more of the travel: halfway is 20 + 19980 ×
            // 0.5^4, about 1269 Hz. An interval of 0 means no steps.
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id ("freq", b), 1 }, "Freq",
                                                                     juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.25f),
                                                                     defaultFrequencies[b]));
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id ("gain", b), 1 }, "Gain",
                                                                     juce::NormalisableRange<float> ((float) -rangeAbove, (float) rangeAbove), 0.0f));
            // Skewed toward low Q as well: halfway is 0.1 + 9.9 × 0.5^2.5, about 1.85.
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id ("q", b), 1 }, "Q",
                                                                     juce::NormalisableRange<float> (0.1f, 10.0f, 0.0f, 0.4f), 0.707f));
            layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id ("enable", b), 1 }, "Enable Band", true));
            layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id ("lock", b), 1 }, "Lock Band", false));
        }

        return layout;
    }

    /** A processor that only holds the parameters. */
    struct Processor : public juce::AudioProcessor
    {
        using juce::AudioProcessor::processBlock;

        const juce::String getName() const override                    { return "EQ pad owner"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override                   { return 0.0; }
        bool acceptsMidi() const override                              { return false; }
        bool producesMidi() const override                             { return false; }
        juce::AudioProcessorEditor* createEditor() override            { return nullptr; }
        bool hasEditor() const override                                { return false; }
        int getNumPrograms() override                                  { return 1; }
        int getCurrentProgram() override                               { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override               { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    //==============================================================================
    // Icons drawn in code.

    inline juce::Path powerIcon()
    {
        juce::Path p;
        // Angles run clockwise from the top, so starting at 0.6 and stopping 0.6 short of a full
        // turn leaves a gap of 1.2 radians there for the bar.
        p.addCentredArc (10.0f, 11.0f, 8.0f, 8.0f, 0.0f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f, true);
        juce::Path stroked;
        juce::PathStrokeType (2.5f).createStrokedPath (stroked, p);
        // Added after the stroke, because createStrokedPath replaces whatever its destination
        // holds.
        stroked.addRectangle (8.75f, 0.0f, 2.5f, 10.0f);
        return stroked;
    }

    inline juce::Path padlock()
    {
        juce::Path p;
        p.addRoundedRectangle (0.0f, 8.0f, 16.0f, 12.0f, 2.0f);
        juce::Path shackle;
        // The upper half of an ellipse, from (3, 8) over (8, 2) to (13, 8), so both ends meet the
        // top edge of the body at y = 8.
        shackle.addCentredArc (8.0f, 8.0f, 5.0f, 6.0f, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        juce::PathStrokeType (2.5f).createStrokedPath (p, shackle);
        // The body has to go in after the stroke, which clears p before writing the shackle's
        // outline.
        p.addRoundedRectangle (0.0f, 8.0f, 16.0f, 12.0f, 2.0f);
        return p;
    }

    // A plus in the top 10 × 10 square with a minus below it. The crossing of the two bars stays
    // filled because both rectangles wind the same way under the path's default non-zero rule.
    inline juce::Path plusMinus()
    {
        juce::Path p;
        p.addRectangle (0.0f, 4.0f, 10.0f, 2.0f);
        p.addRectangle (4.0f, 0.0f, 2.0f, 10.0f);
        p.addRectangle (0.0f, 12.0f, 10.0f, 2.0f);
        return p;
    }

    // The baseline is at y = 0, so the glyphs lie mostly at negative y and the path does not start
    // at the origin.
    inline juce::Path textPath (const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (20.0f, juce::Font::bold), text, 0.0f, 0.0f);
        juce::Path p;
        glyphs.createPath (p);
        return p;
    }

    //==============================================================================
    /** One band's controls, attachments and filter. */
    struct BandSet
    {
        BandSet (juce::AudioProcessorValueTreeState& state, int b)
        {
            // Items come before the attachments, since a ComboBoxAttachment selects the
            // parameter's item as it is made. IDs start at 1 because a juce::ComboBox reserves 0
            // for no selection.
            type.addItemList (filterTypeNames(), 1);
            channel.addItemList (channelNames, 1);

            for (auto* slider : { &frequency, &gain, &q })
                slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

            typeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, id ("type", b), type);
            channelAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, id ("channel", b), channel);
            // A slider attachment also gives its slider the parameter's range and skew, which
            // setUpPanel later copies to the panel's sliders.
            frequencyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id ("freq", b), frequency);
            gainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id ("gain", b), gain);
            qAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id ("q", b), q);
            enableAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id ("enable", b), enable);
            lockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id ("lock", b), lock);

            filter.prepare ({ sampleRate, 512, 2 });
        }

        // Hands out pointers to this object's members, so the BandSet must stay at one address and
        // outlive the pad band that uses them.
        MyEQPad::BandControls controls()
        {
            return { &type, &channel, &frequency, &gain, &q, &enable, &lock };
        }

        /** Designs the filter from the band's parameters, as the owner's audio engine would. */
        void retune (juce::AudioProcessorValueTreeState& state, int b)
        {
            // Reads the value in real units (Hz, dB, an item index), not as 0 to 1. The name must
            // be one that makeLayout registered, as an unknown ID yields a null pointer.
            const auto value = [&state, b] (const char* name) { return (double) state.getRawParameterValue (id (name, b))->load(); };

            // The choice index arrives as a float; the clamp keeps the table lookup within 0 to 9.
            const auto t = juce::jlimit (0, (int) std::size (filterTypes) - 1, (int) value ("type"));
            const auto hz = value ("freq"), quality = value ("q");
            // The filter takes gain as a factor: 0 dB becomes 1 and +6 dB about 1.995.
            const auto linearGain = juce::Decibels::decibelsToGain (value ("gain"));

            // The four fields are filled in before calculateCoeff runs on them. The values are
            // captured by copy, so the lambda holds no reference to locals or to the parameter
            // state.
            filter.changeCoefficients ([=] (MyIIRCoefficients& running, MyIIRCoefficients&)
                                       {
                                           running.type = filterTypes[t].coefficientType;
                                           running.frequency = hz;
                                           running.Q = quality;
                                           running.gain = linearGain;
                                           running.calculateCoeff();
                                       },
                                       true);
            // A disabled band is still designed above, so its coefficients are current when it is
            // switched on again.
            filter.enabled = value ("enable") > 0.5;
        }

        juce::ComboBox type, channel;
        juce::Slider frequency, gain, q;
        juce::ToggleButton enable, lock;
        // Declared after the controls so that they are destroyed first: an attachment detaches
        // from its control in its destructor and needs it alive.
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> typeAttachment, channelAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> frequencyAttachment, gainAttachment, qAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> enableAttachment, lockAttachment;
        MyIIRFilter2<float> filter;
    };

    inline const juce::Colour bandColours[] = { juce::Colour (0xff39c0d0), juce::Colour (0xffe8a33c),
                                                juce::Colour (0xff9ad04a), juce::Colour (0xffd05a8c) };

    //==============================================================================
    /** The pad on up to four bands, with everything the pad's classes leave to their owner. */
    struct Owner : private juce::AudioProcessorValueTreeState::Listener
    {
        // Requests outside 1 to 4 are clamped: 0 gives one band, 9 gives four.
        explicit Owner (int bandCount = maxBands) : numBands (juce::jlimit (1, maxBands, bandCount))
        {
            // Built before the pad gets its curves and bands, which keep pointers into these sets.
            // Each set has its own allocation, so growing the vector does not move it.
            for (int b = 0; b < numBands; ++b)
                bands.push_back (std::make_unique<BandSet> (state, b));

            // The toolkit's widgets (the tabs, the band menus) draw with the toolkit's colours.
            padLook.setHeaderColor (juce::Colour (0xff8a929c), juce::Colour (0xff101214));
            padLook.setColour (MyLookAndFeel::vectorButtonOnColourId, juce::Colours::white);   // the selected tab
            pad.setLookAndFeel (&padLook);

            // Pad, grid and curves hold separate copies of the range, which must agree for a gain
            // to sit at the same height in all of them.
            pad.rangeAbove = rangeAbove;
            pad.rangeBelow = rangeBelow;
            pad.grid.rangeAbove = rangeAbove;
            pad.grid.rangeBelow = rangeBelow;
            pad.grid.lineColour = juce::Colours::white.withAlpha (0.25f);

            for (int c = 0; c < channelNames.size(); ++c)
            {
                auto& curve = pad.addChannelCurve (std::make_unique<DrawEQCurve2>());
                setUpCurve (curve, c == 0 ? juce::Colours::white : bandColours[(c - 1) % 4].brighter (0.4f));
                curve.lineThickness = 2.0;

                // Filters go in by band order, so filters[b] and bandEnabled[b] refer to the same
                // band.
                for (auto& band : bands)
                    curve.filters.push_back (&band->filter);

                // No band feeds the curve until the pad's channel update has looked at the bands'
                // channels.
                curve.bandEnabled.assign ((size_t) numBands, false);
            }

            for (int b = 0; b < numBands; ++b)
                addBand (b);

            for (int b = 0; b < numBands; ++b)
            {
                // The listener hears later changes only, so the starting values need this first
                // design.
                bands[(size_t) b]->retune (state, b);

                // Channel and lock are left out because retune does not read them; the pad follows
                // those two through their controls. The destructor's list has to match this one.
                for (const auto* name : { "type", "freq", "gain", "q", "enable" })
                    state.addParameterListener (id (name, b), this);
            }

            // Comes after the bands are added and tuned, so the channel curves start from the
            // bands' real channels and filters.
            pad.updateChannelCurves();
            pad.selectBand (0);
            pad.setSize (800, 400);
        }

        ~Owner() override
        {
            // A juce::LookAndFeel must not be destroyed while a component still uses it, so the
            // pad lets go of padLook first.
            pad.setLookAndFeel (nullptr);

            // Ends the callbacks before the members go, because parameterChanged reaches into
            // bands.
            for (int b = 0; b < numBands; ++b)
                for (const auto* name : { "type", "freq", "gain", "q", "enable" })
                    state.removeParameterListener (id (name, b), this);
        }

        MyEQPad::Band& band (int b)          { return *pad.bands[b]; }
        BandSet& controls (int b)            { return *bands[(size_t) b]; }
        // Reads the parameter and not the control, which shows whether an edit got through the
        // attachment. The stored 0 to 1 value is converted back: 0.375 for gain is -18 + 0.375 ×
        // 36 = -4.5 dB.
        float parameter (const char* name, int b)
        {
            auto* p = state.getParameter (id (name, b));
            return p->convertFrom0to1 (p->getValue());
        }

        // Member order sets lifetimes, as destruction runs from the last member up: first pad,
        // which points into bands, then bands, whose attachments use state, then state, which
        // refers to processor.
        const int numBands;
        MyLookAndFeel padLook;
        Processor processor;
        juce::AudioProcessorValueTreeState state { processor, nullptr, "EQ", makeLayout() };
        std::vector<std::unique_ptr<BandSet>> bands;
        MyEQPadComponent pad;

    private:
        void parameterChanged (const juce::String& parameterID, float) override
        {
            // "freq2" gives 2. Listeners are registered for existing bands only, so the index is
            // in range. The value passed in is not needed: the state stores it before calling
            // listeners, and retune rereads the band's parameters.
            const auto b = parameterID.getTrailingIntValue();
            bands[(size_t) b]->retune (state, b);
        }

        static void setUpCurve (DrawEQCurve2& curve, juce::Colour colour)
        {
            curve.rangeAbove = rangeAbove;
            curve.rangeBelow = rangeBelow;
            curve.curveColour = colour;
            curve.fillColour = colour;
        }

        void addBand (int b)
        {
            auto& set = *bands[(size_t) b];

            auto curve = std::make_unique<DrawEQCurve2Shaded>();
            setUpCurve (*curve, bandColours[b]);
            // This curve shows its band alone, so it gets one filter and one flag where a channel
            // curve has one per band.
            curve->filters = { &set.filter };
            curve->bandEnabled = { true };
            curve->setFillOpacity (pad.normalOpacity);

            auto tab = std::make_unique<EQTabButton>();
            tab->setPath (textPath (juce::String (b + 1)), {});
            tab->setTooltip ("Band num");

            // Curve and tab pass to the pad here, so they are set up before the call. Thumb and
            // panel exist only once the pad has made the band, so their setup follows.
            auto& band = pad.addBand (set.controls(), std::move (curve), std::move (tab));
            setUpThumb (band.thumb, b);
            setUpPanel (band.panel, set, b);
        }

        void setUpThumb (MyEQPad::Thumb& thumb, int b)
        {
            thumb.thumbColour = bandColours[b];

            auto& menu = thumb.menu;
            // Captured by value, because the actions run long after this function has returned.
            // They are stored in the same thumb's menu.
            auto* t = &thumb;
            menu.addItem (juce::PopupMenu::Item ("Lock").setAction ([t] { t->toggleLock(); }));
            menu.addItem (juce::PopupMenu::Item ("Enabled").setAction ([t] { t->toggleEnable(); }));
            menu.addItem (juce::PopupMenu::Item ("Invert Gain").setAction ([t] { t->invertGain(); }));
            menu.addSectionHeader ("Channel Configuration");

            // Items go in index order, because item i of the section stands for channel i. The
            // next header ends the section, which keeps the channel's tick apart from the filter
            // type's.
            for (int i = 0; i < channelNames.size(); ++i)
                menu.addItem (juce::PopupMenu::Item (channelNames[i]).setAction ([t, i] { t->selectChannel (i); }));

            menu.addSectionHeader ("Filter Type");

            for (int i = 0; i < (int) std::size (filterTypes); ++i)
                menu.addItem (juce::PopupMenu::Item (filterTypes[i].name).setAction ([t, i] { t->selectFilterType (i); }));
        }

        void setUpPanel (MyEQPad::Panel& panel, BandSet& set, int b)
        {
            panel.panelColour = bandColours[b];
            panel.panelLookAndFeel.setHighlightColor (bandColours[b]);
            panel.panelLookAndFeel.setAccentColor (bandColours[b].brighter (0.5f));
            panel.panelLookAndFeel.setHeaderColor (bandColours[b], juce::Colour (0xff101214));

            panel.filterTypeBox.addItemList (filterTypeNames(), 1);
            panel.channelBox.addItemList (channelNames, 1);

            const std::pair<MySlider*, juce::Slider*> sliders[] = { { &panel.frequencySlider, &set.frequency },
                                                                     { &panel.gainSlider, &set.gain },
                                                                     { &panel.qSlider, &set.q } };
            // Ranges come from the attached controls, so a value means the same on both:
            // frequency, for example, spans 20 to 20000 with skew 0.25.
            for (const auto& [own, control] : sliders)
            {
                own->setRange (control->getMinimum(), control->getMaximum(), control->getInterval());
                own->setSkewFactor (control->getSkewFactor());
                own->numDecimals = 1;
            }

            panel.frequencySlider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            panel.frequencySlider.setName ("Freq");
            // Has to follow the loop, which gives all three sliders one decimal.
            panel.frequencySlider.numDecimals = 0;
            panel.frequencySlider.setTextValueSuffix (" Hz");
            panel.qSlider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            panel.qSlider.setName ("Q");
            panel.gainSlider.setSliderStyle (juce::Slider::LinearVertical);
            panel.gainSlider.setName ("Gain");
            panel.gainSlider.setTextValueSuffix (" dB");

            panel.invertButton.setPath (plusMinus(), {});
            panel.invertButton.setName ("Invert Gain");
            panel.invertButton.setTooltip ("Invert the gain value");
            panel.enableButton.setPath (powerIcon(), {});
            panel.enableButton.setName ("Enable Band");
            panel.enableButton.setTooltip ("Enable/Disable EQ Band");
            panel.lockButton.setPath (padlock(), {});
            panel.lockButton.setName ("Lock Band");
            panel.lockButton.setTooltip ("Lock the band from being changed by global controls.");
            panel.lockButton.setButtonText ("Unlocked");
            panel.rightStepButton.setPath (guitest::triangle (true), {});
            panel.rightStepButton.setTooltip ("Go to next band");
            panel.leftStepButton.setPath (guitest::triangle (false), {});
            panel.leftStepButton.setTooltip ("Go to previous band");

            panel.bandLabel.setText (juce::String (b + 1), juce::dontSendNotification);
            panel.bandLabel.setTooltip ("Band num");
            panel.bandLabel.setJustificationType (juce::Justification::centred);
            panel.bandLabel.setColour (juce::Label::textColourId, bandColours[b]);

            // These copy the controls' state into the panel and come last: a box needs its items
            // before one can be selected, and a juce::Slider still on its default 0 to 10 range
            // would clip 600 Hz to 10.
            for (auto update : { &MyEQPad::Panel::updateFilterType, &MyEQPad::Panel::updateChannel, &MyEQPad::Panel::updateFrequency,
                                 &MyEQPad::Panel::updateGain, &MyEQPad::Panel::updateQ, &MyEQPad::Panel::updateEnable,
                                 &MyEQPad::Panel::updateLock })
                (panel.*update)();
        }
    };
}
