/*
 * Lays out a page of temperatures and fan speeds and refills it from the feed's current snapshot.
 * The constructor creates all rows, notices and lists up front; refresh() writes the header and
 * the full sensor list itself and leaves the summary and the fans to two helpers. Readings may be
 * absent, so much of the refresh decides what to hide. Titles and keys are empty until the first
 * refresh.
 */
#include "app/monitor/pages/SensorsDetail.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorTexts.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/Header.h"
#include "app/monitor/blocks/KVList.h"
#include "app/monitor/blocks/Spark.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/KV.h"
#include "app/widgets/TextStyle.h"
#include "app/widgets/AccessibleTexts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

// An absent reading hides the row, so a machine without that sensor shows no blank line. The key
// is looked up on each call and must be plain Latin-1.
void setTemperatureRow(KV& row, const char* key, std::optional<double> celsius)
{
    row.setVisible(celsius.has_value());
    row.setKey(loc(QString::fromLatin1(key)));
    row.setValue(temperatureText(celsius));
}

// Turns readings into rows in the order given, keeping duplicates. The formatter is a parameter so
// that temperatures and fan speeds can share the loop; an empty input gives an empty list.
std::vector<KVList::Row> namedRows(const std::vector<SensorValue>& values, QString (*text)(double))
{
    std::vector<KVList::Row> rows;
    rows.reserve(values.size());
    for (const SensorValue& value : values)
        rows.emplace_back(QString::fromStdString(value.name), text(value.value));
    return rows;
}

// namedRows() needs a function that takes a plain double, while temperatureText() also accepts an
// absent value. A function pointer cannot convert its argument type, so this small adapter does
// it.
QString temperatureOf(double celsius) { return temperatureText(celsius); }

} // namespace

SensorsDetail::SensorsDetail(const PageContext& context, QWidget* parent) : MonitorPage(context, parent)
{
    header_ = new Header(Module::sensors, context.settings, context.actions, this);

    tempCard_ = new Card({}, this);
    thermal_ = new KV({}, {}, tempCard_);
    none_ = plainLabel(calloutFont(), tempCard_);
    none_->setObjectName(QStringLiteral("noSensors"));
    none_->setWordWrap(true);
    setSecondary(*none_);
    cpu_ = new KV({}, {}, tempCard_);
    gpu_ = new KV({}, {}, tempCard_);
    ssd_ = new KV({}, {}, tempCard_);
    // The chart gets a fixed top value, so its height can be compared from one refresh to the
    // next.
    spark_ = new Spark({}, chartTopCelsius, orange, tempCard_);
    spark_->setLabeller(celsiusMark);
    for (QWidget* row : std::initializer_list<QWidget*>{thermal_, none_, cpu_, gpu_, ssd_, spark_})
        tempCard_->add(row);

    fanCard_ = new Card({}, this);
    fanCard_->setObjectName(QStringLiteral("fans"));
    noFans_ = plainLabel(bodyFont(), fanCard_);
    noFans_->setObjectName(QStringLiteral("noFans"));
    noFans_->setWordWrap(true);
    setSecondary(*noFans_);
    fans_ = new KVList(fanCard_);
    fanCard_->add(noFans_);
    fanCard_->add(fans_);

    allCard_ = new Card({}, this);
    allCard_->setObjectName(QStringLiteral("allSensors"));
    all_ = new KVList(allCard_);
    allCard_->add(all_);

    for (QWidget* block : std::initializer_list<QWidget*>{header_, tempCard_, fanCard_, allCard_})
        column().addWidget(block);
}

void SensorsDetail::refresh()
{
    header_->refresh(context().feed.verdict(Module::sensors));
    refreshTemperatures();
    refreshFans();
    const auto& temps = context().feed.snap().sensors.temps;
    // Without named sensors the whole card disappears, whereas the fan card stays and shows a
    // notice instead.
    allCard_->setVisible(!temps.empty());
    allCard_->setTitle(loc(QStringLiteral("allSensors")));
    all_->setRows(namedRows(temps, temperatureOf));
}

void SensorsDetail::refreshTemperatures()
{
    const SensorsReading& sensors = context().feed.snap().sensors;
    tempCard_->setTitle(loc(QStringLiteral("temperature")));
    thermal_->setKey(loc(QStringLiteral("thermal")));
    thermal_->setValue(thermalText(sensors.thermal));
    // The notice needs both to be missing, the processor's temperature and the named sensors. The
    // thermal state above it stays visible either way.
    none_->setVisible(!sensors.cpuTemp && sensors.temps.empty());
    none_->setText(loc(QStringLiteral("sensors.none")));
    setTemperatureRow(*cpu_, "cpuTemp", sensors.cpuTemp);
    setTemperatureRow(*gpu_, "gpuTemp", sensors.gpuTemp);
    setTemperatureRow(*ssd_, "ssdTemp", sensors.ssdTemp);
    const auto& series = context().feed.series().temp;
    // The series is the temperature's history, separate from the current reading, so the chart is
    // hidden by its own test.
    spark_->setVisible(!series.empty());
    setAccessibleNameIfNew(*spark_, loc(QStringLiteral("cpuTemp")) + QStringLiteral(", ") + loc(QStringLiteral("last60")));
    spark_->setValues(series);
}

void SensorsDetail::refreshFans()
{
    const auto& fans = context().feed.snap().sensors.fans;
    fanCard_->setTitle(loc(QStringLiteral("fans")));
    // An empty list of fans shows the notice, and the same empty list clears the rows below.
    noFans_->setVisible(fans.empty());
    noFans_->setText(loc(QStringLiteral("noFans")));
    fans_->setRows(namedRows(fans, fanSpeedText));
}

} // namespace orvane
