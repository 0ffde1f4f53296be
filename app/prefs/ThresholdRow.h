#pragma once

#include "core/health/Thresholds.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace orvane {

class KV;

// One limit of the health engine as the Modules pane edits it, in whole percents.
struct ThresholdLimit {
    double Thresholds::*field;
    const char* key; // its label's text key
    int lowest;      // in percent
    int highest;
    int step;
};

// The limit one step up (+1) or down (-1) from a stored fraction, in whole percents, kept in
// the limit's range: steps are whole percents, so 80 % and one step of 5 give exactly 85 %.
// A value outside the range (from a synced file), however far, steps and comes back inside it;
// a value that is no number steps to the lowest.
int steppedPercent(double fraction, int direction, const ThresholdLimit& limit);

// A key and value row (the label and the stored value as a percentage) with a − and a +
// button, each disabled at its end of the range.
class ThresholdRow : public QWidget {
    Q_OBJECT

public:
    ThresholdRow(const ThresholdLimit& limit, std::function<void(double)> store, QWidget* parent = nullptr);

    // Shows the stored value; a value outside the range keeps its own percentage.
    void showFraction(double fraction);

    KV& kv() const { return *kv_; }
    QToolButton& down() const { return *down_; }
    QToolButton& up() const { return *up_; }

private:
    void step(int direction);

    ThresholdLimit limit_;
    std::function<void(double)> store_;
    double fraction_ = 0;
    KV* kv_;
    QToolButton* down_;
    QToolButton* up_;
};

} // namespace orvane
