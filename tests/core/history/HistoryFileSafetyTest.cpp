/*
 * Puts HistoryStore in front of damaged files, odd things at the file's path, failing writes,
 * folders of other users and a writer killed part way, and checks what is left on disk. The usual
 * path is to prepare a folder, open a store on it, add points, flush, then compare the file with
 * the history in memory. The flush has to come before the folder is looked at, since a save is
 * only sure to have been tried once it returns. Two rules run through the tests: an unreadable
 * file is moved to history.json.bad before the first write, and a failed save costs neither the
 * old file nor the points in memory.
 */
#include "core/history/HistoryFileFormat.h"
#include "core/history/HistoryStore.h"
#include "HistoryTestSupport.h"
#include "support/TempFolder.h"
#include "support/HeardDiagnostics.h"
#include "support/StoreWriters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder, clock and time zone of its own. Tests that loop over cases make a
// further TempFolder per case, so that a file kept aside in one case cannot pass for the result of
// the next.
class HistoryFileSafety : public ::testing::Test {
protected:
    Snapshot at(double after) const { return test::snapshotAfter(clock, after); }

    // Empty both when the file is missing and when it cannot be decoded, so comparing it with
    // store.history() fails in either case.
    std::optional<HistoryFile> onDisk(const std::string& name = "history.json") const
    {
        const auto text = folder.read(name);
        return text ? decodeHistory(*text) : std::nullopt;
    }

    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare them with a
        // fixed list. Hidden files and folders are listed too, which is how leftover temporary
        // files show up.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::PinnedTimeZone zone;
    test::TempFolder folder;
    test::FakeClock clock;
};

std::string recordedFile()
{
    return *sys::readFile(std::string(ORVANE_FIXTURES_DIR) + "/history/history.json");
}

TEST_F(HistoryFileSafety, AnUnreadableFileStartsEmptyAndIsKeptAsideOnce)
{
    const std::string recorded = recordedFile();
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"not JSON", "<html>"},
        {"truncated", recorded.substr(0, recorded.size() / 2)},
        {"not an object", "[1,2,3]"},
        {"no monthly", R"({"points":[]})"},
        {"a point with a text time", R"({"points":[{"t":"now","cpu":0,"mem":0,"disk":0,"down":0,"up":0}],"monthly":{}})"},
        {"a month with one number", R"({"points":[],"monthly":{"2027-01":[5]}})"},
        {"a negative month count", R"({"points":[],"monthly":{"2027-01":[-5,1]}})"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        test::TempFolder own;
        own.write("history.json", content);
        HistoryStore store(own.path, clock);
        EXPECT_TRUE(store.history().points.empty());
        EXPECT_TRUE(store.monthly().empty());
        // Nothing has been added yet, so this flush must leave the unreadable text where it is.
        store.flush();
        EXPECT_EQ(own.read("history.json"), content) << "loading never touches the file";

        // The first change leads to the first write, and that is when the old text has to move to
        // history.json.bad.
        store.add(at(60), 1);
        store.flush();
        EXPECT_EQ(own.read("history.json.bad"), content);
        const auto text = own.read("history.json");
        ASSERT_TRUE(text);
        EXPECT_EQ(decodeHistory(*text), store.history());
        // Some of the refused texts carry this month as well, but monthly() was empty after
        // loading, so the entry comes from the added point.
        EXPECT_TRUE(store.monthly().count("2027-01"));

        store.add(at(120), 1);
        // By now history.json is a good file written by the store. Moving it aside again would
        // destroy the only copy of the unreadable text.
        store.flush();
        EXPECT_EQ(own.read("history.json.bad"), content) << "kept aside only before the first write";
    }
}

// Ten thousand points a minute apart, ending now: the size of a week on disk.
std::string weekOfPoints(const test::FakeClock& clock)
{
    HistoryFile week;
    // Counts down so that the points run from oldest to newest, the last one a minute before the
    // clock's present time.
    for (int minute = 10000; minute > 0; --minute)
        week.points.push_back(HistoryPoint{clock.wallTime - test::seconds(60.0 * minute), 0.25, 0.5, 0.75, 80, 10, 20, 45});
    week.monthly["2027-01"] = {1000, 2000};
    return *encodeHistory(week);
}

