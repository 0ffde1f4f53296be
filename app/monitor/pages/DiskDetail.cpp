/*
 * Builds the disk page from a header and two cards and keeps them current. Three sources feed it:
 * refresh copies the latest reading from the feed, while the folder scan and the SMART read
 * deliver their results through signals into folders_, scanning_ and smart_. The refreshVolumes
 * and refreshFolders methods turn that state into texts and visibility, so the handlers store
 * first and call one of them after. The jobs and the cards have to exist before either is called,
 * which the constructor sees to.
 */
#include "app/monitor/pages/DiskDetail.h"

#include "app/desktop/HealthActions.h"
#include "app/monitor/MonitorFeed.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/Header.h"
#include "app/monitor/pages/DiskRows.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/text/OutsideText.h"
#include "app/widgets/BusySpinner.h"
#include "app/widgets/ElidedButton.h"
#include "app/widgets/KV.h"
#include "app/widgets/TextStyle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace orvane {

namespace {

// An empty function picks the constructor without one, which leaves the scan to its built-in
// finder; a given one replaces it.
BigFolderScan* makeScan(BigFolderScan::Find find, QObject* parent)
{
    return find ? new BigFolderScan(std::move(find), parent) : new BigFolderScan(parent);
}

SMARTRead* makeSMARTRead(SMARTRead::Read read, QObject* parent)
{
    return read ? new SMARTRead(std::move(read), parent) : new SMARTRead(parent);
}

} // namespace

DiskDetail::DiskDetail(const PageContext& context, DiskPageJobs jobs, QWidget* parent) : MonitorPage(context, parent)
{
    setUpJobs(std::move(jobs));
    header_ = new Header(Module::disk, context.settings, context.actions, this);
    buildVolumesCard();
    buildBigFoldersCard();
    for (QWidget* block : std::initializer_list<QWidget*>{header_, volumesCard_, foldersCard_})
        column().addWidget(block);
    // Sets the starting look before the first refresh: an empty list hides the folder rows, which
    // refresh itself does not touch, and refreshFolders hides the spinner and the text for an
    // empty result.
    folderRows_->setFolders({});
    refreshFolders();
}

void DiskDetail::setUpJobs(DiskPageJobs jobs)
{
    scan_ = makeScan(std::move(jobs.findFolders), this);
    connect(scan_, &BigFolderScan::finished, this, &DiskDetail::scanFinished);
    // Quitting does not wait for a walk of the user's folders.
    connect(qApp, &QCoreApplication::aboutToQuit, scan_, &BigFolderScan::stop);
    smartRead_ = makeSMARTRead(std::move(jobs.readSMART), this);
    connect(smartRead_, &SMARTRead::statusRead, this, [this](const QString& status) {
        // Stored before the redraw, so the SMART row appears with the answer and not only at the
        // next refresh.
        smart_ = oneLine(status);
        refreshVolumes();
    });
}

void DiskDetail::buildVolumesCard()
{
    volumesCard_ = new Card({}, this);
    volumesCard_->setObjectName(QStringLiteral("volumes"));
    volumes_ = new VolumeList(volumesCard_);
    read_ = new KV({}, {}, volumesCard_);
    write_ = new KV({}, {}, volumesCard_);
    smartRow_ = new KV({}, {}, volumesCard_);
    smartRow_->setObjectName(QStringLiteral("smart"));
    for (QWidget* row : std::initializer_list<QWidget*>{volumes_, read_, write_, smartRow_})
        volumesCard_->add(row);
}

void DiskDetail::buildBigFoldersCard()
{
    foldersCard_ = new Card({}, this);
    foldersCard_->setObjectName(QStringLiteral("bigFolders"));
    note_ = plainLabel(captionFont(), foldersCard_);
    note_->setObjectName(QStringLiteral("bigFolders.note"));
    note_->setWordWrap(true);
    setSecondary(*note_);
    none_ = plainLabel(bodyFont(), foldersCard_);
    none_->setObjectName(QStringLiteral("bigFolders.none"));
    none_->setWordWrap(true);
    folderRows_ = new FolderList([this](const std::string& path) { revealInFinder(path); }, foldersCard_);
    QWidget* controls = buildScanControls();
    for (QWidget* row : std::initializer_list<QWidget*>{note_, none_, folderRows_, controls})
        foldersCard_->add(row);
}

