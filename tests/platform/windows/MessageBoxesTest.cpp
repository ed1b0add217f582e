/*
 * Opens real modal boxes and checks what they show, how they close and what the handler guard
 * reports. A call that opens a box returns only when the box is closed, so such a test first
 * creates a BoxWatcher, whose timer fires while the box is open. The watcher records the box once
 * and then ends it, and the test reads the record after the call has returned. The last two tests
 * give the guard a reporter that collects texts or fails, so that no box is needed.
 */
#include "platform/windows/MessageBoxes.h"
#include "game/GameError.h"
#include "platform/handlers/HandlerGuard.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// What a box looked like while it was open.
struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefault = false;
    bool okIsEscape = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint centre;
};

// Looks at the modal box once it is open, then lets `close` end it; a box
// that stays open is closed after a few seconds so that a fault cannot hang.
class BoxWatcher {
public:
    // Has to run before the box is opened, since the opening call blocks. The timer then polls
    // every 10 ms from the box's event loop. It is a member, so its connection to this object ends
    // with the watcher.
    explicit BoxWatcher(std::function<void(QMessageBox&)> close) : close(std::move(close)) {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] { look(); });
        poll.start();
    }

    SeenBox seen;
    // Counts the polls that found an open box, not the boxes: it stays at 1 if `close` ended the
    // box, and grows with each later poll if the box is still there.
    int opened = 0;
    bool forced = false;

private:
    void look() {
        // The cast gives null both when nothing modal is open and when the modal widget is of
        // another type; neither is counted.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        // The count goes up before `close` runs, so no later poll can record or close a second
        // time. Later polls only count: at 10 ms each, passing 300 takes about 3 seconds.
        if (opened++ == 0) {
            // Recorded before `close`, because the test reads these copies when the box is no
            // longer open.
            record(*box);
            close(*box);
        } else if (opened > 300) {
            forced = true;
            box->done(0);
        }
    }

    void record(QMessageBox& box) {
        seen.caption = box.windowTitle();
        seen.text = box.text();
        seen.format = box.textFormat();
        seen.icon = box.icon();
        for (QAbstractButton* button : box.buttons()) {
            seen.buttons << button->text();
        }
        // Either button may be null, so that is checked before its text is read; a missing button
        // leaves the flag false.
        seen.okIsDefault = box.defaultButton() && box.defaultButton()->text() == "OK";
        seen.okIsEscape = box.escapeButton() && box.escapeButton()->text() == "OK";
        seen.modality = box.windowModality();
        seen.centre = box.frameGeometry().center();
    }

    std::function<void(QMessageBox&)> close;
    QTimer poll;
};

void press(QMessageBox& box, Qt::Key key) {
    QTest::keyClick(&box, key);
}

class MessageBoxes : public ::testing::Test {
protected:
    // The application name is what a box without a title of its own shows as its caption.
    static void SetUpTestSuite() { QCoreApplication::setApplicationName("Blitzstopp"); }
};

TEST_F(MessageBoxes, TheAnnouncementBoxHasTheTitleNoIconAndOneOkForEnterAndEsc) {
    BoxWatcher watcher([](QMessageBox& box) { press(box, Qt::Key_Return); });
    // The message has one byte for each character: \xFC must reach the box as U+00FC, the letter
    // ü. The escape ends before the r, which is no hexadecimal digit.
    platform::ModalMessageBox("Reaktion").showMessage("Spieler J\xFCrgen hat gewonnen!");

    ASSERT_EQ(watcher.opened, 1);
    EXPECT_FALSE(watcher.forced);
    EXPECT_EQ(watcher.seen.caption, "Reaktion");
    EXPECT_EQ(watcher.seen.text, QString::fromUtf8("Spieler J\u00FCrgen hat gewonnen!"));
    EXPECT_EQ(watcher.seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(watcher.seen.buttons, QStringList{"OK"});
    EXPECT_TRUE(watcher.seen.okIsDefault);
    EXPECT_TRUE(watcher.seen.okIsEscape);
    EXPECT_EQ(watcher.seen.modality, Qt::ApplicationModal);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    // The Manhattan length adds both distances, so a centre that is 2 pixels off across and 2 down
    // still passes.
    EXPECT_LE((watcher.seen.centre - screenCentre).manhattanLength(), 4);
}

TEST_F(MessageBoxes, WithoutATitleTheCaptionIsTheApplicationName) {
    BoxWatcher watcher([](QMessageBox& box) { press(box, Qt::Key_Escape); });
    platform::ModalMessageBox().showMessage("Unentschieden!");
    EXPECT_EQ(watcher.seen.caption, "Blitzstopp");
}

TEST_F(MessageBoxes, NamesAreShownAsTheyWereTypedNeverAsMarkup) {
    for (const char* name : {"<b>x</b>", "<img src=x>", "&amp;"}) {
        // A new watcher for each name, since one watcher records only the first box it sees.
        BoxWatcher watcher([](QMessageBox& box) { press(box, Qt::Key_Escape); });
        platform::ModalMessageBox().showMessage(std::string("Spieler ") + name + " hat gewonnen!");
        // With Qt's default, AutoText, a tag in a name could make the whole text count as markup,
        // so the format is checked as well as the text.
        EXPECT_EQ(watcher.seen.format, Qt::PlainText) << name;
        EXPECT_EQ(watcher.seen.text, QString("Spieler ") + name + " hat gewonnen!");
    }
}

TEST_F(MessageBoxes, EnterEscAndTheOkButtonCloseTheBox) {
    // Qt has two codes for the Enter keys, Key_Return for the main one and Key_Enter for the
    // keypad's, so both are tried.
    const std::pair<const char*, std::function<void(QMessageBox&)>> closings[] = {
        {"Enter", [](QMessageBox& box) { press(box, Qt::Key_Enter); }},
        {"Return", [](QMessageBox& box) { press(box, Qt::Key_Return); }},
        {"Esc", [](QMessageBox& box) { press(box, Qt::Key_Escape); }},
        {"click", [](QMessageBox& box) { box.buttons().front()->click(); }},
    };
    for (const auto& [way, close] : closings) {
        BoxWatcher watcher(close);
        platform::ModalMessageBox().showMessage("Unentschieden!");
        EXPECT_EQ(watcher.opened, 1) << way;
        EXPECT_FALSE(watcher.forced) << way;
    }
}

TEST_F(MessageBoxes, TimersKeepFiringWhileTheBoxIsOpen) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    BoxWatcher watcher([&](QMessageBox& box) {
        // Holds the box open until three ticks have come, about 60 ms at 20 ms each. The result is
        // dropped because the ticks are checked after the box has closed.
        static_cast<void>(QTest::qWaitFor([&] { return ticks >= 3; }, 3000));
        press(box, Qt::Key_Return);
    });
    platform::ModalMessageBox().showMessage("Spieler Spieler 1 hat gewonnen!");
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(watcher.forced);
}

