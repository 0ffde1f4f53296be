#pragma once

#include <QWidget>

namespace orvane {

// One line of plain text painted by the widget itself. A QLabel asks its whole window to lay
// out again at every change of text; this one does only when its text needs more room than it
// ever had, and otherwise just repaints itself. Values that change every second and names
// from outside the program are both shown this way; they differ in how narrow they may get.
// A text wider than the room it gets ends in "…" rather than losing its start, which could
// change its meaning; the whole text is always the tool tip and the accessible name.
class LineLabel : public QWidget {
    Q_OBJECT

public:
    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width.
    virtual QString shownText() const;

    QSize sizeHint() const override;

protected:
    LineLabel(const QFont& font, Qt::Alignment alignment, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_;
    int widest_ = 0;
};

} // namespace orvane
