/*
 * Compares the game window with tables of its layout, and then checks its names, menu, starting
 * state, tab order and stacking. The tables hold functions that fetch a control from a given
 * window, because each test has a window of its own from the fixture. The naming test walks the
 * same two tables as the tests of boxes and labels, so a new row is checked for its name too. Only
 * the tab test shows the window, since focus needs an active one; the others read it as
 * constructed.
 */
#include "GameWindowFixture.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabelledField.h"
#include "platform/controls/Picture.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/ReadOnlyField.h"
#include "platform/controls/Shape.h"

#include <QFontInfo>
#include <QMenuBar>

namespace {

struct Box {
    const char* name;
    // A function and not a pointer to the control, because the table is filled before any test has
    // made its window.
    QWidget* (*control)(ui::TForm1&);
    // In the coordinates of the control's parent, as QWidget::geometry gives it.
    QRect geometry;
};

// The lambda captures nothing, so it converts to a plain function pointer; the stated return type
// turns the member's own class into QWidget*.
#define CONTROL(member) [](ui::TForm1& f) -> QWidget* { return f.member; }
// Each lamp ending in _an has the same box as its partner in _aus, so it lies exactly over it when
// shown.
const Box boxes[] = {
    {"start", CONTROL(start), {32, 32, 129, 41}},
    {"stop", CONTROL(stop), {32, 184, 121, 33}},
    {"stop2", CONTROL(stop2), {656, 184, 121, 33}},
    {"fahr1", CONTROL(fahr1), {32, 232, 121, 33}},
    {"fahr2", CONTROL(fahr2), {656, 232, 121, 33}},
    {"rundenr", CONTROL(rundenr), {32, 104, 41, 21}},
    {"rundenr2", CONTROL(rundenr2), {120, 104, 41, 21}},
    {"points1", CONTROL(points1), {32, 304, 129, 19}},
    {"points2", CONTROL(points2), {648, 304, 129, 19}},
    {"Zeit", CONTROL(Zeit), {32, 352, 129, 19}},
    {"Zwei", CONTROL(Zwei), {648, 352, 129, 19}},
    {"Image1", CONTROL(Image1), {8, 136, 177, 257}},
    {"Image2", CONTROL(Image2), {632, 136, 177, 257}},
    {"ampelfoto", CONTROL(ampelfoto), {200, 0, 417, 569}},
    {"rot_aus", CONTROL(rot_aus), {344, 136, 121, 89}},
    {"gelb_aus", CONTROL(gelb_aus), {344, 248, 121, 89}},
    {"gruen_aus", CONTROL(gruen_aus), {344, 360, 121, 89}},
    {"rot_an", CONTROL(rot_an), {344, 136, 121, 89}},
    {"gelb_an", CONTROL(gelb_an), {344, 248, 121, 89}},
    {"gruen_an", CONTROL(gruen_an), {344, 360, 121, 89}},
    {"Shape1", CONTROL(Shape1), {200, 40, 241, 3}},
};

TEST_F(GameWindowTest, EveryControlStandsInItsBox) {
    for (const Box& box : boxes) {
        EXPECT_EQ(box.control(*form)->geometry(), box.geometry) << box.name;
    }
}

struct Text {
    const char* name;
    platform::Label* (*label)(ui::TForm1&);
    QPoint topLeft;
    QString caption;
    int pixelHeight;
    bool bold, italic;
    QColor colour;
    // Whether the label leaves its background unpainted; if not, the test checks the background
    // colour as well.
    bool transparent;
};

// Takes a whole expression in f, where CONTROL takes a member's name, because a caption label is
// reached through its field.
#define LABEL(expr) [](ui::TForm1& f) -> platform::Label* { return expr; }
// A name that ends in " caption" marks the label belonging to a field, and the naming test relies
// on that ending. These labels stand 19 pixels above their fields: points1 is at 304 and its
// caption at 285.
const Text texts[] = {
    {"title", LABEL(f.title), {208, 8}, "Blitzstopp", 35, false, true, Qt::white, true},
    {"Label1",
     LABEL(f.Label1),
     {208, 41},
     "Das Reaktionsspiel von Quellmark",
     11,
     false,
     false,
     Qt::white,
     true},
    {"rundebox", LABEL(f.rundebox), {72, 80}, "Runde:", 16, false, false, Qt::white, false},
    {"von", LABEL(f.von), {88, 112}, "von", 11, false, false, Qt::white, false},
    {"sp1", LABEL(f.sp1), {56, 152}, "Spieler 1", 19, false, false, Qt::white, true},
    {"sp2", LABEL(f.sp2), {680, 152}, "Spieler 2", 19, false, false, Qt::white, true},
    {"hinweis1", LABEL(f.hinweis1), {200, 576}, "", 13, true, false, Qt::black, false},
    {"hinweis2", LABEL(f.hinweis2), {200, 600}, "", 13, true, false, Qt::black, false},
    {"points1 caption",
     LABEL(&f.points1->captionLabel()),
     {32, 285},
     "Strafpunkte:",
     13,
     false,
     false,
     Qt::white,
     true},
    {"points2 caption",
     LABEL(&f.points2->captionLabel()),
     {648, 285},
     "Strafpunkte:",
     13,
     false,
     false,
     Qt::white,
     true},
    {"Zeit caption",
     LABEL(&f.Zeit->captionLabel()),
     {32, 333},
     "letzte Zeit (ms):",
     13,
     false,
     false,
     Qt::white,
     true},
    {"Zwei caption",
     LABEL(&f.Zwei->captionLabel()),
     {648, 333},
     "letzte Zeit (ms):",
     13,
     false,
     false,
     Qt::white,
     true},
};

TEST_F(GameWindowTest, EveryLabelHasItsTextFontAndLooks) {
    for (const Text& t : texts) {
        platform::Label* label = t.label(*form);
        // Text heights follow the installed faces' metrics, within a pixel of the layout's.
        EXPECT_EQ(label->x(), t.topLeft.x()) << t.name;
        EXPECT_NEAR(label->y(), t.topLeft.y(), 1) << t.name;
        // The texts of sp1 and sp2 are the names that the fixture put into the state before it
        // made the window.
        EXPECT_EQ(label->caption(), t.caption) << t.name;
        EXPECT_EQ(label->font().bold(), t.bold) << t.name;
        EXPECT_EQ(label->font().italic(), t.italic) << t.name;
        EXPECT_EQ(label->textColour(), t.colour) << t.name;
        EXPECT_EQ(label->isTransparent(), t.transparent) << t.name;
        // The label must then be filled with the same dark blue as the window behind it.
        if (!t.transparent) {
            EXPECT_EQ(label->background(), QColor(0, 0, 128)) << t.name;
        }
    }
    // These sizes depend on the installed font, so the margins are wider: 37 to 43 pixels for the
    // height, 45 to 53 for the width.
    EXPECT_NEAR(form->title->height(), 40, 3);
    EXPECT_NEAR(form->rundebox->width(), 49, 4);
}

// The program's description of its layout (tests/kit/describe) finds the controls by the
// names of their members; a field's caption label goes with its field.
TEST_F(GameWindowTest, EachControlIsNamedAfterItsMember) {
    for (const Box& box : boxes) {
        EXPECT_EQ(box.control(*form)->objectName(), box.name);
    }
    for (const Text& t : texts) {
        const QString name = QString::fromLatin1(t.name);
        // "title" has to be found under that name, while "points1 caption" expects an empty object
        // name.
        EXPECT_EQ(t.label(*form)->objectName(), name.endsWith(" caption") ? QString() : name);
    }
}

TEST_F(GameWindowTest, TheWindowHasItsTitleClientAreaAndMenu) {
    EXPECT_EQ(form->windowTitle(), "Blitzstopp 1.0 by Quellmark");
    // The central widget leaves out the menu bar, so this is the area in which the positions in
    // the tables are counted.
    EXPECT_EQ(form->centralWidget()->size(), QSize(818, 631));
    EXPECT_EQ(form->centralWidget()->palette().color(QPalette::Window), QColor(0, 0, 128));
    ASSERT_EQ(form->MainMenu1->actions().size(), 1);
    EXPECT_EQ(form->Datei1->title(), "&Datei");
    QStringList commands;
    for (QAction* action : form->Datei1->actions()) {
        commands << action->text();
    }
    EXPECT_EQ(commands,
              (QStringList{"&Neues Spiel", "&Einstellungen", "&Spielregeln", "&Beenden"}));
    for (QAction* action : form->Datei1->actions()) {
        // The letters marked with & work as mnemonics in the open menu; a shortcut would also act
        // outside it.
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
}

TEST_F(GameWindowTest, ItIsCreatedWithItsLightTimerArmedAndTwentyRounds) {
    EXPECT_FALSE(form->isVisible());
    // The timer already runs although the window has not been shown and no round was started.
    EXPECT_TRUE(form->Timer1->enabled());
    EXPECT_EQ(form->Timer1->interval(), 3000);
    EXPECT_EQ(form->rundenr2->text(), "20");
    // The fixture sets no number of rounds, so 20 is what state and window hold without one.
    EXPECT_EQ(state.rounds, 20);
    EXPECT_TRUE(form->start->isEnabled());
    for (QWidget* b : {form->stop, form->fahr1, form->stop2, form->fahr2}) {
        EXPECT_FALSE(b->isEnabled());
    }
    for (QWidget* lamp : {form->rot_an, form->gelb_an, form->gruen_an}) {
        // isHidden and not isVisible, because no child of an unshown window is visible, whether or
        // not it was hidden itself.
        EXPECT_TRUE(lamp->isHidden());
    }
    EXPECT_EQ(form->start->text(), "START (&A)");
    EXPECT_EQ(form->fahr2->text(), "FAHREN (&L)");
}

TEST_F(GameWindowTest, TabGoesThroughTheControlsInTheirOrder) {
    showForm();
    // Tab passes over disabled widgets, and these four are disabled until a round starts.
    for (QWidget* b : {form->stop, form->fahr1, form->stop2, form->fahr2}) {
        b->setEnabled(true);
    }
    // With start at both ends the list is a ring: 11 controls take 11 Tabs, and the last one comes
    // back to the first.
    const std::vector<QWidget*> order{form->start, form->stop,    form->Zeit,     form->stop2,
                                      form->Zwei,  form->rundenr, form->points1,  form->points2,
                                      form->fahr1, form->fahr2,   form->rundenr2, form->start};
    EXPECT_EQ(QApplication::focusWidget(), form->start);
    for (std::size_t i = 1; i < order.size(); ++i) {
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after " << i << " Tabs";
    }
    // Goes back over the seam of the ring, from the first control to the last.
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->rundenr2);
}

TEST_F(GameWindowTest, PicturesShapesAndLabelsLieInTheirDrawingOrder) {
    const QObjectList& children = form->centralWidget()->children();
    // Qt draws siblings in the order of the parent's list of children, later ones on top, so the
    // index serves as the depth. A widget that is not a direct child gives -1 and fails as the
    // upper one of a pair.
    const auto depth = [&children](QWidget* w) { return children.indexOf(w); };
    // The pictures come first, so that lamps, labels and buttons lie over them, and the lit lamps
    // come after the dark ones they cover.
    const std::vector<QWidget*> order{form->Image2,
                                      form->Image1,
                                      form->ampelfoto,
                                      form->rot_aus,
                                      form->gelb_aus,
                                      form->gruen_aus,
                                      form->rot_an,
                                      form->gelb_an,
                                      form->gruen_an,
                                      form->rundebox,
                                      form->sp1,
                                      form->sp2,
                                      form->hinweis1,
                                      form->hinweis2,
                                      form->title,
                                      form->Shape1,
                                      form->Label1,
                                      form->von,
                                      &form->Zeit->captionLabel(),
                                      form->start,
                                      form->rundenr};
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Comparing neighbours is enough: if each lies above the one before it, the whole list is
        // in order. Other children may stand in between.
        EXPECT_LT(depth(order[i - 1]), depth(order[i])) << i;
    }
}

} // namespace
