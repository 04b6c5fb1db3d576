// The platform's file services: opens that take only regular files and never block, new versions
// of a file put in place whole with the permissions of the old, the temporaries of killed runs
// cleared away only when proven abandoned, and groups of replacements that agree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/session.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// Upper bound, in seconds, for a call that must not block: opening a FIFO for reading without
// O_NONBLOCK would wait for a writer and overrun it. The group test allows three times this before
// it gives up.
constexpr double kQuickSeconds = 2;

// Names in the working directory, sorted so that comparisons do not depend on the order the file
// system lists them in. The std::filesystem iterator leaves out "." and "..".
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
    // utimensat takes the access time first and the modification time second, so both are set to
    // the same instant, now minus the given seconds.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// The size is narrowed to uint16_t, so this helper only suits strings shorter than 65536 bytes. It
// is true only when every byte was written.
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
    // Reading follows a link to a regular file, but update does not. A FIFO, a directory, a device
    // behind a link, a dangling link and a missing name are all refused.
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
        // -1 so that a refused open leaves nothing that looks like a handle.
        platform::FileHandle file = -1;
        const bool read = platform::OpenForReading("f", &file);
        if (read) {
            char bytes[8] = {};
            // Every case that opens holds the five bytes "bytes", so a short or failed read shows
            // here.
            EXPECT_EQ(platform::ReadFile(file, bytes, sizeof bytes), 5);
            EXPECT_TRUE(platform::CloseFile(file));
        }
        const bool update = platform::OpenExistingForUpdate("f", &file);
        if (update) {
            // Two bytes over a five-byte file: "BYtes" shows that writing starts at offset 0 and
            // that the open neither truncates nor appends.
            EXPECT_TRUE(Write(file, "BY"));
            EXPECT_TRUE(platform::CloseFile(file));
            EXPECT_EQ(ReadBytes("f"), "BYtes") << "written in place, not truncated";
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(read, c.forReading);
        EXPECT_EQ(update, c.forUpdate);
        EXPECT_LT(took.count(), kQuickSeconds);
        // The dangling-link case would create "nowhere" if the update open created a missing
        // target.
        EXPECT_FALSE(fs::exists("nowhere")) << "nothing is created";
        // Only the link case plants "real". Since update through the link is refused, its bytes
        // must be unchanged.
        if (fs::exists("real")) {
            EXPECT_EQ(ReadBytes("real"), "bytes");
        }
    }
}

// Each test of replacements runs with both kinds of temporary: unnamed files, where the file
// system makes them (this one does), and named ones, as where it does not.
constexpr bool kTemporaryKinds[] = {true, false};

// Scope guard for the temporary kind. Its destructor always goes back to unnamed temporaries, so
// each loop pass and every later test starts from that setting, whatever was set before.
class TemporaryKind {
   public:
    explicit TemporaryKind(bool unnamed) : unnamed_(unnamed) {
        platform::detail::UseUnnamedTemporaries(unnamed);
    }
    ~TemporaryKind() { platform::detail::UseUnnamedTemporaries(true); }
    const char* What() const { return unnamed_ ? "unnamed temporaries" : "named temporaries"; }

   private:
    bool unnamed_;
};

// Size passed to CreateReplacement, matching the four-byte contents these tests write. The
// stale-file test shows that a leftover temporary larger than this is kept.
constexpr uint32_t kSelectionBytes = 4;

TEST(FileReplacements, TheNewVersionArrivesWholeBesideTheOld) {
    for (bool unnamed : kTemporaryKinds) {
        TemporaryKind kind(unnamed);
        SCOPED_TRACE(kind.What());
        ScratchDirectory directory;
        WriteBytes("config.nz", "old!");
        platform::FileHandle file;
        ASSERT_TRUE(platform::CreateReplacement("config.nz", kSelectionBytes, &file));
        const std::vector<std::string> during = Entries();
        // An unnamed temporary has no directory entry until commit, so only the old file is
        // listed.
        if (unnamed) {
            EXPECT_EQ(during, std::vector<std::string>{"config.nz"})
                << "no name while it is written";
        } else {
            // A named temporary is a second entry: the target's name, a dot, 12 lowercase hex
            // digits, then ".new". It sorts after "config.nz".
            ASSERT_EQ(during.size(), 2u);
            EXPECT_EQ(during[0], "config.nz");
            EXPECT_TRUE(std::regex_match(during[1], std::regex(R"(config\.nz\.[0-9a-f]{12}\.new)")))
                << during[1];
        }
        EXPECT_TRUE(Write(file, "new!"));
        // Writing the temporary leaves the old contents readable under the target name until
        // CommitReplacement.
        EXPECT_EQ(ReadBytes("config.nz"), "old!") << "the old file stays until the rename";
        ASSERT_TRUE(platform::CommitReplacement(file));
        EXPECT_EQ(ReadBytes("config.nz"), "new!");
        // After commit the temporary's name, if it had one, is gone.
        EXPECT_EQ(Entries(), std::vector<std::string>{"config.nz"});
    }
}

