// Records the whole of mutter's primary monitor through its ScreenCast interface and
// PipeWire, and tells for every recorded picture the colours at the points given, one
// line of JSON each:
//   {"ready":true,"width":1280,"height":1024,"max_framerate":"60/1"}  once negotiated
//   {"pts":1234.567,"arrived":1234.890,"colours":["ff0000","000000"]}  a picture
// pts is mutter's stamp on the picture, arrived our reading on taking it, both in
// milliseconds of CLOCK_MONOTONIC. A picture mutter marked as holding none is told as
// {"pts":...,"arrived":...,"empty":true}. Commands on standard input:
//   watch X,Y [X,Y ...]   watches these points from the next picture on, and tells
//                         {"watching":true}
//   keep PATH             writes the latest picture to PATH (binary PPM), then tells
//                         {"kept":"PATH","pts":...}
// Ends when it is ended, its input ends or the stream ends.
//   screencast [--max-framerate N] [X,Y ...]
// Needs the session bus that mutter is on, and its PipeWire daemon (PIPEWIRE_RUNTIME_DIR).
#include "JsonLine.h"
#include "platform/time/SteadyMilliseconds.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSocketNotifier>
#include <QVariantMap>

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.ScreenCast");

struct Point {
    int x = 0;
    int y = 0;
};

// Exits on the spot with status 1, so code after a failed check may rely on the check having held.
// Locals of main are not destroyed on this way out.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "screencast: %s\n", why.c_str());
    std::exit(1);
}

// Byte offsets of red, green and blue within a pixel of the formats asked for.
struct Layout {
    // The defaults fit BGRx and BGRA, where blue is the first byte. The order of the fields
    // matters to negotiated(), which fills them by position.
    int red = 2;
    int green = 1;
    int blue = 0;
};

// Reads one PipeWire stream. The stream's listener and the notifier made in connect() keep a
// pointer to this object, so it must stay at its address while the event loop runs; main holds it
// on its stack through exec(). The PipeWire loop is turned from Qt's loop, so callbacks and
// commands share one thread and the fields need no lock.
class Recording {
public:
    Recording(std::vector<Point> points, int maxFramerate)
        : points(std::move(points)), maxFramerate(maxFramerate) {}

    void connect(std::uint32_t node);
    void command(const QString& line);

private:
    // PipeWire takes plain C callbacks. These get back as self the pointer that connect()
    // registered.
    static void changed(void* self, std::uint32_t id, const spa_pod* param);
    static void process(void* self);
    static void stateChanged(void* self, pw_stream_state old, pw_stream_state state,
                             const char* error);
    void negotiated(const spa_pod* param);
    void picture();
    void keep();

    // Empty means that nothing is watched, and then picture() copies whole pictures into latest.
    std::vector<Point> points;
    int maxFramerate;
    pw_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    // PipeWire links the hook into its own list and goes on reading the callback table, so both
    // are members and not locals of connect().
    spa_hook listener{};
    pw_stream_events events{};
    spa_video_info_raw format{};
    Layout layout;
    // Set with the first buffer taken, so the ready line is printed once, even if the format is
    // negotiated again.
    bool told = false;
    std::string keepAt; // where the next picture is to be written, if anywhere
    // The latest picture's pixels, rows of 4 bytes a pixel, and its stamp.
    std::vector<std::uint8_t> latest;
    double latestPts = 0;
};

std::vector<Point> pointsOf(const QStringList& arguments);

// Takes one line without its newline. A blank line is ignored; an unknown verb, or keep with
// anything but one word after it, ends the program.
void Recording::command(const QString& line) {
    QStringList words = line.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return;
    }
    const QString verb = words.takeFirst();
    if (verb == "watch") {
        // Only the form of the points is checked here. Whether they lie within the picture is
        // checked in picture(), where the size is known.
        points = pointsOf(words);
        // Commands and pictures are handled on one thread, so a picture line printed after this
        // answer was read at the new points.
        kit::JsonLine().raw("watching", "true").print();
    } else if (verb == "keep" && words.size() == 1) {
        keepAt = words.front().toStdString();
        // With no pixels copied yet the path stays pending, and picture() writes the file at the
        // next picture that holds something.
        if (!latest.empty()) {
            keep();
        }
    } else {
        fail("no command " + line.toStdString());
    }
}

