// A JACK client of the tests' own: plays a sine into another client's inputs and
// records what comes back from its outputs.
//
//   dovrel_jack_tone --check CLIENT   checks that CLIENT has the audio ports in_1, in_2
//                                     (inputs) and out_1, out_2 (outputs), feeds it a
//                                     1 kHz tone at -12 dBFS for two seconds and prints
//                                     the levels in and out; exits 0 when the tone came
//                                     out processed (present, and not the input as is)
//   dovrel_jack_tone --serve CLIENT   feeds it the tone until killed (for measurements)
//
// The server is the default one, or the one JACK_DEFAULT_SERVER names.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double toneFrequency = 1000.0;
constexpr float toneAmplitude = 0.25f; // -12 dBFS
constexpr int channels = 2;

struct Client
{
    jack_client_t* client = nullptr;
    jack_port_t* toneOut[channels] = {};
    jack_port_t* returnIn[channels] = {};
    double phase = 0.0;
    double phaseStep = 0.0;

    // Filled by the process callback; sized before activation, so it never allocates.
    std::vector<float> recorded;
    std::atomic<size_t> recordedFrames{0};
    std::atomic<bool> recording{false};
};

int process (jack_nframes_t frames, void* arg)
{
    auto& c = *static_cast<Client*> (arg);
    float* outs[channels];
    const float* ins[channels];

    for (int ch = 0; ch < channels; ++ch)
    {
        outs[ch] = static_cast<float*> (jack_port_get_buffer (c.toneOut[ch], frames));
        ins[ch] = static_cast<const float*> (jack_port_get_buffer (c.returnIn[ch], frames));
    }

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        const auto sample = toneAmplitude * (float) std::sin (c.phase);
        c.phase = std::fmod (c.phase + c.phaseStep, 2.0 * M_PI);
        for (int ch = 0; ch < channels; ++ch)
            outs[ch][i] = sample;
    }

    if (c.recording.load())
    {
        auto at = c.recordedFrames.load();
        const auto room = c.recorded.size() / channels - at;
        const auto n = std::min<size_t> (room, frames);

        for (size_t i = 0; i < n; ++i)
            for (int ch = 0; ch < channels; ++ch)
                c.recorded[(at + i) * channels + (size_t) ch] = ins[ch][i];

        c.recordedFrames.store (at + n);
    }

    return 0;
}

bool hasPort (jack_client_t* client, const std::string& name, unsigned long flags)
{
    auto* port = jack_port_by_name (client, name.c_str());
    if (port == nullptr)
    {
        std::printf ("missing port: %s\n", name.c_str());
        return false;
    }

    const auto ok =
        (jack_port_flags (port) & flags) == flags && std::strcmp (jack_port_type (port), JACK_DEFAULT_AUDIO_TYPE) == 0;
    if (!ok)
        std::printf ("port %s is not an audio %s\n", name.c_str(), (flags & JackPortIsInput) ? "input" : "output");
    return ok;
}

double decibels (double rms)
{
    return 20.0 * std::log10 (std::max (rms, 1.0e-12));
}

std::atomic<bool> stopServing{false};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3 || (std::strcmp (argv[1], "--check") != 0 && std::strcmp (argv[1], "--serve") != 0))
    {
        std::fprintf (stderr, "usage: %s --check|--serve CLIENT\n", argv[0]);
        return 2;
    }

    const bool check = std::strcmp (argv[1], "--check") == 0;
    const std::string target = argv[2];

    Client c;
    jack_status_t status{};
    c.client = jack_client_open ("dovrel-tone", JackNoStartServer, &status);
    if (c.client == nullptr)
    {
        std::printf ("no JACK server to connect to (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    const auto rate = jack_get_sample_rate (c.client);
    c.phaseStep = 2.0 * M_PI * toneFrequency / rate;
    c.recorded.assign ((size_t) rate * channels, 0.0f); // one second

    bool portsOk = true;
    for (int ch = 1; ch <= channels; ++ch)
    {
        portsOk &= hasPort (c.client, target + ":in_" + std::to_string (ch), JackPortIsInput);
        portsOk &= hasPort (c.client, target + ":out_" + std::to_string (ch), JackPortIsOutput);
    }

    if (!portsOk)
    {
        jack_client_close (c.client);
        return 1;
    }

    std::printf ("ports: %s:in_1, in_2, out_1, out_2\n", target.c_str());

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto n = std::to_string (ch + 1);
        c.toneOut[ch] =
            jack_port_register (c.client, ("tone_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        c.returnIn[ch] =
            jack_port_register (c.client, ("return_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    jack_set_process_callback (c.client, process, &c);
    if (jack_activate (c.client) != 0)
    {
        std::printf ("cannot activate the tone client\n");
        return 1;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto n = std::to_string (ch + 1);
        jack_connect (c.client, jack_port_name (c.toneOut[ch]), (target + ":in_" + n).c_str());
        if (check)
            jack_connect (c.client, (target + ":out_" + n).c_str(), jack_port_name (c.returnIn[ch]));
    }

    if (!check)
    {
        std::signal (SIGTERM, [] (int) { stopServing = true; });
        std::signal (SIGINT, [] (int) { stopServing = true; });
        while (!stopServing)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        jack_client_close (c.client);
        return 0;
    }

    // Past the onset and the detectors' settling, then one second of what comes back.
    std::this_thread::sleep_for (std::chrono::seconds (1));
    c.recording = true;

    const auto wanted = c.recorded.size() / channels;
    for (int i = 0; i < 100 && c.recordedFrames.load() < wanted; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    jack_deactivate (c.client);
    jack_client_close (c.client);

    const auto frames = c.recordedFrames.load();
    if (frames < wanted)
    {
        std::printf ("only %zu of %zu frames came back\n", frames, wanted);
        return 1;
    }

    double sum = 0.0;
    for (size_t i = 0; i < frames * channels; ++i)
        sum += (double) c.recorded[i] * c.recorded[i];

    const auto inDb = decibels (toneAmplitude / std::sqrt (2.0));
    const auto outDb = decibels (std::sqrt (sum / (double) (frames * channels)));
    std::printf ("tone in: %.1f dBFS RMS, out: %.1f dBFS RMS\n", inDb, outDb);

    if (outDb < -80.0)
    {
        std::printf ("nothing came out of %s\n", target.c_str());
        return 1;
    }

    // The defaults hold a loud mid-band tone down towards the band's upper threshold.
    if (outDb > inDb - 3.0)
    {
        std::printf ("the tone came out unprocessed\n");
        return 1;
    }

    return 0;
}
