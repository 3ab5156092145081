// Polls the source from a timer and turns each picture it takes into dots and a fading trail.
// timerCallback takes the picture and requests a repaint; paint then reads that picture, has
// plotDots stamp it into dotImage, and merges the result into traceImage for later paints. Both
// images must have been made by resized before any dots appear.
MyGoniometer::MyGoniometer()
{
    startTimerHz (30);
}

MyGoniometer::~MyGoniometer()
{
    stopTimer();
}

void MyGoniometer::resized()
{
    const auto w = getWidth(), h = getHeight();

    if (w > 0 && h > 0)
    {
        traceImage = juce::Image (juce::Image::ARGB, w, h, true);
        dotImage = juce::Image (juce::Image::ARGB, w, h, true);
    }
    else
    {
        // Null images make paint stop after the outline.
        traceImage = {};
        dotImage = {};
    }
}

void MyGoniometer::timerCallback()
{
    // Taking the picture here and not in paint means a repaint for another reason shows the same
    // picture again, though it still fades the trail.
    if (auto* s = source.get(); s != nullptr && s->takeNewData())
        repaint();
}

juce::Point<int> MyGoniometer::dotPosition (float left, float right, int halfWidth, float height) noexcept
{
    if (right > 0.0f)
    {
        left = -left;
        right = -right;
    }

    using Approximations = juce::dsp::FastMathApproximations;
    const auto hw = (float) halfWidth;

    // With half width and height 100, the frame (0.5, 0.5) is mirrored to (-0.5, -0.5); tanh(-1)
    // is about -0.76, so the dot lands at (23, 23). Silence gives y = height, one row below the
    // image, and so leaves no dot.
    return { (int) (Approximations::tanh (2.0f * left) * hw + hw),
             (int) (Approximations::tanh (2.0f * right) * height + height) };
}

void MyGoniometer::plotDots (const float* left, const float* right, int halfWidth, float height, juce::Colour dotColour)
{
    const auto stamp = [this, dotColour] (juce::Point<int> p)
    {
        // setPixelAt ignores pixels outside the image.
        for (const auto offset : { juce::Point<int> (0, 0), { 1, 0 }, { 1, 1 }, { 0, 1 } })
            dotImage.setPixelAt (p.x + offset.x, p.y + offset.y, dotColour);
    };

    float candidateL = 0.0f, candidateR = 0.0f;
    int compared = 0;

    for (int i = 0; i < MyGoniometerSource::framesPerPicture; ++i)
    {
        // Frame 0 only opens the first group: it counts as silence.
        const auto l = i == 0 ? 0.0f : left[i];
        const auto r = i == 0 ? 0.0f : right[i];

        // The strict comparison keeps the first of equally loud frames.
        if (l * l + r * r > candidateL * candidateL + candidateR * candidateR)
        {
            candidateL = l;
            candidateR = r;
        }

        // The 17th frame of a group falls through to the stamp. 3000 frames give 176 dots, and the
        // last 8 frames are not plotted.
        if (compared < framesPerDot - 1)
        {
            ++compared;
            continue;
        }

        stamp (dotPosition (candidateL, candidateR, halfWidth, height));
        candidateL = candidateR = 0.0f;
        compared = 0;
    }
}

void MyGoniometer::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);

    const auto width = getWidth();
    const auto halfWidthInt = width / 2;
    const auto halfWidth = (float) halfWidthInt;
    const auto height = (float) getHeight();

    juce::Path outline;
    outline.addCentredArc (halfWidth, height, halfWidth - 1.0f, height - 1.0f, 0.0f,
                           -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    // Each guide covers 0.701 of the half width and height from the centre, close to cos 45°
    // (0.707), so it ends near the arc.
    outline.addLineSegment ({ halfWidth, height, (float) (0.299 * halfWidth), (float) (0.299 * height) }, 1.0f);
    outline.addLineSegment ({ halfWidth + 1.0f, height, (float) (width - 0.299 * halfWidth), (float) (0.299 * height) }, 1.0f);

    g.setColour (MyDisplayColours::findOrBlack (*this, goniometerGridColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    const auto dotColour = MyDisplayColours::findOrBlack (*this, goniometerDotColourId);
    const auto glowColour = MyDisplayColours::findOrBlack (*this, goniometerGlowColourId);

    const auto* s = source.get();

    // Exactly two channels also guarantees that getFrames returns non-null for 0 and 1, which
    // plotDots reads unchecked.
    if (s == nullptr || s->getNumChannels() != 2 || ! traceImage.isValid() || ! dotImage.isValid())
        return;

    const auto area = getLocalBounds().toFloat();

    // Fading comes before the new dots are merged, so at 0.8 a dot's trail is down to about a
    // tenth after ten paints.
    traceImage.multiplyAllAlphas ((float) fadeFactor);
    g.setColour (glowColour);
    g.drawImage (traceImage, area, juce::RectanglePlacement::fillDestination, true);

    dotImage.clear (dotImage.getBounds());
    plotDots (s->getFrames (0), s->getFrames (1), halfWidthInt, height, dotColour);
    g.drawImage (dotImage, area, juce::RectanglePlacement::stretchToFit);

    // The new dots join the afterglow from the next paint on. The colour set after the opacity
    // replaces it, so they are stamped in the glow colour's own alpha.
    juce::Graphics glow (traceImage);
    glow.setOpacity (0.2f);
    glow.setColour (glowColour);
    // The final true uses the dots' alpha as a mask for the glow colour, so the dot colour's hue
    // never enters the trail.
    glow.drawImage (dotImage, traceImage.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
}
