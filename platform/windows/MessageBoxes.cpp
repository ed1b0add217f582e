/*
 * Shows modal boxes for plain messages and for errors through one helper, which blocks until the
 * box is dismissed and then hands the keyboard back. Messages are decoded from Windows-1252 and
 * keep their wording, while error texts get their full stop first. The overload of runHandler here
 * only supplies the error box as the report.
 */
#include "platform/windows/MessageBoxes.h"

#include "platform/codecs/Cp1252.h"
#include "platform/windows/WindowOps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace platform {

namespace {

// Player names reach the box, so the text is never read as rich text.
void runModalBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // With no parent the dialog centres itself on the screen.
    box.setWindowModality(Qt::ApplicationModal);
    // Read before exec(), while the box is not yet the active window. The QPointer turns null if
    // that window is destroyed during the nested event loop, and giveKeyboardBack skips null.
    QPointer<QWidget> wasActive = QApplication::activeWindow();
    box.exec();
    giveKeyboardBack(wasActive);
}

} // namespace

ModalMessageBox::ModalMessageBox(std::optional<QString> title) : title(std::move(title)) {}

void ModalMessageBox::showMessage(const std::string& text) {
    runModalBox(title.value_or(QCoreApplication::applicationName()), fromCp1252(text),
                QMessageBox::NoIcon);
}

void showErrorBox(const QString& text) {
    showErrorBox(text, QCoreApplication::applicationName());
}

void runHandler(const std::function<void()>& handler) {
    runHandler(handler, [](const QString& text) { showErrorBox(text); });
}

void showErrorBox(const QString& text, const QString& caption) {
    runModalBox(caption, withFullStop(text), QMessageBox::Critical);
}

QString withFullStop(const QString& text) {
    return text.endsWith(u'.') ? text : text + u'.';
}

} // namespace platform
