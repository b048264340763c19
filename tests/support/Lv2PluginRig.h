/*
 * Drives the plug-in through its own LV2 descriptor, with a small host built around it. Lv2UridMap
 * hands out URIDs, and Lv2SavedState keeps the properties the state interface stores and serves
 * them back on restore. Lv2PluginRig instantiates one plug-in at 48 kHz with a maximum block
 * length option. It connects the audio, latency, enabled, free-wheeling and control ports to its
 * own buffers. Call activate() before run(); save() and restore() go through the state extension,
 * and runMessagesUntil pumps JUCE's message loop for tests that wait on the message thread.
 */
#pragma once

#include "lv2/Lv2PluginInstance.h"
#include "lv2/Lv2PortLayout.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// The LV2 client's entry points, compiled into the test program as into the plug-in.
extern "C" const LV2_Descriptor* lv2_descriptor (uint32_t index);

/** The URID map every LV2 host gives its plug-ins. */
struct Lv2UridMap
{
    // A URID is its index here plus one, so 0, which LV2 keeps for no URID, is never handed out.
    std::vector<std::string> uris;
    // The handle points at this object, so a map must not be copied or moved once the feature is
    // handed to a plug-in.
    LV2_URID_Map feature{this, map};

    // Linear search: a known URI gets its old URID back, and a new one is appended and gets the
    // new size, e.g. the third distinct URI gets 3.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<Lv2UridMap*> (handle);
        for (std::size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) i + 1;
        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }
};

/** What a host keeps of a plug-in's state: its properties by key. */
struct Lv2SavedState
{
    struct Property
    {
        std::string data;
        std::uint32_t type = 0;
    };
    std::map<std::uint32_t, Property> properties;

    static LV2_State_Status store (LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                                   std::uint32_t type, std::uint32_t)
    {
        // Copies the bytes, so the plug-in's buffer need not outlive the call; storing a key again
        // replaces the earlier value, and the flags are dropped.
        static_cast<Lv2SavedState*> (handle)->properties[key] = {std::string (static_cast<const char*> (value), size),
                                                                 type};
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieve (LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                 std::uint32_t* flags)
    {
        auto& self = *static_cast<Lv2SavedState*> (handle);
        const auto found = self.properties.find (key);
        // An unknown key returns nullptr and leaves size, type and flags untouched.
        if (found == self.properties.end())
            return nullptr;
        *size = found->second.data.size();
        *type = found->second.type;
        *flags = LV2_STATE_IS_POD;
        // Stays valid until that key is stored again or the saved state is destroyed.
        return found->second.data.data();
    }
};

/** One instance driven through the plug-in's descriptor as an LV2 host drives it: every
    port connected, the controls at their defaults, then run in blocks. */
struct Lv2PluginRig
{
    static constexpr int maxBlock = 512;
    static constexpr double rate = 48000.0;

    Lv2UridMap urids;
    std::int32_t maxBlockLength = maxBlock;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{LV2_URID__map, &urids.feature};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
    std::vector<const LV2_Feature*> features;

    const LV2_Descriptor* descriptor = lv2_descriptor (0);
    LV2_Handle handle = nullptr;

    std::array<std::vector<float>, 2> in, out;
    float latency = -1.0f, enabled = 1.0f, freeWheeling = 0.0f;
    std::array<float, (std::size_t) Dovrel::numParameters> controls{};

