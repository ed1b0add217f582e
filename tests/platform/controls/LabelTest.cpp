/*
 * Checks how a Label sizes, places, paints and describes its caption. A test builds a plain window
 * with one or more labels on it, sets font and caption, and reads back the geometry, the
 * accessible text or a grabbed image. Expected sizes come either from a table of layout sizes,
 * compared with a tolerance, or from QFontMetrics of the font in use. The painting checks give the
 * window a known background first and look for pixels that differ from it. Windows are declared
 * before their labels, so a label is destroyed before the parent that would otherwise delete it.
 */
#include "WidgetTest.h"

#include "platform/controls/Colours.h"
#include "platform/controls/Fonts.h"
#include "platform/controls/Label.h"

#include <QAccessible>
#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace {

using platform::Label;
using platform_test::WidgetTest;

class LabelTest : public WidgetTest {};

struct Measure {
    const char* family;
    int pixelHeight;
    platform::FontStyle style;
    const char* text;
    QSize layoutSize; // the size the layouts were made with, on the original faces
};

// The substitute faces share Arial's advance widths but hint them otherwise,
// and fit their line height to the em less tightly.
constexpr int widthTolerance = 4;
constexpr int heightTolerance = 2;

// No label is resized here: the size read back follows from setFont and setCaption alone, with
// word wrap left at its default.
TEST_F(LabelTest, SizesItselfToItsTextInOneLine) {
    const Measure measures[] = {
        {"Arial", 16, {}, "Runde:", {49, 18}},
        {"Arial", 11, {}, "von", {18, 14}},
        {"Arial", 19, {}, "Spieler 1", {76, 22}},
        {"Arial", 13, {}, "Strafpunkte:", {70, 16}},
        {"Arial", 13, {}, "letzte Zeit (ms):", {91, 16}},
        {"Arial", 11, {}, "Bitte gebt eure Spielernamen ein (8 Zeichen maximal)", {255, 14}},
        {"Arial", 13, {.bold = true}, "Name Spieler 1:", {102, 16}},
        {"Arial", 12, {.bold = true}, "Runden", {43, 15}},
        {"Arial", 12, {}, "20", {14, 15}},
        {"MS Sans Serif", 13, {.bold = true}, "", {5, 16}},
    };
    for (const Measure& measure : measures) {
        // Names the caption in the failure message, since the cases share the same two checks.
        SCOPED_TRACE(measure.text);
        QWidget window;
        Label label(&window);
        label.setFont(platform::pixelFont(measure.family, measure.pixelHeight, measure.style));
        label.setCaption(QString::fromUtf8(measure.text));
        // With a tolerance of 4 the empty caption, expected at 5, passes from 1 to 9 pixels, so a
        // label that collapses to no width at all still fails.
        EXPECT_NEAR(label.width(), measure.layoutSize.width(), widthTolerance);
        EXPECT_NEAR(label.height(), measure.layoutSize.height(), heightTolerance);
    }
}

// The title's height has to be exact, while the subtitle may come out at 13, 14 or 15 pixels.
TEST_F(LabelTest, TitleIsFortyPixelsHigh) {
    QWidget window;
    Label title("Blitzstopp", &window);
    title.setFont(platform::pixelFont("Arial", 35, {.italic = true}));
    EXPECT_EQ(title.height(), 40);
    Label subtitle("Das Reaktionsspiel von Quellmark", &window);
    subtitle.setFont(platform::pixelFont("Arial", 11));
    EXPECT_NEAR(subtitle.height(), 14, 1);
}

TEST_F(LabelTest, KeepsItsLeftEdgeWhenTheCaptionOrFontChanges) {
    QWidget window;
    Label line(&window);
    // Centred text makes the position check meaningful: a label that grew about its centre would
    // move its left edge away from x = 200.
    line.setAlignment(Qt::AlignHCenter);
    line.setFont(platform::pixelFont("MS Sans Serif", 13, {.bold = true}));
    line.move(200, 576);
    // The width of the still empty label, taken as the yardstick for the growth expected once a
    // caption is set.
    const int emptyWidth = line.width();

    line.setCaption("Spieler 1: Bei rot gefahren! 2000 Strafpunkte");
    EXPECT_EQ(line.pos(), QPoint(200, 576));
    EXPECT_GT(line.width(), 5 * emptyWidth);

    // Measured again after the caption change, so that the next comparison shows the effect of the
    // larger font alone.
    const int width = line.width();
    line.setFont(platform::pixelFont("MS Sans Serif", 19, {.bold = true}));
    EXPECT_EQ(line.pos(), QPoint(200, 576));
    EXPECT_GT(line.width(), width);
}

