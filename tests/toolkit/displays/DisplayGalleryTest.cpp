/*
 * The code builds synthetic signals, filters and pictures and shows them through the display
 * components in one grid. The grid's constructor fills the cells in the order of its calls,
 * placing a component first, because its size then decides point counts and transforms. Data is
 * pushed and paths are built by hand where a running program would leave that to timers; only the
 * pad gets a spell of the message loop. Components refer to filters, values and sources that the
 * grid holds as members, so those have to outlive them.
 */
#include "EQPadOwner.h"
#include "GallerySupport.h"

/*  Paints every display component, fed with real signals, into one picture,
    <build>/tests/gallery-displays.png, for a reviewer to look at. The test itself only checks
    that each cell drew something. */

namespace DisplayGallerySignals
{
    constexpr double sampleRate = 48000.0;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    /** A stereo pair of sines: left at hz, right at hz × ratio with a phase offset. */
    juce::AudioBuffer<float> sinePair (int numSamples, float hz, float ratio, float phase, float amplitude)
    {
        // A new JUCE buffer is not cleared, which does no harm here because the loop writes every
        // sample of both channels.
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (float) i / (float) sampleRate;
            buffer.setSample (0, i, amplitude * std::sin (twoPi * hz * t));
            // The ratio multiplies the frequency, so 440 Hz with a ratio of 1.5 gives 660 Hz on
            // the right. With a ratio of 1 only the phase offset separates the channels.
            buffer.setSample (1, i, amplitude * std::sin (twoPi * hz * ratio * t + phase));
        }

        return buffer;
    }

    /** A logarithmic sweep from 20 Hz to 2 kHz; the right channel fades in as the left fades out. */
    juce::AudioBuffer<float> sweep (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        // The phase is summed up sample by sample instead of being computed from the time, since
        // the frequency changes all along and the wave must stay continuous.
        double phase = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto position = (double) i / (double) numSamples;
            // The frequency is 20 × 100^position: 20 Hz at the start, 200 Hz halfway and close to
            // 2 kHz at the end. Dividing by the sample rate gives the phase step for one sample.
            phase += juce::MathConstants<double>::twoPi * 20.0 * std::pow (100.0, position) / sampleRate;
            const auto s = (float) std::sin (phase);
            // The left channel falls from 1 towards 0.1 while the right one rises from 0.1 towards
            // 1; halfway both are at 0.55.
            buffer.setSample (0, i, s * (float) (1.0 - 0.9 * position));
            buffer.setSample (1, i, s * (float) (0.1 + 0.9 * position));
        }

        return buffer;
    }

    /** Two filters of an equaliser: a low shelf +6 dB at 120 Hz and a -9 dB peak at 2.5 kHz. */
    struct TwoBands
    {
        TwoBands()
        {
            // The design takes a linear gain, so the decibels are converted first: +6 dB is about
            // 2 and -9 dB about 0.35.
            design (shelf, 3, 120.0, 0.8, juce::Decibels::decibelsToGain (6.0));
            design (peak, 10, 2500.0, 1.4, juce::Decibels::decibelsToGain (-9.0));
        }

        static void design (MyIIRFilter2<float>& filter, int type, double hz, double q, double gain)
        {
            // The sample rate goes in here, ahead of the design, because the lambda below sets
            // none itself.
            filter.prepare ({ sampleRate, 512, 2 });
            // Only the running set is designed; the oversampled one is left as it is.
            filter.changeCoefficients ([=] (MyIIRCoefficients& running, MyIIRCoefficients&)
                                       {
                                           running.type = type;
                                           running.Q = q;
                                           running.gain = gain;
                                           running.frequency = hz;
                                           running.calculateCoeff();
                                       },
                                       true);
        }

        MyIIRFilter2<float> shelf, peak;
    };

    /** A picture for the curves to show through: a vertical gradient with stripes. */
    juce::Image stripes (int width, int height)
    {
        // The last argument clears the image to transparent before anything is drawn on it.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8a33c), 0.0f, 0.0f,
                                                 juce::Colour (0xff8a3ce8), 0.0f, (float) height, false));
        g.fillAll();
        g.setColour (juce::Colours::white.withAlpha (0.25f));

        // A stripe of 4 pixels starts every 12, which makes ten of them on a picture 120 wide.
        // They are translucent, so the gradient stays visible beneath.
        for (int x = 0; x < width; x += 12)
            g.fillRect (x, 0, 4, height);

        return image;
    }
}