TEST_F(HistoryFileSafety, AWeekInAFolderThatCouldNotBeLookedIntoAtStartIsKeptAside)
{
    // The link's target is its own name, so following it never ends and opening anything below it
    // fails. In the second case a path component is a plain file. Either way the store cannot tell
    // whether a history exists.
    const std::vector<std::pair<const char*, void (*)(const fs::path&)>> blocks{
        {"a loop of links", [](const fs::path& data) { fs::create_symlink(data.filename(), data); }},
        {"a file in the folder's place", [](const fs::path& data) { std::ofstream(data) << "not a folder"; }},
    };
    const std::string week = weekOfPoints(clock);
    for (const auto& [name, block] : blocks) {
        SCOPED_TRACE(name);
        test::TempFolder own;
        fs::create_directory(own / "week");
        own.write("week/history.json", week);
        const fs::path data = own / "data";
        block(data);

        HistoryStore store(data, clock);
        EXPECT_TRUE(store.history().points.empty());
        // This save cannot land, so the point stays in memory and the store still has not seen
        // what the folder holds.
        store.add(at(60), 1);
        store.flush();

        // The folder becomes reachable (a late mount, a mended link), with the week in it.
        fs::remove(data);
        // The relative target is resolved from the link's own folder, so data now leads to the
        // week written above.
        fs::create_directory_symlink("week", data);
        store.add(at(120), 1);
        store.flush();
        // A store that took the failed look at the start for a missing file would overwrite a week
        // of points here.
        EXPECT_EQ(own.read("week/history.json.bad"), week);
        const auto text = own.read("week/history.json");
        ASSERT_TRUE(text);
        // The new file holds what the store gathered since it opened; the week is kept beside it
        // and not merged.
        EXPECT_EQ(decodeHistory(*text), store.history());
    }
}

TEST_F(HistoryFileSafety, AFileFarLargerThanAWeekIsUnreadable)
{
    // A valid file with an extra key, which the decoder skips, so padding changes the size and
    // nothing else about readability.
    const std::string empty = R"({"points":[],"monthly":{},"pad":""})";
    const auto padded = [&](size_t size) {
        std::string text = empty;
        // Inserts in front of the closing quote of pad. Adding size minus the bare length gives a
        // text of exactly the size asked for.
        text.insert(text.size() - 2, size - empty.size(), 'x');
        return text;
    };
    struct Case {
        const char* name;
        size_t size;
        bool readable;
    };
    // The bound is inclusive: a file of exactly maxFileSize is still read, and one more byte makes
    // it unreadable.
    for (const auto& c : {Case{"at the bound", HistoryStore::maxFileSize, true},
                          Case{"a byte over", HistoryStore::maxFileSize + 1, false}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder own;
        own.write("history.json", padded(c.size));
        HistoryStore store(own.path, clock);
        store.add(at(60), 1);
        store.flush();
        // Being kept aside is the visible sign that the store could not read the file.
        EXPECT_EQ(fs::exists(own / "history.json.bad"), !c.readable);
        if (!c.readable) {
            EXPECT_EQ(fs::file_size(own / "history.json.bad"), c.size);
        }
    }
}

TEST_F(HistoryFileSafety, APipeInTheFilesPlaceIsNotWaitedOn)
{
    // An ordinary open of a pipe for reading blocks until a writer comes, and none ever does here,
    // so a store that waited would hang the test.
    ASSERT_EQ(::mkfifo((folder / "history.json").c_str(), 0600), 0);
    HistoryStore store(folder.path, clock);
    EXPECT_TRUE(store.history().points.empty());
    store.add(at(60), 1);
    store.flush();
    // The pipe's name now belongs to a regular file with the store's history in it.
    EXPECT_EQ(onDisk(), store.history());
}

TEST_F(HistoryFileSafety, LeftoversOfInterruptedSavesGoWhenTheStoreOpens)
{
    // Temporary names end in exactly six letters or digits. The names in the next list miss that
    // by one character more or less, by a dash, or by belonging to another file, and must survive.
    const std::vector<std::string> leftovers{".history.json.a1B2c3", ".history.json.ZZZZZZ", "history.json.bad.tmp"};
    const std::vector<std::string> others{".history.json.a1B2c", ".history.json.a1B2c3d", ".history.json.a1-2c3",
                                          ".settings.json.a1B2c3", "history.json.tmp", "notes.txt"};
    for (const auto& name : leftovers)
        folder.write(name, "part of a save");
    for (const auto& name : others)
        folder.write(name, "someone else's");
    // "folder" has six letters and so fits the pattern, but this is a directory, and only files
    // are cleared away.
    fs::create_directory(folder / ".history.json.folder");

    // Opening is enough: no point is added and no save is asked for before the folder is checked.
    HistoryStore store(folder.path, clock);
    auto expected = others;
    expected.push_back(".history.json.folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesInFolder(), expected);
}

TEST_F(HistoryFileSafety, AReadableOrMissingFileIsNotKeptAside)
{
    HistoryStore fresh(folder.path, clock);
    fresh.add(at(60), 1);
    fresh.flush();
    // Opened after the first flush, so it starts with the point on disk. The two points found at
    // the end show that it loaded that one and added its own.
    HistoryStore reopened(folder.path, clock);
    reopened.add(at(120), 1);
    reopened.flush();
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"history.json"});
    EXPECT_EQ(onDisk()->points.size(), 2u);
}