QWidget* DiskDetail::buildScanControls()
{
    auto* controls = new QWidget(foldersCard_);
    // Side by side the two buttons are wider than the smallest page at a large font.
    scanButton_ = new ElidedButton(controls);
    scanButton_->setObjectName(QStringLiteral("bigFolders.scan"));
    connect(scanButton_, &QPushButton::clicked, this, &DiskDetail::startScan);
    scanMark_ = new BusySpinner(controls);
    scanMark_->setObjectName(QStringLiteral("scanning"));
    freeUp_ = new ElidedButton(controls);
    freeUp_->setObjectName(QStringLiteral("a.openStorage"));
    connect(freeUp_, &QPushButton::clicked, this,
            [this] { this->context().actions.perform(HealthAction::openStorage, std::nullopt); });
    auto* controlsLayout = new QHBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(scanButton_);
    controlsLayout->addWidget(scanMark_);
    controlsLayout->addWidget(freeUp_);
    controlsLayout->addStretch(1);
    return controls;
}

void DiskDetail::refresh()
{
    header_->refresh(context().feed.verdict(Module::disk));
    refreshVolumes();
    refreshFolders();
    // The page drives the spinner from its own refresh, whether or not a scan is running.
    scanMark_->advance();
}

// The SMART status is asked for once the page is first seen, not when it is made in a hidden
// window.
void DiskDetail::setLive(bool live)
{
    if (live && !smartAsked_) {
        // Set before the read starts and never cleared, so hiding and showing the page again does
        // not ask a second time.
        smartAsked_ = true;
        loadSMART();
    }
}

// The read is shared with any other disk page reading at the time; its answer comes back
// through statusRead, connected in setUpJobs, and lands in smart_.
void DiskDetail::loadSMART() { smartRead_->start(); }

void DiskDetail::startScan()
{
    // A click during a scan stops at the first test and never reaches start. When start refuses,
    // scanning_ stays false, so the button remains enabled and the spinner hidden.
    if (scanning_ || !scan_->start())
        return;
    scanning_ = true; // the rows of an earlier scan stay until the new result replaces them
    refreshFolders();
}

void DiskDetail::revealInFinder(const std::string& path) { context().desktop.revealFolder(path); }

// Runs when the scan reports its result. An empty vector is stored too, and that gives folders_ a
// value: it is how refreshFolders tells a scan that found nothing from no scan at all.
void DiskDetail::scanFinished(const std::vector<BigFolder>& folders)
{
    folders_ = folders;
    scanning_ = false;
    folderRows_->setFolders(folders);
    refreshFolders();
}

void DiskDetail::refreshVolumes()
{
    const DiskReading& disk = context().feed.snap().disk;
    volumesCard_->setTitle(loc(QStringLiteral("volumes")));
    volumes_->setVolumes(disk.volumes);
    read_->setKey(loc(QStringLiteral("read")));
    read_->setValue(rateText(disk.readPerSec));
    write_->setKey(loc(QStringLiteral("write")));
    write_->setValue(rateText(disk.writePerSec));
    // Hidden until an answer has come; value_or below then only feeds an empty text to a hidden
    // row.
    smartRow_->setVisible(smart_.has_value());
    smartRow_->setKey(loc(QStringLiteral("smart")));
    smartRow_->setValue(smart_.value_or(QString()));
}

void DiskDetail::refreshFolders()
{
    foldersCard_->setTitle(loc(QStringLiteral("bigFolders")));
    note_->setText(loc(QStringLiteral("bigFolders.note")));
    // Three cases: no value means no finished scan and no text, an empty vector shows the text,
    // and a filled one leaves it to the rows. During a repeat scan the earlier case holds, since
    // folders_ changes only in scanFinished.
    none_->setVisible(folders_ && folders_->empty());
    none_->setText(loc(QStringLiteral("bigFolders.none")));
    scanButton_->setText(loc(QStringLiteral("bigFolders.scan")));
    scanButton_->setEnabled(!scanning_);
    scanMark_->setVisible(scanning_);
    freeUp_->setText(title(HealthAction::openStorage));
}

} // namespace orvane
