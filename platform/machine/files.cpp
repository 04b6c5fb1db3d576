// Files, on POSIX: opens that take only regular files and never block, reads and writes, new
// versions of a file put in place whole, and groups of them that agree.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/echoed_value.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace platform {
namespace {

// O_NONBLOCK: should the name turn into a FIFO or a device between the look and the open, the
// open still returns at once (a FIFO's open would otherwise wait for a writer for ever).
constexpr int kOpenForReading = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kOpenForUpdate = O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
// A named temporary is new (O_EXCL) and never a link (O_NOFOLLOW), so no planted file can divert
// it; an unnamed one has no name to plant anything at.
constexpr int kCreateTemporary = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
constexpr int kCreateUnnamed = O_TMPFILE | O_WRONLY | O_CLOEXEC;
// A possible stale temporary is looked at without following a link, without waiting on a FIFO, and
// without waiting for a lease another process holds on it.
constexpr int kOpenCandidate = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
constexpr mode_t kPermissionBits = 0777;

constexpr char kTemporarySuffix[] = ".new";
constexpr int kTemporaryDigits = 12;  // hex digits: 48 random bits
constexpr int kCreateAttempts = 16;   // names taken already are skipped, this many times
constexpr time_t kStaleSeconds = 60;  // a live writer holds its temporary far shorter than this
constexpr int kReplacementSlots = 4;
constexpr int kCandidatesLookedAt = 64;       // possible stale temporaries, per replacement begun
constexpr int kGroupWaitMilliseconds = 5000;  // another run holds a group for a few flushes
constexpr int kGroupPollMilliseconds = 10;
constexpr char kOwnDescriptors[] = "/proc/self/fd/";  // links an unnamed file into place
constexpr int kLongestNumber = 12;                    // the digits of a descriptor, and more

// sound form: only regular files are opened, so no read can hang. Looks before it opens, so that
// a device is not even opened, and checks again what it opened.
bool OpenRegular(const char* name, int flags, bool followLink, FileHandle* handle) {
    struct stat seen {};
    const int looked = followLink ? ::stat(name, &seen) : ::lstat(name, &seen);
    if (looked != 0 || !S_ISREG(seen.st_mode)) return false;
    const int fd = ::open(name, flags);
    if (fd < 0) return false;
    struct stat opened {};
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    *handle = fd;
    return true;
}

// ---- Replacements ----

struct Replacement {
    FileHandle handle = -1;
    bool named = false;  // the temporary has a name: from the start, or once linked for the rename
    char name[PATH_MAX];
    char temporary[PATH_MAX];
};

Replacement replacements[kReplacementSlots];
bool unnamedTemporaries = true;
int groupDirectory = -1;  // the directory locked for a group of replacements, or -1

Replacement* FindReplacement(FileHandle handle) {
    for (Replacement& slot : replacements) {
        if (slot.handle == handle && handle >= 0) return &slot;
    }
    return nullptr;
}

// The directory part of a name ("." for a bare name) and the last component.
void SplitName(const char* name, char* directory, const char** base) {
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr) {
        std::strcpy(directory, ".");
        *base = name;
        return;
    }
    const size_t length = slash == name ? 1 : static_cast<size_t>(slash - name);
    std::memcpy(directory, name, length);
    directory[length] = '\0';
    *base = slash + 1;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// "base.XXXXXXXXXXXX.new": a temporary this service makes for the file `base`.
bool IsTemporaryOf(const char* base, const char* entry) {
    const size_t baseLength = std::strlen(base);
    if (std::strncmp(entry, base, baseLength) != 0 || entry[baseLength] != '.') return false;
    const char* digits = entry + baseLength + 1;
    for (int i = 0; i < kTemporaryDigits; ++i) {
        if (!IsHexDigit(digits[i])) return false;
    }
    return std::strcmp(digits + kTemporaryDigits, kTemporarySuffix) == 0;
}

// Twelve hex digits from the system's random source (from the clock and the process if it has
// none to give): a name nobody can plant in advance.
void RandomDigits(char* out) {
    static unsigned counter = 0;
    uint8_t bytes[kTemporaryDigits / 2] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const uint64_t mixed = (static_cast<uint64_t>(now.tv_nsec) << 16) ^
                               static_cast<uint64_t>(now.tv_sec) ^
                               (static_cast<uint64_t>(::getpid()) << 32) ^ ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(mixed >> (8 * i));
    }
    constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof bytes; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    out[kTemporaryDigits] = '\0';
}

