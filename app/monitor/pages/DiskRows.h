#pragma once

#include "core/disk/BigFolders.h"
#include "core/readings/DiskReading.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace orvane {

class ElidedLabel;
class MeterBar;

// "120 GB free / 500 GB".
QString volumeSpaceText(const VolumeInfo& volume);
// A volume more than 90 % used has its bar in orange; the disk thresholds of the settings do
// not move this mark.
bool nearlyFull(const VolumeInfo& volume);
// The colour of a volume's bar.
QColor volumeBarColor(const VolumeInfo& volume, const QColor& accent);

// The volumes of the latest reading, each a line of its name and space above a bar of the
// used part. Rows are kept and reused, so a tick changes values, not widgets.
class VolumeList final : public QWidget {
    Q_OBJECT

public:
    explicit VolumeList(QWidget* parent = nullptr);
    void setVolumes(const std::vector<VolumeInfo>& volumes);
    // "name|space|bar value" for each volume shown.
    QStringList shownRows() const;

private:
    struct Row {
        QWidget* box;
        ElidedLabel* name;
        QLabel* space;
        MeterBar* bar;
    };
    void addRow();

    std::vector<Row> rows_;
};

// The folders a scan found, largest first: the path shortened in the middle, the size and a
// button that shows the folder in the file manager.
class FolderList final : public QWidget {
    Q_OBJECT

public:
    using Reveal = std::function<void(const std::string& path)>;

    FolderList(Reveal reveal, QWidget* parent = nullptr);
    void setFolders(const std::vector<BigFolder>& folders);
    // "path|size" for each folder shown.
    QStringList shownRows() const;

private:
    struct Row {
        QWidget* line;
        ElidedLabel* path;
        QLabel* size;
        QToolButton* reveal;
    };
    void addRow();

    Reveal reveal_;
    std::vector<Row> rows_;
    std::vector<std::string> paths_; // the bytes of each shown row's path
};

} // namespace orvane