// Needs keepAt set and latest filled with width * height * 4 bytes, rows without padding.
void Recording::keep() {
    std::FILE* out = std::fopen(keepAt.c_str(), "wb");
    if (out == nullptr) {
        fail("cannot write " + keepAt);
    }
    std::fprintf(out, "P6\n%u %u\n255\n", format.size.width, format.size.height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(format.size.width) * 3);
    for (std::uint32_t y = 0; y < format.size.height; ++y) {
        // Goes from the 3-byte rows of the file to the 4-byte rows of latest. With a width of
        // 1280, row.size() is 3840, so row 2 starts at 2 * 3840 / 3 * 4 = 10240, which is 2 * 1280
        // * 4.
        const std::uint8_t* from = latest.data() + static_cast<std::size_t>(y) * row.size() / 3 * 4;
        for (std::size_t x = 0; x < format.size.width; ++x) {
            // PPM wants red, green, blue whatever the order in the stream; the fourth byte of the
            // pixel is dropped.
            row[x * 3] = from[x * 4 + layout.red];
            row[x * 3 + 1] = from[x * 4 + layout.green];
            row[x * 3 + 2] = from[x * 4 + layout.blue];
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    // Closed before the answer is printed, since closing flushes the last rows and the script may
    // open the file as soon as it reads the line.
    std::fclose(out);
    kit::JsonLine().add("kept", keepAt).add("pts", latestPts).print();
    // An empty path marks the request as done; otherwise later pictures would overwrite the file.
    keepAt.clear();
}

// Called once mutter has named the node. The listener is added before the stream connects, so that
// no state or format event is missed.
void Recording::connect(std::uint32_t node) {
    // A bare loop without a thread of its own; the notifier below turns it.
    loop = pw_loop_new(nullptr);
    pw_context* context = pw_context_new(loop, nullptr, 0);
    pw_core* core = context ? pw_context_connect(context, nullptr, 0) : nullptr;
    if (core == nullptr) {
        fail("no PipeWire daemon");
    }
    stream = pw_stream_new(core, "blitzstopp-screencast",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    // The version tells PipeWire how much of the table it may read; callbacks not set here stay
    // null and are skipped.
    events.version = PW_VERSION_STREAM_EVENTS;
    events.param_changed = changed;
    events.process = process;
    events.state_changed = stateChanged;
    pw_stream_add_listener(stream, &listener, &events, this);

    // The builder writes the format offer into this buffer and params points into it, so it must
    // live until pw_stream_connect has returned.
    std::array<std::uint8_t, 1024> buffer{};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), buffer.size());
    const spa_rectangle size{1280, 1024};
    const spa_rectangle least{1, 1};
    const spa_rectangle most{16384, 16384};
    // A frame rate of 0/1 stands for a variable rate: pictures come when there is something new,
    // and maxFramerate sets the ceiling.
    const spa_fraction none{0, 1};
    const spa_fraction rate{static_cast<std::uint32_t>(maxFramerate), 1};
    const spa_fraction slowest{1, 1};
    // In a choice the default comes first and counts as a value, which is why BGRx is listed twice
    // among the five. A range is default, least, most: with a maximum of 60 the offer accepts 1/1
    // to 60/1 and prefers 60/1.
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &least, &most),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&none), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &rate)))};
    // MAP_BUFFERS has PipeWire map shared memory into this process; picture() reads the pixels
    // through that pointer.
    if (pw_stream_connect(
            stream, PW_DIRECTION_INPUT, node,
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
            params, 1) < 0) {
        fail("the stream does not connect");
    }
    // Makes this thread the owner of the loop, which must happen before it is iterated.
    pw_loop_enter(loop);
    // The loop's descriptor becomes readable when one of its sources has work. Iterating with a
    // timeout of 0 handles that work without waiting, so Qt can go on serving the bus and standard
    // input.
    auto* notifier = new QSocketNotifier(pw_loop_get_fd(loop), QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [this] { pw_loop_iterate(loop, 0); });
}

void Recording::changed(void* self, std::uint32_t id, const spa_pod* param) {
    // A null param means the format was cleared, which leaves nothing to parse.
    if (id == SPA_PARAM_Format && param != nullptr) {
        static_cast<Recording*>(self)->negotiated(param);
    }
}

void Recording::negotiated(const spa_pod* param) {
    if (spa_format_video_raw_parse(param, &format) < 0) {
        fail("a format it cannot read");
    }
    // These two store red first. For BGRx and BGRA the defaults of Layout fit.
    if (format.format == SPA_VIDEO_FORMAT_RGBx || format.format == SPA_VIDEO_FORMAT_RGBA) {
        layout = {0, 1, 2};
    }
    // Pictures in memory we can read, each with mutter's stamp.
    std::array<std::uint8_t, 1024> buffer{};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer.data(), buffer.size());
    // The data types are a bit mask of shared memory and plain memory; graphics buffers are left
    // out because their pixels need not be readable through a pointer. The header has to be asked
    // for too: without it picture() finds no stamp and tells -1.
    const spa_pod* params[] = {
        static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
        static_cast<const spa_pod*>(
            spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
                                       SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
                                       SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))))};
    pw_stream_update_params(stream, params, 2);
}

