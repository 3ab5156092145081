// The real-time tuning handover: any thread computes a tuning from the boost and frequency and
// writes it without waiting; each block takes a whole tuning or keeps the previous one.

#include "PluginProcessor.h"

void Vendrake3AudioProcessor::setBoost (double decibels)
{
    boostDb = decibels;
    retune();
}

void Vendrake3AudioProcessor::set_Frequency_updated (double frequency)
{
    frequencyHz = frequency;
    retune();
}

void Vendrake3AudioProcessor::setGainAndFreq()
{
    retune();
}

void Vendrake3AudioProcessor::retune()
{
    retuneRequested.store (true);

    while (retuneRequested.load())
    {
        if (retuning.test_and_set (std::memory_order_acquire))
            return;

        retuneRequested.store (false);
        const auto tuning = BoostTuning::compute (boostDb.load(), frequencyHz.load(), tuningSampleRate.load());

        // Odd from here until every filter holds this tuning; a tuning left unfinished stays odd,
        // so no block takes part of it.
        if ((tuningSequence.load (std::memory_order_relaxed) & 1) == 0)
            tuningSequence.fetch_add (1, std::memory_order_acq_rel);

        if (applyTuning (tuning))
            tuningSequence.fetch_add (1, std::memory_order_release);
        else
            retuneRequested.store (true);   // finished at the next block start or parameter change

        retuning.clear (std::memory_order_release);

        if ((tuningSequence.load (std::memory_order_relaxed) & 1) != 0)
            return;
    }
}

bool Vendrake3AudioProcessor::applyTuning (const BoostTuning& t)
{
    // Each filter's coefficient lock is tried, never waited for: a display may be reading that
    // filter's sets. A filter that is busy is left for the next try, which writes every filter
    // again with the latest values.
    auto done = resonantHighPass.tryChangeCoefficients ([&t] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
    {
        for (auto* set : { &running, &oversampled })
        {
            set->Q = t.resonanceQ;

            if (! set->setFrequencyGuarded (t.highPass.requestedHz))
                set->calculateCoeff();
        }
    });

    const auto retuneTo = [] (MyIIRFilter2<float>& filter, float hz)
    {
        return filter.tryChangeCoefficients ([hz] (MyIIRCoefficients& running, MyIIRCoefficients& oversampled)
        {
            running.setFrequencyGuarded (hz);
            oversampled.setFrequencyGuarded (hz);
        });
    };

    done = retuneTo (comboHighPass, t.comboHighPass.requestedHz) && done;
    done = retuneTo (analogLowPass, t.analogLowPass.requestedHz) && done;

    boostGain.store (t.boostGain, std::memory_order_release);
    boostCorner = t.boostCorner;
    done = retuneTo (boostLowPass, t.boostLowPass.requestedHz) && done;

    cutGain.store (t.cutGain, std::memory_order_release);
    cutCorner = t.cutCorner;
    done = retuneTo (cutLowPass, t.cutLowPass.requestedHz) && done;

    return done;
}

void Vendrake3AudioProcessor::applyPendingTuning() noexcept
{
    // A tuning that a busy filter held up is finished here, without waiting either.
    if (retuneRequested.load (std::memory_order_relaxed))
        retune();

    MyIIRFilter2<float>* const filters[] = { &boostLowPass, &cutLowPass, &resonantHighPass, &comboHighPass, &analogLowPass };

    // A tuning being written now: this block keeps the previous one throughout.
    const auto sequence = tuningSequence.load (std::memory_order_acquire);

    if ((sequence & 1) != 0)
        return;

    std::array<MyIIRFilter2<float>::FloatSet, std::size (filters)> previous;

    for (size_t i = 0; i < std::size (filters); ++i)
    {
        previous[i] = filters[i]->getFloatSet();
        filters[i]->applyPendingCoefficients();
    }

    // Acquire loads here (like the filters' dirty flag and lock above): a value taken from a newer
    // tuning then brings that tuning's odd sequence along, so the second sequence load below
    // cannot miss it.
    const auto gainOfBoost = boostGain.load (std::memory_order_acquire);
    const auto gainOfCut = cutGain.load (std::memory_order_acquire);

    // A tuning was written meanwhile, so the sets just taken may mix two: back to the previous
    // ones, and the next block takes the new tuning whole.
    if (tuningSequence.load (std::memory_order_relaxed) != sequence)
    {
        for (size_t i = 0; i < std::size (filters); ++i)
        {
            filters[i]->setFloatSet (previous[i]);
            filters[i]->markDirty();
        }

        return;
    }

    blockBoostGain = gainOfBoost;
    blockCutGain = gainOfCut;
}
