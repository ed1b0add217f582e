/*
 * Runs the same four checks against each window in a table, so another window needs a row and no
 * new test. A row carries a factory and the title, place and outer size the window must show. For
 * each test the fixture builds a fresh window from its row, with a game state of its own. Three of
 * the tests then open it; the last reads the names of its controls without showing it.
 */
#include "WindowTest.h"

#include "game/GameState.h"
#include "platform/controls/Colours.h"
#include "ui/Ampel2.h"
#include "ui/Ampel3.h"
#include "ui/Ampel4.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include <functional>
#include <memory>

namespace {

using ui_test::WindowTest;

struct WindowRow {
    const char* name;
    // Hides the differing constructors from the tests: one window also takes a callback, another
    // ignores the state.
    std::function<std::unique_ptr<platform::FramedWindow>(game::GameState&)> create;
    const char* title;
    QPoint topLeft;
    QSize frameSize;
};

const WindowRow windows[] = {
    {"Form4",
     [](game::GameState& state) { return std::make_unique<ui::TForm4>(state, [] {}); },
     "Willkommen bei Blitzstopp 1.0",
     {416, 343},
     {479, 199}},
    {"Form2",
     [](game::GameState&) { return std::make_unique<ui::TForm2>(); },
     "Spielregeln",
     {245, 133},
     {696, 480}},
    {"Form3",
     [](game::GameState& state) { return std::make_unique<ui::TForm3>(state); },
     "Einstellungen",
     {362, 340},
     {385, 183}},
};

class WindowTable : public WindowTest, public ::testing::WithParamInterface<WindowRow> {
protected:
    WindowTable() : window(GetParam().create(state)) {}

    // Declared before the window, so it exists when the factory takes a reference to it and is
    // destroyed after the window.
    game::GameState state;
    std::unique_ptr<platform::FramedWindow> window;
};

TEST_P(WindowTable, OpensHiddenThenWithItsTitleAtItsPlaceAndSizeFrameIncluded) {
    const WindowRow& row = GetParam();
    EXPECT_FALSE(window->isVisible());
    open(*window);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(row.title));
    EXPECT_EQ(window->pos(), row.topLeft);
    // The window's own size leaves out the frame, so the margins are added: with 4 on the left and
    // right, a width of 471 would give 479.
    EXPECT_EQ(window->size().grownBy(window->frame()), row.frameSize);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the frame is resizable";
}

TEST_P(WindowTable, ShowsAllItsControlsInNavyAtItsOwnSize) {
    open(*window);
    const QScrollArea& scroller = *window->scrollArea();
    EXPECT_FALSE(scroller.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller.verticalScrollBar()->isVisible());
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(window->font().family(), platform::installedFamily("MS Sans Serif"));

    // The bottom-right corner lies beyond every control, on the client area's background.
    const QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.pixelColor(window->width() - 2, window->height() - 2), platform::clNavy);
}

TEST_P(WindowTable, ScrollsWhenMadeSmallerAndItsControlsKeepTheirPlaces) {
    open(*window);
    std::vector<std::pair<QWidget*, QRect>> before;
    for (QWidget* control :
         window->clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        before.emplace_back(control, control->geometry());
    }
    window->resize(120, 60);
    // Lets pending resize and layout events run before the scroll bars are read.
    QTest::qWait(0);
    const QScrollArea& scroller = *window->scrollArea();
    EXPECT_TRUE(scroller.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller.verticalScrollBar()->isVisible());
    for (const auto& [control, box] : before) {
        EXPECT_EQ(control->geometry(), box) << control->metaObject()->className();
    }

    // Scrolled to the far corner, the last control comes into view.
    scroller.horizontalScrollBar()->setValue(scroller.horizontalScrollBar()->maximum());
    scroller.verticalScrollBar()->setValue(scroller.verticalScrollBar()->maximum());
    // This point is one past the client area's last pixel, so at full scroll it must meet the
    // viewport's far corner. A client 400 wide in a viewport 100 wide scrolls by 300, which brings
    // x = 400 to 100.
    const QSize client = window->clientArea()->size();
    EXPECT_EQ(window->clientArea()->mapTo(window.get(), QPoint(client.width(), client.height())),
              QPoint(scroller.viewport()->width(), scroller.viewport()->height()));
}

// The program's description of its layout (tests/kit/describe) finds the controls by name.
TEST_P(WindowTable, NamesEachOfItsControlsOnce) {
    const QList<QWidget*> controls =
        window->clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QSet<QString> names;
    for (const QWidget* control : controls) {
        EXPECT_FALSE(control->objectName().isEmpty()) << control->metaObject()->className();
        names.insert(control->objectName());
    }
    // The set drops duplicates: three controls of which two share a name give 2 against 3.
    EXPECT_EQ(names.size(), controls.size());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTable, ::testing::ValuesIn(windows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
