// The platform's file services: opens that take only regular files and never block, and new
// versions of a file put in place whole, with the temporaries of killed runs cleared away safely.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

constexpr double kQuickSeconds = 2;

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets a file's modification time this many seconds into the past, without following a link.
void Age(const char* name, int seconds) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

bool Write(platform::FileHandle file, const std::string& bytes) {
    return platform::WriteFile(file, bytes.data(), static_cast<uint16_t>(bytes.size())) ==
           static_cast<int32_t>(bytes.size());
}

TEST(FileOpens, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool forReading;
        bool forUpdate;
    };
    const Case cases[] = {
        {"a regular file", [] { WriteBytes("f", "bytes"); }, true, true},
        {"a link to a regular file",
         [] {
             WriteBytes("real", "bytes");
             fs::create_symlink("real", "f");
         },
         true, false},
        {"a FIFO", [] { ::mkfifo("f", 0644); }, false, false},
        {"a directory", [] { fs::create_directory("f"); }, false, false},
        {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "f"); }, false, false},
        {"a link to nowhere", [] { fs::create_symlink("nowhere", "f"); }, false, false},
        {"nothing", [] {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        c.plant();
        const auto start = std::chrono::steady_clock::now();
        platform::FileHandle file = -1;
        const bool read = platform::OpenForReading("f", &file);
        if (read) {
            char bytes[8] = {};
            EXPECT_EQ(platform::ReadFile(file, bytes, sizeof bytes), 5);
            EXPECT_TRUE(platform::CloseFile(file));
        }
        const bool update = platform::OpenExistingForUpdate("f", &file);
        if (update) {
            EXPECT_TRUE(Write(file, "BY"));
            EXPECT_TRUE(platform::CloseFile(file));
            EXPECT_EQ(ReadBytes("f"), "BYtes") << "written in place, not truncated";
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(read, c.forReading);
        EXPECT_EQ(update, c.forUpdate);
        EXPECT_LT(took.count(), kQuickSeconds);
        EXPECT_FALSE(fs::exists("nowhere")) << "nothing is created";
        if (fs::exists("real")) {
            EXPECT_EQ(ReadBytes("real"), "bytes");
        }
    }
}

TEST(FileReplacements, TheNewVersionArrivesWholeUnderATemporaryNameBesideTheOld) {
    ScratchDirectory directory;
    WriteBytes("config.nz", "old!");
    platform::FileHandle file;
    ASSERT_TRUE(platform::CreateReplacement("config.nz", &file));
    const std::vector<std::string> during = Entries();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], "config.nz");
    EXPECT_TRUE(std::regex_match(during[1], std::regex(R"(config\.nz\.[0-9a-f]{12}\.new)")))
        << during[1];
    EXPECT_TRUE(Write(file, "new!"));
    EXPECT_EQ(ReadBytes("config.nz"), "old!") << "the old file stays until the rename";
    ASSERT_TRUE(platform::CommitReplacement(file));
    EXPECT_EQ(ReadBytes("config.nz"), "new!");
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.nz"});
}

TEST(FileReplacements, TwoAtOnceGetNamesOfTheirOwn) {
    ScratchDirectory directory;
    platform::FileHandle first;
    platform::FileHandle second;
    ASSERT_TRUE(platform::CreateReplacement("shot.pcx", &first));
    ASSERT_TRUE(platform::CreateReplacement("shot.pcx", &second));
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_TRUE(Write(first, "first"));
    EXPECT_TRUE(Write(second, "second"));
    EXPECT_TRUE(platform::CommitReplacement(first));
    EXPECT_TRUE(platform::CommitReplacement(second));
    EXPECT_EQ(ReadBytes("shot.pcx"), "second");
    EXPECT_EQ(Entries(), std::vector<std::string>{"shot.pcx"});
}

TEST(FileReplacements, WhatIsNotCommittedLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<bool(platform::FileHandle)> finish;
    };
    const Case cases[] = {
        {"abandoned", [] { WriteBytes("config.kiv", "old view"); },
         [](platform::FileHandle file) {
             platform::AbandonReplacement(file);
             return false;
         }},
        {"a directory in the way", [] { fs::create_directory("config.kiv"); },
         [](platform::FileHandle file) { return platform::CommitReplacement(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        c.plant();
        const std::vector<std::string> before = Entries();
        platform::FileHandle file;
        ASSERT_TRUE(platform::CreateReplacement("config.kiv", &file));
        EXPECT_TRUE(Write(file, "new view"));
        EXPECT_FALSE(c.finish(file));
        EXPECT_EQ(Entries(), before) << "no temporary stays";
        if (fs::is_regular_file("config.kiv")) {
            EXPECT_EQ(ReadBytes("config.kiv"), "old view");
        }
    }
}

TEST(FileReplacements, TemporariesOfKilledRunsGoWhenThatIsSafe) {
    constexpr char kStale[] = "config.nz.0123456789ab.new";
    constexpr int kHour = 3600;
    // Names that are not this file's temporaries, which are never touched.
    constexpr const char* kOthers[] = {"config.kiv.0123456789ab.new", "config.nz.0123456789a.new",
                                       "config.nz.0123456789AB.new", "config.nz.new"};
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool removed;
    };
    int lockedFd = -1;
    const Case cases[] = {
        {"an old regular file",
         [&] {
             WriteBytes(kStale, "xx");
             Age(kStale, kHour);
         },
         true},
        {"an old empty file (killed before it wrote)",
         [&] {
             WriteBytes(kStale, "");
             Age(kStale, kHour);
         },
         true},
        {"a fresh file: a live run may just have made it", [&] { WriteBytes(kStale, "xx"); },
         false},
        {"an old file a live run holds locked",
         [&] {
             WriteBytes(kStale, "xx");
             Age(kStale, kHour);
             lockedFd = ::open(kStale, O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(lockedFd, LOCK_EX | LOCK_NB), 0);
         },
         false},
        {"an old link under such a name",
         [&] {
             WriteBytes("target", "keep");
             fs::create_symlink("target", kStale);
             Age(kStale, kHour);
         },
         false},
        {"an old FIFO under such a name",
         [&] {
             ::mkfifo(kStale, 0644);
             Age(kStale, kHour);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        c.plant();
        for (const char* other : kOthers) {
            WriteBytes(other, "other");
            Age(other, kHour);
        }
        platform::FileHandle file;
        ASSERT_TRUE(platform::CreateReplacement("config.nz", &file));
        EXPECT_TRUE(Write(file, "N Z "));
        ASSERT_TRUE(platform::CommitReplacement(file));
        EXPECT_EQ(fs::exists(fs::symlink_status(kStale)), !c.removed);
        for (const char* other : kOthers) {
            EXPECT_EQ(ReadBytes(other), "other") << other;
        }
        if (fs::exists("target")) {
            EXPECT_EQ(ReadBytes("target"), "keep");
        }
        if (lockedFd >= 0) ::close(lockedFd);
        lockedFd = -1;
    }
}

}  // namespace
}  // namespace nuclide3d