void Recording::stateChanged(void* /*self*/, pw_stream_state /*old*/, pw_stream_state state,
                             const char* error) {
    // An error ends the program with status 1, a stream that is simply over with 0. The states on
    // the way to streaming need no action.
    if (state == PW_STREAM_STATE_ERROR) {
        // The text may be null, and a std::string must not be built from a null pointer.
        fail(std::string("the stream failed: ") + (error ? error : ""));
    }
    if (state == PW_STREAM_STATE_UNCONNECTED) {
        QCoreApplication::exit(0);
    }
}

void Recording::process(void* self) {
    static_cast<Recording*>(self)->picture();
}

// Takes the newest buffer, reads it in place and queues it again on both ways out, because a
// buffer not given back is lost to the stream.
void Recording::picture() {
    // Only the newest: a picture left in the queue would be told late, after a newer one.
    pw_buffer* newest = nullptr;
    // Buffers come oldest first. With A, B and C waiting, A goes back when B is taken and B when C
    // is taken, which leaves C.
    while (pw_buffer* next = pw_stream_dequeue_buffer(stream)) {
        if (newest != nullptr) {
            pw_stream_queue_buffer(stream, newest);
        }
        newest = next;
    }
    if (newest == nullptr) {
        return;
    }
    // Read before copying and printing, so that their cost does not count as delay.
    const double arrived = platform::steadyMilliseconds();
    spa_buffer* buffer = newest->buffer;
    const auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
    if (!told) {
        told = true;
        const std::string rate = std::to_string(format.max_framerate.num) + "/" +
                                 std::to_string(format.max_framerate.denom);
        kit::JsonLine()
            .raw("ready", "true")
            .add("width", static_cast<int>(format.size.width))
            .add("height", static_cast<int>(format.size.height))
            .add("max_framerate", rate)
            .print();
    }
    kit::JsonLine line;
    // The stamp is in nanoseconds: 1234567000 becomes 1234.567.
    line.add("pts", header ? static_cast<double>(header->pts) / 1e6 : -1.0).add("arrived", arrived);
    const spa_data& data = buffer->datas[0];
    const auto* bytes = static_cast<const std::uint8_t*>(data.data);
    // Nothing here can be read as pixels. A pending keep stays pending, and the buffer still goes
    // back.
    if (bytes == nullptr || data.chunk->size == 0 ||
        (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) != 0) {
        line.raw("empty", "true").print();
        pw_stream_queue_buffer(stream, newest);
        return;
    }
    // Rows may be padded, so the stride given wins. Zero is taken as tightly packed: 1280 pixels
    // make 5120 bytes.
    const std::int32_t stride = data.chunk->stride != 0
                                    ? data.chunk->stride
                                    : static_cast<std::int32_t>(format.size.width * 4);
    const std::uint8_t* pixels = bytes + data.chunk->offset;
    const double pts = header ? static_cast<double>(header->pts) / 1e6 : -1.0;
    // Kept whole while no point is watched yet, for a picture asked for while nothing is
    // painted; copying every picture would load the machine that is measured.
    if (points.empty() || !keepAt.empty()) {
        const std::size_t rowBytes = static_cast<std::size_t>(format.size.width) * 4;
        latest.resize(rowBytes * format.size.height);
        for (std::uint32_t y = 0; y < format.size.height; ++y) {
            // Copied row by row to drop the padding, since keep() counts on rows of exactly width
            // * 4 bytes. The signed offset also suits a negative stride.
            std::memcpy(latest.data() + y * rowBytes,
                        pixels + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
        }
        latestPts = pts;
    }
    // After the copy, so the file shows this very picture. The kept line is printed ahead of the
    // picture's own line, which goes out at the end.
    if (!keepAt.empty()) {
        keep();
    }
    std::string colours = "[";
    for (const Point& point : points) {
        std::array<char, 16> hex{};
        // pointsOf() lets no negative number through, so the casts are harmless. With a width of
        // 1280 the last valid x is 1279.
        if (static_cast<std::uint32_t>(point.x) >= format.size.width ||
            static_cast<std::uint32_t>(point.y) >= format.size.height) {
            fail("a point beyond the picture");
        }
        // With a stride of 5120, point 10,2 lies at 2 * 5120 + 10 * 4 = 10280 bytes.
        const std::uint8_t* pixel =
            pixels + static_cast<std::ptrdiff_t>(point.y) * stride + std::ptrdiff_t{point.x} * 4;
        std::snprintf(hex.data(), hex.size(), "\"%02x%02x%02x\"", pixel[layout.red],
                      pixel[layout.green], pixel[layout.blue]);
        // More than the opening bracket means that a colour precedes this one. Without points the
        // result is [].
        if (colours.size() > 1) {
            colours += ',';
        }
        colours += hex.data();
    }
    line.raw("colours", colours + "]").print();
    // Queued last: once it is back, the buffer may be filled anew while its pixels were still
    // being read.
    pw_stream_queue_buffer(stream, newest);
}

// Turns an error reply, or a reply without arguments, into the end of the program; what names the
// call in the message.
QDBusObjectPath objectPath(const QDBusMessage& reply, const char* what) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        fail(std::string(what) + ": " + reply.errorMessage().toStdString());
    }
    return reply.arguments().first().value<QDBusObjectPath>();
}

