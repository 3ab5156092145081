// Paints a source's values as a voice count, bars, line markers and dB figures. The timer started
// here polls the source and asks for a repaint; each meter's paint then fetches the source pointer
// afresh, as it may have become null. Bars and markers turn amplitude into a fraction through
// levelToProportion, using the reciprocal that setMinimumDb keeps in step with minimumDb. The
// number lines hold a minimumDb of their own, which must match the meter's for figures and bars to
// agree.
MyMeter::MyMeter()
{
    startTimerHz (30);
}

MyMeter::~MyMeter()
{
    stopTimer();
    source = nullptr;
}

void MyMeter::setSource (MyMeterSource* s)
{
    source = s;
    repaint();
}

void MyMeter::timerCallback()
{
    if (auto* s = source.get())
        if (s->takeNewData())
            repaint();
}

void MyMeter::paint (juce::Graphics& g)
{
    const auto* s = source.get();

    if (s == nullptr)
        return;

    // The count is checked first because an empty source has no value 0 to read; the cast drops
    // any fraction, so 3.9 shows as 3.
    const auto voices = s->getNumValues() > 0 ? (int) s->getValue (0) : 0;

    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawFittedText ("Voices: " + juce::String (voices), getLocalBounds(), juce::Justification::left, 1, 0.0f);
}

//==============================================================================
void MyLevelMeter::setMinimumDb (float dB)
{
    if (! (std::isfinite (dB) && dB < 0.0f))
        return;

    minimumDb = dB;
    minimumDbReciprocal = 1.0f / dB;
}

float MyLevelMeter::levelToProportion (float amplitude, float reciprocal) noexcept
{
    const auto dB = amplitude > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (amplitude)) : -100.0f;
    // With the default range of -72 dB, amplitude 0.5 is about -6 dB and gives 1 - 6 / 72, or
    // 0.92; silence counts as -100 dB, gives -0.39 and is clamped to 0.
    const auto p = 1.0f - dB * reciprocal;

    // jlimit passes NaN through (possible when the public reciprocal was written directly).
    if (std::isnan (p))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, p);
}

void MyLevelMeter::paint (juce::Graphics& g)
{
    g.fillAll (findColour (MyLookAndFeel::meterBackgroundColourId));

    const auto* s = source.get();

    // Read once: the audio thread may shrink the source to nothing before the division.
    const auto n = s != nullptr ? s->getNumValues() : 0;

    if (n <= 0)
        return;

    const auto height = getHeight();
    const auto slot = getWidth() / n;

    g.setColour (findColour (MyLookAndFeel::meterBarColourId));

    forEachValue (*s, [&] (int i, float value)
    {
        const auto h = (int) juce::jmax (0.0f, getProportion (value) * (float) height);
        g.fillRect (i * slot, height - h, slot - 2, h);
    });
}

//==============================================================================
void MyLevelLineMeter::paint (juce::Graphics& g)
{
    const auto* s = source.get();

    const auto n = s != nullptr ? s->getNumValues() : 0;   // read once, as above

    if (n <= 0)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    const auto slot = (vertical ? width : height) / n;

    g.setColour (juce::Colours::red);

    forEachValue (*s, [&] (int i, float value)
    {
        const auto p = getProportion (value);

        if (vertical)
            g.fillRect (i * slot, (int) ((float) height - p * (float) height), slot - 2, lineThickness);
        else
            g.fillRect ((int) (p * (float) width - 5.0f), i * slot, lineThickness, slot);
    });
}

//==============================================================================
std::vector<MyMeterNumberLines::Figure> MyMeterNumberLines::getFigures() const
{
    std::vector<Figure> figures;

    // A non-finite range would never end the loop below.
    if (! std::isfinite (minimumDb) || minimumDb >= -6.0f)
        return figures;

    // Negative like d, so d * k is a distance down from the top: at height 720 and -72 dB, k is
    // -10 and -6 lands at 60. Taking off 5 centres the 10-pixel box there.
    const auto k = (float) getHeight() / minimumDb;

    for (int d = -6; (float) d > minimumDb; d -= 6)
        figures.push_back ({ "-" + juce::String (-d), { 0.0f, (float) d * k - 5.0f, (float) getWidth(), 10.0f } });

    return figures;
}

void MyMeterNumberLines::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (85, 85, 85));
    g.setFont (labelFont);

    for (const auto& figure : getFigures())
        g.drawText (figure.text, figure.area, juce::Justification::centred, true);
}