TEST_F(HistoryFileSafety, TheLatestUnreadableFileReplacesAnOlderCopy)
{
    folder.write("history.json.bad", "an older copy");
    folder.write("history.json", "{\"points\":");
    HistoryStore store(folder.path, clock);
    // Asks for a write although nothing was added, so the file that replaces the unreadable one is
    // an empty but valid history.
    store.save();
    store.flush();
    EXPECT_EQ(folder.read("history.json.bad"), "{\"points\":");
    EXPECT_EQ(onDisk(), HistoryFile{});
}

TEST_F(HistoryFileSafety, ErasingAnUnreadableFileKeepsItAside)
{
    folder.write("history.json", "garbage");
    HistoryStore store(folder.path, clock);
    // Erasing removes history.json and writes no empty one in its place, but text the store could
    // not read is still moved aside first.
    store.erase();
    store.flush();
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"history.json.bad"});
    EXPECT_EQ(folder.read("history.json.bad"), "garbage");
}

TEST_F(HistoryFileSafety, AFolderWhereTheFileShouldBeIsLeftAlone)
{
    // The inner folder keeps history.json from being empty, and neither a rename nor a plain
    // remove can replace a directory with something in it. The save fails and the point stays in
    // memory.
    fs::create_directories(folder / "history.json" / "inside");
    HistoryStore store(folder.path, clock);
    EXPECT_TRUE(store.history().points.empty());
    store.add(at(60), 1);
    store.flush();
    EXPECT_TRUE(fs::is_directory(folder / "history.json" / "inside"));
    EXPECT_EQ(store.history().points.size(), 1u);
}

// The text of the file once a save of the store's history has landed in the folder. The
// temporary folder is shared with every test running beside this one, and one of them may
// fill it for a moment, failing a save for want of room, which is no fault of the store's.
// As the store itself would a minute later, the save is made again while the file is still
// `previous`, for at most a few seconds; whatever lands is the caller's to check.
std::optional<std::string> fileOnceSaved(HistoryStore& store, const test::TempFolder& folder,
                                         const std::optional<std::string>& previous)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        store.flush();
        auto text = folder.read("history.json");
        // A missing file reads as an empty optional, so with an empty `previous` the loop ends at
        // the first file to appear. Past the deadline the unchanged text is returned, which is why
        // callers compare it again.
        if (text != previous || std::chrono::steady_clock::now() > deadline)
            return text;
        std::this_thread::sleep_for(10ms);
        store.save();
    }
}

TEST_F(HistoryFileSafety, AFailedWriteLeavesThePreviousFileWhole)
{
    HistoryStore store(folder.path, clock);
    store.add(at(60), 1);
    const auto before = fileOnceSaved(store, folder, std::nullopt);
    ASSERT_TRUE(before) << "no save landed in five seconds; is " << folder.path.parent_path() << " full?";

    // Root ignores file permissions, but not the file size limit: the write stops part way.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can handle.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Sixteen bytes more than the one-point file: too little for a second point, so a save begins
    // to write and then stops part way. Only the soft limit is lowered, which lets the process
    // raise it again without privileges.
    small.rlim_cur = before->size() + 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int minute = 2; minute <= 20; ++minute)
        store.add(at(60 * minute), 1);
    // Must come before the limit is lifted, or a save still waiting could run without it and
    // succeed.
    store.flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(folder.read("history.json"), before) << "the file the failed saves leave is the one from before them";
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"history.json"}) << "no temporary file is left";
    EXPECT_EQ(store.history().points.size(), 20u) << "every point is kept in memory";

    // No point is added after the failures, so the retry has to be asked for. It writes what piled
    // up in memory.
    store.save();
    const auto after = fileOnceSaved(store, folder, before);
    ASSERT_NE(after, before) << "no save landed in five seconds; is " << folder.path.parent_path() << " full?";
    ASSERT_TRUE(after);
    EXPECT_EQ(decodeHistory(*after), store.history()) << "the file once the limit is lifted, and the history in memory";
}

