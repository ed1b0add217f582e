#pragma once

#include <QAbstractNativeEventFilter>
#include <QChar>

#include <cstdint>
#include <memory>

class QKeyEvent;
struct xkb_context;
struct xkb_keymap;
struct xcb_connection_t;

namespace platform {

// The layouts of the keyboard, read for the Latin letter of a physical key, as
// the desktops do for Ctrl shortcuts: on a Russian or Greek layout set up beside
// a Latin one, the key that gives S in the Latin layout still stands for S.
class LatinKeymap final : public QAbstractNativeEventFilter {
public:
    // The X server's keymap, read again whenever the server's keyboard changes;
    // none when the program does not run on X.
    [[nodiscard]] static std::unique_ptr<LatinKeymap> ofXServer();
    // A keymap compiled from layout names such as "ru,us".
    [[nodiscard]] static std::unique_ptr<LatinKeymap> ofLayouts(const char* layouts);

    LatinKeymap(const LatinKeymap&) = delete;
    LatinKeymap& operator=(const LatinKeymap&) = delete;
    ~LatinKeymap() override;

    // The first letter A to Z, upper-cased, that the key gives unshifted in the
    // keymap's layouts, in their order; none when no layout gives one.
    [[nodiscard]] QChar letterAt(std::uint32_t keycode) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct ContextFree {
        void operator()(xkb_context* context) const;
    };
    struct KeymapFree {
        void operator()(xkb_keymap* keymap) const;
    };

    LatinKeymap();
    void readFromXServer();

    std::unique_ptr<xkb_context, ContextFree> context;
    std::unique_ptr<xkb_keymap, KeymapFree> keymap;
    xcb_connection_t* connection = nullptr;
    std::int32_t device = -1;
    std::uint8_t firstXkbEvent = 0;
};

// The letter A to Z a key stands for. The key code tells it, since Alt or Ctrl
// may leave the event's text empty; a key whose layout types a character beyond
// Latin-1 stands for its letter in the keymap's Latin layout, when there is one.
[[nodiscard]] QChar letterOf(const QKeyEvent& key, const LatinKeymap* keymap);

} // namespace platform