    Lv2PluginRig()
    {
        options.push_back ({LV2_OPTIONS_INSTANCE, 0, urids.map (&urids, LV2_BUF_SIZE__maxBlockLength),
                            sizeof (std::int32_t), urids.map (&urids, LV2_ATOM__Int), &maxBlockLength});
        options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        // Taken only after both pushes, since a push can reallocate the vector; the all-zero entry
        // before it ends the options list.
        optionsFeature.data = options.data();
        // The trailing nullptr ends the feature list, as LV2 requires.
        features = {&mapFeature, &optionsFeature, nullptr};

        // Must come before any connect(), which works on this handle.
        handle = descriptor->instantiate (descriptor, rate, "", features.data());
        for (auto& each : in)
            each.assign (maxBlock, 0.0f);
        for (auto& each : out)
            each.assign (maxBlock, 0.0f);
        // Each control starts at its port's default, as a host loading the plug-in would set it.
        for (const auto& p : Dovrel::parameterTable)
            controls[(std::size_t) p.index] = Dovrel::Lv2PortLayout::rangeOf (p.index).defaultValue;

        connect (Dovrel::Lv2PortLayout::audioIn1, in[0].data());
        connect (Dovrel::Lv2PortLayout::audioIn2, in[1].data());
        connect (Dovrel::Lv2PortLayout::audioOut1, out[0].data());
        connect (Dovrel::Lv2PortLayout::audioOut2, out[1].data());
        connect (Dovrel::Lv2PortLayout::latency, &latency);
        connect (Dovrel::Lv2PortLayout::enabled, &enabled);
        connect (Dovrel::Lv2PortLayout::freeWheeling, &freeWheeling);
        for (const auto& p : Dovrel::parameterTable)
            connect (Dovrel::Lv2PortLayout::portOf (p.index), &controls[(std::size_t) p.index]);
    }

    ~Lv2PluginRig()
    {
        // Skips teardown when instantiation gave no handle; deactivate runs even if activate()
        // never did.
        if (handle != nullptr)
        {
            descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }
    }

    void connect (std::uint32_t port, void* data) { descriptor->connect_port (handle, port, data); }
    void activate() { descriptor->activate (handle); }
    // n must not exceed maxBlock, the length of the connected buffers and the block length
    // announced in the options.
    void run (std::uint32_t n = maxBlock) { descriptor->run (handle, n); }

    float& control (Dovrel::ParameterIndex index) { return controls[(std::size_t) index]; }

    Dovrel::Lv2PluginInstance& instance() { return *static_cast<Dovrel::Lv2PluginInstance*> (handle); }
    Dovrel::DovrelAudioProcessor& processor() { return instance().getProcessor(); }

    /** The value the engine runs with, in the parameter's stored units. */
    float engineValue (Dovrel::ParameterIndex index)
    {
        // The raw stored value rather than the normalised 0..1 one, so it compares directly with a
        // control port value.
        return processor().apvts.getRawParameterValue (Dovrel::idOf (index))->load();
    }

    const LV2_State_Interface& state()
    {
        return *static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    Lv2SavedState save()
    {
        Lv2SavedState saved;
        // A failing status is reported through gtest, but whatever was stored is still returned.
        EXPECT_EQ (state().save (handle, Lv2SavedState::store, &saved, LV2_STATE_IS_POD, features.data()),
                   LV2_STATE_SUCCESS);
        return saved;
    }

    LV2_State_Status restore (Lv2SavedState& saved)
    {
        // The status is returned for the test to check rather than asserted here.
        return state().restore (handle, Lv2SavedState::retrieve, &saved, 0, features.data());
    }

    /** A steady tone on both inputs, channel 2 an octave up. */
    void fillInput (int block)
    {
        // The sample index runs across blocks, so block 1 starts at sample 512 and the sine has no
        // jump between calls; channel 2 runs at twice channel 1's frequency.
        for (int n = 0; n < maxBlock; ++n)
            for (int c = 0; c < 2; ++c)
                in[(std::size_t) c][(std::size_t) n] =
                    0.25f * std::sin (0.03f * (float) (block * maxBlock + n) * (float) (c + 1));
    }
};

/** Lets the message thread run until a condition holds, for at most five seconds. */
template <typename Condition> bool runMessagesUntil (Condition condition)
{
    // At most 500 slices of 10 ms; the condition is checked once more after the last slice, so a
    // change made during it still counts.
    for (int i = 0; i < 500 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}
