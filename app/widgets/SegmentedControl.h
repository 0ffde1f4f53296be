#pragma once

#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace orvane {

// A row of joined buttons of which exactly one is chosen, for a choice between a few options
// shown side by side. Choosing one by the mouse or the keyboard says so through `chosen`;
// setting the choice from code says nothing.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(int optionCount, QWidget* parent = nullptr);

    // The options' texts, in order; they change with the language.
    void setTexts(const QStringList& texts);
    void setCurrent(int index);
    int current() const;
    QPushButton& option(int index) const;

signals:
    void chosen(int index);

private:
    QButtonGroup* group_;
};

} // namespace orvane
