#pragma once

#include "FakeServices.h"
#include "game/GameState.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabelledField.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ReadOnlyField.h"
#include "platform/controls/Shape.h"
#include "platform/time/QtLightTimer.h"
#include "ui/Ampel.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The game window shown and active on Qt's offscreen platform, on fakes for
// everything but its own controls and light timer. The program's one
// QApplication comes from the test environment.
class GameWindowTest : public ::testing::Test {
protected:
    GameWindowTest() {
        state.playerName1 = "Spieler 1";
        state.playerName2 = "Spieler 2";
        form = std::make_unique<ui::TForm1>(state,
                                            game::HandlerServices{clock, random, sound, messages});
    }

    void showForm() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Lets the light timer run out now rather than after its delay.
    void lightLamp(std::int32_t code) {
        random.lamp = code;
        form->start->click();
        form->Timer1->setInterval(1);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Timer1->enabled(); }, 2000));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key, modifiers);
    }

    [[nodiscard]] QImage clientImage() const { return form->centralWidget()->grab().toImage(); }

    game::GameState state;
    fakes::SettableClock clock;
    fakes::SteerableRandom random;
    fakes::RecordingSound sound;
    fakes::RecordingMessageBox messages;
    std::unique_ptr<ui::TForm1> form;
};
