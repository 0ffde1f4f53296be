#pragma once

#include "app/widgets/LineLabel.h"

namespace orvane {

// One line for a value that changes every second, asking for no less room than the widest
// value it has shown.
class ValueLabel : public LineLabel {
    Q_OBJECT

public:
    explicit ValueLabel(const QFont& font, Qt::Alignment alignment, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};

} // namespace orvane
