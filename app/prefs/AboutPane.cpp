/*
 * Fills a settings pane with fixed information: icon, name and version, a privacy text with a
 * link, and credits with links. The constructor stacks three boxes made by the helpers and nothing
 * is updated afterwards, so a pane already built keeps the language it was built in. Links do not
 * open anything themselves; they hand their address to the desktop object, which the pane holds by
 * reference and which must therefore outlive it.
 */
#include "app/prefs/AboutPane.h"

#include "app/desktop/HealthActions.h"
#include "app/prefs/FormRows.h"
#include "app/text/Localization.h"
#include "app/text/LocalizationTable.h"
#include "app/widgets/Link.h"
#include "app/widgets/TextStyle.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace orvane {

namespace {

constexpr int iconSize = 56;
constexpr int headerSpacing = 12;

// What the program links, compiles in and loads, as the credit line names them.
constexpr std::array<const char*, 4> creditedSites{"qt.io", "xcb.freedesktop.org", "github.com/nlohmann/json",
                                                   "github.com/google/material-design-icons"};

} // namespace

// The paths bring their own leading slash, so makerSite must end without one. Russian has its own
// page; every other language gets the common one.
QString privacyAddress(bool russian)
{
    return QString::fromLatin1(makerSite) + (russian ? QStringLiteral("/ru/privacy") : QStringLiteral("/privacy"));
}

QString versionLine(const QString& version)
{
    return loc("s.version", {version.isEmpty() ? QStringLiteral("1.0") : version});
}

// The macro must come from the build as a quoted string, since QStringLiteral accepts only a
// literal. An empty one compiles and is left for versionLine() to replace.
QString projectVersion() { return QStringLiteral(ORVANE_VERSION); }

AboutPane::AboutPane(const QString& version, DesktopActions& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop)
{
    setObjectName(QStringLiteral("about"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header(version));
    layout->addWidget(privacy());
    layout->addWidget(licences());
    // The stretch takes the spare height, so the boxes stay together at the top of a tall window.
    layout->addStretch(1);
}

QWidget* AboutPane::header(const QString& version)
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(headerSpacing);
    auto* icon = new QLabel(box);
    icon->setObjectName("icon");
    icon->setTextFormat(Qt::PlainText);
    // A label that holds only a picture has nothing to read out, so screen readers get the name
    // from here.
    icon->setAccessibleName(QStringLiteral("Orvane"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/org.orvane.Orvane.svg")).pixmap(iconSize, iconSize));
    // QIcon may return a smaller pixmap than asked for; the fixed size keeps the texts beside it
    // in place.
    icon->setFixedSize(iconSize, iconSize);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    QFont bold = title2Font();
    bold.setBold(true);
    QLabel* name = plainLabel(bold, box);
    name->setObjectName("name");
    name->setText(QStringLiteral("Orvane"));
    names->addWidget(name);
    QLabel* versionLabel = plainLabel(bodyFont(), box);
    versionLabel->setObjectName("version");
    versionLabel->setText(versionLine(version));
    setSecondary(*versionLabel);
    names->addWidget(versionLabel);
    // The inner layout was created without a parent; adding it here hands it to the row, which
    // then owns it.
    row->addLayout(names);
    row->addStretch(1);
    return box;
}

QWidget* AboutPane::privacy()
{
    QGroupBox* box = section(loc("s.privacy"), this);
    auto* column = new QVBoxLayout(box);
    QLabel* text = plainLabel(bodyFont(), box);
    text->setObjectName("s.privacyText");
    text->setWordWrap(true);
    text->setText(loc("s.privacyText"));
    column->addWidget(text);
    // The language is read once, while the link is built, so the address matches the text above
    // it.
    auto* link = new Link(loc("s.privacy"), privacyAddress(isRussian()), [this](const QString& url) { desktop_.openURL(url); }, box);
    link->setObjectName("privacyLink");
    column->addWidget(link);
    return box;
}

QWidget* AboutPane::licences()
{
    QGroupBox* box = section(loc("s.licenses"), this);
    auto* column = new QVBoxLayout(box);
    QLabel* credit = plainLabel(calloutFont(), box);
    credit->setObjectName("s.credits");
    credit->setWordWrap(true);
    credit->setText(loc("s.credits"));
    column->addWidget(credit);
    // Each entry serves as visible text, object name and, with the scheme put in front, address.
    // Entries must therefore be written without a scheme and must differ from one another.
    for (const char* site : creditedSites) {
        const QString text = QString::fromLatin1(site);
        auto* link = new Link(text, QStringLiteral("https://") + text, [this](const QString& url) { desktop_.openURL(url); }, box);
        link->setObjectName(text);
        column->addWidget(link);
    }
    return box;
}

} // namespace orvane
