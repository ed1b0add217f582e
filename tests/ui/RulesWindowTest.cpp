/*
 * Checks the rules window: the wording, place and look of its texts, where the lines with the
 * players' keys break, and which actions close it. The fixture opens a new form for each test, and
 * the tests then read its controls directly. Line breaks are worked out by a separate text layout
 * with the label's font and width, so they depend on the fonts in use.
 */
#include "WindowTest.h"

#include "platform/controls/Label.h"
#include "platform/controls/PushButton.h"
#include "ui/Ampel2.h"

#include <QTextLayout>

#include <functional>

namespace {

using ui_test::WindowTest;

// The form is a member, so it is fully built before the constructor's body opens it.
class RulesWindow : public WindowTest {
protected:
    RulesWindow() { open(form); }

    ui::TForm2 form;
};

// The lines a label's text breaks into within its width.
QStringList linesOf(const platform::Label& label) {
    // Lays the caption out a second time, apart from the label's own drawing, with breaks between
    // words only.
    QTextLayout layout(label.caption(), label.font());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    QStringList lines;
    layout.beginLayout();
    // createLine gives an invalid line once the text is used up, which ends the loop. Each line
    // needs its width before the next is made, because the width decides how much text it takes.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.width());
        // The piece keeps the spaces at the break, so callers trim it before comparing.
        lines.append(label.caption().mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

TEST_F(RulesWindow, RulesStandInBoxesOfFixedSize) {
    struct Row {
        platform::Label* label;
        QRect box;
        const char* text;
    };
    // The captions are compared exactly, double and trailing spaces included.
    const Row rules[] = {
        {form.Label8, {80, 40, 481, 25}, "Die Spielregeln:"},
        {form.Label1,
         {80, 72, 481, 49},
         "Das Reaktionsspiel läuft über mindestens 20 Runden. Jede Runde wird über die A-Taste "
         "von Spieler 1 gestartet. Nach einigen Sekunden leuchtet eines der drei Ampellichter "
         "auf. Ist die Ampel gelb oder grün müssen beide Spieler die Fahren-Taste drücken:"},
        {form.Label2,
         {80, 128, 161, 49},
         "Fahren-Taste Spieler 1: D-Taste  Fahren-Taste Spieler 2: L-Taste"},
        {form.Label3,
         {80, 168, 481, 49},
         "Drückt einer der Spieler bei gelb oder grün dennoch auf die Bremse wird dies mit 500 "
         "Strafpunkten geahndet. Da bei gelb und grün kein Bremsvorgang von Nöten ist, wird in "
         "diesem Fall keine Strafpunkte für die Reaktionszeit berechnet."},
        {form.Label4,
         {80, 232, 481, 17},
         "Zeigt die Ampel rot, so müssen beide Spieler die Bremsen-Taste drücken:"},
        {form.Label5,
         {80, 256, 169, 33},
         "Bremsen-Taste Spieler 1: S-Taste Bremsen-Taste Spieler 2: K-Taste "},
        {form.Label6,
         {80, 296, 481, 49},
         "Wird bei rot gebremst, wird die Reaktionszeit in ms berechnet und auf das "
         "Strafpunktekonto des Spielers aufgeschlagen. Kürzere Rekationszeiten bedeuten also "
         "weniger Strafpunkte! Wer bei rot auf die Fahren-Taste drückt, wird mit 2000 "
         "Strafpunkten bestraft."},
        {form.Label7,
         {80, 368, 481, 25},
         "Sieger ist der Spieler, der nach 20 Runden die wenigsten Strafpunkte gesammelt hat!"},
    };
    for (const Row& row : rules) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.label->caption(), QString::fromUtf8(row.text));
        EXPECT_EQ(row.label->geometry(), row.box);
        EXPECT_FALSE(row.label->autoSize());
        EXPECT_TRUE(row.label->wordWrap());
        EXPECT_EQ(row.label->textColour(), QColor(Qt::white));
        // Only Label8 is a heading: it has size 16 and an underline, the other labels size 11 and
        // none.
        const bool heading = row.label == form.Label8;
        ui_test::expectFont(*row.label, {"Arial", heading ? 16 : 11, heading});
        EXPECT_EQ(row.label->font().underline(), heading);
    }

    // Comes after the loop because it changes a caption the loop compares. Row 7 of the table is
    // Label7, so the index must follow if rows are moved.
    form.Label7->setCaption(form.Label7->caption() + form.Label7->caption());
    EXPECT_EQ(form.Label7->geometry(), rules[7].box) << "a longer text is cut, not grown into";

    EXPECT_EQ(form.close->geometry(), QRect(248, 400, 153, 25));
    EXPECT_EQ(form.close->caption(), QString::fromUtf8("Schließen"));
    ui_test::expectFont(*form.close, {"MS Sans Serif", 11});
}

TEST_F(RulesWindow, EachPlayersKeyHasALineOfItsOwn) {
    const QStringList drive = linesOf(*form.Label2);
    // ASSERT rather than EXPECT, since the lines below index into the list.
    ASSERT_EQ(drive.size(), 2);
    EXPECT_EQ(drive[0].trimmed(), "Fahren-Taste Spieler 1: D-Taste");
    EXPECT_EQ(drive[1].trimmed(), "Fahren-Taste Spieler 2: L-Taste");
    const QStringList brake = linesOf(*form.Label5);
    ASSERT_EQ(brake.size(), 2);
    EXPECT_EQ(brake[0].trimmed(), "Bremsen-Taste Spieler 1: S-Taste");
    EXPECT_EQ(brake[1].trimmed(), "Bremsen-Taste Spieler 2: K-Taste");
    for (const platform::Label* label : {form.Label2, form.Label5}) {
        // Label5 is 33 high, so its font may be at most 16 high (2 * 16 = 32); Label2 has 49 and
        // leaves room for 24.
        EXPECT_LE(2 * label->fontMetrics().height(), label->height()) << "both lines show";
    }
}

TEST_F(RulesWindow, TheButtonHasTheFocusAndEveryWayOfClosingHides) {
    // One way a user might close the window, and whether it should be hidden afterwards. Escape is
    // the one that must leave it open.
    struct Way {
        const char* name;
        std::function<void(ui::TForm2&)> act;
        bool hides;
    };
    const Way ways[] = {
        {"Click", [](ui::TForm2& f) { QTest::mouseClick(f.close, Qt::LeftButton); }, true},
        {"Space", [](ui::TForm2& f) { QTest::keyClick(f.close, Qt::Key_Space); }, true},
        {"Enter", [](ui::TForm2& f) { QTest::keyClick(f.close, Qt::Key_Return); }, true},
        {"KeypadEnter",
         [](ui::TForm2& f) { QTest::keyClick(f.close, Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"CloseBox", [](ui::TForm2& f) { f.requestClose(); }, true},
        {"Escape", [](ui::TForm2& f) { QTest::keyClick(f.close, Qt::Key_Escape); }, false},
    };
    QWidget gameWindow; // takes the keyboard while the rules are hidden
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Opening the other window and then the rules gives each pass the same start: the rules
        // are visible again after the last pass hid them, and the focus must return to the button
        // each time.
        open(gameWindow);
        open(form);
        EXPECT_EQ(QApplication::focusWidget(), form.close);
        way.act(form);
        EXPECT_EQ(form.isVisible(), !way.hides);
    }
}

} // namespace
