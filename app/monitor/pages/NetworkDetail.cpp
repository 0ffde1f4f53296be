/*
 * Builds a page of widgets once and fills it again from the model on each refresh. The constructor
 * creates a header and four cards and stacks them in the page's column; refresh() then reads the
 * feed and the settings and writes titles, texts and visibility. Texts are looked up during
 * refresh and not while building, which is why the build steps pass empty titles and keys. The
 * refresh methods use the widget pointers without a check, so the build steps must have run first.
 * Where a card has alternatives, such as a notice or a list, all of them exist from the start and
 * refresh only shows or hides them.
 */
#include "app/monitor/pages/NetworkDetail.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorTexts.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/Header.h"
#include "app/monitor/blocks/Spark.h"
#include "app/settings/AppSettings.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/text/OutsideText.h"
#include "app/widgets/AccessibleTexts.h"
#include "app/widgets/BusySpinner.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/KV.h"
#include "app/widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <span>

namespace orvane {

namespace {

// The cut takes the front of the feed's list without sorting it, so which applications appear
// depends on the order in which the feed delivers them.
constexpr std::size_t shownApps = 10;
// Counts recorded months, not calendar months: a month missing from the history is skipped and an
// older one takes its place.
constexpr std::size_t shownMonths = 6;

// Index 0 goes with the down arrow and index 1 with the up arrow, so whatever fills MonthTraffic
// must keep that order.
QString monthTrafficText(const MonthTraffic& counts)
{
    return QStringLiteral("↓ ") + bytesText(counts[0]) + QStringLiteral("  ↑ ") + bytesText(counts[1]);
}

} // namespace

// The applications using the network, busiest first; rows are kept and reused so that a tick
// changes texts, not widgets.
class AppTrafficList final : public QWidget {
public:
    explicit AppTrafficList(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(Card::spacing);
    }

    // Rows are added until there are enough and are hidden, not deleted, when there are too many.
    // With 3 rows present, a list of 5 adds two; a following list of 2 leaves five rows with the
    // last three hidden.
    void setRows(std::span<const AppTraffic> rows)
    {
        while (rows_.size() < rows.size())
            addRow();
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // The loop runs over the widgets, which may outnumber the data, so this test keeps it
            // from reading past the span. A surplus row keeps its old texts, which do no harm
            // while it is hidden.
            if (i < rows.size()) {
                rows_[i].name->setText(oneLine(rows[i].name));
                rows_[i].rates->setText(appRateText(rows[i].downPerSec, rows[i].upPerSec));
            }
            rows_[i].line->setVisible(i < rows.size());
        }
        // With no data the whole list goes, so it takes no space beside the notice or the spinner
        // in its card.
        setVisible(!rows.empty());
    }

private:
    // The pointers do not own anything: the line is a child of the list, the two labels are
    // children of the line, and Qt deletes them with their parents.
    struct Row {
        QWidget* line;
        ElidedLabel* name;
        QLabel* rates;
    };

    void addRow()
    {
        auto* line = new QWidget(this);
        // The size is read before the new row is pushed, so names count from app0 and match the
        // index in rows_.
        line->setObjectName(QStringLiteral("app%1").arg(rows_.size()));
        auto* name = new ElidedLabel(bodyFont(), line);
        name->setObjectName(QStringLiteral("name"));
        auto* rates = plainLabel(bodyFont(), line);
        rates->setObjectName(QStringLiteral("rates"));
        setSecondary(*rates);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        // The name takes the spare width and the rates keep their own, so a long name is shortened
        // before the figures are.
        layout->addWidget(name, 1);
        layout->addWidget(rates);
        // The local variable hides the member function of the same name; this-> reaches the list's
        // own layout instead of the row's.
        this->layout()->addWidget(line);
        rows_.push_back({line, name, rates});
    }

    std::vector<Row> rows_;
};

std::vector<double> combinedRate(const std::vector<double>& down, const std::vector<double>& up)
{
    return sumSeries(down, up, 1.0);
}

// The map is sorted by key, and year-first keys with two-digit months sort as dates, so walking it
// backwards gives the newest first. For 2025-12 to 2026-07, eight entries, the rows run from
// 2026-07 down to 2026-02. An empty map gives no rows.
std::vector<KVList::Row> monthRows(const std::map<std::string, MonthTraffic>& monthly)
{
    std::vector<KVList::Row> rows;
    for (auto month = monthly.rbegin(); month != monthly.rend() && rows.size() < shownMonths; ++month)
        rows.emplace_back(oneLine(month->first), monthTrafficText(month->second));
    return rows;
}

