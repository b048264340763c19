// What the editor costs the message thread: one display frame (the timer's work and the
// repaint of what it invalidates), and a full repaint at two window sizes.
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/ScopedTestRunHome.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Dovrel;

namespace
{
/** JUCE's GUI classes need the framework initialised; HOME points at a temporary folder
    so the editor's preferences never reach the user's. */
struct EditorFixture
{
    EditorFixture() { editor = std::make_unique<DovrelAudioProcessorEditor> (processor, presets); }

    ~EditorFixture()
    {
        editor.reset();
        presets.deleteRecursively();
    }

    ScopedTestRunHome home{"dovrel-bench-home"};
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::File presets = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("dovrel-bench-presets", {}, false);
    DovrelAudioProcessor processor;
    std::unique_ptr<DovrelAudioProcessorEditor> editor;
};

void paintInto (juce::Image& image, juce::Component& component)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
}

void BM_EditorFullPaint (benchmark::State& state)
{
    EditorFixture fixture;
    const auto width = (int) state.range (0);
    const auto size = DovrelAudioProcessorEditor::sizeForWidth (width);
    fixture.editor->setSize (size.x, size.y);
    juce::Image image (juce::Image::ARGB, size.x, size.y, true);

    for (auto _ : state)
        paintInto (image, *fixture.editor);
}
BENCHMARK (BM_EditorFullPaint)->Arg (600)->Arg (1500)->Unit (benchmark::kMillisecond);

// One frame as the timer drives it with audio running: the meters pull new peaks, the
// shown curve display and the six meters repaint.
void BM_EditorFrame (benchmark::State& state)
{
    EditorFixture fixture;
    auto& editor = *fixture.editor;
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    float level = -20.0f;

    for (auto _ : state)
    {
        level = level > -5.0f ? -40.0f : level + 1.0f;
        for (auto* data : {&fixture.processor.lowVisualizerData, &fixture.processor.midVisualizerData,
                           &fixture.processor.highVisualizerData})
        {
            data->inputLevel = level;
            data->outputLevel = level - 3.0f;
        }
        editor.timerCallback();

        juce::Graphics g (image);
        for (auto* band : {&editor.lowBand, &editor.midBand, &editor.highBand})
            for (auto* meter : {&band->inputMeter, &band->outputMeter})
            {
                juce::Graphics::ScopedSaveState save (g);
                const auto origin = editor.getLocalPoint (meter, juce::Point<int>());
                g.setOrigin (origin);
                g.reduceClipRegion (meter->getLocalBounds());
                meter->paintEntireComponent (g, false);
            }
        auto& visualizer = editor.preDistortionSection.visualizer;
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (editor.getLocalPoint (&visualizer, juce::Point<int>()));
        g.reduceClipRegion (visualizer.getLocalBounds());
        visualizer.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_EditorFrame)->Unit (benchmark::kMicrosecond);
} // namespace
