// The file that keeps window frames between runs.
#include "app/monitor/WindowFrames.h"

#include "core/linux/ReadFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

const QByteArray frame = "a saved frame";

class WindowFramesTest : public testing::Test {
protected:
    fs::path at(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
    fs::path file() const { return at("Orvane/window-frames.json"); }
    // A file this program would have written, holding `frame`.
    std::string savedText() const
    {
        QTemporaryDir other;
        const fs::path path = fs::path(other.path().toStdString()) / "frames.json";
        WindowFrames(path).save("OrvaneMonitor", frame);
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
    };
    const std::vector<Case> cases{
        {"a pipe, which no one writes", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file()); }},
        {"a link to a file of frames", [&] {
             std::ofstream(at("elsewhere.json")) << saved;
             fs::create_symlink(at("elsewhere.json"), file());
         }},
        {"a file over the bound", [&] {
             std::string padded = saved;
             padded.insert(padded.size() - 1, ",\"pad\":\"" + std::string(WindowFrames::maxFileSize, 'x') + "\"");
             std::ofstream(file()) << padded;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(at(""));
        fs::create_directories(file().parent_path());
        c.place();
        WindowFrames frames(file());
        EXPECT_EQ(frames.load("OrvaneMonitor"), std::nullopt);
        if (fs::is_symlink(fs::symlink_status(file())))
            continue;

        EXPECT_TRUE(frames.save("OrvaneMonitor", frame));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        EXPECT_LT(fs::file_size(file()), 200u);
        EXPECT_EQ(frames.load("OrvaneMonitor"), frame);
    }
}

TEST_F(WindowFramesTest, AFileAtTheBoundIsRead)
{
    std::string text = savedText();
    const std::string pad = ",\"pad\":\"\"";
    text.insert(text.size() - 1, pad);
    text.insert(text.size() - 2, WindowFrames::maxFileSize - text.size(), 'x');
    ASSERT_EQ(text.size(), WindowFrames::maxFileSize);
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << text;
    EXPECT_EQ(WindowFrames(file()).load("OrvaneMonitor"), frame);
}

} // namespace
} // namespace orvane