namespace
{
    using namespace DisplayGallerySignals;

    // The grid is painted with this colour and the final check receives the same one, so both must
    // keep using this constant.
    const juce::Colour cellColour (0xff1e2126);
    const juce::Colour theme (0xff39c0d0);

    class DisplayGallery : public gallery::Grid
    {
    public:
        DisplayGallery() : gallery::Grid (300, 190, 4, cellColour)
        {
            look.setHighlightColor (theme);   // the meter bar colour of the range curves
            setLookAndFeel (&look);

            // Cells are handed out in the order of these calls, so swapping them rearranges the
            // picture.
            addCurves();
            addSignalDisplays();
            addPad();
        }

        ~DisplayGallery() override
        {
            // The look-and-feel is a member and is destroyed before the Component base class, so
            // it has to be detached first.
            setLookAndFeel (nullptr);
        }

    private:
        /** Shows a component in a holder at the next cell's content area, so components that
            place themselves at (0, 0) (the curves' setBounds) stay inside their cell. */
        void place (const juce::String& caption, juce::Component& component, int spanColumns = 1, int spanRows = 1)
        {
            // The reference stays valid when the vector grows, because only the pointers move and
            // not the components they own.
            auto& holder = *holders.emplace_back (std::make_unique<juce::Component>());
            // The same spans go to nextContentArea and to addCell below, so the holder and the
            // registered cell agree.
            holder.setBounds (nextContentArea (spanColumns, spanRows));
            addAndMakeVisible (holder);

            holder.addAndMakeVisible (component);
            // The component has its final size from here on, and callers read getWidth and
            // getHeight afterwards. JUCE's setBounds is not virtual, so this call reaches
            // Component's version and not one declared by a curve.
            component.setBounds (0, 0, holder.getWidth(), holder.getHeight());
            addCell (caption, component, spanColumns, spanRows);
        }

        template <typename ComponentType>
        ComponentType& add (const juce::String& caption, std::unique_ptr<ComponentType> component)
        {
            // The reference is taken before the pointer is moved away. It stays good, as the
            // component itself does not move, and it keeps the concrete type so that callers can
            // set that type's fields.
            auto& ref = *component;
            place (caption, ref);
            owned.push_back (std::move (component));
            return ref;
        }

        template <typename CurveType>
        CurveType& addEQCurve (const juce::String& caption)
        {
            auto& curve = add (caption, std::make_unique<CurveType>());
            // The curves share the two filters and only point to them.
            curve.filters = { &bands.shelf, &bands.peak };
            curve.bandEnabled = { true, true };
            // A range of 12 dB each way leaves room for the +6 dB shelf and the -9 dB peak.
            curve.rangeAbove = 12.0;
            curve.rangeBelow = 12.0;
            curve.mirrorRange = 12.0;
            curve.curveColour = theme;
            curve.fillColour = theme.withAlpha (0.6f);
            curve.lineThickness = 2.0;
            // One point for every two pixels. This call computes the points, so the filters and
            // the mask must already be set.
            curve.setNumPoints (curve.getWidth() / 2);
            // Called through the curve's own type, this sets up the transform for the new number
            // of points, which place() could not do.
            curve.setBounds (0, 0, curve.getWidth(), curve.getHeight());
            curve.timerCallback();   // nothing pending: the path is built below
            return curve;
        }

