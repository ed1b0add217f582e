#include "platform/controls/NameField.h"

#include "platform/codecs/Cp1252.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace platform {

namespace {

constexpr int sunkenWidth = 2;

// The keys whose text QLineEdit would insert, so that all of it passes the
// limit. QLineEdit judges by the first UTF-16 unit, and takes any surrogate pair.
bool isTyped(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty()) {
        return false;
    }
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format) {
        return true; // joiners and direction marks, which some layouts give with Ctrl+Shift
    }
    // Ctrl, alone or with Shift, makes a command; Ctrl+Alt is AltGr on some desktops.
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        return false;
    }
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse) {
        return true;
    }
    return first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate();
}

} // namespace

NameField::NameField(int inputLimit, QWidget* parent) : QLineEdit(parent), limit(inputLimit) {
    setFrame(false); // the sunken border is drawn here
    setTextMargins(sunkenWidth, sunkenWidth, sunkenWidth, sunkenWidth);
    // A dropped text would come in past the limit, so the field takes none.
    setAcceptDrops(false);
}

NameField::InsertionPoint NameField::insertionPoint() const {
    // QLineEdit removes a selection only when it lies within the text, and
    // inserts at the caret; both can reach past the end while a preedit is shown.
    const qsizetype size = text().size();
    if (hasSelectedText() && selectionEnd() <= size) {
        return {selectionStart(), size - selectionLength()};
    }
    return {cursorPosition(), size};
}

QString NameField::fitting(const QString& input, qsizetype kept) const {
    const QString held = fromCp1252(toCp1252(input));
    const qsizetype room = limit - kept;
    return room > 0 ? held.left(room) : QString();
}

bool NameField::insertLimited(const QString& input) {
    if (isReadOnly()) {
        return false;
    }
    // A caret past the end pads the text with spaces up to it.
    const auto [at, kept] = insertionPoint();
    const QString taken = fitting(input, std::max(at, kept));
    if (taken.isEmpty()) {
        return false;
    }
    insert(taken);
    return true;
}

void NameField::pasteLimited() {
    insertLimited(QGuiApplication::clipboard()->text());
}

void NameField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteLimited();
        event->accept();
    } else if (isTyped(*event)) {
        insertLimited(event->text()); // a refused key is used up all the same
        event->accept();
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void NameField::inputMethodEvent(QInputMethodEvent* event) {
    // The range to replace is kept within the text that is left once the
    // selection has gone: QLineEdit pads the text with spaces up to a commit
    // placed beyond its end.
    const auto [caret, kept] = insertionPoint();
    const qsizetype from = std::clamp<qsizetype>(caret + event->replacementStart(), 0, kept);
    const qsizetype to = std::min<qsizetype>(from + event->replacementLength(), kept);
    QInputMethodEvent limited(event->preeditString(), event->attributes());
    limited.setCommitString(fitting(event->commitString(), kept - (to - from)),
                            static_cast<int>(from - caret), static_cast<int>(to - from));
    QLineEdit::inputMethodEvent(&limited);
    event->setAccepted(limited.isAccepted());
}

void NameField::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 middle-button paste, as QLineEdit does it, but within the limit.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        insertLimited(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NameField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // QLineEdit keeps a selection left from before; entering from the keyboard always takes all.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        selectAll();
    }
}

void NameField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), true);
}

void NameField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect(this);
        connect(paste, &QAction::triggered, this, &NameField::pasteLimited);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace platform
