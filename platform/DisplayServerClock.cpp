/*
 * Reads the X server's millisecond clock over xcb and brackets each reading between two local
 * steady-clock times. xServerClock() looks the counter up once and hands it to the clock object,
 * whose sample() then makes one blocking round trip per call. Without an X11 connection or that
 * counter, the caller gets a null pointer.
 */
#include "platform/DisplayServerClock.h"

#include "platform/SteadyClock.h"

#include <QGuiApplication>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// The SYNC extension's SERVERTIME counter counts the milliseconds that the
// server stamps on its events, in 64 bits.
class XServerClock final : public DisplayServerClock {
public:
    XServerClock(xcb_connection_t* connection, xcb_sync_counter_t counter)
        : connection(connection), counter(counter) {}

    std::optional<ServerTimeSample> sample() override {
        // The server reads its counter somewhere between sentAt and receivedAt, so their distance
        // bounds the error in matching the two clocks.
        const double sentAt = steadyMilliseconds();
        xcb_sync_query_counter_reply_t* reply = xcb_sync_query_counter_reply(
            connection, xcb_sync_query_counter(connection, counter), nullptr);
        const double receivedAt = steadyMilliseconds();
        if (reply == nullptr) {
            return std::nullopt;
        }
        // The high half is widened before the shift, and the unsigned low half adds no sign bits:
        // hi 1 and lo 5 give 4294967301.
        const std::int64_t value =
            (static_cast<std::int64_t>(reply->counter_value.hi) << 32) | reply->counter_value.lo;
        std::free(reply);
        return ServerTimeSample{sentAt, value, receivedAt};
    }

private:
    xcb_connection_t* connection;
    xcb_sync_counter_t counter;
};

std::optional<xcb_sync_counter_t> serverTimeCounter(xcb_connection_t* connection) {
    // xcb keeps this reply in its own cache, so unlike the others it must not be freed.
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &xcb_sync_id);
    if (sync == nullptr || sync->present == 0) {
        return std::nullopt;
    }
    // SYNC wants this handshake before its other requests; the agreed version is not used.
    std::free(xcb_sync_initialize_reply(
        connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
        nullptr));
    xcb_sync_list_system_counters_reply_t* list = xcb_sync_list_system_counters_reply(
        connection, xcb_sync_list_system_counters(connection), nullptr);
    if (list == nullptr) {
        return std::nullopt;
    }
    std::optional<xcb_sync_counter_t> found;
    for (auto it = xcb_sync_list_system_counters_counters_iterator(list); it.rem > 0;
         xcb_sync_systemcounter_next(&it)) {
        // The name carries no terminating zero, so its length must come from the reply.
        const std::string_view name(xcb_sync_systemcounter_name(it.data), it.data->name_len);
        if (name == "SERVERTIME") {
            found = it.data->counter;
            break;
        }
    }
    std::free(list);
    return found;
}

} // namespace

std::unique_ptr<DisplayServerClock> xServerClock() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return nullptr;
    }
    const std::optional<xcb_sync_counter_t> counter = serverTimeCounter(connection);
    if (!counter) {
        return nullptr;
    }
    return std::make_unique<XServerClock>(connection, *counter);
}

} // namespace platform
