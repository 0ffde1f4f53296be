#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvane {

// The address in a what-is-my-address reply: only a success (2xx) whose body, trimmed, is
// an IPv4 or IPv6 address; an error page or anything else gives none.
std::optional<QString> addressFromReply(int httpStatus, const QByteArray& body);

// The machine's public address, looked up when the user asks for it.
class PublicAddress : public QObject {
    Q_OBJECT
public:
    // A service that answers a plain GET with the caller's address as plain text.
    static QUrl defaultServiceUrl();

    explicit PublicAddress(QUrl service = defaultServiceUrl(), QObject* parent = nullptr);

    // Starts one lookup; several may run, and each stores its answer when it arrives.
    void fetchExternalIP();

    // None until the first lookup ends; then an address or "—".
    std::optional<QString> externalIP() const { return externalIP_; }

signals:
    void externalIPChanged();

private:
    void store(const QString& text);

    QUrl service_;
    QNetworkAccessManager network_;
    std::optional<QString> externalIP_;
};

} // namespace orvane
