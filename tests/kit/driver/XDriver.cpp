// Plays the real program through the X server and times what passes through
// it: when the lamp's pixels arrive there (DAMAGE on the root window, checked
// with GetImage) and when our key events leave for it (XTest). Beside our own
// readings it gives the moments that the server's stamps allow, put on our
// clock by the SYNC extension's SERVERTIME counter, so that a stall of ours
// between a reading and what it reads does not count.
//
//   xdriver startup [--rss-after MS] PROGRAM [ARGS...]
//       starts the program, times exec -> first window mapped -> first pixels in
//       it, optionally reads its resident memory MS later, then ends it.
//   xdriver play
//       reads commands on standard input (see Player::command) and answers each
//       with one line of JSON.

#include "JsonLine.h"
#include "platform/time/ServerTimeBase.h"
#include "platform/time/SteadyMilliseconds.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/sync.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using kit::JsonLine;
using platform::steadyMilliseconds;

struct Box {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;

    [[nodiscard]] bool meets(const XRectangle& r) const {
        return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
    }
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

void sleepUntil(double ms) {
    timespec at{};
    at.tv_sec = static_cast<time_t>(ms / 1000.0);
    at.tv_nsec = static_cast<long>(std::fmod(ms, 1000.0) * 1e6);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// The X server's clock on ours: each round trip for the SERVERTIME counter
// narrows the bounds on the offset between them.
class ServerClock {
public:
    explicit ServerClock(Display* display) : display(display) {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XSyncQueryExtension(display, &event, &error) ||
            !XSyncInitialize(display, &major, &minor)) {
            return;
        }
        int count = 0;
        XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(counters[i].name, "SERVERTIME") == 0) {
                counter = counters[i].counter;
            }
        }
        XSyncFreeSystemCounterList(counters);
    }

    void calibrate(int trips) {
        for (int trip = 0; counter != 0 && trip < trips; ++trip) {
            const double sentAt = steadyMilliseconds();
            XSyncValue value;
            if (!XSyncQueryCounter(display, counter, &value)) {
                return;
            }
            const double receivedAt = steadyMilliseconds();
            const std::int64_t serverTime =
                (static_cast<std::int64_t>(XSyncValueHigh32(value)) << 32) |
                static_cast<std::uint32_t>(XSyncValueLow32(value));
            base.calibrate({sentAt, serverTime, receivedAt});
            latest = serverTime;
        }
    }

    // What happened in the server's millisecond `stamp`, seen or done by us at
    // `ours`: our moment where the stamp allows it, else the nearest the stamp
    // allows; -1 without a stamp or a calibration.
    [[nodiscard]] double moment(double ours, Time stamp) const {
        if (stamp == 0 || !base.calibrated()) {
            return -1;
        }
        const auto distance = static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp) -
                                                        static_cast<std::uint32_t>(latest));
        const auto server = static_cast<double>(latest + distance);
        return std::clamp(ours, server - base.highestOffset(), server + 1 - base.lowestOffset());
    }

private:
    Display* display;
    XSyncCounter counter = 0;
    platform::ServerTimeBase base;
    std::int64_t latest = 0;
};

