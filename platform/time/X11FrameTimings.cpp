/*
 * Times a picture on X11 by raising a counter the compositor watches and waiting for its report on
 * the frame that followed. The window's Show event triggers setUp() once, and only its success
 * installs the native event filter. whenShown() then raises the counter to a new serial and stores
 * one callback. The compositor's client messages reach nativeEventFilter(), which feeds them to
 * the watch and calls back when the wait for that serial ends. Resize requests raise the same
 * counter, so both paths go through setCounter(), which keeps the serial in step.
 */
#include "platform/time/X11FrameTimings.h"

#include "platform/time/ServerTimeBase.h"
#include "platform/time/SteadyClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

xcb_connection_t* xcb(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

// Waits for the server's reply. The 0 asks for the atom to be created if it does not exist, so
// XCB_ATOM_NONE means that the request failed.
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// A property of 32-bit items, empty where it is missing or of another format.
std::vector<std::uint32_t> propertyItems(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t name) {
    // The length counts 32-bit units, so at most 1024 items are read and a longer property is cut
    // there.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_ATOM_ANY, 0, 1024), nullptr);
    std::vector<std::uint32_t> items;
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes: 40 bytes are 10 items.
        items.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

// Whether the root window's _NET_SUPPORTED names this atom.
bool supported(xcb_connection_t* connection, std::string_view atom) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::vector<std::uint32_t> names =
        propertyItems(connection, screen->root, internAtom(connection, "_NET_SUPPORTED"));
    const xcb_atom_t wanted = internAtom(connection, atom);
    // A failed intern must not count as a match, hence the test for XCB_ATOM_NONE.
    return wanted != XCB_ATOM_NONE && std::find(names.begin(), names.end(), wanted) != names.end();
}

void closeConnection(void* connection) {
    xcb_disconnect(xcb(connection));
}

// XSync carries 64 bits as two halves: 4294967298, which is 2^32 + 2, becomes high 1 and low 2.
xcb_sync_int64_t syncValue(std::uint64_t value) {
    return {static_cast<std::int32_t>(value >> 32), static_cast<std::uint32_t>(value)};
}

} // namespace

X11FrameTimings::X11FrameTimings(QWidget& window, const ServerTimeBase& base)
    : window(window), base(base) {
    window.installEventFilter(this);
}

X11FrameTimings::~X11FrameTimings() {
    // The filter is in place only where set-up succeeded, and the application object may be gone
    // before this one.
    if (sync && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool X11FrameTimings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window && event->type() == QEvent::Show) {
        // Set-up is tried on the first Show only, whether or not it succeeds; a second one would
        // add further counters.
        window.removeEventFilter(this);
        sync = setUp(window);
        if (sync) {
            // Installed only once sync is filled, which is why nativeEventFilter() can use it
            // unchecked.
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
    return false;
}

// Each early return comes before the first counter is created, so a refusal leaves nothing on the
// server to undo.
std::optional<X11FrameTimings::Sync> X11FrameTimings::setUp(QWidget& window) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || window.windowHandle() == nullptr ||
        window.windowHandle()->handle() == nullptr) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const Atoms atoms{internAtom(connection, "_NET_WM_FRAME_DRAWN"),
                      internAtom(connection, "_NET_WM_FRAME_TIMINGS"),
                      internAtom(connection, "WM_PROTOCOLS"),
                      internAtom(connection, "_NET_WM_SYNC_REQUEST")};
    const xcb_atom_t counters = internAtom(connection, "_NET_WM_SYNC_REQUEST_COUNTER");
    const std::vector<std::uint32_t> qtCounters = propertyItems(connection, id, counters);
    if (!supported(connection, "_NET_WM_FRAME_TIMINGS") || qtCounters.size() != 1 ||
        atoms.frameDrawn == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // Qt's counter stays first, for the basic protocol; ours, second, makes it the extended one.
    const xcb_sync_counter_t extended = xcb_generate_id(connection);
    xcb_sync_create_counter(connection, extended, syncValue(0));
    // This counter is not put in the window's property; it only passes the turn from the window's
    // connection to the raiser's. Both start at 0, as serial does.
    const xcb_sync_counter_t staged = xcb_generate_id(connection);
    xcb_sync_create_counter(connection, staged, syncValue(0));
    const std::array<std::uint32_t, 2> both{qtCounters.front(), extended};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, counters, XCB_ATOM_CARDINAL, 32,
                        both.size(), both.data());
    xcb_flush(connection);
    Sync made{connection, id, extended, staged, atoms, {nullptr, closeConnection}};
    xcb_connection_t* raiser = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when it fails, and that one has to be disconnected too.
    // Without a raiser, setCounter() raises the counter on the window's connection.
    if (xcb_connection_has_error(raiser) == 0) {
        made.raiser.reset(raiser);
    } else {
        xcb_disconnect(raiser);
    }
    return made;
}

