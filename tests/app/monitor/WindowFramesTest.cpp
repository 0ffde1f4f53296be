// The file that keeps window frames between runs.
#include "app/monitor/WindowFrames.h"

#include "core/linux/ReadFile.h"
#include "support/HeardDiagnostics.h"
#include "support/StoreWriters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Only equality matters here: what load gives back is compared with these bytes, and nothing looks
// inside them.
const QByteArray frame = "a saved frame";

class WindowFramesTest : public testing::Test {
protected:
    // An empty name gives the temporary folder itself, so remove_all(at("")) takes away the folder
    // along with its contents and it has to be made again before use.
    fs::path at(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
    fs::path file() const { return at("Orvane/window-frames.json"); }
    // A file this program would have written, holding `frame`.
    std::string savedText() const
    {
        // Written in a folder of its own, so the folder under test stays empty until a case puts
        // something there.
        QTemporaryDir other;
        const fs::path path = fs::path(other.path().toStdString()) / "frames.json";
        WindowFrames(path).save("OrvaneMonitor", frame);
        // A save that failed leaves nothing to read and gives an empty string, which the callers
        // that need a real file can assert on.
        return sys::readFile(path).value_or("");
    }

    QTemporaryDir dir;
};

TEST_F(WindowFramesTest, OnlyASmallPlainFileIsReadAndAnythingElseIsReplacedByTheNextSave)
{
    const std::string saved = savedText();
    ASSERT_FALSE(saved.empty());
    struct Case {
        const char* what;
        std::function<void()> place;
        // A save that wrongly followed a link to a device would replace the device itself when
        // the tests run as root, so that case is only read.
        bool thenSaved = true;
    };
    // The first three cases stand on something other than a regular file, the last on a regular
    // file that is too large. Each must load as nothing.
    const std::vector<Case> cases{
        {"a pipe, which no one writes", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file()); }, false},
        {"a link to a file of frames", [&] {
             std::ofstream(at("elsewhere.json")) << saved;
             fs::create_symlink(at("elsewhere.json"), file());
         }},
        {"a file over the bound", [&] {
             // The padding goes in just before the last character, the closing brace, so the text
             // stays valid JSON that still holds the frame. Its size is then the one reason to
             // refuse it. The x's alone number maxFileSize, so the total is over the bound however
             // short the saved text is.
             std::string padded = saved;
             padded.insert(padded.size() - 1, ",\"pad\":\"" + std::string(WindowFrames::maxFileSize, 'x') + "\"");
             std::ofstream(file()) << padded;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from nothing, so elsewhere.json exists in the link case alone and the
        // check at the end can go by its presence. Removing a link this way leaves its target
        // untouched.
        fs::remove_all(at(""));
        fs::create_directories(file().parent_path());
        c.place();
        WindowFrames frames(file());
        EXPECT_EQ(frames.load("OrvaneMonitor"), std::nullopt);
        if (!c.thenSaved)
            continue;

        EXPECT_TRUE(frames.save("OrvaneMonitor", frame));
        // symlink_status looks at the name itself. A save written through the link would leave the
        // link in place and fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        // A small size shows that the oversized text was replaced, not merged into or added to.
        EXPECT_LT(fs::file_size(file()), 200u);
        EXPECT_EQ(frames.load("OrvaneMonitor"), frame);
        if (fs::exists(at("elsewhere.json"))) {
            EXPECT_EQ(sys::readFile(at("elsewhere.json")), saved) << "a link's target is left as it was";
        }
    }
}

TEST_F(WindowFramesTest, NothingIsMadeWhereALinkLeadsNowhere)
{
    struct Case {
        const char* what;
        std::function<void()> place;
        bool saves;
    };
    // Both links point below "far", which does not exist. A link at the file's own name is
    // replaced by the saved file, while a link standing in for the folder makes the save fail.
    const std::vector<Case> cases{
        {"a link at the file's name", [&] {
             fs::create_directories(file().parent_path());
             fs::create_symlink(at("far/away/frames.json"), file());
         }, true},
        {"a link on the folder's way", [&] { fs::create_symlink(at("far/away"), at("Orvane")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(at(""));
        fs::create_directories(at(""));
        c.place();
        EXPECT_EQ(WindowFrames(file()).save("OrvaneMonitor", frame), c.saves);
        EXPECT_FALSE(fs::exists(at("far")));
        // In the folder case the path runs through the dangling link, so the lookup finds nothing
        // and gives false, matching the refused save.
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(file())), c.saves);
    }
}

TEST_F(WindowFramesTest, RunningAsRootNoFrameIsSavedInAFolderOfAnotherUser)
{
    const fs::path home = at("home");
    const fs::path inHome = home / "state/Orvane/window-frames.json";
    fs::create_directories(home);
    test::HeardDiagnostics log;
    // The second argument supplies the answers about who is running and who owns the folders, so
    // the test needs neither root nor a second user.
    WindowFrames refused(inHome, test::rootFindingAnotherUsers(home));
    EXPECT_FALSE(refused.save("OrvaneMonitor", frame));
    // The repeat is what the two counts below rest on: the first refusal is a warning, the second
    // is logged at debug level.
    EXPECT_FALSE(refused.save("OrvaneMonitor", frame));
    EXPECT_TRUE(fs::is_empty(home)) << "not even the folder is made";
    const std::string words = (home / "state/Orvane").string() + " is in a folder of another user";
    EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, words), 1u);
    EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::debug, words), 1u);

    // Same path, different owner: the save now succeeds and makes the missing state/Orvane on its
    // way, so ownership alone caused the refusals above.
    EXPECT_TRUE(WindowFrames(inHome, test::rootFindingItsOwn()).save("OrvaneMonitor", frame));
    EXPECT_EQ(WindowFrames(inHome).load("OrvaneMonitor"), frame);
}

