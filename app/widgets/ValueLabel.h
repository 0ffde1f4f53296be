#pragma once

#include <QWidget>

namespace orvane {

// One line of plain text for a value that changes every second. A QLabel asks its whole window
// to lay out again at every change of text; this one does only when its text needs more room
// than it ever had, and otherwise just repaints itself.
class ValueLabel : public QWidget {
    Q_OBJECT

public:
    explicit ValueLabel(const QFont& font, Qt::Alignment alignment, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_;
    int widest_ = 0;
};

} // namespace orvane
