#include "platform/sound/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {

namespace {

// The server starts a stream this far ahead of what it plays; PipeWire picks
// its cycle from it.
constexpr pa_usec_t targetLatency = 20 * PA_USEC_PER_MSEC;
// Written as soon as the stream is ready, so that a busy program cannot starve it.
constexpr pa_usec_t writtenAhead = 2 * PA_USEC_PER_SEC;

std::optional<pa_sample_spec> streamFormat(const WaveSound& sound) {
    pa_sample_format_t format = PA_SAMPLE_INVALID;
    switch (sound.bits) {
    case 8:
        format = PA_SAMPLE_U8;
        break;
    case 16:
        format = PA_SAMPLE_S16LE;
        break;
    case 24:
        format = PA_SAMPLE_S24LE;
        break;
    case 32:
        format = PA_SAMPLE_S32LE;
        break;
    default:
        return std::nullopt;
    }
    if (sound.channels < 1 || sound.channels > static_cast<int>(PA_CHANNELS_MAX)) {
        return std::nullopt;
    }
    const pa_sample_spec described{format, sound.rate, static_cast<std::uint8_t>(sound.channels)};
    if (pa_sample_spec_valid(&described) == 0 || sound.pcm.size() < pa_frame_size(&described)) {
        return std::nullopt;
    }
    return described;
}

// The guard of libpulse's lock, taken from any thread but libpulse's own.
class Locked {
public:
    explicit Locked(pa_threaded_mainloop* loop) : loop(loop) { pa_threaded_mainloop_lock(loop); }
    ~Locked() { pa_threaded_mainloop_unlock(loop); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* loop;
};

// A stream cut before the server has made it cannot be dropped yet: the server is told
// once it has, else it would keep the stream for as long as the connection lasts.
void dropOnceMade(pa_stream* stream, void* /*unused*/) {
    if (pa_stream_get_state(stream) == PA_STREAM_READY) {
        pa_stream_disconnect(stream);
    }
}

} // namespace

struct PulseOutput::Sound {
    WaveSound wave;
    pa_sample_spec format;
    Started started; // empty once told
    pa_stream* stream = nullptr;
    std::size_t written = 0; // whole frames only
};

PulseOutput::PulseOutput() : loop(pa_threaded_mainloop_new()) {
    if (loop == nullptr) {
        return;
    }
    pa_threaded_mainloop_set_name(loop, "sound server");
    if (pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
        return;
    }
    const Locked lock(loop);
    connectLocked(); // now, so that the first cue does not wait for it
}

PulseOutput::~PulseOutput() {
    if (loop == nullptr) {
        return;
    }
    {
        const Locked lock(loop);
        releaseLocked();
        if (context != nullptr) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
        }
    }
    pa_threaded_mainloop_stop(loop);
    if (context != nullptr) {
        pa_context_unref(context);
    }
    pa_threaded_mainloop_free(loop);
}

bool PulseOutput::canPlay(const WaveSound& sound) {
    return streamFormat(sound).has_value();
}

void PulseOutput::play(WaveSound wave, Started started) {
    const std::optional<pa_sample_spec> format = streamFormat(wave);
    if (loop == nullptr || !format) {
        started(loop == nullptr ? Start::noServer : Start::refused);
        return;
    }
    const Locked lock(loop);
    releaseLocked();
    sound = std::make_unique<Sound>(Sound{std::move(wave), *format, std::move(started)});
    connectLocked();
    const pa_context_state_t state =
        context != nullptr ? pa_context_get_state(context) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY) {
        openStreamLocked();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        tellLocked(Start::noServer);
        sound.reset();
    } // else the stream is opened once the connection is ready
}

void PulseOutput::stop() {
    if (loop != nullptr) {
        const Locked lock(loop);
        releaseLocked();
    }
}

void PulseOutput::connectLocked() {
    if (context != nullptr) {
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            return;
        }
        // The server has gone, or was never there: ask afresh, a new one may be up.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_unref(context);
    }
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Blitzstopp");
    if (context == nullptr) {
        return;
    }
    pa_context_set_state_callback(context, &PulseOutput::contextChanged, this);
    // A game does not start the desktop's sound server; waiting for one to start would hold it up.
    static_cast<void>(pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr));
}

