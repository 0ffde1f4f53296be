/*
 * Keeps window frames as one JSON object in a single file, each frame a base64 string under its
 * name. Nothing is cached: load and save both read the whole file anew, and save changes one entry
 * before writing everything back, so the other frames survive. With an empty path, load returns
 * nothing and save returns false.
 */
#include "app/monitor/WindowFrames.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/UserFolders.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

namespace {

QJsonObject readAll(const StoreFile& file)
{
    const auto reading = file.read();
    if (reading.found != StoreFile::Found::text)
        return {};
    // fromRawData does not copy, so the text has to outlive the parse; reading holds it until
    // then. Text that is not a JSON object gives an empty one.
    return QJsonDocument::fromJson(QByteArray::fromRawData(reading.text.data(), qsizetype(reading.text.size()))).object();
}

constexpr StoreRules framesRules{
    .maxSize = WindowFrames::maxFileSize,
    .link = LinkAtName::replaced,
    .asides = AsideCopies::latest,
    .area = diag::Area::settings,
    .unsaved = "window frames are not saved",
};

} // namespace

WindowFrames::WindowFrames(std::filesystem::path file, StoreWriter writingAs)
    : file_(std::move(file), framesRules, std::move(writingAs))
{
    if (!file_.path().empty())
        file_.removeLeftovers();
}

std::filesystem::path WindowFrames::defaultFile()
{
    return sys::xdgBaseFolder("XDG_STATE_HOME", ".local/state") / "Orvane" / "window-frames.json";
}

std::optional<QByteArray> WindowFrames::load(const std::string& name) const
{
    if (file_.path().empty())
        return std::nullopt;
    const QJsonValue value = readAll(file_).value(QString::fromStdString(name));
    if (!value.isString())
        return std::nullopt;
    // Decoding is strict: a damaged entry counts as no frame, where the lenient default would skip
    // the bad characters and return wrong bytes.
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool WindowFrames::save(const std::string& name, const QByteArray& frame)
{
    if (file_.path().empty())
        return false;
    QJsonObject all = readAll(file_);
    all.insert(QString::fromStdString(name), QString::fromLatin1(frame.toBase64()));
    const QByteArray text = QJsonDocument(all).toJson(QJsonDocument::Compact);
    const Saved saved = file_.write(std::string_view(text.constData(), std::size_t(text.size())));
    if (saved == Saved::failed)
        diag::warnOnce(diag::Area::settings, "save " + file_.path().string(),
                       file_.path().string() + " cannot be written: window frames are not kept for the next run");
    return saved == Saved::written;
}

} // namespace orvane