TEST(FileReplacements, TwoAtOnceGetFilesOfTheirOwn) {
    for (bool unnamed : kTemporaryKinds) {
        TemporaryKind kind(unnamed);
        SCOPED_TRACE(kind.What());
        ScratchDirectory directory;
        platform::FileHandle first;
        platform::FileHandle second;
        ASSERT_TRUE(platform::CreateReplacement("shot.pcx", 100, &first));
        ASSERT_TRUE(platform::CreateReplacement("shot.pcx", 100, &second));
        // No "shot.pcx" exists beforehand. Unnamed temporaries list nothing, and named ones give
        // two distinct entries, so the two creates never share a file.
        EXPECT_EQ(Entries().size(), unnamed ? 0u : 2u);
        EXPECT_TRUE(Write(first, "first"));
        EXPECT_TRUE(Write(second, "second"));
        EXPECT_TRUE(platform::CommitReplacement(first));
        EXPECT_TRUE(platform::CommitReplacement(second));
        // Both commits succeed, and the later one wins.
        EXPECT_EQ(ReadBytes("shot.pcx"), "second");
        EXPECT_EQ(Entries(), std::vector<std::string>{"shot.pcx"});
    }
}

// A run killed between its create and its rename: an unnamed temporary goes with it.
TEST(FileReplacements, ARunKilledWhileWritingLeavesNothing) {
    ScratchDirectory directory;
    WriteBytes("config.nz", "old!");
    // The child runs the create and a partial write, then dies by SIGKILL, so no destructor or
    // cleanup of its own runs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::FileHandle file;
        // Two bytes, so a temporary left behind would differ from both the old and the new
        // contents.
        if (platform::CreateReplacement("config.nz", kSelectionBytes, &file)) Write(file, "ne");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by the signal, not exited through some other path.
    EXPECT_TRUE(WIFSIGNALED(status));
    // No TemporaryKind is set here, so this runs with the default unnamed temporaries.
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.nz"});
    EXPECT_EQ(ReadBytes("config.nz"), "old!");
}

TEST(FileReplacements, WhatIsNotCommittedLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<bool(platform::FileHandle)> finish;
    };
    // Two ways a replacement fails to land: abandoned on purpose, whose finish reports false
    // itself, and a commit over a directory, which must fail.
    const Case cases[] = {
        {"abandoned", [] { WriteBytes("config.kiv", "old view"); },
         [](platform::FileHandle file) {
             platform::AbandonReplacement(file);
             return false;
         }},
        {"a directory in the way", [] { fs::create_directory("config.kiv"); },
         [](platform::FileHandle file) { return platform::CommitReplacement(file); }},
    };
    for (bool unnamed : kTemporaryKinds) {
        TemporaryKind kind(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.What()) + ", " + c.what);
            ScratchDirectory directory;
            c.plant();
            // The snapshot includes the planted file or directory. Afterwards the listing must be
            // the same, with no temporary added.
            const std::vector<std::string> before = Entries();
            platform::FileHandle file;
            ASSERT_TRUE(platform::CreateReplacement("config.kiv", 16, &file));
            EXPECT_TRUE(Write(file, "new view"));
            EXPECT_FALSE(c.finish(file));
            EXPECT_EQ(Entries(), before) << "no temporary stays";
            // Skipped in the directory case, where "config.kiv" stays a directory.
            if (fs::is_regular_file("config.kiv")) {
                EXPECT_EQ(ReadBytes("config.kiv"), "old view");
            }
        }
    }
}

// fs::permissions sets the mode outright, so the umask does not change the old file's mode.
std::function<void()> OldFileWithMode(mode_t mode) {
    return [mode] {
        WriteBytes("config.nz", "old!");
        fs::permissions("config.nz", static_cast<fs::perms>(mode));
    };
}

