#include "EditorTestFixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// What the editor asks to have redrawn while it is left alone, with and without audio.
// The editor sits in a window whose peer draws into an image instead of the screen
// and notes every area that components invalidate: exactly the areas a real window
// would redraw.

namespace EditorRepaintTest
{
/** A window peer without a native window: notes every repaint request and paints the
    pending areas now and then, as a real peer does at its refresh. */
class RecordingPeer : public juce::ComponentPeer, private juce::Timer
{
public:
    RecordingPeer (juce::Component& owner, int styleFlags) : juce::ComponentPeer (owner, styleFlags)
    {
        startTimer (10);
    }

    ~RecordingPeer() override { stopTimer(); }

    std::vector<juce::Rectangle<int>> requested;
    int paintsDone = 0;

    void repaint (const juce::Rectangle<int>& area) override
    {
        requested.push_back (area);
        pending.add (area);
    }

    void performAnyPendingRepaintsNow() override
    {
        if (pending.isEmpty() || bounds.isEmpty())
            return;

        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::LowLevelGraphicsSoftwareRenderer context (image);
        context.clipToRectangleList (pending);
        pending.clear();
        handlePaint (context);
        ++paintsDone;
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    void timerCallback() override { performAnyPendingRepaintsNow(); }

    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pending;
};

/** The top-level component that holds the editor and gets the recording peer. */
class RecordingWindow : public juce::Component
{
public:
    explicit RecordingWindow (juce::Component& content)
    {
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        setVisible (true);
        addToDesktop (0);
    }

    ~RecordingWindow() override
    {
        removeFromDesktop();
        removeAllChildren(); // the editor is the fixture's
    }

    RecordingPeer& peer() { return *dynamic_cast<RecordingPeer*> (getPeer()); }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new RecordingPeer (*this, styleFlags);
    }
};

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Feeds a steady sine through the processor in real-time-sized blocks, as a host's
    audio thread does, until it is destroyed. */
class ToneFeeder
{
public:
    explicit ToneFeeder (DovrelAudioProcessor& processorToFeed) : processor (processorToFeed)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~ToneFeeder()
    {
        stop = true;
        thread.join();
        processor.releaseResources();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        const auto step = juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;

        while (!stop)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = (float) (0.25 * std::sin (phase));
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
                phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
            }

            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;
    DovrelAudioProcessor& processor;
    std::atomic<bool> stop{false};
    std::thread thread;
};

class EditorRepaintTest : public EditorTestFixture
{
protected:
    /** Where each of the six meters lies in the window. */
    std::vector<juce::Rectangle<int>> meterAreas()
    {
        std::vector<juce::Rectangle<int>> areas;
        for (auto* band : {&editor->lowBand, &editor->midBand, &editor->highBand})
            for (auto* meter : {&band->inputMeter, &band->outputMeter})
                areas.push_back (window->getLocalArea (meter, meter->getLocalBounds()));
        return areas;
    }

    void show()
    {
        open();
        window = std::make_unique<RecordingWindow> (*editor);
        // The first frames: the whole window, then whatever settles after opening, until
        // a few frames pass without a request (a busy machine may take a while).
        auto& peer = window->peer();
        for (int slice = 0, quiet = 0; slice < 40 && quiet < 3; ++slice)
        {
            const auto before = peer.requested.size();
            pump (100);
            quiet = peer.paintsDone > 0 && peer.requested.size() == before ? quiet + 1 : 0;
        }
        ASSERT_GT (peer.paintsDone, 0);
        peer.requested.clear();
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
    }

    std::unique_ptr<RecordingWindow> window;
};

TEST_F (EditorRepaintTest, IdleWithoutAudioRepaintsNothing)
{
    show();

    pump (2000);

    const auto& requested = window->peer().requested;
    EXPECT_TRUE (requested.empty()) << requested.size() << " repaints while idle, the first at "
                                    << requested.front().toString();
}

TEST_F (EditorRepaintTest, SteadyToneRepaintsOnlyTheMeters)
{
    show();
    ToneFeeder tone (processor);

    // The tone's onset moves the meters' lines and the level band of the curve display.
    pump (800);
    window->peer().requested.clear();

    pump (2000);

    const auto meters = meterAreas();
    int inMeters = 0;

    for (const auto& area : window->peer().requested)
    {
        const auto inAMeter =
            std::any_of (meters.begin(), meters.end(), [&] (const auto& meter) { return meter.contains (area); });
        EXPECT_TRUE (inAMeter) << "repaint outside the meters: " << area.toString();
        inMeters += inAMeter ? 1 : 0;
    }

    EXPECT_GT (inMeters, 0) << "the meters never repainted while a tone played";
}

// The curve display is no longer repainted every frame: a host's change of what the
// curve depends on must still reach it, within the frame.
class EditorRepaintCurveTest : public EditorRepaintTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (EditorRepaintCurveTest, HostChangeRepaintsTheShownCurve)
{
    show();

    auto& visualizer = editor->preDistortionSection.visualizer;
    ASSERT_TRUE (visualizer.isShowing());
    const auto curveArea = window->getLocalArea (&visualizer, visualizer.getLocalBounds());

    auto& parameter = *processor.apvts.getParameter (GetParam());
    parameter.setValueNotifyingHost (0.7f);
    pump (200);

    const auto& requested = window->peer().requested;
    EXPECT_TRUE (std::any_of (requested.begin(), requested.end(),
                              [&] (const auto& area) { return curveArea.intersects (area); }))
        << GetParam() << " changed, the curve display was not repainted";
}

INSTANTIATE_TEST_SUITE_P (StageParameters, EditorRepaintCurveTest,
                          ::testing::Values ("preType", "preGain", "preDrive", "preDist"));
} // namespace EditorRepaintTest
