/*
    The audio thread's side of the display sources: pushing one block of 512 stereo frames at a
    time. Each source is timed against the strongest plain baseline for the same work:
    - the scope and goniometer handover against a plain copy of the block into a preallocated
      picture (the copy the handover cannot avoid, without the hand-over to another thread);
    - the visualiser against JUCE's own juce::AudioVisualiserComponent (same history, same
      samples per point), whose plain arrays another thread may not read safely.
    The counter "per_frame" is the time per sample frame.
*/

#include <my_graphics_modules/my_graphics_modules.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <benchmark/benchmark.h>

#include <random>

namespace DisplaySourcesBench
{
    constexpr int blockSize = 512, numChannels = 2, pictureFrames = 1024, historyLength = 512, samplesPerPoint = 64;

    juce::AudioBuffer<float> makeInput()
    {
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        juce::AudioBuffer<float> b (numChannels, blockSize);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                b.setSample (ch, i, dist (rng));

        return b;
    }

    template <typename Push>
    void timeBlocks (benchmark::State& state, Push&& push)
    {
        const auto input = makeInput();

        for (auto _ : state)
        {
            push (input);
            benchmark::ClobberMemory();
        }

        state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void handover (benchmark::State& state)
    {
        MyScopeSource source (numChannels, pictureFrames);
        timeBlocks (state, [&] (const juce::AudioBuffer<float>& block) { source.pushBuffer (block); });
        benchmark::DoNotOptimize (source.hasNewData());
    }

    void copyBaseline (benchmark::State& state)
    {
        juce::AudioBuffer<float> picture (numChannels, pictureFrames);
        int position = 0;

        timeBlocks (state, [&] (const juce::AudioBuffer<float>& block)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (block.getReadPointer (ch), block.getReadPointer (ch) + blockSize, picture.getWritePointer (ch) + position);

            position = (position + blockSize) % pictureFrames;
            benchmark::DoNotOptimize (picture.getReadPointer (0));
        });
    }

    void visualiser (benchmark::State& state)
    {
        MyAudioVisualiserComponent v (numChannels, historyLength);
        v.setSamplesPerPoint (samplesPerPoint);
        timeBlocks (state, [&] (const juce::AudioBuffer<float>& block) { v.pushBuffer (block); });
    }

    void juceVisualiser (benchmark::State& state)
    {
        juce::AudioVisualiserComponent v (numChannels);
        v.setBufferSize (historyLength);
        v.setSamplesPerBlock (samplesPerPoint);
        timeBlocks (state, [&] (const juce::AudioBuffer<float>& block) { v.pushBuffer (block); });
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    using namespace DisplaySourcesBench;
    benchmark::RegisterBenchmark ("Handover/Scope", handover);
    benchmark::RegisterBenchmark ("Baseline/Copy", copyBaseline);
    benchmark::RegisterBenchmark ("Visualiser/Vendrake3", visualiser);
    benchmark::RegisterBenchmark ("Visualiser/JuceAudioVisualiser", juceVisualiser);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