// sound form: a file its user made private stays private when it is replaced.
TEST(FileReplacements, TheNewVersionKeepsThePermissionsOfTheFileItReplaces) {
    // The umask is fixed at 022 so that the new-file cases can expect 0644.
    const mode_t mask = ::umask(022);
    struct Case {
        const char* what;
        std::function<void()> plant;
        mode_t mode;
    };
    // The old file's mode carries over, whether it is narrower or wider than a new file's. With no
    // old file, or with only a link, the result gets a new file's mode.
    const Case cases[] = {
        {"a private file", OldFileWithMode(0600), 0600},
        {"a file the group may read", OldFileWithMode(0640), 0640},
        {"a read-only file", OldFileWithMode(0444), 0444},
        {"a file open to all", OldFileWithMode(0666), 0666},
        {"no file: a new file's mode", [] {}, 0644},
        {"a link to a private file: a new file's mode, the target's is its own",
         [] {
             WriteBytes("target", "keep");
             fs::permissions("target", fs::perms(0600));
             fs::create_symlink("target", "config.nz");
         },
         0644},
    };
    for (bool unnamed : kTemporaryKinds) {
        TemporaryKind kind(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.What()) + ", " + c.what);
            ScratchDirectory directory;
            c.plant();
            platform::FileHandle file;
            ASSERT_TRUE(platform::CreateReplacement("config.nz", kSelectionBytes, &file));
            EXPECT_TRUE(Write(file, "new!"));
            ASSERT_TRUE(platform::CommitReplacement(file));
            struct stat written {};
            // lstat, so a link left at the name would show as a link and fail the S_ISREG check
            // rather than be followed.
            ASSERT_EQ(::lstat("config.nz", &written), 0);
            EXPECT_TRUE(S_ISREG(written.st_mode));
            // The mask keeps the permission bits together with setuid, setgid and sticky, so none
            // of those may be added either.
            EXPECT_EQ(written.st_mode & 07777, c.mode);
            EXPECT_EQ(ReadBytes("config.nz"), "new!");
        }
    }
    ::umask(mask);
}