TEST_F(HistoryFileSafety, AFolderReplacedByAFileFailsTheSaveUntilItReturns)
{
    // The folder does not exist yet; the store makes it on the way to its first save.
    const fs::path data = folder / "data";
    HistoryStore store(data, clock);
    store.add(at(60), 1);
    store.flush();
    ASSERT_TRUE(fs::exists(data / "history.json"));

    fs::remove_all(data);
    folder.write("data", "a file where the folder was");
    store.add(at(120), 1);
    store.flush();
    EXPECT_EQ(folder.read("data"), "a file where the folder was");
    EXPECT_EQ(store.history().points.size(), 2u);

    fs::remove(data);
    fs::create_directory(data);
    // The store needs no reopening: the next save finds the folder again and writes both points,
    // including the one whose save failed.
    store.save();
    store.flush();
    EXPECT_EQ(onDisk("data/history.json"), store.history());
}

TEST_F(HistoryFileSafety, ALinkAtTheFilesNameIsReplacedAndNeverWrittenThrough)
{
    struct Case {
        const char* what;
        const char* target; // as the link gives it, from the data folder
        const char* otherFile; // the file at the target, if there is one
    };
    // The targets are relative to the data folder, so "../system/passwd" means a file inside the
    // test's own folder and not the system's.
    for (const Case& c : {Case{"to a file only root may write", "../system/passwd", "system/passwd"},
                          Case{"to nowhere", "../far/away/history.json", nullptr}}) {
        SCOPED_TRACE(c.what);
        test::TempFolder own;
        fs::create_directories(own / "data");
        fs::create_directories(own / "system");
        if (c.otherFile)
            own.write(c.otherFile, "root:x:0:0\n");
        fs::create_symlink(c.target, own / "data/history.json");

        HistoryStore store(own / "data", clock);
        store.add(at(60), 1);
        store.flush();
        // symlink_status looks at the name itself and does not follow a link, so this passes only
        // if the link is gone and a real file stands in its place.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(own / "data/history.json")));
        const auto text = own.read("data/history.json");
        ASSERT_TRUE(text);
        EXPECT_EQ(decodeHistory(*text), store.history());
        if (c.otherFile) {
            EXPECT_EQ(own.read(c.otherFile), "root:x:0:0\n");
        }
        EXPECT_FALSE(fs::exists(own / "far")) << "nothing is made where the link points";
    }
}

TEST_F(HistoryFileSafety, NoFolderIsMadeThroughALinkToNowhere)
{
    // The target does not exist. A store that created missing folders along the resolved path
    // would make far/deep/Orvane, somewhere nobody asked for.
    fs::create_symlink("far/deep", folder / "data");
    HistoryStore store(folder / "data" / "Orvane", clock);
    store.add(at(60), 1);
    store.flush();
    EXPECT_FALSE(fs::exists(folder / "far"));
    EXPECT_EQ(store.history().points.size(), 1u) << "the history is kept in memory";
}

TEST_F(HistoryFileSafety, RunningAsRootTheHistoryIsSavedInNoFolderOfAnotherUser)
{
    const fs::path data = folder / "home" / "data";
    struct Case {
        const char* what;
        StoreWriter writer;
        bool saves;
    };
    // The user id and the look at folder ownership are passed in, so the test need not run as
    // root. The third case keeps the look of the first and changes only the id, which shows that
    // the refusal applies to root alone.
    for (const Case& c : {Case{"root in another user's home", test::rootFindingAnotherUsers(folder / "home"), false},
                          Case{"root in its own", test::rootFindingItsOwn(), true},
                          Case{"a user in another user's home", {.uid = 4242, .look = test::rootFindingAnotherUsers(folder / "home").look}, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "home");
        fs::create_directories(data);
        // A leftover that opening a store normally clears away. If it is still there at the end,
        // the store left the folder alone.
        folder.write("home/data/.history.json.a1B2c3", "part of a save");
        test::HeardDiagnostics log;
        // Each run opens a new store and makes three changes. One warning and one debug message
        // over both runs show that the repeats are kept quiet across stores too.
        for (int run = 0; run < 2; ++run) {
            HistoryStore store(data, clock, c.writer);
            store.add(at(60 * (run + 1)), 1);
            store.erase();
            store.add(at(60 * (run + 2)), 1);
            store.flush();
        }
        // The last change is an add after the erase, so a store that may save leaves a file
        // behind.
        EXPECT_EQ(fs::exists(data / "history.json"), c.saves);
        EXPECT_EQ(fs::exists(data / ".history.json.a1B2c3"), !c.saves) << "nothing of the folder is touched";
        const auto said = [&](diag::Severity severity) { return log.count(diag::Area::history, severity, data.string() + " is in a folder of another user"); };
        EXPECT_EQ(said(diag::Severity::warning), c.saves ? 0u : 1u) << "said once";
        EXPECT_EQ(said(diag::Severity::debug), c.saves ? 0u : 1u);
    }
}

// Root's own data folder linked to another user's link, which leads into a folder of root's
// alone: the user could re-point the link at any folder of root's.
TEST_F(HistoryFileSafety, RunningAsRootNoHistoryIsReadOrSavedThroughAnotherUsersLink)
{
    const std::string week = weekOfPoints(clock);
    fs::create_directories(folder / "secret");
    folder.write("secret/history.json", week);
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "root/data");
    // The path runs from root/data/Orvane to home/linked and on to secret. Both ends belong to
    // root, so checking only the start and the final folder would miss the user's link in the
    // middle.
    fs::create_directory_symlink(folder / "secret", folder / "home/linked");
    fs::create_directory_symlink(folder / "home/linked", folder / "root/data/Orvane");
    test::HeardDiagnostics log;
    {
        HistoryStore store(folder / "root/data/Orvane", clock, test::rootFindingAnotherUsers(folder / "home"));
        EXPECT_TRUE(store.history().points.empty()) << "nothing is read through the link";
        store.add(at(60), 1);
        store.flush();
    }
    // The file must be neither overwritten nor moved aside, although the store could not read it
    // and had a point to save.
    EXPECT_EQ(folder.read("secret/history.json"), week);
    EXPECT_FALSE(fs::exists(folder / "secret/history.json.bad"));
    const auto said = (folder / "root/data/Orvane/history.json").string() + " is reached through a link";
    EXPECT_EQ(log.count(diag::Area::history, diag::Severity::warning, said), 1u);
}

