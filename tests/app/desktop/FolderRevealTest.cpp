// Showing a folder in the file manager over a private session bus, and the fallback.
#include "app/desktop/FolderReveal.h"
#include "app/text/OutsideText.h"
#include "support/HelloOnlyBus.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::waitUntil;

// Serves both as the name the fake is served under and as the interface it answers to.
const QString fileManagerName = QStringLiteral("org.freedesktop.FileManager1");

// Records ShowFolders and answers it, or fails it when told to.
class FakeFileManager final : public QDBusVirtualObject {
public:
    // Returning false leaves the call unhandled, and QtDBus then answers it with an error. The
    // arguments are recorded before the reply is chosen, so a call that is made to fail still
    // shows up in `shown`.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != fileManagerName || message.member() != "ShowFolders")
            return false;
        shown.push_back(message.arguments());
        connection.send(fail ? message.createErrorReply(QDBusError::Failed, QStringLiteral("no"))
                             : message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    bool fail = false;
    std::vector<QList<QVariant>> shown;
};

// The fake sits on the server connection and the reveal goes out on the client one, so each call
// crosses a real bus.
class FolderRevealTest : public test::OnPrivateBus<> {
protected:
    // Called by the tests instead of during set-up, because the time before it stands for a
    // desktop without a file manager.
    void serve()
    {
        ASSERT_TRUE(test::serve(*server, "/org/freedesktop/FileManager1", fileManagerName, fake));
    }
    void reveal(const std::string& path)
    {
        revealFolder(*client, path, [this](const QString& url) { fallbacks << url; });
    }

    FakeFileManager fake;
    QStringList fallbacks;
};

TEST_F(FolderRevealTest, TheFileManagerGetsTheFolderByItsBytes)
{
    serve();
    // The byte E9 alone is not valid UTF-8. Decoding the path as text would lose it, so it must
    // arrive percent-encoded as %E9.
    reveal("/home/u/.cache/caf\xE9");
    ASSERT_TRUE(waitUntil([this] { return !fake.shown.empty(); }));
    const QList<QVariant> arguments = fake.shown.front();
    // ShowFolders takes the list of URLs and a startup id, which is left empty here.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0].toStringList(), QStringList{"file:///home/u/.cache/caf%E9"});
    EXPECT_EQ(arguments[1].toString(), "");
    // A wrong fallback would only arrive with a later event, so the loop runs a little longer
    // before its absence is checked.
    test::runEventsFor(100);
    EXPECT_TRUE(fallbacks.isEmpty());
}

TEST_F(FolderRevealTest, NoFileManagerOrAnErrorOpensTheFolderUrl)
{
    // Nothing is served yet, so the call itself fails and the fallback gets the URL, with the
    // space as %20.
    reveal("/home/u/.config/x y");
    ASSERT_TRUE(waitUntil([this] { return !fallbacks.isEmpty(); }));
    EXPECT_EQ(fallbacks, QStringList{"file:///home/u/.config/x%20y"});

    serve();
    // Now somebody answers, but with an error. The first fallback is still in the list, hence the
    // wait for a size of two.
    fake.fail = true;
    reveal("/a");
    ASSERT_TRUE(waitUntil([this] { return fallbacks.size() == 2; }));
    EXPECT_EQ(fallbacks.back(), "file:///a");
}

TEST(FolderReveal, NoBusOpensTheUrlAtOnce)
{
    QStringList fallbacks;
    // A connection name nobody registered gives an unconnected bus. The fallback must run before
    // revealFolder returns, as no event loop turns here.
    revealFolder(QDBusConnection(QStringLiteral("orvane-no-such-connection")), "/a",
                 [&fallbacks](const QString& url) { fallbacks << url; });
    EXPECT_EQ(fallbacks, QStringList{"file:///a"});
}

// The call goes out without a wait; the folder opens once the file manager's answer is
// missed, not before.
TEST(FolderReveal, ABusThatStopsAnsweringHoldsNothing)
{
    const test::HelloOnlyBus stalled;
    ASSERT_TRUE(stalled.connected());
    const auto& bus = stalled.connection;
    QStringList fallbacks;
    QElapsedTimer timer;
    timer.start();
    revealFolder(bus, "/a", [&fallbacks](const QString& url) { fallbacks << url; });
    // A blocking call would sit here until the D-Bus timeout, far beyond a second. No fallback may
    // have run either, since the answer is still being waited for.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(fallbacks.isEmpty());
}

TEST(OutsideText, OneLinePlainText)
{
    // Line breaks, tabs and the invisible marks that change text direction each become one U+FFFD,
    // so U+202E cannot reverse what follows it. The zero-width joiner and the soft hyphen stay,
    // because ordinary text and emoji need them.
    const std::pair<QString, QString> cases[] = {
        {"plain", "plain"},
        {"two\nlines", "two\uFFFDlines"},
        {"tab\tand\rreturn", "tab\uFFFDand\uFFFDreturn"},
        {"line\u2028para\u2029", "line\uFFFDpara\uFFFD"},
        {"Sensor\u202E1 evil", "Sensor\uFFFD1 evil"},
        {"\u2067isolated\u2069 \u200Fmarked", "\uFFFDisolated\uFFFD \uFFFDmarked"},
        {"v\u061C123-456", "v\uFFFD123-456"},
        {"emoji\u200D joiner and \u00AD soft hyphen stay", "emoji\u200D joiner and \u00AD soft hyphen stay"},
        {"<b>bold</b> & «ok»", "<b>bold</b> & «ok»"}, // shown as written, never as markup
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(oneLine(text), line) << text.toStdString();
    EXPECT_EQ(oneLine(std::string_view("caf\xE9")), "caf\uFFFD");
    // The URL is built from UTF-8 bytes: ü becomes %C3%BC. Slashes and ~ _ - . stay as they are,
    // while a literal percent sign turns into %25.
    EXPECT_EQ(fileUrlOf("/a b/ü~_-.%"), "file:///a%20b/%C3%BC~_-.%25");
}

} // namespace
} // namespace orvane
