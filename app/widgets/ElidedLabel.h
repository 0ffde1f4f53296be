#pragma once

#include <QWidget>

namespace orvane {

// One line of plain text that ends in "…" when it does not fit, for names from outside the
// program (processes, sensors, fans) whose length nobody controls. The whole text is its tool
// tip and accessible name.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(const QFont& font, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Where the "…" goes; at the end unless set (paths keep both ends: Qt::ElideMiddle).
    void setElideMode(Qt::TextElideMode mode);
    // Left unless set; a value beside its key stands at the right.
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int widest_ = 0;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

} // namespace orvane
