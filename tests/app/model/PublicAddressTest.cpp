/*
 * Tests the public address lookup in two layers: first the check that turns a status and body into
 * an address, then whole lookups against a server on loopback. Client and server share one thread,
 * so an answer only moves while the event loop turns. A lookup that fails stores "—", which
 * differs from nullopt, the state before any lookup has ended.
 */
#include "app/model/PublicAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(AddressFromReply, acceptsOnlyAnAddressFromASuccess)
{
    // Other 2xx codes count as success, as 204 shows, and surrounding whitespace is dropped. Short
    // forms such as "127.1" and scoped addresses are refused. The body with a NUL is given its
    // length, 13, because a plain literal would end at the NUL and leave a valid address.
    const struct {
        int status;
        QByteArray body;
        std::optional<QString> address;
    } cases[] = {
        {200, "203.0.113.7", QString("203.0.113.7")},
        {200, "203.0.113.7\n", QString("203.0.113.7")},
        {200, "  2001:db8::1\r\n", QString("2001:db8::1")},
        {204, "198.51.100.1", QString("198.51.100.1")},
        {404, "203.0.113.7", std::nullopt},
        {500, "", std::nullopt},
        {302, "203.0.113.7", std::nullopt},
        {200, "", std::nullopt},
        {200, "<html><body>203.0.113.7</body></html>", std::nullopt},
        {200, "203.0.113", std::nullopt},
        {200, "127.1", std::nullopt},
        {200, "203.0.113.7 198.51.100.1", std::nullopt},
        {200, "fe80::1%eth0", std::nullopt},
        {200, QByteArray("203.0.113.7\0x", 13), std::nullopt},
        {200, QByteArray(300, '1'), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressFromReply(c.status, c.body), c.address) << c.status << " " << c.body.left(40).toStdString();
}

// A one-shot HTTP server on 127.0.0.1 that answers every request with `response`.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(QByteArray response) : response_(std::move(response))
    {
        // Port 0 lets the system pick a free port, which url() then reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // A request may arrive in pieces, so nothing is sent until the blank line that
                    // ends its headers.
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    // An empty response writes nothing and the connection just closes, which is
                    // the "no answer at all" case.
                    socket->write(response_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    QByteArray response_;
    QByteArray request_;
};

QByteArray httpResponse(const QByteArray& statusLine, const QByteArray& body, const QByteArray& type = "text/plain")
{
    return "HTTP/1.1 " + statusLine + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

// Waits for externalIPChanged, which comes for a stored "—" too, so a failed lookup also ends the
// wait early.
std::optional<QString> lookUp(const QUrl& url)
{
    PublicAddress address(url);
    bool changed = false;
    QObject::connect(&address, &PublicAddress::externalIPChanged, [&] { changed = true; });
    address.fetchExternalIP();
    QElapsedTimer waited;
    waited.start();
    // Processing events here drives both the request and the server's reply.
    while (!changed && waited.elapsed() < 15'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return address.externalIP();
}

TEST(PublicAddress, looksUpOverHttp)
{
    const struct {
        const char* what;
        QByteArray response;
        QString stored;
    } cases[] = {
        {"an address", httpResponse("200 OK", "203.0.113.7\n"), "203.0.113.7"},
        {"an error status", httpResponse("503 Service Unavailable", "203.0.113.7"), "—"},
        {"an HTML page", httpResponse("200 OK", "<!doctype html><p>Your IP is 203.0.113.7</p>", "text/html"), "—"},
        {"a huge body", httpResponse("200 OK", QByteArray(8 * 1024 * 1024, '7')), "—"},
        {"no answer at all", QByteArray(), "—"},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(c.response);
        EXPECT_EQ(lookUp(server.url()), c.stored) << c.what;
    }
}

TEST(PublicAddress, nothingBeforeTheFirstLookupAndNoLookupWithoutAUrl)
{
    // With an empty URL the value stays nullopt, not "—", since no lookup was made.
    PublicAddress address{QUrl()};
    EXPECT_EQ(address.externalIP(), std::nullopt);
    address.fetchExternalIP();
    QCoreApplication::processEvents();
    EXPECT_EQ(address.externalIP(), std::nullopt);
}

TEST(PublicAddress, refusedConnectionStoresTheMissingMark)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    // Listening first finds a free port; closing it leaves an address where a connection is
    // refused.
    closed.close();
    EXPECT_EQ(lookUp(url), QString("—"));
}

} // namespace
} // namespace orvane