TEST_F(LabelTest, SpacesCountTowardsTheWidth) {
    QWidget window;
    Label line(QString(30, u' '), &window);
    line.setFont(platform::pixelFont("MS Sans Serif", 13, {.bold = true}));
    // Built from the label's own font, so the label and the expectation measure with the same face
    // whichever one the system supplies.
    const QFontMetrics metrics(line.font());
    EXPECT_EQ(line.width(), metrics.horizontalAdvance(QString(30, u' ')));
    Label empty("", &window);
    empty.setFont(line.font());
    // An empty caption takes the width of one space and the full height of a line, so an empty
    // label keeps a visible box.
    EXPECT_EQ(empty.size(), QSize(metrics.horizontalAdvance(u' '), line.height()));
}

TEST_F(LabelTest, MnemonicMarkersAreNotMeasured) {
    QWidget window;
    const QFont font = platform::pixelFont("Arial", 19);
    const QFontMetrics metrics(font);
    struct Case {
        const char* caption;
        const char* drawn;
    };
    // A single ampersand marks the next character and is dropped, and a doubled one draws one
    // ampersand. In "&&&x" the first two give "&" and the third marks the x, which leaves "&x". A
    // trailing ampersand has nothing to mark and vanishes.
    for (const Case& c : {Case{"Spieler &1", "Spieler 1"}, Case{"Tom && Jerry", "Tom & Jerry"},
                          Case{"&&&x", "&x"}, Case{"x&", "x"}}) {
        SCOPED_TRACE(c.caption);
        Label label(c.caption, &window);
        label.setFont(font);
        // These flags leave out Qt::TextShowMnemonic, so QFontMetrics counts the ampersand in "Tom
        // & Jerry" as an ordinary character, just as it is drawn.
        EXPECT_EQ(label.width(), metrics.size(Qt::TextSingleLine, c.drawn).width());
        EXPECT_EQ(Label::withoutMnemonics(c.caption), c.drawn);
    }
}

// Rows of the image in which any pixel differs from the background.
std::vector<int> inkedRows(const QImage& image, const QColor& background) {
    // Filled from top to bottom, so callers can take front() as the highest inked row and back()
    // as the lowest. It stays empty when nothing was drawn.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                rows.push_back(y);
                // One differing pixel settles the row; going on would list it more than once.
                break;
            }
        }
    }
    return rows;
}

// The two labels differ only in the marker, so whatever differs between their images must be the
// underline.
TEST_F(LabelTest, MnemonicCharacterIsUnderlinedBelowTheText) {
    QWidget window;
    paintBackground(window, platform::clNavy);
    Label marked("&S", &window);
    Label plain("S", &window);
    for (Label* label : {&marked, &plain}) {
        label->setFont(platform::pixelFont("Arial", 19));
        label->setTextColour(platform::clWhite);
    }
    const QImage markedImage = grabbed(marked);
    const QImage plainImage = grabbed(plain);
    // The rows are compared pairwise below, which makes sense only for images of equal size. This
    // also shows that the marker adds nothing to the label's box.
    ASSERT_EQ(markedImage.size(), plainImage.size());
    // The ascent is the distance from the top of the line to the baseline, so it serves directly
    // as a row number in the image.
    const int baseline = QFontMetrics(marked.font()).ascent();
    for (int y = 0; y < markedImage.height(); ++y) {
        const bool same = markedImage.copy(0, y, markedImage.width(), 1) ==
                          plainImage.copy(0, y, plainImage.width(), 1);
        if (!same) {
            EXPECT_GE(y, baseline) << "only the underline differs";
        }
    }
    // The loop alone would also pass if no underline were drawn, because then no row would differ.
    EXPECT_NE(markedImage, plainImage);
}

TEST_F(LabelTest, OpaqueLabelFillsItsBoxAndTransparentOneShowsWhatIsBeneath) {
    QWidget window;
    window.resize(200, 60);
    paintBackground(window, platform::clRed);
    Label label("Runde:", &window);
    label.setFont(platform::pixelFont("Arial", 16));
    label.setTextColour(platform::clWhite);
    label.setBackground(platform::clNavy);
    label.move(10, 10);
    const QPoint blankCorner(10, 10); // no glyph reaches the box's top-left pixel

    // The label was moved to (10, 10), so its top-left pixel has the same coordinates in the
    // window's image.
    EXPECT_EQ(pixelAt(grabbed(window), blankCorner.x(), blankCorner.y()), platform::clNavy);
    label.setTransparent(true);
    const QImage transparent = grabbed(window);
    EXPECT_EQ(pixelAt(transparent, blankCorner.x(), blankCorner.y()), platform::clRed);
    // With the navy box gone, any pixel that is not red must belong to the text.
    EXPECT_FALSE(inkedRows(transparent, platform::clRed).empty()) << "the text is still drawn";
}