void PulseOutput::openStreamLocked() {
    pa_channel_map map;
    pa_channel_map_init_extend(&map, sound->format.channels, PA_CHANNEL_MAP_DEFAULT);
    sound->stream = pa_stream_new(context, "Blitzstopp", &sound->format, &map);
    if (sound->stream == nullptr) {
        tellLocked(Start::refused);
        sound.reset();
        return;
    }
    pa_stream_set_state_callback(sound->stream, &PulseOutput::streamChanged, this);
    pa_stream_set_write_callback(sound->stream, &PulseOutput::writable, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength =
        static_cast<std::uint32_t>(pa_usec_to_bytes(targetLatency, &sound->format));
    attributes.prebuf = static_cast<std::uint32_t>(pa_frame_size(&sound->format)); // starts at once
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(sound->stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY,
                                   nullptr, nullptr) < 0) {
        tellLocked(Start::refused);
        releaseLocked();
    }
}

void PulseOutput::writeLocked(std::size_t wanted) {
    const std::size_t frame = pa_frame_size(&sound->format);
    const std::size_t whole = sound->wave.pcm.size() / frame * frame;
    const std::size_t count = std::min(whole - sound->written, wanted / frame * frame);
    if (count > 0 && pa_stream_write(sound->stream, sound->wave.pcm.data() + sound->written, count,
                                     nullptr, 0, PA_SEEK_RELATIVE) == 0) {
        sound->written += count;
    }
    if (sound->written == whole) {
        pa_stream_set_write_callback(sound->stream, nullptr, nullptr);
        pa_operation* drain = pa_stream_drain(sound->stream, &PulseOutput::drained, this);
        if (drain != nullptr) {
            pa_operation_unref(drain);
        }
    }
}

void PulseOutput::tellLocked(Start start) {
    if (sound && sound->started) {
        const Started started = std::exchange(sound->started, nullptr);
        started(start);
    }
}

void PulseOutput::releaseLocked() {
    if (!sound) {
        return;
    }
    if (sound->stream != nullptr) {
        // The server drops what it still holds of the stream: a newer sound cuts it.
        pa_stream_set_write_callback(sound->stream, nullptr, nullptr);
        pa_stream_set_state_callback(sound->stream, &dropOnceMade, nullptr);
        if (pa_stream_get_state(sound->stream) == PA_STREAM_READY) {
            pa_stream_disconnect(sound->stream);
        }
        pa_stream_unref(sound->stream);
    }
    sound.reset();
}

void PulseOutput::contextChanged(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (context != output->context || !output->sound) {
        return;
    }
    if (state == PA_CONTEXT_READY && output->sound->stream == nullptr) {
        output->openStreamLocked();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        output->tellLocked(Start::noServer);
        output->releaseLocked();
    }
}

void PulseOutput::streamChanged(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (!output->sound || stream != output->sound->stream) {
        return;
    }
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: {
        const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(stream);
        const std::size_t ahead = pa_usec_to_bytes(writtenAhead, &output->sound->format);
        output->writeLocked(std::min<std::size_t>(ahead, attributes->maxlength / 2));
        output->tellLocked(Start::played);
        break;
    }
    case PA_STREAM_FAILED:
        output->tellLocked(PA_CONTEXT_IS_GOOD(pa_context_get_state(output->context))
                               ? Start::refused
                               : Start::noServer);
        output->releaseLocked();
        break;
    default:
        break;
    }
}

void PulseOutput::writable(pa_stream* stream, std::size_t bytes, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->sound && stream == output->sound->stream &&
        pa_stream_get_state(stream) == PA_STREAM_READY) {
        output->writeLocked(bytes);
    }
}

void PulseOutput::drained(pa_stream* stream, int /*success*/, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->sound && stream == output->sound->stream) {
        output->releaseLocked(); // played to its end
    }
}

} // namespace platform
