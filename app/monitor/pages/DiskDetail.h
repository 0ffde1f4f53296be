#pragma once

#include "app/model/DiskJobs.h"
#include "app/monitor/MonitorPage.h"
#include "core/disk/BigFolders.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace orvane {

class BusySpinner;
class Card;
class FolderList;
class Header;
class KV;
class VolumeList;

// What the disk page runs away from the user interface thread; the program's own when empty.
struct DiskPageJobs {
    BigFolderScan::Find findFolders;
    SMARTRead::Read readSMART;
};

// The disk page: every volume with its free space, the read and write rates, the startup
// disk's SMART status and, on request, the big folders among the user's app data.
//
// Its state is its own and starts afresh with each page: no folders, not scanning, no SMART
// status. The SMART status is read once the page is first seen; a scan runs only when asked.
// Both run on threads of their own and report back here; when the page goes, a running scan
// stops and whatever was still running reports to nobody.
class DiskDetail final : public MonitorPage {
    Q_OBJECT

public:
    explicit DiskDetail(const PageContext& context, DiskPageJobs jobs = {}, QWidget* parent = nullptr);
    void refresh() override;
    void setLive(bool live) override;

    void startScan();
    // Opens the folder in the file manager: the action of a folder row's button.
    void revealInFinder(const std::string& path);
    bool scanning() const { return scanning_; }
    const std::optional<std::vector<BigFolder>>& folders() const { return folders_; }
    const std::optional<QString>& smart() const { return smart_; }
    bool smartAsked() const { return smartAsked_; }

private:
    // The folder scan and the SMART read, each reporting back to this page.
    void setUpJobs(DiskPageJobs jobs);
    void buildVolumesCard();
    void buildBigFoldersCard();
    QWidget* buildScanControls();

    void loadSMART();

    void refreshVolumes();
    // The texts and state around the folder rows; the rows themselves change only when a scan
    // finishes.
    void refreshFolders();
    void scanFinished(const std::vector<BigFolder>& folders);

    std::optional<std::vector<BigFolder>> folders_;
    bool scanning_ = false;
    std::optional<QString> smart_;
    bool smartAsked_ = false;

    BigFolderScan* scan_;
    SMARTRead* smartRead_;
    Header* header_;
    Card* volumesCard_;
    VolumeList* volumes_;
    KV* read_;
    KV* write_;
    KV* smartRow_;
    Card* foldersCard_;
    QLabel* note_;
    QLabel* none_;
    FolderList* folderRows_;
    QPushButton* scanButton_;
    BusySpinner* scanMark_;
    QPushButton* freeUp_;
};

} // namespace orvane