        void addCurves()
        {
            // The vector gets its final size before the range curves receive a pointer to it.
            rangeValues.resize (48);
            for (size_t i = 0; i < rangeValues.size(); ++i)
            {
                const auto x = (float) i / (float) rangeValues.size();
                // A level of 0.55 with a dip of 0.35 around x = 0.3 and a ripple of 0.15. The
                // result stays between 0.05 and 0.70, inside the 0 to 1 that the curves draw.
                rangeValues[i] = 0.55f - 0.35f * std::exp (-40.0f * (x - 0.3f) * (x - 0.3f)) + 0.15f * std::sin (20.0f * x);
            }

            for (const bool filled : { false, true })
            {
                std::unique_ptr<DrawRangeCurve> curve;
                if (filled)
                    curve = std::make_unique<DrawRangeCurveFilled>();
                else
                    curve = std::make_unique<DrawRangeCurve>();

                auto& c = add (filled ? "DrawRangeCurveFilled" : "DrawRangeCurve, rounded corners", std::move (curve));
                c.values = &rangeValues;
                c.cornerRadius = filled ? 0.0f : 0.6f;
                c.lineThickness = 2.0f;
                // 48 values have 47 steps between them, so dividing by 47 puts the last value on
                // the right edge.
                c.pathTransform = juce::AffineTransform::scale ((float) c.getWidth() / (float) (rangeValues.size() - 1),
                                                                (float) c.getHeight());
                c.updatePath();
            }

            // addEQCurve computes the points but builds no path. Each variant then gets the
            // builder that its own update would use.
            addEQCurve<DrawEQCurve2> ("DrawEQCurve2: shelf + peak").buildCurvePath();
            addEQCurve<DrawEQCurve2Filled> ("EQ curve filled").buildFillPath();
            addEQCurve<DrawEQCurve2Shaded> ("EQ curve, 0 dB fill at opacity").buildZeroFillPath();
            addEQCurve<DrawEQCurve2Band> ("EQ curve as a band").buildBandPath();

            auto& image = addEQCurve<DrawEQCurve2ImageFill> ("EQ curve, picture through it");
            image.overlayImage = stripes (120, 80);
            image.buildFillPath();

            // No builder is called for this one: painting alone draws the mirrored band.
            auto& mirrored = addEQCurve<DrawEQCurve2MirroredImage> ("EQ curve, mirrored band");
            mirrored.overlayImage = stripes (120, 80);
            mirrored.stretchImage = true;
            mirrored.keepImageProportions = false;
        }

        void addSignalDisplays()
        {
            auto& scope = add ("MyScope: 440 / 660 Hz", std::make_unique<MyScope>());
            scope.traceColour = theme;
            // The source is filled with one frame's worth of samples before it is connected, and
            // the direct timerCallback call below takes the place of a timer tick.
            scopeSource.pushBuffer (sinePair (scopeSource.getFrameCount(), 440.0f, 1.5f, 0.0f, 0.8f));
            scope.setSource (&scopeSource);
            scope.timerCallback();

            auto& goniometer = add ("MyGoniometer: sine pair, 60 deg", std::make_unique<MyGoniometer>());
            goniometer.setColour (MyGoniometer::goniometerGridColourId, juce::Colours::grey);
            goniometer.setColour (MyGoniometer::goniometerDotColourId, juce::Colours::white);
            goniometer.setColour (MyGoniometer::goniometerGlowColourId, theme);
            goniometer.source = &goniometerSource;

            // Several pictures, so the afterglow holds earlier dots.
            for (int picture = 0; picture < 6; ++picture)
            {
                // The pitch rises by 13 Hz per picture, from 97 to 162 Hz, while the phase offset
                // stays at 60 degrees.
                goniometerSource.pushBuffer (sinePair (MyGoniometerSource::framesPerPicture, 97.0f + 13.0f * (float) picture,
                                                       1.0f, juce::MathConstants<float>::pi / 3.0f, 0.45f));
                goniometerSource.takeNewData();
                // The snapshot is thrown away; what counts is that taking it paints the component,
                // which is how earlier dots get into the afterglow.
                goniometer.createComponentSnapshot (goniometer.getLocalBounds());
            }

            goniometer.setBounds (goniometer.getBounds());

            const auto signal = sweep (48000);

            auto& waveform = add ("Visualiser: sweep, fading L / R", std::make_unique<MyAudioVisualiserComponent> (2, 256));
            waveform.traceColour = theme;
            waveform.backgroundColour = juce::Colour (0xff101214);
            // Set before the samples are pushed, since it decides how they are grouped. The
            // division is a whole-number one: 48000 / 256 gives 187.
            waveform.setSamplesPerPoint (signal.getNumSamples() / 256);
            waveform.pushBuffer (signal);

            auto& bars = add ("Visualiser bars, tinted by R", std::make_unique<BarView> (2, 96));
            bars.traceColour = theme;
            bars.barTintColour = juce::Colour (0xffe8a33c);
            bars.backgroundColour = juce::Colour (0xff101214);
            bars.barLevelScale = -1.0f / 60.0f;
            // 48000 / 96 comes out even, at 500 samples per bar.
            bars.setSamplesPerPoint (signal.getNumSamples() / 96);
            bars.pushBuffer (signal);
        }