bool X11FrameTimings::tells() const {
    return sync.has_value() && base.calibrated();
}

void X11FrameTimings::setCounter(std::uint64_t value) {
    serial = value;
    xcb_connection_t* window = xcb(sync->connection);
    if (!sync->raiser) {
        xcb_sync_set_counter(window, sync->counter, syncValue(value));
        xcb_flush(window);
        return;
    }
    // Xwayland hands the pixels on between its clients' turns, once their connection has nothing
    // more waiting: the raiser's turn comes after the window's, whose staged counter wakes it.
    const xcb_sync_waitcondition_t staged{{sync->staged, XCB_SYNC_VALUETYPE_ABSOLUTE,
                                           syncValue(value), XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON},
                                          syncValue(0)};
    xcb_connection_t* raiser = xcb(sync->raiser.get());
    // The server holds back the raiser's next request until staged has reached value. If staged
    // gets there first, the wait is over at once, so the order in which the two connections are
    // read does not matter.
    xcb_sync_await(raiser, 1, &staged);
    xcb_sync_set_counter(raiser, sync->counter, syncValue(value));
    xcb_flush(raiser);
    xcb_sync_set_counter(window, sync->staged, syncValue(value));
    xcb_flush(window);
}

void X11FrameTimings::whenShown(Presented told) {
    if (!sync) {
        told(std::nullopt);
        return;
    }
    // Taken before the counter is raised, so that it is no later than the signal the compositor
    // acts on.
    pixelsBy = steadyMilliseconds();
    // An even serial goes up by two and an odd one, which a resize request can leave, by one: 4
    // gives 6, 7 gives 8.
    setCounter(serial + (serial % 2 == 0 ? 2 : 1));
    watch.await(serial);
    // One callback is held at a time, and a later call replaces it. Storing it after the raise is
    // early enough, since reports arrive only when the event loop runs again.
    presented = std::move(told);
}

bool X11FrameTimings::nativeEventFilter(const QByteArray& eventType, void* message,
                                        qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as the compositor's messages are, and is
    // masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->window != sync->window || client->format != 32) {
        return false;
    }
    const Atoms& atoms = sync->atoms;
    MessageData data{};
    std::memcpy(data.data(), client->data.data32, sizeof data);
    if (client->type == atoms.protocols && data[0] == atoms.syncRequest && data[4] != 0) {
        // A resize the compositor waits on: ours is the counter it watches, so it is
        // raised once Qt has handled the resize and drawn it. Qt sees the request too.
        const std::uint64_t wanted = (std::uint64_t{data[3]} << 32) | data[2];
        // The serial is read when the timer fires, not now. If whenShown() has gone to 8 by then
        // and 6 was wanted, the counter is set to 8 and never moves back.
        QTimer::singleShot(0, this, [this, wanted] { setCounter(std::max(serial, wanted)); });
        return false;
    }
    if (client->type == atoms.frameDrawn) {
        watch.drawn(frameDrawn(data));
        return true;
    }
    if (client->type == atoms.frameTimings) {
        const bool awaited = watch.awaiting();
        const std::optional<ToldPresentation> told = watch.timings(frameTimings(data));
        // The wait was on before this report and is off after it, so this report ended it. It may
        // have done so without a presentation, and then the callback gets nothing.
        if (awaited && !watch.awaiting() && presented) {
            const std::optional<double> steady = told ? base.steadyAt(told->at) : std::nullopt;
            // The stored callback is emptied before it is called, so it may itself call
            // whenShown() without its new callback being wiped.
            std::exchange(presented, nullptr)(
                steady ? std::optional(PresentedFrame{
                             *steady, firstToShow(*steady, pixelsBy, told->refreshInterval)})
                       : std::nullopt);
        }
        return true;
    }
    return false;
}

bool x11FrameTimesOffered(void* connection) {
    return supported(xcb(connection), "_NET_WM_FRAME_DRAWN");
}

} // namespace platform