TEST_F(MessageBoxes, AnErrorInAHandlerIsReportedInTheErrorBoxWithAFullStop) {
    BoxWatcher watcher([](QMessageBox& box) { press(box, Qt::Key_Return); });
    bool ranOn = false;
    // No reporter is passed, so the guard uses its own, the error box.
    EXPECT_NO_THROW(platform::runHandler([&] {
        throw game::GameError("Not enough timers available");
        ranOn = true;
    }));
    EXPECT_FALSE(ranOn);
    ASSERT_EQ(watcher.opened, 1);
    EXPECT_EQ(watcher.seen.caption, "Blitzstopp");
    EXPECT_EQ(watcher.seen.text, "Not enough timers available.");
    EXPECT_EQ(watcher.seen.icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen.buttons, QStringList{"OK"});
    EXPECT_EQ(watcher.seen.format, Qt::PlainText);
}

TEST_F(MessageBoxes, TheErrorBoxTakesTheTitleWhenGivenOne) {
    BoxWatcher watcher([](QMessageBox& box) { press(box, Qt::Key_Escape); });
    // The guard hands the reporter the bare text; the full stop seen below is added by
    // showErrorBox.
    platform::runHandler([] { throw game::GameError("Integer overflow"); },
                         [](const QString& text) { platform::showErrorBox(text, "Reaktion"); });
    EXPECT_EQ(watcher.seen.caption, "Reaktion");
    EXPECT_EQ(watcher.seen.text, "Integer overflow.");
    EXPECT_FALSE(watcher.forced);
}

TEST_F(MessageBoxes, TheErrorTextGetsOneFullStopAtMost) {
    EXPECT_EQ(platform::withFullStop("Integer overflow"), "Integer overflow.");
    // Only the last character counts, so the full stop inside the quotes does not stand in for the
    // one at the end.
    EXPECT_EQ(platform::withFullStop("'9.' is not a valid integer value"),
              "'9.' is not a valid integer value.");
    EXPECT_EQ(platform::withFullStop("Done."), "Done.");
    EXPECT_EQ(platform::withFullStop(""), ".");
}

TEST_F(MessageBoxes, EveryKindOfErrorStopsAtTheGuardAndTheEventLoopGoesOn) {
    // The text of a GameError goes from single bytes to Unicode, so \xB5 arrives as µ. A standard
    // exception is reported by its what(), and a thrown int, which carries no text, by a fixed
    // phrase.
    const std::pair<std::function<void()>, QString> throwers[] = {
        {[] { throw game::GameError("'2147483648' is not a valid integer value"); },
         "'2147483648' is not a valid integer value"},
        {[] { throw game::GameError("'\xB5' is not a valid integer value"); },
         QString::fromUtf8("'\u00B5' is not a valid integer value")},
        {[] { throw std::length_error("too long"); }, "too long"},
        {[] { throw 42; }, "Unknown error"},
    };
    for (const auto& [thrower, text] : throwers) {
        QStringList reported;
        bool laterEventRan = false;
        QTimer later;
        later.setSingleShot(true);
        QObject::connect(&later, &QTimer::timeout, [&] { laterEventRan = true; });
        // Queued before the handler throws, this timer can fire only when events are processed
        // again afterwards.
        later.start(0);
        EXPECT_NO_THROW(platform::runHandler(thrower, [&](const QString& t) { reported << t; }));
        EXPECT_EQ(reported, QStringList{text});
        EXPECT_TRUE(QTest::qWaitFor([&] { return laterEventRan; }, 1000));
    }
}

TEST_F(MessageBoxes, AHandlerThatEndsNormallyReportsNothing) {
    bool ran = false;
    // FAIL returns from the function around it, which works here because the lambda returns void.
    platform::runHandler([&] { ran = true; }, [](const QString&) { FAIL() << "reported"; });
    EXPECT_TRUE(ran);
}

} // namespace
