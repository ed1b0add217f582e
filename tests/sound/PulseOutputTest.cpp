#include "platform/sound/PulseOutput.h"
#include "platform/sound/StandInTone.h"

#include <pulse/pulseaudio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

// Run by test_output.py against a sound server of the test's own, which PULSE_SERVER names;
// nothing but this program connects to it.

namespace {

using Start = platform::PulseOutput::Start;
using namespace std::chrono_literals;

// Long enough for any cue on the busiest machine: no outcome depends on the machine's speed.
constexpr auto outcomeWithin = 60s;

// How a cue's start was told, on libpulse's thread.
class Outcome {
public:
    platform::PulseOutput::Started teller() {
        return [told = told](Start start) { told->set_value(start); };
    }
    std::optional<Start> wait() {
        std::future<Start> start = told->get_future();
        if (start.wait_for(outcomeWithin) != std::future_status::ready) {
            return std::nullopt;
        }
        return start.get();
    }

private:
    std::shared_ptr<std::promise<Start>> told = std::make_shared<std::promise<Start>>();
};

// How many streams the server plays, asked on a connection of the test's own; -1 if it
// cannot be asked.
int streamsOnServer() {
    std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(),
                                                                   &pa_mainloop_free);
    std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "sound output test"), &pa_context_unref);
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return -1;
    }
    while (pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get())) ||
            pa_mainloop_iterate(loop.get(), 1, nullptr) < 0) {
            return -1;
        }
    }
    int streams = 0;
    pa_operation* listing = pa_context_get_sink_input_info_list(
        context.get(),
        [](pa_context*, const pa_sink_input_info* info, int last, void* count) {
            if (last == 0 && info != nullptr) {
                ++*static_cast<int*>(count);
            }
        },
        &streams);
    while (pa_operation_get_state(listing) == PA_OPERATION_RUNNING) {
        if (pa_mainloop_iterate(loop.get(), 1, nullptr) < 0) {
            streams = -1;
            break;
        }
    }
    pa_operation_unref(listing);
    pa_context_disconnect(context.get());
    return streams;
}

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + outcomeWithin;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Two players press within a millisecond, round after round: each cue is cut by the next
// before the server has made its stream. More rounds than a PulseAudio sink takes streams
// (256): it refuses every stream after those it holds.
TEST(PulseOutputOnServer, CuesCutWhileTheServerMakesTheirStreamsLeaveNoStreamBehind) {
    const platform::WaveSound tone = platform::StandInTone::sound();
    platform::PulseOutput output;
    int played = 0;
    constexpr int rounds = 400;
    for (int round = 0; round < rounds; ++round) {
        output.play(tone, [](Start) {});
        Outcome second;
        output.play(tone, second.teller());
        played += static_cast<int>(second.wait() == Start::played);
    }
    EXPECT_EQ(played, rounds);
    // The last cue ends, and with it the last stream of ours.
    EXPECT_TRUE(waitFor([] { return streamsOnServer() == 0; }))
        << "streams left on the server: " << streamsOnServer();
}

} // namespace
