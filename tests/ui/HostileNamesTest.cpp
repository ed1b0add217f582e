#include "GameWindowFixture.h"
#include "WindowTest.h"
#include "platform/codecs/Cp1252.h"
#include "platform/controls/Fonts.h"
#include "platform/controls/NameField.h"
#include "ui/Ampel4.h"

#include <QClipboard>
#include <QGuiApplication>

#include <string>

namespace {

using namespace std::string_literals;

enum class Entry { typed, pasted };

// A name as a player might enter it, what the game keeps of it (Windows-1252)
// and what the name labels draw of that.
struct NameCase {
    const char* title;
    QString input;
    Entry entry;
    std::string stored;
    QString drawn;
};

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Text as it would lie on the clipboard: a megabyte of mixed characters.
QString megabyte() {
    const QString piece = utf8("Zoë&<b>€ש😀\t");
    QString text;
    while (text.size() < qsizetype{1024} * 1024) {
        text += piece;
    }
    return text;
}

const NameCase names[] = {
    {"Ampersand", "&", Entry::typed, "&", ""},
    {"DoubleAmpersand", "&&", Entry::typed, "&&", "&"},
    {"AmpersandInside", "a&b", Entry::typed, "a&b", "ab"},
    {"Markup", "<b>x</b>", Entry::typed, "<b>x</b>", "<b>x</b>"},
    {"PastedMarkupCutToEight", "<img src=x>", Entry::pasted, "<img src", "<img src"},
    {"EightSpaces", QString(8, u' '), Entry::typed, std::string(8, ' '), QString(8, u' ')},
    // Typed control characters are not text; pasted ones are taken like any other.
    {"TypedControlCharacters", utf8("a\x01\x1b\x7f\tb\r"), Entry::typed, "ab", "ab"},
    {"PastedControlCharacters", utf8("a\tb\nc\x01\x1b\x7f"), Entry::pasted, "a\tb\nc\x01\x1b\x7f",
     utf8("a\tb\nc\x01\x1b\x7f")},
    {"OutsideWindows1252", utf8("Łódź😀中€"), Entry::typed,
     "?\xF3"
     "d???\x80"s,
     utf8("?ód???€")},
    {"RightToLeft", utf8("שלום \u202Eab"), Entry::typed, "???? ?ab", "???? ?ab"},
    {"PastedRightToLeft", utf8("مرحبا\u200Fxyz"), Entry::pasted, "??????xy", "??????xy"},
    {"PastedMegabyte", megabyte(), Entry::pasted, "Zo\xEB&<b>\x80", utf8("Zoë<b>€")},
};

// The welcome window hands its names to the game window's labels, and the
// result box names the winner.
class HostileNames : public GameWindowTest, public ::testing::WithParamInterface<NameCase> {
protected:
    HostileNames() { welcome.setGameWindow(form.get()); }

    // One key per character, as a keyboard layout that has the character sends it.
    static void typeInto(QWidget* field, const QString& text) {
        for (const char32_t character : text.toUcs4()) {
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown,
                                QString::fromUcs4(&character, 1), Qt::NoModifier);
        }
    }

    static void enter(platform::NameField* field, const NameCase& name) {
        field->selectAll(); // as entering the field from the keyboard leaves it
        if (name.entry == Entry::typed) {
            typeInto(field, name.input);
        } else {
            QGuiApplication::clipboard()->setText(name.input);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
    }

    ui::TForm4 welcome{state, [] {}};
};

TEST_P(HostileNames, AreKeptAsTheFieldTookThemAndDrawnAsPlainText) {
    const NameCase& name = GetParam();
    enter(welcome.name1, name);
    enter(welcome.name2, name);
    ASSERT_LE(welcome.name1->text().size(), 8);
    ASSERT_LE(welcome.name2->text().size(), 8);
    welcome.OKClick();
    EXPECT_EQ(state.playerName1, name.stored);
    EXPECT_EQ(state.playerName2, name.stored);

    state.rounds = 2;
    form->Neustart1->trigger();
    const int oneLine = platform::lineHeight(form->sp1->font());
    for (const platform::Label* label : {form->sp1, form->sp2}) {
        EXPECT_EQ(label->caption(), platform::fromCp1252(name.stored));
        EXPECT_EQ(label->accessibleName(), name.drawn) << "what a screen reader reads";
        EXPECT_EQ(label->height(), oneLine) << "one line, whatever the name holds";
        EXPECT_EQ(label->pos().y(), 152);
    }
    EXPECT_EQ(form->sp1->pos().x(), 56);
    EXPECT_EQ(form->sp2->pos().x(), 680);

    // Player 1 drives in the wait, so player 2 wins, announced at the start of the last round.
    form->start->click();
    form->fahr1->click();
    form->start->click();
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown.back(), "Spieler " + name.stored + " hat gewonnen!");
    EXPECT_EQ(form->sp2->caption(), platform::fromCp1252(name.stored));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames, ::testing::ValuesIn(names),
                         [](const auto& info) { return std::string(info.param.title); });

// Whatever key a player tries in a full field, it stays within the limit: the
// commands of the line editor included (undo, redo, yank, paste, insert).
using NameFieldKeys = ui_test::WindowTest;

TEST_F(NameFieldKeys, NoKeyMakesANameLongerThanEightCharacters) {
    game::GameState state;
    ui::TForm4 welcome(state, [] {});
    platform::NameField* field = welcome.name1;
    QGuiApplication::clipboard()->setText(QStringLiteral("Verylongname"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("12345678")); // something to undo and redo
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
        for (const Qt::KeyboardModifiers modifiers : std::initializer_list<Qt::KeyboardModifiers>{
                 Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier,
                 Qt::ControlModifier | Qt::AltModifier, Qt::ShiftModifier}) {
            QTest::keyClick(field, static_cast<Qt::Key>(key), modifiers);
            ASSERT_LE(field->text().size(), 8)
                << QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)))
                       .toString()
                       .toStdString();
        }
    }
    for (const Qt::KeyboardModifiers modifiers : std::initializer_list<Qt::KeyboardModifiers>{
             Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier | Qt::ShiftModifier}) {
        field->setText(QStringLiteral("1234567"));
        QTest::keyClick(field, Qt::Key_Insert, modifiers);
        EXPECT_LE(field->text().size(), 8);
    }
}

} // namespace
