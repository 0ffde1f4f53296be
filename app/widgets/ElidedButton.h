#pragma once

#include <QPushButton>

namespace orvane {

// A push button that a crowded row may narrow below its text: the text then ends in "…" and the
// whole of it becomes the button's tool tip, rather than the row reaching past its window.
class ElidedButton : public QPushButton {
    Q_OBJECT

public:
    explicit ElidedButton(QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Width of the button around its text: frame, margins, the style's least width aside.
    int widthAround(int textWidth) const;
    void tipWholeTextWhenCut();
};

} // namespace orvane