        /** The pad on four bands set through their parameters: a low shelf on both channels,
            a locked peak on the left, a disabled peak on the right and a high shelf that the
            mouse is over. */
        void addPad()
        {
            struct BandSettings { int type, channel; float hz, dB, q; bool enabled, locked; };
            // The loop below runs to eqpad::maxBands, so this table needs at least that many rows.
            const BandSettings settings[] = {
                { 4, 0,   90.0f,  5.0f, 0.8f, true,  false },
                { 6, 1,  550.0f, -7.0f, 1.6f, true,  true },
                { 6, 2, 2400.0f,  6.0f, 2.5f, false, false },
                { 5, 0, 8000.0f, -4.0f, 0.7f, true,  false },
            };

            for (int b = 0; b < eqpad::maxBands; ++b)
            {
                const auto& s = settings[b];
                // setValueNotifyingHost takes a value from 0 to 1, so real units such as Hz or dB
                // are converted through the parameter's own range. The name must belong to an
                // existing parameter, because getParameter returns null for an unknown one.
                const auto set = [this, b] (const char* name, float value)
                {
                    auto* parameter = pad.state.getParameter (eqpad::id (name, b));
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
                };

                set ("type", (float) s.type);
                set ("channel", (float) s.channel);
                set ("freq", s.hz);
                set ("gain", s.dB);
                set ("q", s.q);
                set ("enable", s.enabled ? 1.0f : 0.0f);
                set ("lock", s.locked ? 1.0f : 0.0f);
            }

            // The pad belongs to its owner object, so it goes straight to place() and not through
            // add(), which would take ownership. The caption counts bands from 1 and the code from
            // 0: band 2 is selectBand (1), and the hovered band 4 is band (3).
            place ("MyEQPadComponent: four bands (2 locked, 3 disabled, 4 hovered), band 2 selected", pad.pad, getNumColumns(), 3);
            pad.pad.selectBand (1);

            auto& hovered = pad.band (3).thumb;
            // No real mouse is involved; calling the handler directly puts the thumb into its
            // hovered state.
            hovered.mouseEnter (guitest::mouseEvent (hovered, { 10.0f, 10.0f }));

            testsupport::runMessageLoop (150);   // the curves' refresh
        }

        /** The visualiser in its bar view. */
        struct BarView : public MyAudioVisualiserComponent
        {
            using MyAudioVisualiserComponent::MyAudioVisualiserComponent;
            // Swaps the usual drawing for the bar drawing, on the same pushed samples.
            void paint (juce::Graphics& g) override   { paintBars (g); }
        };

        // Members are destroyed from the last to the first. The components in owned go before the
        // holders, and both before the sources, values and filters they read, so new data members
        // belong above holders and owned.
        MyLookAndFeel look;
        TwoBands bands;
        std::vector<float> rangeValues;
        MyScopeSource scopeSource { 2, 1024 };
        MyGoniometerSource goniometerSource;
        eqpad::Owner pad;

        std::vector<std::unique_ptr<juce::Component>> holders;
        std::vector<std::unique_ptr<juce::Component>> owned;
    };
}

TEST (DisplayGallery, RendersEveryDisplayComponent)
{
    // The constructor does all the work, so the grid is complete before it is written and checked.
    DisplayGallery g;
    gallery::writeAndCheck (g, cellColour, "gallery-displays.png", 200);
}
