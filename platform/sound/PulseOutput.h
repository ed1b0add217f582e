#pragma once

#include "platform/sound/WaveCheck.h"

#include <functional>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace platform {

// Plays one sound at a time to the sound server through libpulse, whose own
// thread serves the connection: no call here waits for the server. The
// connection is made at once and kept between sounds; once the server has gone,
// the next sound makes it anew. Each sound has a stream of its own, played to
// its end unless a newer sound cuts it. To be used from one thread.
class PulseOutput {
public:
    enum class Start {
        played,   // the server has taken the stream
        noServer, // no server can be reached, so none would hear it
        refused,  // the server would not play it
    };
    // Told once per sound that is not cut first, on libpulse's thread and under
    // its lock: it must not call back into this output.
    using Started = std::function<void(Start)>;

    PulseOutput();
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Whether the server can be asked to play a sound of this layout at all.
    [[nodiscard]] static bool canPlay(const WaveSound& sound);
    // Cuts the sound playing, whose start is then told no more.
    void play(WaveSound sound, Started started);
    void stop();

private:
    struct Sound;

    void connectLocked();
    void openStreamLocked();
    void writeLocked(std::size_t wanted);
    void tellLocked(Start start);
    void releaseLocked();
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void writable(pa_stream* stream, std::size_t bytes, void* self);
    static void drained(pa_stream* stream, int success, void* self);

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::unique_ptr<Sound> sound; // the sound being started or played
};

} // namespace platform