// The X connection with DAMAGE on the whole screen.
class ServerLink {
public:
    ServerLink() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) {
            std::fprintf(stderr, "cannot open the display\n");
            std::exit(2);
        }
        root = DefaultRootWindow(display);
        drawable = root;
        int error = 0;
        if (!XDamageQueryExtension(display, &damageEvent, &error)) {
            std::fprintf(stderr, "the X server has no DAMAGE\n");
            std::exit(2);
        }
        // Raw rectangles: every drawing is reported, none is merged away.
        damage = XDamageCreate(display, root, XDamageReportRawRectangles);
        XSync(display, False);
        clock = std::make_unique<ServerClock>(display);
    }
    ~ServerLink() {
        XDamageDestroy(display, damage);
        XCloseDisplay(display);
    }
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    void watchWindows() { XSelectInput(display, root, SubstructureNotifyMask); }

    // Waits until events arrive or the deadline passes; returns the moment they
    // were seen and hands each to the visitor.
    template <typename Visitor> double nextEvents(double deadline, Visitor&& visit) {
        if (XQLength(display) == 0) {
            const double left = deadline - steadyMilliseconds();
            if (left <= 0) {
                return steadyMilliseconds();
            }
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display), &readable);
            timeval timeout{static_cast<time_t>(left / 1000.0),
                            static_cast<suseconds_t>(std::fmod(left, 1000.0) * 1000.0)};
            select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &timeout);
        }
        const double seen = steadyMilliseconds();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            note(event);
            visit(event);
        }
        return seen;
    }

    // Key presses in a window of the program, as the X server stamped them.
    void watchKeys(Window window) { XSelectInput(display, window, KeyPressMask); }

    [[nodiscard]] Time stampOf(const std::string& key) {
        XSync(display, False);
        drain();
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
        const auto found = keyStamps.find(code);
        return found == keyStamps.end() ? 0 : found->second;
    }

    // Where the event's drawing lies on the screen, if it is one.
    [[nodiscard]] std::optional<XRectangle> damaged(const XEvent& event) const {
        if (event.type != damageEvent + XDamageNotify) {
            return std::nullopt;
        }
        XRectangle area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        area.x = static_cast<short>(area.x + origin.first);
        area.y = static_cast<short>(area.y + origin.second);
        return area;
    }

    // Pixels and drawings read from the window rather than from the root: an X
    // server without a root that shows its windows (Xwayland) has them only there.
    void drawnIn(Window window) {
        XDamageDestroy(display, damage);
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        drawable = window;
        Window child = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &origin.first, &origin.second, &child);
        XSync(display, False);
    }

    void drain() {
        drain([](const XEvent&) {});
    }

    template <typename Visitor> void drain(Visitor&& visit) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            note(event);
            visit(event);
        }
    }

    void note(const XEvent& event) {
        if (event.type == KeyPress) {
            keyStamps[event.xkey.keycode] = event.xkey.time;
        }
    }

    Rgb pixel(int x, int y) {
        XImage* image = XGetImage(display, drawable, x - origin.first, y - origin.second, 1, 1,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        const unsigned long value = XGetPixel(image, 0, 0);
        const auto channel = [value](unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1UL) == 0) {
                mask >>= 1U;
                ++shift;
            }
            return static_cast<int>((value >> static_cast<unsigned>(shift)) & mask);
        };
        const Rgb rgb{channel(image->red_mask), channel(image->green_mask),
                      channel(image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

    // Presses and releases the keys in one go; returns the moment they leave.
    double sendKey(const std::string& name) { return sendKeys({name}); }

    // Several keys, each pressed and released, in one burst.
    double sendKeys(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            std::string key = name;
            const bool alt = key.rfind("alt+", 0) == 0;
            if (alt) {
                key = key.substr(4);
            }
            const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
            const KeyCode altCode = XKeysymToKeycode(display, XK_Alt_L);
            if (alt) {
                XTestFakeKeyEvent(display, altCode, True, CurrentTime);
            }
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            if (alt) {
                XTestFakeKeyEvent(display, altCode, False, CurrentTime);
            }
        }
        const double sent = steadyMilliseconds();
        XFlush(display);
        return sent;
    }

    Display* display;
    Window root = 0;
    Window drawable = 0;              // whose pixels are read: the root, or a window
    std::pair<int, int> origin{0, 0}; // of drawable on the screen
    int damageEvent = 0;
    Damage damage = 0;
    std::map<unsigned int, Time> keyStamps;
    std::unique_ptr<ServerClock> clock;
};

// CPU time of each thread of a process, in milliseconds, from the scheduler's
// nanosecond counts.
using ThreadTimes = std::map<std::string, double>;

ThreadTimes threadCpuMs(int pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    ThreadTimes times;
    DIR* tasks = opendir(folder.c_str());
    if (tasks == nullptr) {
        return times;
    }
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream stat(folder + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (stat >> ns) {
            times[entry->d_name] = ns / 1e6;
        }
    }
    closedir(tasks);
    return times;
}

