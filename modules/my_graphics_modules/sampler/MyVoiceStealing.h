#pragma once

/**
    The choice of the voice to steal, shared by every voice manager; only the order in which
    voices are given up differs between them.

    Candidates are taken in steal order (stealsBefore (a, b): a is given up before b; among voices
    that neither steals before the other, the earlier one in the manager's list first). The lowest
    and the highest notes still held are protected. The first candidate playing the note itself is
    taken, then the first released one, then the first whose key is up, then any other; only when
    nothing else is left the highest, then the lowest held note.

    A manager may spare some voices (those that the event it is handling has just started): the
    choice is then the first voice of that order that is not spared, and the order's first voice
    only when every voice is spared. A spared voice still holds its note, so it can be the lowest
    or highest held note that protection is about.

    The choice is made in one pass over the voices (a second only when every voice is spared),
    keeping only the leading candidates of each kind, so a burst of note-ons that steal costs time
    in proportion to the voices, and nothing allocates.
*/
namespace MyVoiceStealing
{
    /** The first `capacity` voices offered, in steal order. */
    template <typename VoicePointer, int capacity>
    struct Leaders
    {
        /** Places the voice after every leader it does not steal before, as a sorted list that
            grows voice by voice would; a voice past the last place is not kept. */
        template <typename StealsBefore>
        void offer (VoicePointer voice, StealsBefore& stealsBefore)
        {
            // Most voices do not steal before the last leader, and so before none of them.
            if (size == capacity && ! stealsBefore (*voice, *voices[capacity - 1]))
                return;

            auto position = 0;

            while (position < size && ! stealsBefore (*voice, *voices[position]))
                ++position;

            if (position == capacity)
                return;

            size = juce::jmin (size + 1, capacity);

            for (auto i = size - 1; i > position; --i)
                voices[i] = voices[i - 1];

            voices[position] = voice;
        }

        VoicePointer firstOtherThan (VoicePointer a, VoicePointer b) const noexcept
        {
            for (int i = 0; i < size; ++i)
                if (voices[i] != a && voices[i] != b)
                    return voices[i];

            return nullptr;
        }

        VoicePointer voices[capacity] {};
        int size = 0;
    };

    /** One pass of the choice; with sparing, the spared voices are passed over in steal order
        while another voice is left. Without, the pass does no work for sparing at all: most
        steals spare nothing (a note-on's first layer, every single-layer note). */
    template <bool sparing, typename Voices, typename Accepts, typename StealsBefore>
    auto choosePass (const Voices& voices, int note, Accepts& accepts, const MyEventStarts::Starts& spared, StealsBefore& stealsBefore)
        -> std::decay_t<decltype (*std::begin (voices))>
    {
        using VoicePointer = std::decay_t<decltype (*std::begin (voices))>;

        // The protected voices are known only at the end of the pass and can hide at most two
        // candidates of a kind that they belong to, so three are kept of those kinds. Released
        // voices are never protected: the protected notes are held ones.
        Leaders<VoicePointer, 1> sameNote, released;
        Leaders<VoicePointer, 3> keyUp, any;
        VoicePointer low = nullptr;
        VoicePointer top = nullptr;

        for (auto* voice : voices)
        {
            if (! accepts (*voice))
                continue;

            // A spared voice is no candidate, but it still holds its note for the protection.
            const auto isSpared = sparing && spared.contain (voice->noteOnTime);

            if (! isSpared && voice->currentlyPlayingNote == note)
                sameNote.offer (voice, stealsBefore);

            if (voice->isPlayingButReleased())
            {
                if (! isSpared)
                    released.offer (voice, stealsBefore);
            }
            else
            {
                const auto playing = voice->currentlyPlayingNote;

                if (low == nullptr || playing < low->currentlyPlayingNote)
                    low = voice;

                if (top == nullptr || playing > top->currentlyPlayingNote)
                    top = voice;
            }

            if (isSpared)
                continue;

            if (! voice->keyIsDown)
                keyUp.offer (voice, stealsBefore);

            any.offer (voice, stealsBefore);
        }

        if (top == low)
            top = nullptr;

        if (sameNote.size > 0)
            return sameNote.voices[0];

        if (released.size > 0)
            return released.voices[0];

        if (auto* voice = keyUp.firstOtherThan (low, top))
            return voice;

        if (auto* voice = any.firstOtherThan (low, top))
            return voice;

        if constexpr (sparing)
        {
            for (auto* voice : { top, low })
                if (voice != nullptr && ! spared.contain (voice->noteOnTime))
                    return voice;

            // Every voice that can be taken is spared: the choice among them as if none were.
            return choosePass<false> (voices, note, accepts, spared, stealsBefore);
        }
        else
        {
            return top != nullptr ? top : low;
        }
    }

    /** The choice, passing over the spared voices (the starts of the event being handled). */
    template <typename Voices, typename Accepts, typename StealsBefore>
    auto choose (const Voices& voices, int note, Accepts&& accepts, const MyEventStarts::Starts& spared, StealsBefore&& stealsBefore)
    {
        return spared.count == 0 ? choosePass<false> (voices, note, accepts, spared, stealsBefore)
                                 : choosePass<true> (voices, note, accepts, spared, stealsBefore);
    }

    template <typename Voices, typename Accepts, typename StealsBefore>
    auto choose (const Voices& voices, int note, Accepts&& accepts, StealsBefore&& stealsBefore)
    {
        return choosePass<false> (voices, note, accepts, MyEventStarts::Starts {}, stealsBefore);
    }
}
