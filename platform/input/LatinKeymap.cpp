/*
 * Finds the Latin letter of a physical key by searching the layouts of an xkbcommon keymap. The
 * keymap comes either from the X server, and is then replaced on keyboard events seen by the
 * native event filter, or from layout names, and then stays as compiled. letterOf asks it only
 * when Qt's own key code gives no letter.
 */
#include "platform/input/LatinKeymap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace {

// XKB's event kinds, carried in the second byte of its events; xcb/xkb.h does
// not compile as C++.
constexpr std::uint8_t newKeyboardNotify = 0;
constexpr std::uint8_t mapNotify = 1;

} // namespace

void LatinKeymap::ContextFree::operator()(xkb_context* context) const {
    xkb_context_unref(context);
}

void LatinKeymap::KeymapFree::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}

LatinKeymap::LatinKeymap() : context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

LatinKeymap::~LatinKeymap() {
    // The connection is set only on the way to installing the filter, so a keymap made from layout
    // names has nothing to remove. The application may already be gone by now.
    if (connection != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

std::unique_ptr<LatinKeymap> LatinKeymap::ofXServer() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    std::unique_ptr<LatinKeymap> latin(new LatinKeymap);
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint8_t firstError = 0;
    // On failure the half-built object is freed with its connection still null, so its destructor
    // leaves the filters alone.
    if (!latin->context || xkb_x11_setup_xkb_extension(
                               x11->connection(), XKB_X11_MIN_MAJOR_XKB_VERSION,
                               XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                               &major, &minor, &latin->firstXkbEvent, &firstError) == 0) {
        return nullptr;
    }
    latin->connection = x11->connection();
    // The result is -1 when there is no such device; readFromXServer then does nothing and
    // letterAt finds no letter.
    latin->device = xkb_x11_get_core_keyboard_device_id(latin->connection);
    latin->readFromXServer();
    // Qt's own connection already hears of every change of the keyboard.
    QCoreApplication::instance()->installNativeEventFilter(latin.get());
    return latin;
}

std::unique_ptr<LatinKeymap> LatinKeymap::ofLayouts(const char* layouts) {
    std::unique_ptr<LatinKeymap> latin(new LatinKeymap);
    const xkb_rule_names names{"evdev", "pc105", layouts, nullptr, nullptr};
    // Names that do not compile leave the keymap null, and letterAt then returns no letter.
    latin->keymap.reset(
        xkb_keymap_new_from_names(latin->context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    return latin;
}

void LatinKeymap::readFromXServer() {
    if (device < 0) {
        return;
    }
    xkb_keymap* fresh = xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                       XKB_KEYMAP_COMPILE_NO_FLAGS);
    // A failed read keeps the previous keymap in use.
    if (fresh != nullptr) {
        keymap.reset(fresh);
    }
}

bool LatinKeymap::nativeEventFilter(const QByteArray& eventType, void* message,
                                    qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    constexpr std::uint8_t sentFlag = 0x80;
    // The top bit marks an event sent by another client and is masked off before comparing. All
    // XKB events share this one type, so the kind must be checked next.
    if ((event->response_type & ~sentFlag) == firstXkbEvent) {
        const std::uint8_t kind = event->pad0;
        if (kind == newKeyboardNotify || kind == mapNotify) {
            readFromXServer();
        }
    }
    return false; // Qt reads the change for itself as well
}

QChar LatinKeymap::letterAt(std::uint32_t keycode) const {
    if (!keymap) {
        return {};
    }
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap.get(), keycode);
    // With "ru,us" the S key gives a Cyrillic letter in layout 0, which is passed over, then s in
    // layout 1, which is upper-cased and returned as S.
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_keysym_t* symbols = nullptr;
        // Level 0 is the unshifted one; a layout giving no symbol or several at once there is
        // skipped.
        if (xkb_keymap_key_get_syms_by_level(keymap.get(), keycode, layout, 0, &symbols) != 1) {
            continue;
        }
        const xkb_keysym_t upper = xkb_keysym_to_upper(symbols[0]);
        if (upper >= XKB_KEY_A && upper <= XKB_KEY_Z) {
            return QChar(static_cast<char16_t>(u'A' + (upper - XKB_KEY_A)));
        }
    }
    return {};
}

QChar letterOf(const QKeyEvent& key, const LatinKeymap* keymap) {
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        return QChar(static_cast<char16_t>(u'A' + (key.key() - Qt::Key_A)));
    }
    // Latin-1 symbols are a Latin layout's own (é, ö, the comma on AZERTY's M key)
    // and keep their meaning; X key codes start at 8, so 0 means none is known.
    constexpr quint32 lastLatin1Symbol = 0xff;
    if (keymap == nullptr || key.nativeScanCode() == 0 ||
        key.nativeVirtualKey() <= lastLatin1Symbol) {
        return {};
    }
    return keymap->letterAt(key.nativeScanCode());
}

} // namespace platform
