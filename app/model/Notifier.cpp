/*
 * Joins the permission question to the posting of a notification, and checks whether an
 * application's desktop entry is installed in the XDG data folders.
 */
#include "app/model/Notifier.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

void deliverNotification(bool granted, const QString& title, const QString& body, bool respectFocus, Notifier& centre)
{
    if (!granted)
        return;
    centre.post(title, body, respectFocus);
}

void notifyWhenPermitted(Notifier& centre, const QString& title, const QString& body, bool respectFocus)
{
    // The texts are copied because the answer may come after the caller has returned; centre is
    // held by reference and must still exist then.
    centre.requestPermission([title, body, respectFocus, &centre](bool granted) {
        deliverNotification(granted, title, body, respectFocus, centre);
    });
}

QStringList applicationFolders(const QString& dataHome, const QString& home, const QString& dataDirs)
{
    QStringList folders;
    folders << (dataHome.isEmpty() ? home + "/.local/share" : dataHome) + "/applications";
    // The defaults apply only to an empty variable; "/a::/b" gives /a/applications and
    // /b/applications.
    const QStringList dirs = (dataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : dataDirs).split(':', Qt::SkipEmptyParts);
    for (const QString& dir : dirs)
        folders << dir + "/applications";
    return folders;
}

bool hasDesktopEntry(const QString& appId)
{
    const QStringList folders = applicationFolders(qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath(), qEnvironmentVariable("XDG_DATA_DIRS"));
    // One match in any folder is enough, so the order does not affect the result.
    for (const QString& folder : folders)
        if (QFileInfo(folder + "/" + appId + ".desktop").isFile())
            return true;
    return false;
}

} // namespace orvane
