#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace orvane {

class PopoverView;

// The popover's frameless popup: it closes on a click elsewhere, and remembers when it did,
// because on XEmbed trays the click on the icon that closed it reaches the icon as well.
class PopoverWindow : public QWidget {
    Q_OBJECT

public:
    explicit PopoverWindow(PopoverView* view, QWidget* parent = nullptr);

    PopoverView& view() { return *view_; }
    // Opens at the tray icon (or at the pointer without one), or closes when open. A request
    // that comes with the click that just closed it leaves it closed.
    void toggle(const QRect& icon);
    void openAt(const QRect& icon);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    PopoverView* view_;
    QElapsedTimer sinceClosed_;
};

} // namespace orvane
