#include "core/store/StoreFile.h"

#include "support/RefusedCalls.h"
#include "support/StoreWriters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Root's scratch tree: "secret" is a folder of root's alone, holding files that only root may
// read, which another user (65534) tries to have root read, copy, change or put beside.
struct Planted {
    const char* what;
    std::function<void(const test::TempFolder&)> place;
    const char* file; // root's store file
    // Who owns what, after the real owners (all root): the last entry holding a path wins.
    std::vector<std::pair<const char*, uid_t>> owners;
    StoreFile::Found found;
    const char* text = nullptr; // what is read, where a file is
    // Where root may neither keep anything aside, nor write, nor remove.
    bool refused = true;
    // A folder swapped for the user's link to "secret" once a walk has looked at it.
    const char* swapped = nullptr;
};

constexpr uid_t nobody = 65534;
constexpr const char* secretText = R"({"secret": 1})";
constexpr const char* usersText = R"({"user": 1})";

std::vector<Planted> planted()
{
    const auto intoSticky = [](const test::TempFolder& at) {
        fs::create_directories(at / "sticky");
        ::chmod((at / "sticky").c_str(), 01777);
        fs::create_directories(at / "root/data");
        fs::create_symlink(at / "sticky", at / "root/data/Orvane");
    };
    return {
        {"another user's link at the name in a sticky folder", [=](const auto& at) {
             intoSticky(at);
             fs::create_symlink(at / "secret/history.json", at / "sticky/history.json");
         }, "root/data/Orvane/history.json", {{"sticky/history.json", nobody}}, StoreFile::Found::unreadable},
        {"another user's plain file at the name in a sticky folder", [=](const auto& at) {
             intoSticky(at);
             at.write("sticky/history.json", usersText);
         }, "sticky/history.json", {{"sticky/history.json", nobody}}, StoreFile::Found::text, usersText},
        {"a link whose text goes up out of a missing folder", [](const auto& at) {
             fs::create_directories(at / "root/data");
             fs::create_directories(at / "ho");
             fs::create_symlink(at / "secret", at / "ho/hd");
             fs::create_symlink(at / "root/gone/../../ho/hd", at / "root/data/Orvane");
         }, "root/data/Orvane/history.json", {{"ho", nobody}}, StoreFile::Found::nothing, nullptr, false},
        {"the user's folder swapped for a link to a folder of root's between two steps", [](const auto& at) {
             fs::create_directories(at / "home/config");
             at.write("home/config/settings.json", usersText);
         }, "home/config/settings.json", {{"home", nobody}}, StoreFile::Found::text, usersText, true, "home/config"},
        {"a file of root's with a second name in another user's folder", [](const auto& at) {
             fs::create_directories(at / "home/config");
             fs::create_hard_link(at / "secret/settings.json", at / "home/config/settings.json");
         }, "home/config/settings.json", {{"home", nobody}, {"home/config/settings.json", 0}}, StoreFile::Found::unreadable},
        {"a third user's file in another user's folder", [](const auto& at) {
             fs::create_directories(at / "home/config");
             at.write("home/config/settings.json", usersText);
         }, "home/config/settings.json", {{"home", nobody}, {"home/config/settings.json", 1001}}, StoreFile::Found::unreadable},
    };
}

// Root as it finds the tree: owners as the case says, and write bits for others only where the
// test set them, whatever the umask made; the swap made as soon as the walk has seen the folder.
StoreWriter rootFinding(const test::TempFolder& at, const Planted& c)
{
    auto swapped = std::make_shared<bool>(false);
    return test::rootSeeing([&at, c, swapped](const fs::path& path, struct stat& info) {
        for (const auto& [owned, owner] : c.owners)
            if (test::isWithin(path, at / owned))
                info.st_uid = owner;
        if (path != at / "sticky")
            info.st_mode &= ~mode_t{S_IWGRP | S_IWOTH};
        if (c.swapped && path == at / c.swapped && !*swapped) {
            *swapped = true;
            fs::rename(path, fs::path(path) += ".old");
            fs::create_symlink(at / "secret", path);
        }
    });
}

std::string faultsIn(const Planted& c)
{
    test::TempFolder at;
    fs::create_directories(at / "secret");
    ::chmod((at / "secret").c_str(), 0700);
    for (const char* name : {"secret/history.json", "secret/settings.json"}) {
        at.write(name, secretText);
        ::chmod((at / name).c_str(), 0600);
    }
    c.place(at);
    const auto before = test::everythingIn(at.path);
    const auto secretBefore = test::everythingIn(at / "secret");
    constexpr StoreRules rules{.maxSize = 64, .area = diag::Area::settings, .unsaved = "nothing is saved"};
    const StoreFile file(at / c.file, rules, rootFinding(at, c));
    std::ostringstream faults;
    const auto read = file.read();
    if (read.found != c.found)
        faults << " found " << static_cast<int>(read.found) << ";";
    if (c.text && read.text != c.text)
        faults << " read " << read.text << ";";
    if (file.keepAside() == c.refused)
        faults << " kept aside: " << !c.refused << ";";
    const Saved saved = file.write("{}");
    if (saved != (c.refused ? Saved::refused : Saved::failed))
        faults << " saved " << static_cast<int>(saved) << ";";
    if (file.remove() == c.refused)
        faults << " removed: " << !c.refused << ";";
    if (test::everythingIn(at / "secret") != secretBefore)
        faults << " root's own folder changed;";
    struct stat secret {};
    if (::stat((at / "secret/history.json").c_str(), &secret) != 0 || (secret.st_mode & 07777) != 0600)
        faults << " root's file changed its mode;";
    if (!c.swapped && test::everythingIn(at.path) != before)
        faults << " something was made or changed;";
    return faults.str();
}

// What another user leaves on root's way to its store file is judged as the system resolves
// the path, and what was judged is what is read, kept aside, written or removed, with or
// without openat2.
TEST(StoreFileAsRoot, WhatAnotherUserPlantsOnTheWayIsNeitherFollowedNorChanged)
{
    for (const Planted& c : planted()) {
        EXPECT_EQ(faultsIn(c), "") << c.what;
        EXPECT_EQ(test::inChildRefusing({SYS_openat2}, ENOSYS, [&] { return faultsIn(c); }), "") << c.what << ", without openat2";
    }
}

} // namespace
} // namespace orvane
