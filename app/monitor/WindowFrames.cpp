#include "app/monitor/WindowFrames.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/history/AtomicFile.h"
#include "core/history/StoreFile.h"
#include "core/linux/UserFolders.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

namespace {

QJsonObject readAll(const std::filesystem::path& file)
{
    const auto text = readStoreFile(file, WindowFrames::maxFileSize);
    if (!text)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromRawData(text->data(), qsizetype(text->size()))).object();
}

} // namespace

WindowFrames::WindowFrames(std::filesystem::path file, StoreWriter writingAs)
    : file_(std::move(file)), writingAs_(std::move(writingAs))
{
    if (!file_.empty() && mayWriteIn(folder(), writingAs_))
        removeLeftoverTemporaries(file_);
}

std::filesystem::path WindowFrames::folder() const
{
    return file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
}

std::filesystem::path WindowFrames::defaultFile()
{
    return sys::xdgBaseFolder("XDG_STATE_HOME", ".local/state") / "Orvane" / "window-frames.json";
}

std::optional<QByteArray> WindowFrames::load(const std::string& name) const
{
    if (file_.empty())
        return std::nullopt;
    const QJsonValue value = readAll(file_).value(QString::fromStdString(name));
    if (!value.isString())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool WindowFrames::save(const std::string& name, const QByteArray& frame)
{
    if (file_.empty())
        return false;
    const StoreFolder place = prepareStoreFolder(folder(), writingAs_);
    if (place == StoreFolder::anotherUsers) {
        diag::warnOnce(diag::Area::settings, "another user's " + folder().string(),
                       folder().string() + " is in a folder of another user, and running as root this program writes in"
                                           " no other user's folder: window frames are not saved");
        return false;
    }
    QJsonObject all = readAll(file_);
    all.insert(QString::fromStdString(name), QString::fromLatin1(frame.toBase64()));
    const QByteArray text = QJsonDocument(all).toJson(QJsonDocument::Compact);
    if (place == StoreFolder::ready && writeFileAtomically(file_, std::string_view(text.constData(), std::size_t(text.size()))))
        return true;
    diag::warnOnce(diag::Area::settings, "save " + file_.string(),
                   file_.string() + " cannot be written: window frames are not kept for the next run");
    return false;
}

} // namespace orvane
