#pragma once

#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace orvane {

// A labelled place on a time axis, in seconds since 1970.
struct TimeMark {
    double t = 0;
    QString label;
};

// Marks at round local times (whole minutes, hours or midnights) from first to last, at the
// smallest step whose labels, measured by `measure`, fit side by side in `width`. Times of
// day are written in the locale's short form ("1:00 PM", "13:00"), days as weekday and day
// of month ("Mon 15", "пн 15").
std::vector<TimeMark> timeMarks(double first, double last, double width, const QLocale& locale,
                                const std::function<double(const QString&)>& measure);

} // namespace orvane
