#pragma once

#include <QCheckBox>

namespace orvane {

// A switch whose text wraps onto further lines when the pane is narrower than the text, as the
// fixed settings window is at a large interface font or in a long language; a plain check box
// would cut it. The box stands beside the first line; a click anywhere on the text switches.
class WrappedSwitch : public QCheckBox {
    Q_OBJECT

public:
    explicit WrappedSwitch(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QSize sizeAround(const QSize& text) const;
    // What the style takes beside the text: the box, its gap and margins.
    int boxWidth() const;
    // The room the style leaves beside the box in a switch of this width.
    int textWidthIn(int width) const;
    QRect textBounds(const QRect& room) const;
};

} // namespace orvane
