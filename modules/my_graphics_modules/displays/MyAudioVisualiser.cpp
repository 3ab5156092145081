// Folds incoming samples into (min, max) points on the pushing thread and draws them on the
// message thread, as filled envelopes or as decibel bars. pushBuffer hands each channel to its
// history, whose pushSamples writes finished points into the ring of atomics and then advances
// writeIndex. A timer tick only requests a repaint; painting first calls copyRing, which fills the
// plain array ranges and returns the oldest slot. The drawing methods read only that copy,
// starting at that slot and wrapping modulo the count. The ring and ranges must keep the same
// length, since slot numbers are shared between them.
MyAudioVisualiserComponent::ChannelHistory::ChannelHistory (MyAudioVisualiserComponent& o, int length)
    : owner (o),
      ring ((size_t) length)
{
    ranges.resize (length);

    // Every slot starts as the range 0 .. 0, so a display painted before the first push shows a
    // flat line at zero.
    for (auto& slot : ring)
        slot.store (pack ({}), std::memory_order_relaxed);
}

// The start goes into the low 32 bits and the end into the high 32, bit for bit, so that one
// atomic store publishes both. unpack must use the same order. For example, (0, 1) packs to
// 0x3f80000000000000.
juce::uint64 MyAudioVisualiserComponent::ChannelHistory::pack (juce::Range<float> range) noexcept
{
    juce::uint32 low = 0, high = 0;
    const auto start = range.getStart(), end = range.getEnd();
    std::memcpy (&low, &start, sizeof (low));
    std::memcpy (&high, &end, sizeof (high));
    return ((juce::uint64) high << 32) | low;
}

juce::Range<float> MyAudioVisualiserComponent::ChannelHistory::unpack (juce::uint64 bits) noexcept
{
    const auto low = (juce::uint32) bits, high = (juce::uint32) (bits >> 32);
    float start = 0.0f, end = 0.0f;
    std::memcpy (&start, &low, sizeof (start));
    std::memcpy (&end, &high, sizeof (end));
    return { start, end };
}

juce::Range<float> MyAudioVisualiserComponent::ChannelHistory::finiteMinAndMax (const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);

    if (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()))
        return range;

    // Rare: an infinity or NaN in the run. Such samples count as 0.
    auto lo = 0.0f, hi = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        // The first sample seeds both ends, so 0 is not forced into the result: 0.5, 0.25 gives
        // (0.25, 0.5), while infinity, 0.5 gives (0, 0.5).
        lo = i == 0 ? s : juce::jmin (lo, s);
        hi = i == 0 ? s : juce::jmax (hi, s);
    }

    return { lo, hi };
}

// A point may span several calls, so the remainder is carried in samplesLeft. With 256 samples per
// point and blocks of 100, two calls leave 56; the third folds 56, stores the point, and begins
// the next with 44, leaving 212.
void MyAudioVisualiserComponent::ChannelHistory::pushSamples (const float* samples, int numSamples) noexcept
{
    auto left = samplesLeft.load (std::memory_order_relaxed);

    while (numSamples > 0)
    {
        // A point takes the number of samples set when it begins.
        if (! gathering)
            left = owner.samplesPerPoint.load (std::memory_order_relaxed);

        const auto count = juce::jmin (left, numSamples);
        const auto range = finiteMinAndMax (samples, count);
        // The first run of a point replaces current; a union there would carry the previous
        // point's extremes into the new one.
        current = gathering ? current.getUnionWith (range) : range;
        gathering = true;

        samples += count;
        numSamples -= count;
        left -= count;

        if (left <= 0)
        {
            const auto slot = writeIndex.load (std::memory_order_relaxed);
            ring[(size_t) slot].store (pack (current), std::memory_order_relaxed);
            // The release store must follow the slot's store: a reader that acquires the new index
            // then also sees the finished point. The index wraps, so in a ring of 512 slot 511 is
            // followed by slot 0.
            writeIndex.store ((slot + 1) % (int) ring.size(), std::memory_order_release);
            gathering = false;
        }
    }

    samplesLeft.store (left, std::memory_order_relaxed);
}

int MyAudioVisualiserComponent::ChannelHistory::copyRing() noexcept
{
    // The index is read before the slots, pairing with the writer's release. It names the slot to
    // be overwritten next, which therefore holds the oldest point.
    const auto start = writeIndex.load (std::memory_order_acquire);

    for (size_t k = 0; k < ring.size(); ++k)
        ranges.getReference ((int) k) = unpack (ring[k].load (std::memory_order_relaxed));

    return start;
}

//==============================================================================
MyAudioVisualiserComponent::MyAudioVisualiserComponent (int numChannels, int length)
    : historyLength (juce::jmax (1, length))
{
    for (int c = 0; c < juce::jlimit (0, 64, numChannels); ++c)
        channelHistories.add (new ChannelHistory (*this, historyLength));

    startTimerHz (30);
}

MyAudioVisualiserComponent::~MyAudioVisualiserComponent()
{
    stopTimer();
}

void MyAudioVisualiserComponent::timerCallback()
{
    repaint();
}

void MyAudioVisualiserComponent::pushBuffer (const float* const* channelData, int numChannels, int numSamples) noexcept
{
    if (channelData == nullptr)
        return;

    const auto channels = juce::jmin (numChannels, channelHistories.size());

    // A null channel pointer is skipped, so that history does not advance while the others do.
    for (int c = 0; c < channels; ++c)
        if (const auto* samples = channelData[c])
            channelHistories.getUnchecked (c)->pushSamples (samples, numSamples);
}

