#pragma once

#include "app/monitor/MonitorPage.h"
#include "app/monitor/blocks/HistoryChart.h"
#include "core/history/HistoryPoint.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace orvane {

class Card;
class SegmentedControl;
class TitleRow;

// The charted quantities of the minute history. Disk and upload are recorded but not charted;
// battery and temperature hold only the points that have a value.
struct HistorySeries {
    std::vector<ChartPoint> cpu;
    std::vector<ChartPoint> mem;
    std::vector<ChartPoint> battery;
    std::vector<ChartPoint> down;
    std::vector<ChartPoint> temp;
};
HistorySeries historySeries(const std::vector<HistoryPoint>& points);

// The history page: the last 24 hours or 7 days of the minute history as one chart per
// quantity, and erasing it all after a question. The range starts at 24 hours whenever the
// page is made.
//
// A week is ten thousand points a chart, so the charts are built again only when the history
// has new points (its version), or the range, the language or the rate unit changes; the
// ticks in between only keep the texts current.
class HistoryDetail final : public MonitorPage {
    Q_OBJECT

public:
    static constexpr double daySpan = 86400;
    static constexpr double weekSpan = 604800;

    explicit HistoryDetail(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

    bool week() const { return week_; }
    bool confirmErase() const { return confirmErase_; }
    double span() const { return week_ ? weekSpan : daySpan; }

    void setWeek(bool week);
    void setConfirmErase(bool confirm);
    // Forgets every point and month, then tells everyone showing the history.
    void eraseHistory();

private:
    struct ChartCard {
        Card* card;
        HistoryChart* chart;
    };
    // What the charts were built from; a change of any of it builds them again.
    struct Built {
        int64_t version;
        bool week;
        QString locale;
        bool bits;
        bool operator==(const Built&) const = default;
    };

    // A chart card; maxY fixes the top of its value axis.
    ChartCard addChart(const char* name, std::optional<double> maxY, HistoryChart::Labeller labeller);
    // A chart card whose value axis reaches the largest value of its series, never below 1.
    ChartCard autoScaledChart(const char* name, HistoryChart::Labeller labeller);
    // Every chart card, top to bottom.
    std::array<const ChartCard*, 5> charts() const;
    void showTexts();
    void showCharts();
    void alignTimeAxes();

    TitleRow* title_;
    SegmentedControl* range_;
    QLabel* noHistory_;
    ChartCard cpu_;
    ChartCard mem_;
    ChartCard battery_;
    ChartCard down_;
    ChartCard temp_;
    QLabel* question_;
    QPushButton* erase_;
    QPushButton* cancel_;
    QPushButton* yes_;

    bool week_ = false;
    bool confirmErase_ = false;
    std::optional<Built> built_;
};

} // namespace orvane