NetworkDetail::NetworkDetail(const PageContext& context, QWidget* parent) : MonitorPage(context, parent)
{
    header_ = new Header(Module::network, context.settings, context.actions, this);
    buildSpeedCard();
    buildConnectionCard();
    buildAppsCard();
    buildMonthsCard();
    // The order here is the order on the page. The list type is spelled out because Header and
    // Card pointers have no common type that the compiler could deduce.
    for (QWidget* block : std::initializer_list<QWidget*>{header_, speedCard_, connectionCard_, appsCard_, monthsCard_})
        column().addWidget(block);
}

void NetworkDetail::buildSpeedCard()
{
    speedCard_ = new Card({}, this);
    speedCard_->setObjectName(QStringLiteral("speed"));
    // Traffic has no natural ceiling, so no top value is passed, unlike on the sensors page. The
    // colour is only a first one: refreshSpeed() sets it again, so a changed palette is taken up
    // at the next refresh.
    spark_ = new Spark({}, std::nullopt, palette().color(QPalette::Highlight), speedCard_);
    spark_->setLabeller(rateMark);
    down_ = new KV({}, {}, speedCard_);
    up_ = new KV({}, {}, speedCard_);
    for (QWidget* row : std::initializer_list<QWidget*>{spark_, down_, up_})
        speedCard_->add(row);
}

void NetworkDetail::buildConnectionCard()
{
    connectionCard_ = new Card({}, this);
    connectionCard_->setObjectName(QStringLiteral("connection"));
    // The row helpers use connectionCard_ as parent, so the card has to exist before they are
    // called.
    QWidget* connection = buildConnectionRow();
    localIP_ = new KV({}, {}, connectionCard_);
    QWidget* external = buildExternalIPRow();
    ping_ = new KV({}, {}, connectionCard_);
    for (QWidget* row : std::initializer_list<QWidget*>{connection, localIP_, external, ping_})
        connectionCard_->add(row);
}

// The connection names a Wi-Fi network, whose name may be long: it gives way in its middle
// and keeps the kind and the closing mark.
QWidget* NetworkDetail::buildConnectionRow()
{
    auto* connection = new QWidget(connectionCard_);
    connectionKey_ = plainLabel(bodyFont(), connection);
    setSecondary(*connectionKey_);
    connection_ = new ElidedLabel(bodyFont(), connection);
    connection_->setObjectName(QStringLiteral("connection"));
    connection_->setElideMode(Qt::ElideMiddle);
    connection_->setAlignment(Qt::AlignRight);
    auto* connectionLayout = new QHBoxLayout(connection);
    connectionLayout->setContentsMargins(0, 0, 0, 0);
    connectionLayout->addWidget(connectionKey_);
    connectionLayout->addWidget(connection_, 1);
    return connection;
}

// Holds both an address label and a button that asks for the address; refreshConnection() shows
// one of them at a time.
QWidget* NetworkDetail::buildExternalIPRow()
{
    auto* external = new QWidget(connectionCard_);
    external->setObjectName(QStringLiteral("externalRow"));
    externalKey_ = plainLabel(bodyFont(), external);
    setSecondary(*externalKey_);
    externalIP_ = plainLabel(bodyFont(), external);
    externalIP_->setObjectName(QStringLiteral("externalIP"));
    // A label's text cannot be selected by default; these flags let the user mark and copy the
    // address by mouse or keyboard.
    externalIP_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    showExternal_ = new QPushButton(external);
    showExternal_->setObjectName(QStringLiteral("showExternal"));
    // The click only starts the lookup and changes nothing on the page. The address appears when a
    // later refresh finds it in the feed.
    connect(showExternal_, &QPushButton::clicked, this, [this] { this->context().feed.fetchExternalIP(); });
    auto* externalLayout = new QHBoxLayout(external);
    externalLayout->setContentsMargins(0, 0, 0, 0);
    externalLayout->addWidget(externalKey_);
    externalLayout->addStretch(1);
    externalLayout->addWidget(externalIP_);
    externalLayout->addWidget(showExternal_);
    return external;
}

// Creates three alternatives for one card: a notice, a spinner and the list. refreshApps() decides
// which are visible.
void NetworkDetail::buildAppsCard()
{
    appsCard_ = new Card({}, this);
    appsCard_->setObjectName(QStringLiteral("perApp"));
    unavailable_ = plainLabel(bodyFont(), appsCard_);
    unavailable_->setObjectName(QStringLiteral("perApp.store"));
    unavailable_->setWordWrap(true);
    setSecondary(*unavailable_);
    waiting_ = new BusySpinner(appsCard_);
    waiting_->setObjectName(QStringLiteral("waiting"));
    apps_ = new AppTrafficList(appsCard_);
    appsCard_->add(unavailable_);
    appsCard_->add(waiting_);
    appsCard_->add(apps_);
}