// The point a child adds as its n-th, so the parent knows every state the file may hold.
Snapshot pointNumber(const test::FakeClock& clock, size_t n)
{
    // Number n sits n + 1 minutes after the clock's time and carries n as its download rate: n = 3
    // gives 240 seconds and a rate of 3. Position, time and value can then be checked against each
    // other.
    Snapshot snapshot = test::snapshotAfter(clock, 60.0 * double(n + 1), double(n) / 1000);
    snapshot.network.downPerSec = double(n);
    return snapshot;
}

// Runs in the forked child until it is killed. Numbering goes on from the count of points already
// on disk, so the rounds together build one unbroken sequence.
[[noreturn]] void saveForever(const fs::path& folder, const test::FakeClock& base)
{
    test::FakeClock clock = base;
    HistoryStore store(folder, clock);
    for (size_t n = store.history().points.size();; ++n) {
        store.add(pointNumber(clock, n), 1);
        store.flush();
    }
}

// Gives up after roughly ten seconds without reporting it; the caller finds out by reading the
// file.
void waitForFile(const fs::path& path)
{
    for (int waited = 0; waited < 10000 && !fs::exists(path); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(HistoryFileSafety, AKilledWriterLeavesTheOldOrTheNewFile)
{
    // The fixed seed repeats the same delays in every run, though where in a save the kill falls
    // still depends on the machine.
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> delayMicroseconds(200, 20000);
    size_t lastCount = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(folder.path, clock);
        if (round == 0)
            waitForFile(folder.path / "history.json"); // a busy machine may start the writer late
        else
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone before the file is read, so nothing
        // changes under the checks.
        int status = 0;
        ::waitpid(child, &status, 0);

        const auto text = folder.read("history.json");
        if (!text) {
            EXPECT_EQ(lastCount, 0u) << "a file once written never disappears";
            continue;
        }
        const auto history = decodeHistory(*text);
        ASSERT_TRUE(history) << "round " << round << " left a broken file";
        // A kill may cost the save in progress but never an earlier one, so the count can stand
        // still between rounds and not fall.
        ASSERT_GE(history->points.size(), lastCount);
        for (size_t n = 0; n < history->points.size(); ++n) {
            EXPECT_EQ(history->points[n].t, pointNumber(clock, n).date);
            EXPECT_EQ(history->points[n].down, double(n));
        }
        lastCount = history->points.size();
    }
    EXPECT_GT(lastCount, 0u);
    // Killed saves may leave their temporary files behind. That is allowed here, and opening a new
    // store has to clear them.
    for (const auto& name : filesInFolder())
        EXPECT_TRUE(name == "history.json" || name.rfind(".history.json.", 0) == 0) << name;
    HistoryStore fresh(folder.path, clock);
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"history.json"}) << "no temporary file outlives a new start";
}

} // namespace
} // namespace orvane
