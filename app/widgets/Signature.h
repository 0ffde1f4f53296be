#pragma once

#include <QLabel>

#include <functional>

namespace orvane {

// The maker line: a link to the maker's web site in the smallest caption, centred across the
// full width. Its text follows the interface language each time it is shown.
class Signature : public QLabel {
    Q_OBJECT

public:
    using Opener = std::function<void(const QString& url)>;

    explicit Signature(QWidget* parent = nullptr, Opener open = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openSite();

    Opener open_;
};

} // namespace orvane
