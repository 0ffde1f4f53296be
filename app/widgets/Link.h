#pragma once

#include <QLabel>

#include <functional>

namespace orvane {

// A text that opens a web address: plain text (addresses and names are never read as markup)
// in the link colour, opened by a click or, once reached with Tab, by Enter or Space. Reached
// with Tab, it wears the style's focus frame around its text.
class Link : public QLabel {
    Q_OBJECT

public:
    using Opener = std::function<void(const QString& url)>;

    Link(const QString& text, QString url, Opener open, QWidget* parent = nullptr);

    const QString& url() const { return url_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    QString url_;
    Opener open_;
};

} // namespace orvane
