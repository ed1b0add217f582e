/*
 * Checks that the separate caption label of a LabelledField follows its field in position and
 * visibility. The fixture places and captions the field while the window is still hidden; the
 * tests then show, move, hide or recaption it and read the label back.
 */
#include "WidgetTest.h"

#include "platform/controls/Fonts.h"
#include "platform/controls/LabelledField.h"

#include <QTest>

#include <memory>

namespace {

using platform::LabelledField;
using platform_test::WidgetTest;

class LabelledFieldTest : public WidgetTest {
protected:
    LabelledFieldTest() {
        field->setGeometry(32, 304, 129, 19);
        field->captionLabel().setFont(platform::pixelFont("Arial", 13));
        field->setCaption("Strafpunkte:");
        window.resize(300, 400);
    }

    // Reads the label's current height, so it holds after a font change too. With the field at y =
    // 304 and a caption 16 pixels high it gives 304 - 16 - 3 = 285.
    [[nodiscard]] QPoint expectedCaptionAt() const {
        return {field->x(), field->y() - field->captionLabel().height() - 3};
    }

    QWidget window;
    // Declared after the window and therefore destroyed before it, so the parent never deletes a
    // field that this pointer owns.
    std::unique_ptr<LabelledField> field = std::make_unique<LabelledField>(&window);
};

TEST_F(LabelledFieldTest, CaptionStandsThreePixelsAboveTheFieldFromItsLeftEdge) {
    // The field was placed while the window was hidden.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(field->captionLabel().pos(), expectedCaptionAt());
    EXPECT_NEAR(field->captionLabel().y(), 285, 1);

    field->move(648, 333);
    EXPECT_EQ(field->captionLabel().pos(), expectedCaptionAt());

    field->captionLabel().setFont(platform::pixelFont("Arial", 19));
    EXPECT_EQ(field->captionLabel().pos(), expectedCaptionAt());
    field->setCaption("letzte Zeit (ms):");
    EXPECT_EQ(field->captionLabel().pos(), expectedCaptionAt());
}

TEST_F(LabelledFieldTest, CaptionIsAControlOfTheWindowShownAndHiddenWithTheField) {
    EXPECT_EQ(field->captionLabel().parentWidget(), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(field->captionLabel().isVisible());
    field->hide();
    EXPECT_FALSE(field->captionLabel().isVisible());
    field->show();
    EXPECT_TRUE(field->captionLabel().isVisible());

    // Hiding the window also sends hide events to its visible children. The field must not take
    // that for a hide of its own, or the caption would stay away when the window returns.
    window.hide();
    window.show();
    EXPECT_TRUE(field->captionLabel().isVisible()) << "the window's own hiding is not the field's";
}

} // namespace
