// Records, in the X server, what reaches the client that owns a window: its key presses
// with the server's stamp, and the compositor's frame reports for that window. One line
// of JSON each, as they come:
//   {"key":38,"time":123456}            a key press, stamped in server milliseconds
//   {"serial":4,"drawn":123456789}      _NET_WM_FRAME_DRAWN, server microseconds
//   {"serial":4,"offset":9500}          _NET_WM_FRAME_TIMINGS: presented that much later
// Prints {"ready":true} once recording. Ends when it is ended.
//   frametap window
#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int keyPress = 2;
constexpr int clientMessage = 33;

struct Tap {
    Window window;
    Atom frameDrawn;
    Atom frameTimings;
};

std::uint32_t word(const unsigned char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint64_t joined(const unsigned char* at) {
    return (std::uint64_t{word(at + 4)} << 32) | word(at);
}

void intercepted(XPointer closure, XRecordInterceptData* data) {
    const auto* tap = reinterpret_cast<const Tap*>(closure);
    if (data->category == XRecordStartOfData) {
        std::puts("{\"ready\":true}");
        std::fflush(stdout);
    } else if (data->category == XRecordFromServer && data->data_len * 4 >= 32) {
        const unsigned char* event = data->data;
        const int type = event[0] & 0x7f;
        if (type == keyPress) {
            std::printf("{\"key\":%d,\"time\":%" PRIu32 "}\n", event[1], word(event + 4));
        } else if (type == clientMessage && event[1] == 32 && word(event + 4) == tap->window) {
            const std::uint32_t atom = word(event + 8);
            const unsigned char* values = event + 12;
            if (atom == tap->frameDrawn) {
                std::printf("{\"serial\":%" PRIu64 ",\"drawn\":%" PRIu64 "}\n", joined(values),
                            joined(values + 8));
            } else if (atom == tap->frameTimings) {
                std::printf("{\"serial\":%" PRIu64 ",\"offset\":%" PRId32 "}\n", joined(values),
                            static_cast<std::int32_t>(word(values + 8)));
            }
        }
        std::fflush(stdout);
    }
    XRecordFreeData(data);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: frametap window\n", stderr);
        return 2;
    }
    Display* control = XOpenDisplay(nullptr);
    Display* recording = XOpenDisplay(nullptr);
    int major = 0;
    int minor = 0;
    if (control == nullptr || recording == nullptr ||
        !XRecordQueryVersion(control, &major, &minor)) {
        std::fputs("frametap: no X display with RECORD\n", stderr);
        return 1;
    }
    Tap tap{static_cast<Window>(std::stoul(argv[1], nullptr, 0)),
            XInternAtom(control, "_NET_WM_FRAME_DRAWN", False),
            XInternAtom(control, "_NET_WM_FRAME_TIMINGS", False)};
    XRecordRange* range = XRecordAllocRange();
    range->delivered_events.first = keyPress;
    range->delivered_events.last = clientMessage;
    XRecordClientSpec client = tap.window; // any resource of a client names the client
    const XRecordContext context = XRecordCreateContext(control, 0, &client, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    if (context == 0) {
        std::fputs("frametap: no recording context\n", stderr);
        return 1;
    }
    XRecordEnableContext(recording, context, intercepted, reinterpret_cast<XPointer>(&tap));
    return 0;
}
