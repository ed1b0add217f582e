#include "platform/NameField.h"

#include "platform/Cp1252.h"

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

namespace platform {

namespace {

constexpr int sunkenWidth = 2;

// The keys whose text QLineEdit would insert, so that all of it passes the limit.
bool isTyped(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty()) {
        return false;
    }
    const char32_t first = text.toUcs4().front();
    if (QChar::category(first) == QChar::Other_Format) {
        return true; // joiners and direction marks, which some layouts give with Ctrl+Shift
    }
    // Ctrl, alone or with Shift, makes a command; Ctrl+Alt is AltGr on some desktops.
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        return false;
    }
    return QChar::isPrint(first) || QChar::category(first) == QChar::Other_PrivateUse;
}

} // namespace

NameField::NameField(int inputLimit, QWidget* parent) : QLineEdit(parent), limit(inputLimit) {
    setFrame(false); // the sunken border is drawn here
    setTextMargins(sunkenWidth, sunkenWidth, sunkenWidth, sunkenWidth);
    // A dropped text would come in past the limit, so the field takes none.
    setAcceptDrops(false);
}

QString NameField::fitting(const QString& input, qsizetype replaced) const {
    const QString held = fromCp1252(toCp1252(input));
    const qsizetype room = limit - (text().size() - replaced);
    return room > 0 ? held.left(room) : QString();
}

bool NameField::insertLimited(const QString& input) {
    if (isReadOnly()) {
        return false;
    }
    const QString taken = fitting(input, selectedText().size());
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
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const qsizetype replaced = selectedText().size() + event->replacementLength();
    QInputMethodEvent limited(event->preeditString(), event->attributes());
    limited.setCommitString(fitting(event->commitString(), replaced), event->replacementStart(),
                            event->replacementLength());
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
