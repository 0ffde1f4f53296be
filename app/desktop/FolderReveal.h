#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <string>

namespace orvane {

// Opens a file manager window on a folder given by its bytes: asks the session's file manager
// (org.freedesktop.FileManager1.ShowFolders) without waiting for it, and when there is none or
// it answers with an error, hands the folder's file:// URL to `fallback`. Never blocks.
void revealFolder(const QDBusConnection& bus, const std::string& path, std::function<void(const QString& url)> fallback);

} // namespace orvane
