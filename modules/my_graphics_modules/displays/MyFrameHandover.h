#pragma once

/**
    Hands pictures of multichannel audio, a fixed number of frames each, from one writer thread
    (the audio thread) to one reader thread (a display's timer on the message thread).

    Three pictures are allocated at construction and never again: the writer fills one, the
    reader holds one, the third waits between them. When the writer's picture is full it is
    swapped with the waiting one in a single atomic exchange and marked new; the reader takes the
    newest picture with another exchange. Neither side locks or waits, neither ever sees a
    picture the other is writing, and a slow reader simply skips pictures.

    Exactly one thread pushes and exactly one thread takes; the object must outlive both.
*/
class MyFrameHandover
{
public:
    /** numChannels is limited to 0 .. maxChannels, framesPerPicture to at least 1. */
    MyFrameHandover (int numChannels, int framesPerPicture);

    static constexpr int maxChannels = 16;

    int getNumChannels() const noexcept             { return pictureChannels; }
    int getNumFrames() const noexcept               { return pictureFrames; }

    //==============================================================================
    // Writer side: no allocation, no lock.

    /** Appends numSamples frames. Channels beyond numChannelsGiven (or given as nullptr) are
        written as silence; channels beyond getNumChannels() are ignored. Every picture that
        fills up is published. */
    void pushBuffer (const float* const* channelData, int numChannelsGiven, int numSamples) noexcept;

    void pushBuffer (const juce::AudioBuffer<float>& buffer) noexcept
    {
        pushBuffer (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples());
    }

    //==============================================================================
    // Reader side.

    /** A picture was published since the reader last took one. */
    bool hasNewData() const noexcept;

    /** When a picture was published since the last call, makes the newest one the reader's
        picture and returns true (this clears the new-data state); otherwise returns false and
        keeps the reader's picture. */
    bool takeNewData() noexcept;

    /** The reader's picture of a channel (getNumFrames() samples; silence before the first
        picture was taken), or nullptr for a channel outside 0 .. getNumChannels() - 1. */
    const float* getFrames (int channel) const noexcept;

    /** Sample frame of a channel in the reader's picture; 0 outside the picture. */
    float getSample (int channel, int frame) const noexcept;

private:
    size_t offsetOf (int pictureIndex, int channel) const noexcept;
    void publish() noexcept;

    static constexpr int indexMask = 3, newBit = 4;

    const int pictureChannels, pictureFrames;
    std::vector<float> storage;          // three pictures of pictureChannels × pictureFrames

    int writerPicture = 0;               // writer only
    int writePosition = 0;               // writer only: frames already in writerPicture
    int readerPicture = 1;               // reader only
    std::atomic<int> waitingPicture { 2 };   // the picture between them, | newBit once published

    JUCE_DECLARE_NON_COPYABLE (MyFrameHandover)
};
