/*
 * Looks up the machine's public address with an HTTP GET and keeps the outcome as text.
 * fetchExternalIP() starts the request, and its finished handler has addressFromReply() judge the
 * status and body. store() then keeps the address, or a dash for any failure, and signals the
 * change.
 */
#include "app/model/PublicAddress.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <arpa/inet.h>

namespace orvane {

namespace {

const QString missing = QStringLiteral("—");

// A reply longer than this is no bare address; reading stops there.
constexpr qint64 bodyLimit = 256;
constexpr int timeoutMs = 10'000;

bool isIpAddress(const QByteArray& text)
{
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.constData(), buffer) == 1 || inet_pton(AF_INET6, text.constData(), buffer) == 1;
}

} // namespace

std::optional<QString> addressFromReply(int httpStatus, const QByteArray& body)
{
    if (httpStatus < 200 || httpStatus > 299 || body.size() > bodyLimit)
        return std::nullopt;
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty() || trimmed.contains('\0') || !isIpAddress(trimmed))
        return std::nullopt;
    return QString::fromLatin1(trimmed);
}

QUrl PublicAddress::defaultServiceUrl() { return QUrl(QStringLiteral("https://api.ipify.org")); }

PublicAddress::PublicAddress(QUrl service, QObject* parent) : QObject(parent), service_(std::move(service)) {}

void PublicAddress::fetchExternalIP()
{
    if (!service_.isValid())
        return;
    QNetworkRequest request(service_);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network_.get(request);
    // Aborting ends the reply with an error, so an overlong body is stored as the dash by the
    // finished handler.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > bodyLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            store(missing);
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Reading one byte past the limit lets a 300-byte body arrive as 257 bytes and fail the
        // size test, instead of being cut to 256 and accepted.
        store(addressFromReply(status, reply->read(bodyLimit + 1)).value_or(missing));
    });
}

void PublicAddress::store(const QString& text)
{
    externalIP_ = text;
    emit externalIPChanged();
}

} // namespace orvane
