// Implements a lock-free triple buffer: pushBuffer fills the writer's picture, publish swaps it
// with the waiting one, and takeNewData swaps that with the reader's. The picture numbers 0, 1 and
// 2 are exchanged and never copied, so writer, reader and waiting slot hold different ones.
MyFrameHandover::MyFrameHandover (int channels, int framesPerPicture)
    : pictureChannels (juce::jlimit (0, maxChannels, channels)),
      pictureFrames (juce::jmax (1, framesPerPicture)),
      storage ((size_t) (3 * pictureChannels * pictureFrames), 0.0f)
{
}

size_t MyFrameHandover::offsetOf (int index, int channel) const noexcept
{
    // Channels lie one after another within a picture: with 2 channels of 3000 frames, picture 1,
    // channel 1 starts at 9000.
    return ((size_t) index * (size_t) pictureChannels + (size_t) channel) * (size_t) pictureFrames;
}

void MyFrameHandover::pushBuffer (const float* const* channelData, int numChannelsGiven, int numSamples) noexcept
{
    auto done = 0;

    while (done < numSamples)
    {
        // Splits the block at the picture's end: at position 2900 of 3000, 512 samples are written
        // as 100, then 412 into the next picture.
        const auto count = juce::jmin (numSamples - done, pictureFrames - writePosition);

        for (int c = 0; c < pictureChannels; ++c)
        {
            auto* target = storage.data() + offsetOf (writerPicture, c) + writePosition;
            const auto* source = c < numChannelsGiven && channelData != nullptr ? channelData[c] : nullptr;

            if (source != nullptr)
                std::copy (source + done, source + done + count, target);
            else
                std::fill (target, target + count, 0.0f);
        }

        done += count;
        writePosition += count;

        if (writePosition == pictureFrames)
        {
            publish();
            writePosition = 0;
        }
    }
}

void MyFrameHandover::publish() noexcept
{
    // Release: the reader that takes this picture sees every sample written into it.
    writerPicture = waitingPicture.exchange (writerPicture | newBit, std::memory_order_acq_rel) & indexMask;
}

bool MyFrameHandover::hasNewData() const noexcept
{
    return (waitingPicture.load (std::memory_order_acquire) & newBit) != 0;
}

bool MyFrameHandover::takeNewData() noexcept
{
    // Without the new bit, the waiting picture may be older than the reader's, so it must not be
    // swapped in.
    if (! hasNewData())
        return false;

    // Storing the index without newBit clears the mark.
    readerPicture = waitingPicture.exchange (readerPicture, std::memory_order_acq_rel) & indexMask;
    return true;
}

const float* MyFrameHandover::getFrames (int channel) const noexcept
{
    if (! juce::isPositiveAndBelow (channel, pictureChannels))
        return nullptr;

    return storage.data() + offsetOf (readerPicture, channel);
}

float MyFrameHandover::getSample (int channel, int frame) const noexcept
{
    const auto* frames = getFrames (channel);
    return frames != nullptr && juce::isPositiveAndBelow (frame, pictureFrames) ? frames[frame] : 0.0f;
}