// A fresh temporary's name for `name`: "name.XXXXXXXXXXXX.new"; false if it does not fit.
bool TemporaryName(const char* name, char* out, size_t size) {
    char digits[kTemporaryDigits + 1];
    RandomDigits(digits);
    const int length = std::snprintf(out, size, "%s.%s%s", name, digits, kTemporarySuffix);
    return length > 0 && static_cast<size_t>(length) < size;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file open at `fd` is a temporary a killed run of this program left: a regular file
// of this user with no other name, no larger than what the program writes under its name, a
// minute old, and open nowhere else. The last is proven by a write lease, which the system grants
// only while no other open file anywhere refers to the file: not a live writer, not a reader, not
// the holder of any lock (flock or fcntl), since each of those keeps it open. The lease is held
// from then on (an open by anyone else waits for it) until the caller lets it go.
bool IsAbandonedTemporary(int fd, uint32_t largestBytes, time_t now) {
    struct stat seen {};
    return ::fstat(fd, &seen) == 0 && S_ISREG(seen.st_mode) && seen.st_uid == ::geteuid() &&
           seen.st_nlink == 1 && seen.st_size >= 0 &&
           static_cast<uint64_t>(seen.st_size) <= largestBytes &&
           now - seen.st_mtime >= kStaleSeconds && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
}

// Renames without replacing a file under the new name. Emscripten's C library (a web page's build)
// has no renameat2; there, in the page's memory file system without leases, no temporary is ever
// proven abandoned, so no rename of this kind is asked for.
int RenameWithoutReplacing(int directoryFd, const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
    return ::renameat2(directoryFd, from, directoryFd, to, RENAME_NOREPLACE);
#else
    (void)directoryFd;
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

// Removes the entry when it is still the file proven abandoned, open at `proven`. It is first
// moved to a fresh name of its own, and removed under that name only if that is the proven file;
// anything put under the entry's name meanwhile is moved back instead. So no file but the proven
// one is ever removed, however the names change around the check.
void RemoveProven(int directoryFd, const char* base, const char* entry, int proven) {
    char aside[PATH_MAX];
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (!TemporaryName(base, aside, sizeof aside)) return;
        if (RenameWithoutReplacing(directoryFd, entry, aside) == 0) break;
        if (errno != EEXIST) return;
        aside[0] = '\0';
    }
    if (aside[0] == '\0') return;
    struct stat there {};
    struct stat file {};
    if (::fstatat(directoryFd, aside, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(proven, &file) == 0 && SameFile(there, file)) {
        ::unlinkat(directoryFd, aside, 0);
    } else {
        RenameWithoutReplacing(directoryFd, aside, entry);
    }
}

// sound form: a run killed between making its temporary and renaming it leaves the temporary
// behind. One is removed only when this run proves it is such a leftover (IsAbandonedTemporary),
// and then without a window between the proof and the removal (RemoveProven). Where a proof is
// not to be had (a file system without leases), nothing is removed.
void RemoveStaleTemporaries(const char* directory, const char* base, uint32_t largestBytes) {
    const int directoryFd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0) return;
    // The names are gathered first, so that the names moved about below are not listed again.
    char candidates[kCandidatesLookedAt][NAME_MAX + 1];
    int count = 0;
    const int listingFd = ::dup(directoryFd);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (listing == nullptr && listingFd >= 0) ::close(listingFd);
    while (listing != nullptr && count < kCandidatesLookedAt) {
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) break;
        if (!IsTemporaryOf(base, entry->d_name)) continue;
        std::snprintf(candidates[count++], NAME_MAX + 1, "%s", entry->d_name);
    }
    if (listing != nullptr) ::closedir(listing);
    const time_t now = ::time(nullptr);
    for (int i = 0; i < count; ++i) {
        const int fd = ::openat(directoryFd, candidates[i], kOpenCandidate);
        if (fd < 0) continue;
        if (IsAbandonedTemporary(fd, largestBytes, now)) {
            RemoveProven(directoryFd, base, candidates[i], fd);
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        }
        ::close(fd);
    }
    ::close(directoryFd);
}

