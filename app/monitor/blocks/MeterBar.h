#pragma once

#include <QProgressBar>

namespace orvane {

// A bar that shows a fraction (a charge, a full disk) without text, its empty part in the
// palette's track colour. Styles draw that part in the base colour, which is also the cards'
// colour: on a card in a dark theme only the filled part would show.
class MeterBar : public QProgressBar {
    Q_OBJECT

public:
    explicit MeterBar(QWidget* parent = nullptr);

    void setFraction(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
