#pragma once

/**
    The choice of the voice to steal, shared by every voice manager; only the order in which
    voices are given up differs between them.

    Candidates are listed in steal order (stealsBefore (a, b): a is given up before b; a voice
    goes after every candidate it does not steal before). The lowest and the highest notes still
    held are protected. The first candidate playing the note itself is taken, then the first
    released one, then the first whose key is up, then any other; only when nothing else is left
    the highest, then the lowest held note.

    `usable` is the manager's scratch list, with room for every voice, so nothing allocates.
*/
namespace MyVoiceStealing
{
    template <typename Voice, typename Voices, typename Accepts, typename StealsBefore>
    Voice* choose (const Voices& voices, juce::Array<Voice*>& usable, int note,
                   Accepts&& accepts, StealsBefore&& stealsBefore)
    {
        usable.clearQuick();

        Voice* low = nullptr;
        Voice* top = nullptr;

        for (auto* voice : voices)
        {
            if (! accepts (*voice))
                continue;

            auto position = 0;

            while (position < usable.size() && ! stealsBefore (*voice, *usable.getUnchecked (position)))
                ++position;

            usable.insert (position, voice);

            if (! voice->isPlayingButReleased())
            {
                const auto playing = voice->currentlyPlayingNote;

                if (low == nullptr || playing < low->currentlyPlayingNote)
                    low = voice;

                if (top == nullptr || playing > top->currentlyPlayingNote)
                    top = voice;
            }
        }

        if (top == low)
            top = nullptr;

        for (auto* voice : usable)
            if (voice->currentlyPlayingNote == note)
                return voice;

        for (auto* voice : usable)
            if (voice != low && voice != top && voice->isPlayingButReleased())
                return voice;

        for (auto* voice : usable)
            if (voice != low && voice != top && ! voice->keyIsDown)
                return voice;

        for (auto* voice : usable)
            if (voice != low && voice != top)
                return voice;

        return top != nullptr ? top : low;
    }
}