TEST_F(LabelTest, TakesBackgroundFromItsParentUntilOneIsSet) {
    QWidget window;
    paintBackground(window, platform::clNavy);
    Label line("", &window);
    // Read before the label has a colour of its own, so this one must come from the window.
    EXPECT_EQ(line.background(), platform::clNavy);
    line.setBackground(platform::clRed);
    // The window changes after the label got its own colour; the label must stay red and not
    // follow to green.
    paintBackground(window, platform::clGreen);
    EXPECT_EQ(line.background(), platform::clRed);
}

// Two key hints parted by two spaces. In 11 pixel Arial they need two lines in a box 161 pixels
// wide, which two of the tests below rely on.
const char* const playerKeys = "Fahren-Taste Spieler 1: D-Taste  Fahren-Taste Spieler 2: L-Taste";

TEST_F(LabelTest, WrappedLabelThatSizesItselfKeepsItsWidthAndFitsItsLines) {
    struct Case {
        const char* text;
        int width;
        int lines;
    };
    // One player's key per line; one word per line.
    for (const Case& c : {Case{playerKeys, 161, 2}, Case{"Runde Runde Runde", 40, 3}}) {
        SCOPED_TRACE(c.text);
        QWidget window;
        Label label(&window);
        label.setFont(platform::pixelFont("Arial", 11));
        label.setWordWrap(true);
        // The width is given and must survive, whereas the height of 10 is only a starting value
        // that the label replaces once it has lines to fit.
        label.resize(c.width, 10);
        label.setCaption(QString::fromUtf8(c.text));
        const QFontMetrics metrics(label.font());
        EXPECT_EQ(label.width(), c.width);
        // Allows one pixel of rounding per line: two lines may be off by 2, three lines by 3.
        EXPECT_NEAR(label.height(), c.lines * metrics.lineSpacing(), c.lines);
    }
}

TEST_F(LabelTest, FixedBoxWrapsAtWordsAndCutsWhatDoesNotFit) {
    QWidget window;
    paintBackground(window, platform::clNavy);
    Label label(&window);
    // Switched off before font and caption are set, so neither of them can change the box.
    label.setAutoSize(false);
    label.setFont(platform::pixelFont("Arial", 11));
    label.setTextColour(platform::clWhite);
    const int line = QFontMetrics(label.font()).lineSpacing();
    label.resize(161, 49);
    label.setCaption(playerKeys);
    // Each font change is an occasion on which a self-sizing label would resize. Going back to the
    // regular face keeps the line height measured above valid for the checks that follow.
    label.setFont(platform::pixelFont("Arial", 11, {.bold = true}));
    label.setFont(platform::pixelFont("Arial", 11));
    EXPECT_EQ(label.size(), QSize(161, 49)) << "a fixed box never resizes";

    label.setWordWrap(true);
    const std::vector<int> wrapped = inkedRows(grabbed(label), platform::clNavy);
    ASSERT_FALSE(wrapped.empty());
    // Ink has to start within the first line and reach into the second, which together prove a
    // break and not merely a shifted line.
    EXPECT_LT(wrapped.front(), line);
    EXPECT_GE(wrapped.back(), line) << "a second line";
    const int descent = QFontMetrics(label.font()).descent();
    EXPECT_LE(wrapped.back(), 2 * line + descent) << "no third line";

    label.setWordWrap(false);
    const std::vector<int> single = inkedRows(grabbed(label), platform::clNavy);
    ASSERT_FALSE(single.empty());
    EXPECT_LE(single.back(), line + descent) << "one line, cut at the right edge";

    label.setWordWrap(true);
    // Half a line high, so not even the first line fits. The text must be clipped to the box and
    // not dropped altogether.
    label.resize(161, line / 2);
    const QImage cut = grabbed(label);
    EXPECT_EQ(cut.height(), line / 2);
    EXPECT_FALSE(inkedRows(cut, platform::clNavy).empty()) << "the part that fits is drawn";
}

TEST_F(LabelTest, ScreenReadersReadTheCaptionAsDrawn) {
    QWidget window;
    Label label("START (&A)", &window);
    // Fetched once and used again after the caption changes, so the second name check shows that
    // the interface reads the current caption and not a copy taken earlier.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), "START (A)");
    label.setCaption("Tom && Jerry");
    EXPECT_EQ(accessible->text(QAccessible::Name), "Tom & Jerry");
}

} // namespace
