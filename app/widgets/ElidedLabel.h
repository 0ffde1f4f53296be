#pragma once

#include "app/widgets/LineLabel.h"

namespace orvane {

// One line of plain text for names from outside the program (processes, sensors, fans) whose
// length nobody controls: it gives way down to a letter and "…". Left-aligned unless set; a
// value beside its key stands at the right.
class ElidedLabel : public LineLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QFont& font, QWidget* parent = nullptr);

    // Where the "…" goes; at the end unless set (paths keep both ends: Qt::ElideMiddle).
    void setElideMode(Qt::TextElideMode mode);
    QString shownText() const override;

    QSize minimumSizeHint() const override;

private:
    Qt::TextElideMode mode_ = Qt::ElideRight;
};

} // namespace orvane