// What the threads used in between; a thread that ended meanwhile is left out,
// so that its whole past does not count against the stretch.
double cpuBetween(const ThreadTimes& before, const ThreadTimes& after) {
    double used = 0;
    for (const auto& [thread, ms] : after) {
        const auto earlier = before.find(thread);
        used += ms - (earlier == before.end() ? 0.0 : earlier->second);
    }
    return used;
}

long residentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

enum class Lamp { none, red, yellow, green };

const char* lampName(Lamp lamp) {
    switch (lamp) {
    case Lamp::red:
        return "red";
    case Lamp::yellow:
        return "yellow";
    case Lamp::green:
        return "green";
    case Lamp::none:
        break;
    }
    return "none";
}

class Player {
public:
    explicit Player(ServerLink& screen) : screen(screen) {}

    // lamps X Y X Y X Y          centres of the red, yellow and green lamp
    // player N X Y W H           a box that the player's press repaints (his brake button)
    // pid N                      the program, for its CPU time and to hold it
    // pixels W                   reads the lamps and boxes from window W, not the root
    // watch W                    reports the X server's stamps of the keys sent to window W
    //                            (the lamp's damage carries the server's time as "pix_stamp"),
    //                            and the moments they allow ("srv_pix", "srv_inj_KEY")
    // round D1 D2 [box|-] [hold MS|both]
    //                            A; the lamp; at red S after D1 ms and K after D2 ms,
    //                            otherwise D and L; "box" closes the result box first;
    //                            "hold MS" stops the program from just before each key
    //                            until MS ms after the X server has it; "both" sends
    //                            both players' keys in one burst after D1 ms
    // keys K...                  keys one after another, for the menu
    // press K                    one key; tells the moment it left
    bool command(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "lamps") {
            for (Box& lamp : lamps) {
                in >> lamp.x >> lamp.y;
            }
            JsonLine().add("ok", 1).print();
        } else if (word == "player") {
            int n = 0;
            in >> n;
            Box& box = players[n == 2 ? 1 : 0];
            in >> box.x >> box.y >> box.width >> box.height;
            JsonLine().add("ok", 1).print();
        } else if (word == "pid") {
            in >> pid;
            JsonLine().add("ok", 1).print();
        } else if (word == "pixels") {
            unsigned long window = 0;
            in >> window;
            screen.drawnIn(window);
            JsonLine().add("ok", 1).print();
        } else if (word == "watch") {
            unsigned long window = 0;
            in >> window;
            screen.watchKeys(window);
            watching = true;
            JsonLine().add("ok", 1).print();
        } else if (word == "round") {
            Round how;
            std::string box;
            std::string mode;
            in >> how.firstDelay >> how.secondDelay >> box >> mode;
            how.closeBox = box == "box";
            how.together = mode == "both";
            if (mode == "hold") {
                in >> how.holdMs;
            }
            round(how);
        } else if (word == "keys") {
            while (in >> word) {
                screen.sendKey(word);
                sleepUntil(steadyMilliseconds() + 200);
            }
            JsonLine().add("ok", 1).print();
        } else if (word == "press") {
            in >> word;
            JsonLine().add("sent", screen.sendKey(word)).print();
        } else if (word == "quit") {
            return false;
        }
        return true;
    }

