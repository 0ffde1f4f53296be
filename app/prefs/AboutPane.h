#pragma once

#include <QString>
#include <QWidget>

namespace orvane {

class DesktopActions;

// The privacy policy's address in the interface language at this moment.
QString privacyAddress(bool russian);
// "Version 0.1": the build's version, "1.0" when it has none.
QString versionLine(const QString& version);
// The version of this build, from the build system; empty when it has none.
QString projectVersion();

// The last pane: the program's icon, name and version, the privacy statement with a link to
// the policy, and the credit of what the program is built with.
class AboutPane : public QWidget {
    Q_OBJECT

public:
    AboutPane(const QString& version, DesktopActions& desktop, QWidget* parent = nullptr);

private:
    QWidget* header(const QString& version);
    QWidget* privacy();
    QWidget* licences();

    DesktopActions& desktop_;
};

} // namespace orvane