// An unnamed new file in the directory, or -1 where the file system makes none or it could not be
// linked into place later (no process file system to name it by).
int CreateUnnamed(const char* directory) {
    const int fd = ::open(directory, kCreateUnnamed, kNewFileMode);
    if (fd < 0) return -1;
    char self[sizeof kOwnDescriptors + kLongestNumber];
    std::snprintf(self, sizeof self, "%s%d", kOwnDescriptors, fd);
    if (::access(self, F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives the unnamed file of `slot` a fresh temporary name, for the rename into place.
bool LinkUnnamed(Replacement* slot) {
    char self[sizeof kOwnDescriptors + kLongestNumber];
    std::snprintf(self, sizeof self, "%s%d", kOwnDescriptors, slot->handle);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (!TemporaryName(slot->name, slot->temporary, sizeof slot->temporary)) return false;
        if (::linkat(AT_FDCWD, self, AT_FDCWD, slot->temporary, AT_SYMLINK_FOLLOW) == 0) {
            slot->named = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// sound form: the new version keeps the permission bits of the regular file it replaces, so a
// file its user made private stays private; in place of nothing, a link or another kind of file,
// it has those of any new file.
void KeepPermissions(const char* name, int fd) {
    struct stat old {};
    if (::lstat(name, &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & kPermissionBits);
    }
}

// Flushes the directory, so that the rename in it survives a power cut. A directory this process
// may not read, or a file system that cannot flush directories, is taken as done.
bool SyncDirectory(const char* name) {
    char directory[PATH_MAX];
    const char* base = nullptr;
    SplitName(name, directory, &base);
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

void Release(Replacement* slot) {
    slot->handle = -1;
    slot->named = false;
}

}  // namespace

bool OpenForReading(const char* name, FileHandle* handle) {
    return OpenRegular(name, kOpenForReading, true, handle);
}

bool OpenExistingForUpdate(const char* name, FileHandle* handle) {
    return OpenRegular(name, kOpenForUpdate, false, handle);
}

int32_t ReadFile(FileHandle handle, void* buffer, uint16_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t WriteFile(FileHandle handle, const void* buffer, uint16_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

bool CloseFile(FileHandle handle) {
    return ::close(handle) == 0;
}

// sound form: a new version is a new file that nothing planted can divert, put in place whole.
bool CreateReplacement(const char* name, uint32_t largestBytes, FileHandle* handle) {
    Replacement* slot = nullptr;
    for (Replacement& candidate : replacements) {
        if (candidate.handle < 0 && slot == nullptr) slot = &candidate;
    }
    const size_t length = std::strlen(name);
    if (slot == nullptr || length == 0 ||
        length + 1 + kTemporaryDigits + sizeof kTemporarySuffix > PATH_MAX) {
        return false;
    }
    char directory[PATH_MAX];
    const char* base = nullptr;
    SplitName(name, directory, &base);
    RemoveStaleTemporaries(directory, base, largestBytes);
    std::memcpy(slot->name, name, length + 1);
    // sound form: where the file system makes unnamed files, the new version has no name at all
    // until it is whole and on the disk, so a run killed while writing leaves nothing behind.
    int fd = unnamedTemporaries ? CreateUnnamed(directory) : -1;
    slot->named = fd < 0;
    for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
        if (!TemporaryName(name, slot->temporary, sizeof slot->temporary)) return false;
        fd = ::open(slot->temporary, kCreateTemporary, kNewFileMode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // Held until the rename, as earlier versions of the clean-up look for it; the open file alone
    // keeps the clean-up of this version away.
    if (slot->named) ::flock(fd, LOCK_EX | LOCK_NB);
    slot->handle = fd;
    *handle = fd;
    return true;
}

bool CommitReplacement(FileHandle handle) {
    Replacement* slot = FindReplacement(handle);
    if (slot == nullptr) return false;
    KeepPermissions(slot->name, handle);
    // The rename comes while the file is still open, after its bytes are on the disk.
    const bool placed = ::fsync(handle) == 0 && (slot->named || LinkUnnamed(slot)) &&
                        ::rename(slot->temporary, slot->name) == 0;
    if (!placed && slot->named) ::unlink(slot->temporary);
    ::close(handle);  // the bytes are on the disk already: a late error loses nothing
    // sound form: once the rename has happened the new version is what the name shows, and the
    // result says so; a directory that could not be flushed only leaves the rename less sure to
    // survive a power cut, which a note says.
    if (placed && !SyncDirectory(slot->name)) {
        const std::string note = "the new " + detail::EchoedValue(slot->name) +
                                 " is in place, but its directory could not be flushed to the "
                                 "disk: a power cut may undo the change";
        NoteOnStandardError(note.c_str());
    }
    Release(slot);
    detail::Session& session = detail::CurrentSession();
    if (placed && session.backend) session.backend->FileReplaced(slot->name);
    return placed;
}

void AbandonReplacement(FileHandle handle) {
    Replacement* slot = FindReplacement(handle);
    if (slot == nullptr) return;
    if (slot->named) ::unlink(slot->temporary);
    ::close(handle);
    Release(slot);
}

// sound form: the directory itself is the group's lock (flock), so no lock file is needed and
// runs in other directories never wait for each other.
bool BeginReplacementGroup(const char* name) {
    EndReplacementGroup();
    if (std::strlen(name) >= PATH_MAX) return false;
    char directory[PATH_MAX];
    const char* base = nullptr;
    SplitName(name, directory, &base);
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // a directory this process may not read is written unlocked
    for (int waited = 0;; waited += kGroupPollMilliseconds) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            groupDirectory = fd;
            return true;
        }
        const int why = errno;
        if ((why != EWOULDBLOCK && why != EINTR) || waited >= kGroupWaitMilliseconds) {
            ::close(fd);
            return why != EWOULDBLOCK && why != EINTR;  // a file system without locks: unlocked
        }
        const timespec pause{0, kGroupPollMilliseconds * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
}

void EndReplacementGroup() {
    if (groupDirectory < 0) return;
    ::close(groupDirectory);  // lets go of the lock
    groupDirectory = -1;
}

namespace detail {

void AbandonOpenReplacements() {
    for (Replacement& slot : replacements) {
        if (slot.handle >= 0) AbandonReplacement(slot.handle);
    }
    EndReplacementGroup();
}

void UseUnnamedTemporaries(bool use) {
    unnamedTemporaries = use;
}

}  // namespace detail

}  // namespace platform