private:
    Lamp lit() {
        const std::array<Lamp, 3> order{Lamp::red, Lamp::yellow, Lamp::green};
        for (std::size_t i = 0; i < lamps.size(); ++i) {
            const Rgb rgb = screen.pixel(lamps[i].x, lamps[i].y);
            if (std::max({rgb.red, rgb.green, rgb.blue}) > 200) {
                return order[i];
            }
        }
        return Lamp::none;
    }

    // Waits for the lamps to become (un)lit; the moment the deciding pixels were seen.
    double waitLamps(bool wantLit, double timeout, Lamp& found) {
        const double deadline = steadyMilliseconds() + timeout;
        bool touched = false;
        Time stamp = 0;
        const auto visit = [&](const XEvent& event) {
            countLampDraws(event);
            const std::optional<XRectangle> area = screen.damaged(event);
            for (const Box& lamp : lamps) {
                if (area && lamp.meets(*area) && !touched) {
                    touched = true;
                    stamp = reinterpret_cast<const XDamageNotifyEvent&>(event).timestamp;
                }
            }
        };
        double seen = steadyMilliseconds();
        found = lit();
        while ((found != Lamp::none) != wantLit) {
            if (steadyMilliseconds() > deadline) {
                return -1;
            }
            touched = false;
            stamp = 0;
            seen = screen.nextEvents(std::min(deadline, steadyMilliseconds() + 50), visit);
            found = lit();
        }
        // The pixels are read by round trips, and damage reported meanwhile waits in
        // the queue: its stamp still tells when the server had the pixels.
        seenByDamage = touched;
        screen.nextEvents(steadyMilliseconds(), visit);
        pixelStamp = stamp;
        return seenByDamage ? seen : steadyMilliseconds();
    }

    // Drawings over a lamp's centre, from the dark lamps to the first key.
    void countLampDraws(const XEvent& event) {
        const std::optional<XRectangle> area = screen.damaged(event);
        lampDraws +=
            static_cast<int>(area && std::any_of(lamps.begin(), lamps.end(), [&](const Box& lamp) {
                                 return lamp.meets(*area);
                             }));
    }

    double waitRepaint(const Box& box, double timeout) {
        const double deadline = steadyMilliseconds() + timeout;
        while (steadyMilliseconds() < deadline) {
            bool touched = false;
            const double seen = screen.nextEvents(deadline, [&](const XEvent& event) {
                const std::optional<XRectangle> area = screen.damaged(event);
                touched |= area && box.meets(*area);
            });
            if (touched) {
                return seen;
            }
        }
        return -1;
    }

    struct Round {
        double firstDelay = 0;
        double secondDelay = 0;
        bool closeBox = false;
        bool together = false;
        double holdMs = 0;
    };

    // The key, with the program held meanwhile if asked: stopped before the key
    // leaves, let go a while after the X server has taken it.
    double pressHeld(const std::vector<std::string>& keys, double holdMs) {
        if (holdMs > 0) {
            kill(pid, SIGSTOP);
        }
        const double sent = screen.sendKeys(keys);
        if (holdMs > 0) {
            XSync(screen.display, False);
            sleepUntil(steadyMilliseconds() + holdMs);
            kill(pid, SIGCONT);
        }
        return sent;
    }

    void round(const Round& how) {
        JsonLine out;
        screen.drain();
        const double pressedA = screen.sendKey("a");
        out.add("t_a", pressedA);
        if (how.closeBox) {
            sleepUntil(steadyMilliseconds() + 400);
            screen.sendKey("Return");
        }
        Lamp lamp = Lamp::none;
        const double dark = waitLamps(false, 3000, lamp);
        const ThreadTimes cpuDark = threadCpuMs(pid);
        screen.clock->calibrate(calibrationTrips);
        lampDraws = 0;
        const double shown = waitLamps(true, 15000, lamp);
        const ThreadTimes cpuShown = threadCpuMs(pid);
        out.add("t_dark", dark).add("t_pix", shown).add("colour", lampName(lamp));
        out.add("by_damage", seenByDamage ? 1 : 0);
        out.add("pix_stamp", static_cast<long long>(pixelStamp));
        out.add("srv_pix", screen.clock->moment(shown, pixelStamp));
        out.add("wait_cpu_ms", cpuBetween(cpuDark, cpuShown));
        if (lamp == Lamp::none) {
            out.print();
            return;
        }
        const bool red = lamp == Lamp::red;
        struct Press {
            const char* key;
            int player;
            double delay;
        };
        std::array<Press, 2> presses{
            {{red ? "s" : "d", 1, how.firstDelay}, {red ? "k" : "l", 2, how.secondDelay}}};
        const auto drainCounting = [this] {
            screen.drain([this](const XEvent& event) { countLampDraws(event); });
        };
        if (how.together) {
            sleepUntil(shown + how.firstDelay);
            drainCounting();
            out.add("lamp_draws", lampDraws);
            const double sent = pressHeld({presses[0].key, presses[1].key}, how.holdMs);
            for (const Press& press : presses) {
                const double repainted = waitRepaint(players[press.player - 1], 1000);
                const std::string key = press.key;
                out.add("inj_" + key, sent).add("btn_" + key, repainted);
            }
            addStamps(out, {{presses[0].key, sent}, {presses[1].key, sent}});
            out.print();
            return;
        }
        if (presses[1].delay < presses[0].delay) {
            std::swap(presses[0], presses[1]);
        }
        std::vector<std::pair<std::string, double>> sent;
        for (const Press& press : presses) {
            sleepUntil(shown + press.delay);
            if (sent.empty()) {
                drainCounting();
                out.add("lamp_draws", lampDraws);
            } else {
                screen.drain();
            }
            sent.emplace_back(press.key, pressHeld({press.key}, how.holdMs));
            const double repainted = waitRepaint(players[press.player - 1], 1000);
            out.add("inj_" + sent.back().first, sent.back().second)
                .add("btn_" + sent.back().first, repainted);
        }
        addStamps(out, sent);
        out.print();
    }

    // Each key's stamp, and the moment it allows for the key's arrival.
    void addStamps(JsonLine& out, const std::vector<std::pair<std::string, double>>& sent) {
        if (!watching) {
            return;
        }
        screen.clock->calibrate(calibrationTrips);
        for (const auto& [key, at] : sent) {
            const Time stamp = screen.stampOf(key);
            out.add("stamp_" + key, stamp == 0 ? -1LL : static_cast<long long>(stamp));
            out.add("srv_inj_" + key, screen.clock->moment(at, stamp));
        }
    }

    ServerLink& screen;
    std::array<Box, 3> lamps{};
    std::array<Box, 2> players{};
    int pid = 0;
    bool watching = false;
    bool seenByDamage = false; // else found by the fallback look, up to 50 ms late
    Time pixelStamp = 0;       // the X server's time of the lamp's damage; 0 if not seen
    int lampDraws = 0;
    // Round trips for the server's clock before the lamp and after the keys:
    // a few tenths of a millisecond, away from anything timed.
    static constexpr int calibrationTrips = 16;
};

