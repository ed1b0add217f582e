// The welcome window's name field, fed keystroke sequences, pastes and input
// method commits on the offscreen platform. After every step of the user:
// - the text is no longer than 8 characters, or than the text the program set
//   last if that was longer, and input (undo and redo aside) never makes a text
//   that is over 8 characters any longer;
// - its characters are all Windows-1252, so its bytes convert back to it.
//
// The input is a list of steps, each an opcode byte and its arguments; a text
// argument is a length byte and that many UTF-16 code units, little-endian.
#include "Property.h"
#include "platform/codecs/Cp1252.h"
#include "platform/controls/NameField.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int nameLimit = 8;

class Steps {
public:
    Steps(const std::uint8_t* data, std::size_t size) : at(data), end(data + size) {}

    [[nodiscard]] bool done() const { return at == end; }

    std::uint8_t byte() { return at == end ? 0 : *at++; }

    QString text(int longest) {
        const int length = byte() % (longest + 1);
        QString units;
        for (int i = 0; i < length && end - at >= 2; ++i, at += 2) {
            units.append(QChar(static_cast<char16_t>(at[0] | at[1] << 8)));
        }
        return units;
    }

private:
    const std::uint8_t* at;
    const std::uint8_t* end;
};

// Keys that type, edit, move, select and run the field's commands.
constexpr std::array keys{Qt::Key_unknown, Qt::Key_A,      Qt::Key_Space,  Qt::Key_Backspace,
                          Qt::Key_Delete,  Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Home,
                          Qt::Key_End,     Qt::Key_Z,      Qt::Key_Y,      Qt::Key_X,
                          Qt::Key_C,       Qt::Key_V,      Qt::Key_Insert, Qt::Key_Return,
                          Qt::Key_Tab,     Qt::Key_Escape, Qt::Key_K,      Qt::Key_U};
constexpr std::array modifiers{Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                               Qt::MetaModifier,  Qt::KeypadModifier,  Qt::GroupSwitchModifier};

Qt::KeyboardModifiers modifiersOf(std::uint8_t bits) {
    Qt::KeyboardModifiers chosen;
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        if ((bits >> i & 1u) != 0) {
            chosen |= modifiers[i];
        }
    }
    return chosen;
}

// Sends a key press and release; tells whether it was undo or redo.
bool pressKey(platform::NameField& field, Qt::Key key, Qt::KeyboardModifiers held,
              const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, held, text);
    const bool history = press.matches(QKeySequence::Undo) || press.matches(QKeySequence::Redo);
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, held, text);
    QApplication::sendEvent(&field, &release);
    return history;
}

// One step of the user's; tells whether its result may exceed the limit's growth rule.
bool userStep(platform::NameField& field, std::uint8_t opcode, Steps& steps) {
    switch (opcode % 5) {
    case 0: {
        const Qt::Key key = keys[steps.byte() % keys.size()];
        const Qt::KeyboardModifiers held = modifiersOf(steps.byte());
        return pressKey(field, key, held, steps.text(3));
    }
    case 1: {
        QApplication::clipboard()->setText(steps.text(40));
        const bool shiftInsert = (steps.byte() & 1u) != 0;
        pressKey(field, shiftInsert ? Qt::Key_Insert : Qt::Key_V,
                 shiftInsert ? Qt::ShiftModifier : Qt::ControlModifier, {});
        return false;
    }
    case 2: {
        const QString preedit = steps.text(4);
        const QString commit = steps.text(12);
        const int start = static_cast<std::int8_t>(steps.byte()) % 16;
        const int length = steps.byte() % 16;
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit, start, length);
        QApplication::sendEvent(&field, &event);
        return false;
    }
    case 3: {
        const int start = steps.byte() % 12;
        const int length = static_cast<std::int8_t>(steps.byte()) % 12;
        field.setSelection(start, length); // as a drag of the mouse would
        return false;
    }
    default: {
        if (QApplication::clipboard()->supportsSelection()) {
            QApplication::clipboard()->setText(steps.text(40), QClipboard::Selection);
        }
        const QPointF inside(4, 4);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, inside, Qt::MiddleButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&field, &release);
        return false;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Left for the process's end: torn down after libFuzzer's own exit, Qt crashes.
    static auto* application =
        new QApplication(*argc, *argv); // NOLINT(cppcoreguidelines-owning-memory)
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Steps steps(data, size);
    platform::NameField field(nameLimit, nullptr);
    field.setText(QStringLiteral("Spieler 1"));
    qsizetype setByProgram = field.text().size();
    static const bool tracing = std::getenv("BLITZSTOPP_FUZZ_TRACE") != nullptr;
    while (!steps.done()) {
        const std::uint8_t opcode = steps.byte();
        if (opcode >= 0xF0) { // the program sets a text of Windows-1252 bytes
            QString preset = steps.text(12);
            field.setText(platform::fromCp1252(platform::toCp1252(preset)));
            setByProgram = field.text().size();
            continue;
        }
        const qsizetype before = field.text().size();
        const bool history = userStep(field, opcode, steps);
        const QString now = field.text();
        if (tracing) { // to follow a finding step by step
            QTextStream(stderr) << "step " << opcode % 5 << ": \"" << now << "\" (" << now.size()
                                << "), caret " << field.cursorPosition() << ", selected "
                                << field.selectionStart() << "+" << field.selectionLength() << "\n";
        }
        fuzz::require(now.size() <= std::max<qsizetype>(nameLimit, setByProgram),
                      "no more than 8 characters, or the program's longer text");
        fuzz::require(history || now.size() <= nameLimit || now.size() <= before,
                      "input never lengthens a text over 8 characters");
        fuzz::require(platform::fromCp1252(platform::toCp1252(now)) == now,
                      "the name's bytes convert back to it");
    }
    return 0;
}
