#include "app/monitor/blocks/TimeAxis.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvane {

namespace {

constexpr qint64 day = 86400;
// Steps that divide a day evenly, then whole days.
constexpr std::array<qint64, 15> steps{60,   120,   300,   600,   900,   1800, 3600,   7200,
                                       10800, 14400, 21600, 43200, day, 2 * day, 7 * day};
constexpr double labelGap = 12;

QDateTime localTime(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }

QString markLabel(const QDateTime& at, qint64 step, const QLocale& locale)
{
    if (step >= day)
        return locale.toString(at.date(), QStringLiteral("ddd d"));
    return locale.toString(at.time(), QLocale::ShortFormat);
}

// The latest round time of this step at or before `seconds`, in local time.
QDateTime roundDown(qint64 seconds, qint64 step)
{
    const QDateTime at = localTime(seconds);
    if (step >= day) {
        const qint64 days = step / day;
        const qint64 julian = at.date().toJulianDay();
        return QDate::fromJulianDay(julian - julian % days).startOfDay();
    }
    const qint64 ofDay = at.time().msecsSinceStartOfDay() / 1000;
    return at.addSecs(-(ofDay % step));
}

std::vector<QDateTime> roundTimes(qint64 first, qint64 last, qint64 step)
{
    std::vector<QDateTime> times;
    QDateTime at = roundDown(first, step);
    while (at.toSecsSinceEpoch() <= last) {
        if (at.toSecsSinceEpoch() >= first)
            times.push_back(at);
        // Rounded again after each step, so a clock change keeps the marks on round local times.
        QDateTime next = roundDown(at.toSecsSinceEpoch() + step, step);
        if (next <= at)
            next = at.addSecs(step);
        at = next;
    }
    return times;
}

} // namespace

std::vector<TimeMark> timeMarks(double first, double last, double width, const QLocale& locale,
                                const std::function<double(const QString&)>& measure)
{
    if (!std::isfinite(first) || !std::isfinite(last) || last < first || width <= 0)
        return {};
    const auto from = static_cast<qint64>(std::ceil(first));
    const auto to = static_cast<qint64>(std::floor(last));
    const double span = double(std::max<qint64>(to - from, 1));
    for (qint64 step : steps) {
        const double room = width * double(step) / span; // pixels from one mark to the next
        // One label measured first, so a week is never cut into ten thousand minutes.
        if (measure(markLabel(localTime(from), step, locale)) + labelGap > room)
            continue;
        std::vector<TimeMark> marks;
        double widest = 0;
        for (const QDateTime& at : roundTimes(from, to, step)) {
            TimeMark mark{double(at.toSecsSinceEpoch()), markLabel(at, step, locale)};
            widest = std::max(widest, measure(mark.label));
            marks.push_back(std::move(mark));
        }
        if (widest + labelGap <= room)
            return marks;
    }
    return {};
}

} // namespace orvane