TEST_F(WindowFramesTest, ASaveThatFailsSaysSoOnce)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> place; // each case its own file: the log speaks once per file
    };
    // In the first case the file's path is a folder, and the entry inside keeps it from being
    // removed as an empty one. In the second the parent is a regular file, so nothing can be
    // created beneath it.
    const std::vector<Case> cases{
        {"a folder in the file's place", [](const fs::path& file) { fs::create_directories(file / "inside"); }},
        {"a file in the folder's place", [](const fs::path& file) { std::ofstream(file.parent_path()) << "not a folder"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = at(c.what) / "Orvane/window-frames.json";
        fs::create_directories(at(c.what));
        c.place(file);
        test::HeardDiagnostics log;
        WindowFrames frames(file);
        EXPECT_FALSE(frames.save("OrvaneMonitor", frame));
        // Both saves go through one object and fail alike, yet the log must hold one warning and
        // one debug line.
        EXPECT_FALSE(frames.save("OrvaneMonitor", frame));
        const std::string words = file.string() + " cannot be written";
        EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, words), 1u);
        EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::debug, words), 1u);
    }
}

TEST_F(WindowFramesTest, LeftoversOfCutShortSavesGoWhenTheFileOpens)
{
    // A leftover is a dot, the file's name, another dot and six letters or digits. The names to
    // keep each miss by one point: "a1B2c" has five characters, "a1-2c3" has a hyphen, and the
    // rest do not begin with this file's name and dot.
    const std::vector<std::string> leftovers{".window-frames.json.a1B2c3", ".window-frames.json.ZZZZZZ"};
    const std::vector<std::string> others{".window-frames.json.a1B2c", ".window-frames.json.a1-2c3", ".settings.json.a1B2c3",
                                          "window-frames.json.tmp", "notes.txt"};
    const auto plant = [&](const fs::path& folder) {
        // "folder" is six letters, so this name fits the pattern of a leftover. It must stay
        // because it is a directory.
        fs::create_directories(folder / ".window-frames.json.folder");
        for (const auto& names : {leftovers, others})
            for (const auto& name : names)
                std::ofstream(folder / name) << "part of a save";
    };
    const auto inFolder = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    };
    std::set<std::string> kept(others.begin(), others.end());
    kept.insert(".window-frames.json.folder");

    plant(at("Orvane"));
    // Opening is enough: no load or save is called before the folder is looked at.
    WindowFrames frames(file());
    EXPECT_EQ(inFolder(at("Orvane")), kept);

    plant(at("home/Orvane"));
    WindowFrames refused(at("home/Orvane/window-frames.json"), test::rootFindingAnotherUsers(at("home")));
    // Everything planted is still there: five other names and one folder kept, plus the two
    // leftovers, make eight.
    EXPECT_EQ(inFolder(at("home/Orvane")).size(), kept.size() + leftovers.size()) << "no other user's folder is touched";
}

TEST_F(WindowFramesTest, AFileAtTheBoundIsRead)
{
    std::string text = savedText();
    const std::string pad = ",\"pad\":\"\"";
    // After this the text ends with two quotes and the closing brace. Position size - 2 is then
    // the second quote, so the x's of the next step land between the quotes. Their number is what
    // is missing to maxFileSize, which makes the file exactly as large as the bound allows.
    text.insert(text.size() - 1, pad);
    text.insert(text.size() - 2, WindowFrames::maxFileSize - text.size(), 'x');
    ASSERT_EQ(text.size(), WindowFrames::maxFileSize);
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << text;
    EXPECT_EQ(WindowFrames(file()).load("OrvaneMonitor"), frame);
}

} // namespace
} // namespace orvane
