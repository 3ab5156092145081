#pragma once

/**
    Draws the summed magnitude response, in dB, of a list of MyIIRFilter2 filters over a
    frequency range, with a per-position on/off mask.

    Curve space: x is the point index (0 .. n - 1), y = (rangeAbove - dB) / (rangeAbove +
    rangeBelow), so +rangeAbove dB is at the top edge (y 0), -rangeBelow dB at the bottom edge
    (y 1) and 0 dB at y0 = rangeAbove / (rangeAbove + rangeBelow). setBounds sizes pathTransform
    to map curve space onto the component. The points are spaced like DrawEQCurve's.

    A one-shot animator: requestUpdate (or setting needsUpdate and starting the timer) makes the
    next tick recompute the points, rebuild the path, repaint and stop the timer.

    Message thread only. The filters are not owned and must outlive their entries. Another thread
    may retune them meanwhile: each filter's coefficient sets are copied through its
    readCoefficientSets handover, so a curve never evaluates a half-written set.

    The base class strokes the open curve; the subclasses below pair another path builder with
    another paint.
*/
class DrawEQCurve2 : public juce::Component,
                     public juce::Timer
{
public:
    static constexpr int timerPeriodMs = 33;

    DrawEQCurve2() = default;
    ~DrawEQCurve2() override;

    /** Strokes curvePath in curveColour. */
    void paint (juce::Graphics& g) override;

    /** When an update is pending: recomputes the points, rebuilds the path, repaints and stops. */
    void timerCallback() override;

    /** Sets needsUpdate and starts the timer when it is idle. */
    void requestUpdate();

    /** Resizes points to count entries (new entries 0 dB; a negative count gives none) and
        recomputes them. */
    void setNumPoints (int count);

    /** Recomputes points from the filters. An empty filter list leaves them as they are. Each
        point is the sum over the enabled filters whose position is enabled in bandEnabled of
        max (20 log10 |H|, -100) dB, with H the response of the filter's running set (its
        oversampled set for type 11). A position without a bandEnabled entry, or without a
        filter, contributes nothing. */
    void updateCurve();

    /** Hides juce::Component::setBounds: puts the component at (0, 0) with the given size (x and y
        are not used) and maps curve space onto it: x by width / (points - 1), y by height. */
    void setBounds (int x, int y, int width, int height);

    /** Sets or clears the mask entry; an index outside the mask changes nothing. */
    void setBandEnabled (int index, bool enabled);

    void setFillOpacity (float opacity)     { fillOpacity = opacity; }

    /** Frequency of point i of the current points. */
    float getPointFrequency (int i) const noexcept;

    /** y in curve space of a dB value. */
    float dbToCurveY (double dB) const noexcept;

    //==============================================================================
    // Path builders; each clears curvePath first and leaves it empty without points.

    /** The curve as an open line through all points. */
    void buildCurvePath();

    /** The curve closed along the bottom edge, from x = n back to x = 0: the area below it. */
    void buildFillPath();

    /** The curve closed along the 0 dB line: the area between it and 0 dB. */
    void buildZeroFillPath();

    /** A closed band lineThickness pixels high (at setBounds' scale) around the curve. */
    void buildBandPath();

    //==============================================================================
    // Paints.

    /** Fills curvePath in fillColour. */
    void paintFilled (juce::Graphics& g);

    /** Fills curvePath in fillColour with its alpha replaced by fillOpacity. */
    void paintFilledWithOpacity (juce::Graphics& g);

    /** Shows overlayImage, filling the whole component, through curvePath; without a picture
        fills it as paintFilled does. */
    void paintImageThroughCurve (juce::Graphics& g);

    /** Shows overlayImage through a band mirrored about the middle: the curve drawn downward
        from a quarter of the height and mirrored upward from three quarters, mirrorRange dB to
        a quarter of the height. Where the picture goes: its own size centred, or with
        stretchImage the whole component, or with keepImageProportions as well the largest
        centred area of its proportions (stored in imageArea). Without a picture nothing is
        drawn. */
    void paintMirroredImage (juce::Graphics& g);

    //==============================================================================
    bool needsUpdate = false;
    std::vector<MyIIRFilter2<float>*> filters;   // not owned
    std::vector<bool> bandEnabled;               // one entry per position of filters
    std::vector<float> points = std::vector<float> (100, 0.0f);   // dB
    juce::Colour curveColour { juce::Colours::white };
    juce::Colour fillColour { juce::Colours::white.withAlpha (0.4f) };
    double minFrequency = 20.0;      // Hz
    double maxFrequency = 20000.0;   // Hz
    double mirrorRange = 24.0;       // dB, paintMirroredImage only
    double rangeAbove = 24.0;        // dB at the top edge
    double rangeBelow = 24.0;        // dB below 0 dB at the bottom edge
    double lineThickness = 1.5;      // pixels
    juce::Path curvePath;
    juce::AffineTransform pathTransform;
    bool curveComputed = false;      // updateCurve has run over a non-empty filter list
    float fillOpacity = 0.3f;

    bool stretchImage = false;
    bool keepImageProportions = true;
    juce::Image overlayImage;
    juce::Rectangle<int> imageArea;  // where paintMirroredImage last put the picture

protected:
    /** The path builder the timer uses. */
    virtual void buildPath()     { buildCurvePath(); }

private:
    /** Starts curvePath with the line through the points, y offset by yOffset; false without points. */
    bool buildLine (float yOffset = 0.0f);
    void closeAlong (float y);
    juce::Rectangle<int> mirroredImageArea() const;

    // The filters' coefficient sets as read for the last update (reused, so an update allocates
    // only when the list grows).
    std::vector<MyIIRCoefficients> runningSets, oversampledSets;
    std::vector<const MyIIRCoefficients*> evaluatedSets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawEQCurve2)
};

//==============================================================================
/** The area below the curve, filled in fillColour. */
class DrawEQCurve2Filled : public DrawEQCurve2
{
public:
    void paint (juce::Graphics& g) override     { paintFilled (g); }

protected:
    void buildPath() override                   { buildFillPath(); }
};

/** The area between the curve and 0 dB, filled in fillColour at fillOpacity: a band's own
    response in a multi-band pad, which raises the opacity while the band is highlighted. */
class DrawEQCurve2Shaded : public DrawEQCurve2
{
public:
    void paint (juce::Graphics& g) override     { paintFilledWithOpacity (g); }

protected:
    void buildPath() override                   { buildZeroFillPath(); }
};

/** The curve as a filled band lineThickness pixels high, in fillColour. */
class DrawEQCurve2Band : public DrawEQCurve2
{
public:
    void paint (juce::Graphics& g) override     { paintFilled (g); }

protected:
    void buildPath() override                   { buildBandPath(); }
};

/** overlayImage seen through the area below the curve. */
class DrawEQCurve2ImageFill : public DrawEQCurve2
{
public:
    void paint (juce::Graphics& g) override     { paintImageThroughCurve (g); }

protected:
    void buildPath() override                   { buildFillPath(); }
};

/** overlayImage seen through the curve's band mirrored about the middle. */
class DrawEQCurve2MirroredImage : public DrawEQCurve2
{
public:
    void paint (juce::Graphics& g) override     { paintMirroredImage (g); }
};
