/*
 * Draws the two growing lists of the disk page, volumes and found folders. Both work the same way:
 * the setter adds rows until there are enough, fills one per entry, hides the surplus and hides
 * the whole list when there is nothing to show. Rows are never removed, so a row's index stays
 * valid for as long as the list lives. The free functions decide the space text and the bar colour
 * that the volume rows show.
 */
#include "app/monitor/pages/DiskRows.h"

#include "app/monitor/blocks/MeterBar.h"
#include "app/text/Localization.h"
#include "app/text/OutsideText.h"
#include "app/widgets/AccessibleTexts.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/SymbolIcon.h"
#include "app/widgets/TextStyle.h"
#include "core/format/FormatBytes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr double fullMark = 0.9;

QString bytesOf(int64_t bytes) { return QString::fromStdString(formatBytes(bytes)); }

QFont boldBody()
{
    QFont font = bodyFont();
    font.setBold(true);
    return font;
}

QVBoxLayout* bareColumn(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* bareLine(QWidget* widget)
{
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

QString volumeSpaceText(const VolumeInfo& volume)
{
    return loc(QStringLiteral("v.free"), {bytesOf(volume.free)}) + QStringLiteral(" / ") + bytesOf(volume.total);
}

// The comparison is strict: a used fraction of exactly 0.9 keeps the accent colour, 0.91 turns the
// bar orange.
bool nearlyFull(const VolumeInfo& volume) { return volume.usedFraction() > fullMark; }

QColor volumeBarColor(const VolumeInfo& volume, const QColor& accent) { return nearlyFull(volume) ? orange : accent; }

VolumeList::VolumeList(QWidget* parent) : QWidget(parent) { bareColumn(this, 8); }

void VolumeList::addRow()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("volume%1").arg(rows_.size()));
    auto* line = new QWidget(box);
    auto* name = new ElidedLabel(boldBody(), line);
    auto* space = plainLabel(bodyFont(), line);
    setSecondary(*space);
    auto* lineLayout = bareLine(line);
    lineLayout->addWidget(name, 1);
    lineLayout->addWidget(space);
    auto* bar = new MeterBar(box);
    bar->setMaximumHeight(8);
    auto* column = bareColumn(box, 4);
    column->addWidget(line);
    column->addWidget(bar);
    layout()->addWidget(box);
    rows_.push_back({box, name, space, bar});
}

void VolumeList::setVolumes(const std::vector<VolumeInfo>& volumes)
{
    while (rows_.size() < volumes.size())
        addRow();
    // Taken from the list and not from a bar, whose own highlight may already be orange; a volume
    // that has been cleared up gets the accent back this way.
    const QColor accent = palette().color(QPalette::Highlight);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // With three rows and two volumes, indices 0 and 1 are filled and row 2 is hidden, keeping
        // its old texts until a third volume returns.
        row.box->setVisible(i < volumes.size());
        if (i >= volumes.size())
            continue;
        const VolumeInfo& volume = volumes[i];
        row.name->setText(oneLine(volume.name));
        row.space->setText(volumeSpaceText(volume));
        row.bar->setFraction(volume.usedFraction());
        const QColor tint = volumeBarColor(volume, accent);
        // Setting a palette makes Qt update the widget, so it is done only when the colour
        // differs. The palette is copied and changed in one role, which leaves the others as they
        // were.
        if (row.bar->palette().color(QPalette::Highlight) != tint) {
            QPalette palette = row.bar->palette();
            palette.setColor(QPalette::Highlight, tint);
            row.bar->setPalette(palette);
        }
        setAccessibleNameIfNew(*row.bar, row.name->text() + QStringLiteral(", ") + row.space->text());
    }
    setVisible(!volumes.empty());
}

QStringList VolumeList::shownRows() const
{
    QStringList shown;
    for (const Row& row : rows_)
        if (row.box->isVisibleTo(this))
            shown << row.name->text() + u'|' + row.space->text() + u'|' + QString::number(row.bar->value());
    return shown;
}

FolderList::FolderList(Reveal reveal, QWidget* parent) : QWidget(parent), reveal_(std::move(reveal))
{
    bareColumn(this, 4);
}

void FolderList::addRow()
{
    // The index is taken before the row is stored, so it equals the row's place in rows_ and, for
    // a shown row, the place of its path in paths_.
    const std::size_t index = rows_.size();
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("folder%1").arg(index));
    auto* path = new ElidedLabel(bodyFont(), line);
    path->setElideMode(Qt::ElideMiddle);
    auto* size = plainLabel(bodyFont(), line);
    auto* reveal = new QToolButton(line);
    reveal->setObjectName(QStringLiteral("reveal"));
    reveal->setAutoRaise(true);
    reveal->setIcon(symbolIcon("folder", palette().color(QPalette::WindowText)));
    reveal->setFocusPolicy(Qt::StrongFocus);
    // The path is looked up at click time, so a click opens the folder the row shows now.
    connect(reveal, &QToolButton::clicked, this, [this, index] {
        if (index < paths_.size())
            reveal_(paths_[index]);
    });
    auto* layout = bareLine(line);
    layout->addWidget(path, 1);
    layout->addWidget(size);
    layout->addWidget(reveal);
    this->layout()->addWidget(line);
    rows_.push_back({line, path, size, reveal});
}

void FolderList::setFolders(const std::vector<BigFolder>& folders)
{
    while (rows_.size() < folders.size())
        addRow();
    // Emptied first, so that paths_ ends up with exactly the shown rows; a hidden row's index then
    // fails the test in the click handler.
    paths_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        row.line->setVisible(i < folders.size());
        if (i >= folders.size())
            continue;
        paths_.push_back(folders[i].path);
        // The label gets a one-line form of the path, while paths_ keeps the bytes as found; the
        // button must use the latter to reach the folder.
        row.path->setText(oneLine(folders[i].path));
        row.size->setText(bytesOf(folders[i].size));
        setAccessibleNameIfNew(*row.reveal, row.path->text());
    }
    setVisible(!folders.empty());
}

QStringList FolderList::shownRows() const
{
    QStringList shown;
    for (const Row& row : rows_)
        if (row.line->isVisibleTo(this))
            shown << row.path->text() + u'|' + row.size->text();
    return shown;
}

} // namespace orvane