int startup(int argc, char** argv) {
    int first = 2;
    double rssAfter = -1;
    if (argc > 3 && std::strcmp(argv[2], "--rss-after") == 0) {
        rssAfter = std::atof(argv[3]);
        first = 4;
    }
    ServerLink screen;
    screen.watchWindows();
    XSync(screen.display, False);
    screen.drain();

    pid_t child = 0;
    const double execAt = steadyMilliseconds();
    if (posix_spawnp(&child, argv[first], nullptr, nullptr, argv + first, environ) != 0) {
        std::perror("posix_spawnp");
        return 2;
    }
    double mapped = -1;
    double painted = -1;
    Box window;
    const double deadline = execAt + 20000;
    while (painted < 0 && steadyMilliseconds() < deadline) {
        screen.nextEvents(deadline, [&](const XEvent& event) {
            const double now = steadyMilliseconds();
            if (event.type == MapNotify && mapped < 0 && !event.xmap.override_redirect) {
                mapped = now;
                XWindowAttributes attributes;
                XGetWindowAttributes(screen.display, event.xmap.window, &attributes);
                window = {attributes.x, attributes.y, attributes.width, attributes.height};
            } else if (const std::optional<XRectangle> area = screen.damaged(event);
                       area && mapped >= 0 && painted < 0 && window.meets(*area)) {
                painted = now;
            }
        });
    }
    JsonLine out;
    out.add("mapped_ms", mapped < 0 ? -1 : mapped - execAt);
    out.add("painted_ms", painted < 0 ? -1 : painted - execAt);
    if (rssAfter >= 0) {
        sleepUntil(steadyMilliseconds() + rssAfter);
        out.add("rss_kb", static_cast<long long>(residentKb(child)));
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    out.print();
    return mapped < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup" && argc > 2) {
        return startup(argc, argv);
    }
    if (mode == "play") {
        ServerLink screen;
        Player player(screen);
        std::string line;
        while (std::getline(std::cin, line) && player.command(line)) {
        }
        return 0;
    }
    std::fprintf(stderr, "usage: xdriver startup [--rss-after MS] PROGRAM [ARGS...] | play\n");
    return 2;
}
