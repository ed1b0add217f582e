/*
 * Reads the X server's millisecond clock through the SYNC extension on Qt's own xcb connection.
 * xServerClock looks up the SERVERTIME counter once by name and gives nothing if any step on the
 * way fails. The clock then queries that counter, noting the local steady time before the request
 * and after the reply, so that the server's reading is bracketed by the two.
 */
#include "platform/time/DisplayServerClock.h"

#include "platform/time/SteadyClock.h"

#include <QGuiApplication>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform {

namespace {

constexpr std::size_t replyHead = 32;         // every reply's, before its list
constexpr std::size_t systemCounterHead = 14; // counter, resolution, length of the name

// The SYNC extension's SERVERTIME counter counts the milliseconds that the
// server stamps on its events, in 64 bits.
class XServerClock final : public DisplayServerClock {
public:
    XServerClock(xcb_connection_t* connection, xcb_sync_counter_t counter)
        : connection(connection), counter(counter) {}

    std::optional<ServerTimeSample> sample() override {
        queue();
        return collect();
    }

    // The request waits in xcb's buffer until the program's next flush takes it along.
    void queue() override {
        // Taken before the request is made, so the server cannot have read its counter earlier
        // than this.
        queuedAt = steadyMilliseconds();
        queued = xcb_sync_query_counter(connection, counter);
    }

    std::optional<ServerTimeSample> collect() override {
        // With nothing queued, sample queues a request and calls back here, where the cookie is
        // now set: the recursion goes one level deep.
        if (!queued) {
            return sample();
        }
        // Blocks until the reply is there. With no place given for an error, a failed request
        // shows just as a null reply.
        xcb_sync_query_counter_reply_t* reply =
            xcb_sync_query_counter_reply(connection, *queued, nullptr);
        // Cleared before the reply is looked at, since a cookie's reply can be fetched once,
        // whether or not it succeeded.
        queued.reset();
        const double receivedAt = steadyMilliseconds();
        if (reply == nullptr) {
            return std::nullopt;
        }
        // The high half is signed and the low half unsigned, so the low half adds no sign bits:
        // high 1 and low 5 give 4294967301.
        const std::int64_t value =
            (static_cast<std::int64_t>(reply->counter_value.hi) << 32) | reply->counter_value.lo;
        std::free(reply);
        return ServerTimeSample{queuedAt, value, receivedAt};
    }

private:
    // Borrowed from Qt, so it is not closed here and must outlive the clock.
    xcb_connection_t* connection;
    xcb_sync_counter_t counter;
    std::optional<xcb_sync_query_counter_cookie_t> queued;
    double queuedAt = 0;
};

std::optional<xcb_sync_counter_t> serverTimeCounter(xcb_connection_t* connection) {
    // This reply belongs to xcb's cache and must not be freed, unlike the replies below.
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &xcb_sync_id);
    if (sync == nullptr || sync->present == 0) {
        return std::nullopt;
    }
    // The SYNC protocol wants this request before its others. The version in the reply is not
    // used, and freeing a null reply does nothing.
    std::free(xcb_sync_initialize_reply(
        connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
        nullptr));
    xcb_sync_list_system_counters_reply_t* list = xcb_sync_list_system_counters_reply(
        connection, xcb_sync_list_system_counters(connection), nullptr);
    if (list == nullptr) {
        return std::nullopt;
    }
    // Walked by hand: libxcb's iterator misses the padding after each name.
    const auto* reply = reinterpret_cast<const std::uint8_t*>(list);
    // The reply's length counts 4-byte units beyond the 32-byte head.
    const std::uint8_t* const end = reply + replyHead + 4 * std::size_t{list->length};
    const std::uint8_t* entry = reinterpret_cast<const std::uint8_t*>(
        xcb_sync_list_system_counters_counters_iterator(list).data);
    std::optional<xcb_sync_counter_t> found;
    // Both the stated count and the reply's end bound the walk. The 10 letters of SERVERTIME make
    // an entry of 12 + 12 = 24 bytes.
    for (std::uint32_t i = 0; i < list->counters_len && entry + systemCounterHead <= end; ++i) {
        xcb_sync_counter_t counter = 0;
        std::uint16_t nameLength = 0;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&nameLength, entry + 12, sizeof nameLength);
        if (entry + systemCounterHead + nameLength > end) {
            break;
        }
        const std::string_view name(reinterpret_cast<const char*>(entry + systemCounterHead),
                                    nameLength);
        if (name == "SERVERTIME") {
            found = counter;
            break;
        }
        // Counter, resolution, then the name's length and the name padded to 4 bytes.
        entry += 12 + ((2 + nameLength + 3) & ~std::size_t{3});
    }
    // The counter was copied out, but the names viewed above point into this memory and end with
    // it.
    std::free(list);
    return found;
}

} // namespace

std::unique_ptr<DisplayServerClock> xServerClock() {
    // The interface is null when the application runs on another platform plugin than xcb.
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