// Receives the stream's node once mutter has made it.
class NodeWatch final : public QObject {
    Q_OBJECT
public:
    explicit NodeWatch(Recording& recording) : recording(recording) {}

public slots:
    // The parameter type must match the signal's unsigned argument, because the slot is looked up
    // by its signature at run time.
    void added(uint node) {
        // A Recording holds one stream, so a repeated signal must not connect it again.
        if (!connected) {
            connected = true;
            recording.connect(node);
        }
    }

private:
    Recording& recording;
    bool connected = false;
};

// An empty list gives no points. "5", "1,2,3", "a,1" and "-1,5" all end the program.
std::vector<Point> pointsOf(const QStringList& arguments) {
    std::vector<Point> points;
    for (const QString& argument : arguments) {
        const QStringList xy = argument.split(',');
        bool xRead = false;
        bool yRead = false;
        if (xy.size() != 2) {
            fail("a point is X,Y");
        }
        // toInt gives 0 for text it cannot read, which is also a valid coordinate, so only the
        // flags tell the two apart.
        points.push_back({xy[0].toInt(&xRead), xy[1].toInt(&yRead)});
        if (!xRead || !yRead || points.back().x < 0 || points.back().y < 0) {
            fail("a point is X,Y");
        }
    }
    return points;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int maxFramerate = 60;
    if (arguments.size() >= 2 && arguments.front() == "--max-framerate") {
        // Text that is no number becomes 0 and is caught by the check below.
        maxFramerate = arguments[1].toInt();
        arguments = arguments.mid(2);
    }
    if (maxFramerate <= 0) {
        std::fputs("usage: screencast [--max-framerate N] [X,Y ...]\n", stderr);
        return 2;
    }
    // Has to come before the other PipeWire calls.
    pw_init(&argc, &argv);
    Recording recording(pointsOf(arguments), maxFramerate);

    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface screenCast(service, "/org/gnome/Mutter/ScreenCast", service, bus);
    const QDBusObjectPath session =
        objectPath(screenCast.call("CreateSession", QVariantMap{}), "CreateSession");
    QDBusInterface sessionCalls(service, session.path(), service + ".Session", bus);
    // The cursor mode is wrapped as an unsigned value so that it travels with that type over the
    // bus, where int and unsigned are distinct.
    const QDBusObjectPath stream =
        objectPath(sessionCalls.call("RecordMonitor", QString(),
                                     QVariantMap{{"cursor-mode", QVariant::fromValue(0U)}}),
                   "RecordMonitor");
    NodeWatch watch(recording);
    // Subscribed before Start, because the signal may follow at once and would be missed
    // otherwise.
    if (!bus.connect(service, stream.path(), service + ".Stream", "PipeWireStreamAdded", &watch,
                     SLOT(added(uint)))) {
        fail("no signal of the stream's node");
    }
    const QDBusMessage started = sessionCalls.call("Start");
    if (started.type() != QDBusMessage::ReplyMessage) {
        fail("Start: " + started.errorMessage().toStdString());
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Bytes of a line not yet complete. If one read gives "watch 1,2\nke" and the next "ep
    // a.ppm\n", two commands run.
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&recording, &pending, &input] {
        std::array<char, 4096> chunk{};
        const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got <= 0) {
            // At its end the input stays readable, so the notifier would fire again until the loop
            // has stopped.
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        pending.append(chunk.data(), static_cast<std::size_t>(got));
        // One read can bring several lines; the rest without a newline waits for the next read.
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n')) {
            recording.command(QString::fromStdString(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
    });
    return QCoreApplication::exec();
}

#include "ScreenCast.moc"