void NetworkDetail::buildMonthsCard()
{
    monthsCard_ = new Card({}, this);
    monthsCard_->setObjectName(QStringLiteral("months"));
    noHistory_ = plainLabel(bodyFont(), monthsCard_);
    noHistory_->setObjectName(QStringLiteral("noHistory"));
    noHistory_->setWordWrap(true);
    setSecondary(*noHistory_);
    months_ = new KVList(monthsCard_);
    monthsCard_->add(noHistory_);
    monthsCard_->add(months_);
}

void NetworkDetail::refresh()
{
    header_->refresh(context().feed.verdict(Module::network));
    refreshSpeed();
    refreshConnection();
    refreshApps();
    refreshMonths();
}

void NetworkDetail::refreshSpeed()
{
    const MonitorFeed& feed = context().feed;
    const NetworkReading& network = feed.snap().network;
    speedCard_->setTitle(loc(QStringLiteral("last60")));
    // A chart has no text to read out, so its accessible name joins the module's name and the
    // period it covers.
    setAccessibleNameIfNew(*spark_, moduleName(Module::network) + QStringLiteral(", ") + loc(QStringLiteral("last60")));
    spark_->setColor(palette().color(QPalette::Highlight));
    spark_->setValues(combinedRate(feed.series().down, feed.series().up));
    down_->setKey(loc(QStringLiteral("down")));
    down_->setValue(rateText(network.downPerSec));
    up_->setKey(loc(QStringLiteral("up")));
    up_->setValue(rateText(network.upPerSec));
}

void NetworkDetail::refreshConnection()
{
    const MonitorFeed& feed = context().feed;
    const NetworkReading& network = feed.snap().network;
    connectionCard_->setTitle(loc(QStringLiteral("interface")));
    connectionKey_->setText(loc(QStringLiteral("interface")));
    // Offline, an empty label is passed on, so a connection name the feed may still hold is not
    // shown as current.
    const QString label = network.online() ? feed.connectionLabel() : QString();
    connection_->setText(connectionText(network.interface, label, feed.wifiSSID()));
    localIP_->setKey(loc(QStringLiteral("localIP")));
    localIP_->setValue(oneLine(network.localIP));

    externalKey_->setText(loc(QStringLiteral("externalIP")));
    const std::optional<QString> address = feed.externalIP();
    // Presence of the value decides, not its content: even an empty address would hide the button
    // and show the label.
    externalIP_->setVisible(address.has_value());
    externalIP_->setText(address ? oneLine(*address) : QString());
    showExternal_->setVisible(!address);
    showExternal_->setText(loc(QStringLiteral("showExternal")));

    // The user's setting decides whether the latency shows. Key and value are written even while
    // the row is hidden, so it is up to date as soon as it returns.
    ping_->setVisible(context().settings.ping());
    ping_->setKey(loc(QStringLiteral("ping")));
    ping_->setValue(latencyText(feed.latency()));
}

void NetworkDetail::refreshApps()
{
    const MonitorFeed& feed = context().feed;
    appsCard_->setTitle(loc(QStringLiteral("perApp")));
    const bool available = feed.trafficAvailable();
    const auto& traffic = feed.appTraffic();
    unavailable_->setVisible(!available);
    unavailable_->setText(loc(QStringLiteral("perApp.store")));
    // Without the data source the notice shows; with it but no applications yet, the spinner does;
    // once there are entries, setRows() brings up the list.
    waiting_->setVisible(available && traffic.empty());
    waiting_->advance();
    // first() must not be asked for more than the span holds, hence the minimum: 3 applications
    // give 3 rows, 25 give 10.
    apps_->setRows(std::span(traffic).first(std::min(traffic.size(), shownApps)));
}

void NetworkDetail::refreshMonths()
{
    const auto& monthly = context().feed.history().monthly();
    monthsCard_->setTitle(loc(QStringLiteral("monthTraffic")));
    // The notice and the rows read the same map, so an empty history shows the notice beside a
    // list that gets no rows.
    noHistory_->setVisible(monthly.empty());
    noHistory_->setText(loc(QStringLiteral("noHistory")));
    months_->setRows(monthRows(monthly));
}

} // namespace orvane
