namespace MyMeterReadoutsHelpers
{
    /** Whole pixels of extent × value, 0 for silence, NaN or a negative value, and no more than
        limit (anything longer is clipped by the component anyway; the limit keeps an infinite
        level from overflowing the integer). */
    int barLength (int extent, float value, int limit)
    {
        const auto length = (float) extent * value;

        if (! (length > 0.0f))
            return 0;

        return (int) juce::jmin ((float) limit, length);
    }

    /** The value truncated toward zero; 0 for NaN, and limited so that no value overflows. */
    int wholeNumber (float value)
    {
        if (std::isnan (value))
            return 0;

        return (int) juce::jlimit (-1.0e9f, 1.0e9f, value);
    }
}

//==============================================================================
void MyLinearLevelMeter::paint (juce::Graphics& g)
{
    using MyMeterReadoutsHelpers::barLength;

    const juce::Graphics::ScopedSaveState state (g);

    g.fillAll (MyDisplayColours::findOrBlack (*this, MyLookAndFeel::meterBackgroundColourId));

    const auto* s = source.get();

    // Read once: the audio thread may shrink the source to nothing before the division.
    const auto n = s != nullptr ? s->getNumValues() : 0;

    if (n <= 0)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    const auto pitch = width / n;

    g.setColour (MyDisplayColours::findOrBlack (*this, MyLookAndFeel::meterBarColourId));

    forEachValue (*s, [&] (int i, float value)
    {
        if (verticalBars)
        {
            const auto b = barLength (height, value, height);
            g.fillRect (i * pitch, height - b, pitch, b);
        }
        else
        {
            g.fillRect (0, 0, barLength (pitch, value, width), height);
        }
    });
}

//==============================================================================
void MyChannelCountDisplay::paint (juce::Graphics& g)
{
    using MyMeterReadoutsHelpers::wholeNumber;

    const auto* s = source.get();

    if (s == nullptr)
        return;

    const juce::Graphics::ScopedSaveState state (g);

    // getValue gives 0 for an index the source does not hold.
    const auto inputs = wholeNumber (s->getValue (0));
    const auto outputs = wholeNumber (s->getValue (1));

    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawFittedText ("In: " + juce::String (inputs), 0, 0, width, height / 2, juce::Justification::left, 1, 0.0f);
    g.drawFittedText ("Out: " + juce::String (outputs), 0, height / 2, width, height - height / 2, juce::Justification::left, 1, 0.0f);
}