//==============================================================================
void MyAudioVisualiserComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (traceColour);

    // Returning here also keeps the lane height from being divided by zero; the background is
    // already filled.
    if (channelHistories.isEmpty())
        return;

    auto area = getLocalBounds().toFloat();
    const auto laneHeight = area.getHeight() / (float) channelHistories.size();

    for (auto* history : channelHistories)
    {
        const auto start = history->copyRing();
        drawChannel (g, area.removeFromTop (laneHeight), history->ranges.begin(), history->ranges.size(), start);
    }
}

// Runs along the maxima from left to right, then back along the minima, so the outline encloses
// the area between them. With count 4 and start 2 the slots are visited as 2, 3, 0, 1.
void MyAudioVisualiserComponent::buildChannelPath (juce::Path& path, const juce::Range<float>* ranges, int count, int start)
{
    path.preallocateSpace (4 * count + 8);

    for (int i = 0; i < count; ++i)
    {
        const auto y = -ranges[(start + i) % count].getEnd();

        if (i == 0)
            path.startNewSubPath (0.0f, y);
        else
            path.lineTo ((float) i, y);
    }

    for (int i = count - 1; i >= 0; --i)
        path.lineTo ((float) i, -ranges[(start + i) % count].getStart());

    path.closeSubPath();
}

void MyAudioVisualiserComponent::drawChannel (juce::Graphics& g, juce::Rectangle<float> area,
                                              const juce::Range<float>* ranges, int count, int start)
{
    if (count <= 0 || g.getClipBounds().isEmpty())
        return;

    juce::Path path;
    buildChannelPath (path, ranges, count, start);

    if (path.isEmpty())
        return;

    // Three corners fix the mapping: y = -1 goes to the top edge, y = 1 to the bottom, x = count
    // to the right edge. In an area 100 high, a value of 0.5 lies at y = -0.5 and lands 25 below
    // the top. The last point, x = count - 1, ends one step short of the right edge.
    g.fillPath (path, juce::AffineTransform::fromTargetPoints (0.0f, -1.0f, area.getX(), area.getY(),
                                                               0.0f, 1.0f, area.getX(), area.getBottom(),
                                                               (float) count, -1.0f, area.getRight(), area.getY()));
}

//==============================================================================
juce::Rectangle<float> MyAudioVisualiserComponent::barArea (int i, int count, float level, float areaHeight) const noexcept
{
    // Levels of zero or less take the -100 dB floor, which avoids their logarithm. With
    // barLevelScale at -0.01, a level of 0.1 is -20 dB and gives 0.8 of the height; a level above
    // 1 gives a bar taller than the area.
    const auto dB = level > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (level)) : -100.0f;
    const auto h = juce::jmax (0.0f, 1.0f - dB * barLevelScale) * areaHeight;

    // The right edge as (i + 1) × w, the same product as the next bar's left edge, so that
    // neighbours always share an edge (i × w + w can round the other way at a half pixel).
    const auto w = (float) getWidth() / (float) count;
    // For a width of 100 and 3 bars the edges fall at 0, 33, 67 and 100, so the bars are 33, 34
    // and 33 wide.
    const auto right = std::round ((float) (i + 1) * w);
    const auto left = std::round (juce::jmin ((float) i * w, right));

    return { left, areaHeight - h, juce::jmax (0.0f, right - left), h };
}

void MyAudioVisualiserComponent::drawChannelBars (juce::Graphics& g, juce::Rectangle<float> area,
                                                  const juce::Range<float>* ranges, int count, int start)
{
    // Only each point's maximum sets the bar; a point whose samples are all negative is drawn at
    // the -100 dB floor.
    for (int i = 0; i < count; ++i)
        g.fillRect (barArea (i, count, ranges[(start + i) % count].getEnd(), area.getHeight()));
}

void MyAudioVisualiserComponent::drawChannelBarsTinted (juce::Graphics& g, juce::Rectangle<float> area,
                                                        const juce::Range<float>* ranges,
                                                        const juce::Range<float>* tintRanges, int count, int start)
{
    for (int i = 0; i < count; ++i)
    {
        // One slot number serves both arrays, so a tint belongs to the same moment as its bar only
        // while both histories have advanced equally.
        const auto k = (start + i) % count;
        g.setColour (traceColour.interpolatedWith (barTintColour, tintRanges[k].getEnd()));
        g.fillRect (barArea (i, count, ranges[k].getEnd(), area.getHeight()));
    }
}

void MyAudioVisualiserComponent::paintBars (juce::Graphics& g)
{
    // This class's own paint, not the virtual one: a subclass whose paint is the bar view would
    // otherwise call itself without end.
    if (channelHistories.size() < 2)
    {
        MyAudioVisualiserComponent::paint (g);
        return;
    }

    g.fillAll (backgroundColour);
    g.setColour (traceColour);

    auto* tint = channelHistories.getUnchecked (channelHistories.size() - 1);
    // Copied once, before the loop, so every channel is tinted from the same snapshot. The
    // returned slot is not needed, as each drawn channel supplies its own start.
    tint->copyRing();

    // At least two channels exist here, so the divisor is 1 or more. With three channels and a
    // height of 200, channels 0 and 1 share a lane 100 high, the later painted over the earlier.
    const auto lane = juce::Rectangle<float> ((float) getWidth(), (float) getHeight() / (float) (channelHistories.size() - 1));

    for (int c = 0; c < channelHistories.size() - 1; ++c)
    {
        auto* history = channelHistories.getUnchecked (c);
        const auto start = history->copyRing();
        drawChannelBarsTinted (g, lane, history->ranges.begin(), tint->ranges.begin(), history->ranges.size(), start);
    }
}