// A process of its own that holds a file open, perhaps locked, until the object ends.
class HeldElsewhere {
   public:
    // Open only keeps a descriptor. Flock takes an exclusive flock lock, and FcntlLock takes a
    // POSIX write lock over the whole file.
    enum Hold { Open, Flock, FcntlLock };
    // Two pipes. "ready" carries one byte, 'y' or 'n', from the child once its hold is in place.
    // "release" is kept open by the parent, and the child waits until it reads end-of-file.
    HeldElsewhere(const char* name, Hold hold) {
        int ready[2];
        int release[2];
        // If a pipe cannot be made, no child is started, and held() stays false.
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Read-write, because F_WRLCK needs a descriptor open for writing.
            const int fd = ::open(name, O_RDWR | O_CLOEXEC);
            bool held = fd >= 0;
            // LOCK_NB, so a lock already held elsewhere gives 'n' instead of a wait.
            if (held && hold == Flock) held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (held && hold == FcntlLock) {
                // Zeroed l_start and l_len lock from offset 0 to the end of the file, however it
                // grows.
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                held = ::fcntl(fd, F_SETLK, &lock) == 0;
            }
            const char answer = held ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
            char ignored;
            // Blocks until the parent closes its write end. The child then exits, and its
            // descriptor, with any lock, goes away.
            while (::read(release[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 'n';
        // If the child dies before it answers, the read sees end-of-file, and held_ stays false.
        held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    // Closing the release pipe first lets the child see end-of-file and exit. Waiting first would
    // hang for ever.
    ~HeldElsewhere() {
        if (release_ >= 0) ::close(release_);
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
    }
    bool held() const { return held_; }

   private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST(FileReplacements, OnlyTemporariesProvenAbandonedAreRemoved) {
    // The shape of a named temporary of "config.nz": 12 lowercase hex digits between the name and
    // ".new".
    constexpr char kStale[] = "config.nz.0123456789ab.new";
    constexpr int kHour = 3600;
    // Names that are not this file's temporaries, which are never touched.
    constexpr const char* kOthers[] = {"config.kiv.0123456789ab.new", "config.nz.0123456789a.new",
                                       "config.nz.0123456789AB.new", "config.nz.new"};
    auto old = [&](const std::string& bytes) {
        WriteBytes(kStale, bytes);
        Age(kStale, kHour);
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<std::unique_ptr<HeldElsewhere>()> hold;
        bool removed;
    };
    // The holder factories run inside the loop after plant, so each holder opens the file that its
    // own case made.
    auto none = [] { return std::unique_ptr<HeldElsewhere>(); };
    auto held = [&](HeldElsewhere::Hold hold) {
        return [&, hold] { return std::make_unique<HeldElsewhere>(kStale, hold); };
    };
    // Removal needs every condition at once: a regular file, aged an hour, no larger than
    // kSelectionBytes, one name only, and neither open nor locked by another process.
    const Case cases[] = {
        {"an old regular file", [&] { old("xx"); }, none, true},
        {"an old empty file (killed before it wrote)", [&] { old(""); }, none, true},
        {"an old file as large as the program writes", [&] { old("N Z "); }, none, true},
        {"a fresh file: a live run may just have made it", [&] { WriteBytes(kStale, "xx"); }, none,
         false},
        {"larger than the program writes under the name", [&] { old("N Z !"); }, none, false},
        {"open in another process", [&] { old("xx"); }, held(HeldElsewhere::Open), false},
        {"locked with flock in another process", [&] { old("xx"); }, held(HeldElsewhere::Flock),
         false},
        {"locked with fcntl in another process", [&] { old("xx"); }, held(HeldElsewhere::FcntlLock),
         false},
        {"with a second name",
         [&] {
             old("xx");
             fs::create_hard_link(kStale, "second-name");
         },
         none, false},
        {"an old link under such a name",
         [&] {
             WriteBytes("target", "keep");
             fs::create_symlink("target", kStale);
             Age(kStale, kHour);
         },
         none, false},
        {"an old FIFO under such a name",
         [&] {
             ::mkfifo(kStale, 0644);
             Age(kStale, kHour);
         },
         none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        c.plant();
        // The look-alike names are planted old and small, so only their name keeps them from
        // removal.
        for (const char* other : kOthers) {
            WriteBytes(other, "other");
            Age(other, kHour);
        }
        const std::unique_ptr<HeldElsewhere> holder = c.hold();
        if (holder) {
            // A holder that failed to open or lock would turn a kept case into a test of a plain
            // old file.
            ASSERT_TRUE(holder->held());
        }
        platform::FileHandle file;
        ASSERT_TRUE(platform::CreateReplacement("config.nz", kSelectionBytes, &file));
        EXPECT_TRUE(Write(file, "N Z "));
        ASSERT_TRUE(platform::CommitReplacement(file));
        // symlink_status does not follow links, so a link at kStale counts as present even though
        // its entry is a link.
        EXPECT_EQ(fs::exists(fs::symlink_status(kStale)), !c.removed);
        for (const char* other : kOthers) {
            EXPECT_EQ(ReadBytes(other), "other") << other;
        }
        if (fs::exists("target")) {
            EXPECT_EQ(ReadBytes("target"), "keep");
        }
        EXPECT_EQ(ReadBytes("config.nz"), "N Z ");
    }
}

// Files of another user are never taken for this program's own (a root-only case: only root can
// give a file away).
TEST(FileReplacements, AnotherUsersTemporaryStays) {
    // Only root can chown a file away to another user, so the test skips for any other user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    constexpr char kStale[] = "config.nz.0123456789ab.new";
    ScratchDirectory directory;
    WriteBytes(kStale, "xx");
    // User and group 1 stand for someone other than the running user. The file is otherwise old,
    // small and unheld, so only the owner keeps it.
    ASSERT_EQ(::chown(kStale, 1, 1), 0);
    Age(kStale, 3600);
    platform::FileHandle file;
    ASSERT_TRUE(platform::CreateReplacement("config.nz", kSelectionBytes, &file));
    ASSERT_TRUE(platform::CommitReplacement(file));
    EXPECT_TRUE(fs::exists(kStale));
}

// Two files that must agree: while one run holds the directory's group, another waits for it.
TEST(FileReplacementGroups, AGroupWaitsForTheOneHeldAndGivesUpOnOneHeldForEver) {
    ScratchDirectory directory;
    const int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // flock locks belong to open file descriptions, so this descriptor conflicts with one that
    // BeginReplacementGroup opens in the same process.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);  // another run's group
    // Releases after 300 ms. Begin must block until then, and the 0.25 s check leaves a margin for
    // timer slack.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::flock(other, LOCK_UN);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::BeginReplacementGroup("config.nz"));
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took.count(), 0.25) << "it waited for the other group";
    release.join();
    // Now the group holds the directory, so a non-blocking lock through the other descriptor
    // fails.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "now this group holds the directory";
    platform::EndReplacementGroup();
    // From here the other descriptor holds the lock and never lets it go, so the second Begin
    // below must fail instead of waiting for ever.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "and lets it go at its end";

    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::BeginReplacementGroup("config.nz"));
    took = std::chrono::steady_clock::now() - start;
    // Giving up must come within 3 × kQuickSeconds, that is 6 seconds.
    EXPECT_LT(took.count(), 3 * kQuickSeconds);
    ::close(other);
}

}  // namespace
}  // namespace nuclide3d
