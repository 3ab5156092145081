// Reading a memory-mapped piano sound's frames: the head held in memory, the rest through the
// mapped reader, converted as the reader's own per-frame read does.

namespace MyMappedPianoRender
{
    using namespace MyPianoLanes;
    using MyFloatLanes::Float4;

    /** Where a voice's frames come from: the head in memory below headLimit, the mapped reader
        inside its mapped section beyond it. */
    struct FrameSource
    {
        FrameSource() = default;

        explicit FrameSource (MyMemoryMappedPianoSound& s) noexcept
        {
            const auto& data = *s.data;
            inL = data.getReadPointer (0);
            inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : inL;
            headLimit = juce::jmin (s.preloadedLength - 4, data.getNumSamples() - 1);

            // A reader whose frames do not fit the frame buffer below is not read, nor is a
            // mapping that has faulted before.
            if (s.hasMappedReader && s.mappedReader != nullptr && s.mappedReader->numChannels >= 1
                && s.mappedReader->numChannels <= (unsigned int) maxChannels
                && ! s.mappedReadFailed.load (std::memory_order_relaxed))
            {
                reader = s.mappedReader.get();
                floatData = reader->usesFloatingPointData;
                section = reader->getMappedSection().getIntersectionWith ({ 0, reader->lengthInSamples });
                failed = &s.mappedReadFailed;
            }
        }

        /** After a read of the mapping faulted (its file was cut short): the sound is read no
            more beyond its head, by this voice or any other. */
        void loseMapping() noexcept
        {
            reader = nullptr;
            bufferLength = 0;

            if (failed != nullptr)
                failed->store (true, std::memory_order_relaxed);
        }

        /** Channels 0 and 1 (0 twice for a mono file) of frame i of the mapped reader, 0 outside
            what is mapped. The last two frames read are kept: the next position mostly needs one
            of them again. */
        void mappedFrame (juce::int64 i, float& l, float& r) noexcept
        {
            if (const auto j = i - bufferStart; j >= 0 && j < bufferLength)
            {
                l = converted[0][j];
                r = converted[1][j];
                return;
            }

            for (auto& kept : recent)
            {
                if (kept.index == i)
                {
                    l = kept.l;
                    r = kept.r;
                    return;
                }
            }

            float frame[maxChannels];

            if (reader == nullptr || ! section.contains (i))
            {
                l = r = 0.0f;
            }
            else if (MyMappedReadGuard::read ([this, i, &frame] { reader->getSample (i, frame); }))
            {
                l = frame[0];
                r = reader->numChannels > 1 ? frame[1] : frame[0];
            }
            else
            {
                loseMapping();
                l = r = 0.0f;
            }

            recent[older] = { i, l, r };
            older ^= 1;
        }

        /** prepare() for the sources of the voices still alive, all inside one guarded read; a
            source whose read faults loses its mapping, and the sources after it are prepared in
            the next guard. The guarded read gets copies of the voices' positions, so that the
            render's own arrays do not escape into it and stay in registers. */
        template <int N>
        static void prepareAll (FrameSource* sources, const bool* alive, const double* position, const double* increment,
                                int numSamples) noexcept
        {
            struct Request
            {
                bool alive;
                double position, increment;
            };

            Request requests[N];

            for (int k = 0; k < N; ++k)
                requests[k] = { alive[k], position[k], increment[k] };

            // volatile: after a fault the index is read back from memory, not from a register.
            volatile int k = 0;

            while (! MyMappedReadGuard::read ([sources, &requests, &k, numSamples]
                                               {
                                                   for (; k < N; k = k + 1)
                                                       if (requests[k].alive)
                                                           sources[k].prepare (requests[k].position, requests[k].increment, numSamples);
                                               }))
            {
                sources[k].loseMapping();
                k = k + 1;
            }
        }

        /** Reads, in one call, the mapped frames that the next numSamples steps from position
            need beyond the head, as the reader's left-justified integers (or float bits); frames
            outside the mapping, or stretches longer than the buffer, are left to mappedFrame.
            The read of the mapping may fault: call it inside a guarded read (prepareAll). */
        void prepare (double position, double increment, int numSamples) noexcept
        {
            bufferLength = 0;

            if (reader == nullptr || ! (increment >= 0.0 && position >= 0.0))
                return;

            const auto first = juce::jmax ((juce::int64) position, (juce::int64) headLimit);
            const auto last = (juce::int64) (position + increment * (numSamples + 1)) + 2;

            if (last < first || last - first >= maxBufferedFrames)
                return;

            const auto range = juce::Range<juce::int64> (first, last + 1).getIntersectionWith (section);

            if (range.isEmpty())
                return;

            int* destination[2] = { buffered[0], buffered[1] };
            const auto channels = juce::jmin (2, (int) reader->numChannels);

            if (! reader->readSamples (destination, channels, 0, range.getStart(), (int) range.getLength()))
                return;

            bufferStart = range.getStart();
            bufferLength = (int) range.getLength();

            // As getSample gives them: left-justified integers scaled by 2^-31 (which rounds like
            // getSample's double product: the scale is a power of two), or the floats themselves.
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto* from = buffered[channels == 1 ? 0 : ch];

                if (floatData)
                    std::memcpy (converted[ch], from, sizeof (float) * (size_t) bufferLength);
                else
                    for (int j = 0; j < bufferLength; ++j)
                        converted[ch][j] = (float) from[j] * (1.0f / 2147483648.0f);
            }
        }

        static constexpr int maxBufferedFrames = 160;
        int buffered[2][maxBufferedFrames];
        float converted[2][maxBufferedFrames];
        juce::int64 bufferStart = 0;
        int bufferLength = 0;
        bool floatData = false;

        struct KeptFrame
        {
            juce::int64 index;
            float l, r;
        };

        KeptFrame recent[2] = { { -1, 0.0f, 0.0f }, { -1, 0.0f, 0.0f } };
        int older = 0;

        /** The interpolated frame at position; false when the position lies beyond the head of a
            sound without a mapped reader, or its mapping faulted (the voice stops there). */
        bool read (double position, float& l, float& r) noexcept
        {
            const auto i = (int) position;
            const auto a = (float) (position - (double) i);
            const auto b = 1.0f - a;

            if (i < headLimit)
            {
                l = inL[i] * b + inL[i + 1] * a;
                r = inR[i] * b + inR[i + 1] * a;
                return true;
            }

            if (reader == nullptr)
                return false;

            float l0, r0, l1, r1;
            mappedFrame (i, l0, r0);
            mappedFrame ((juce::int64) i + 1, l1, r1);
            l = l0 * b + l1 * a;
            r = r0 * b + r1 * a;
            return reader != nullptr;
        }

        static constexpr int maxChannels = 16;

        const float* inL = nullptr;
        const float* inR = nullptr;
        int headLimit = 0;
        juce::MemoryMappedAudioFormatReader* reader = nullptr;
        juce::Range<juce::int64> section;
        std::atomic<bool>* failed = nullptr;
    };
}
