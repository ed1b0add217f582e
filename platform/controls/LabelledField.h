#pragma once

#include "platform/controls/Label.h"
#include "platform/controls/ReadOnlyField.h"

#include <QPointer>

namespace platform {

// A read-only field with a caption label of its own above it: the caption's
// left edge is the field's, its top the field's top less the caption's height
// less 3 px, kept so as the field moves or the caption resizes (Qt reports
// either to a hidden widget only once it is shown). The caption is
// shown and hidden with the field. Both are children of the same window, so
// the window can stack the caption among its other labels (captionLabel().raise()).
class LabelledField : public ReadOnlyField {
    Q_OBJECT
public:
    explicit LabelledField(QWidget* window);

    void setCaption(const QString& caption);
    [[nodiscard]] Label& captionLabel() { return *caption; }
    [[nodiscard]] const Label& captionLabel() const { return *caption; }

    void setVisible(bool visible) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCaption();

    QPointer<Label> caption;
};

} // namespace platform
