// Files, on POSIX: opens that take only regular files and never block, reads and writes, and new
// versions of a file put in place whole.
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

#include "platform/platform.h"
#include "platform/session.h"

namespace platform {
namespace {

// O_NONBLOCK: should the name turn into a FIFO or a device between the look and the open, the
// open still returns at once (a FIFO's open would otherwise wait for a writer for ever).
constexpr int kOpenForReading = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kOpenForUpdate = O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
// A temporary is new (O_EXCL) and never a link (O_NOFOLLOW), so no planted file can divert it.
constexpr int kCreateTemporary = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file

constexpr char kTemporarySuffix[] = ".new";
constexpr int kTemporaryDigits = 12;  // hex digits: 48 random bits
constexpr int kCreateAttempts = 16;   // names taken already are skipped, this many times
constexpr time_t kStaleSeconds = 60;  // a live writer holds its temporary far shorter than this
constexpr int kReplacementSlots = 4;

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
    char name[PATH_MAX];
    char temporary[PATH_MAX];
};

Replacement replacements[kReplacementSlots];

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

// sound form: a run killed between its create and its rename leaves its temporary behind. One is
// removed when it is a regular file (a link or anything else under such a name is left alone, and
// nothing is ever followed), is old, and no process holds its lock: a writer locks its temporary
// from the moment it exists until it is renamed.
void RemoveStaleTemporaries(const char* directory, const char* base) {
    DIR* listing = ::opendir(directory);
    if (listing == nullptr) return;
    const int directoryFd = ::dirfd(listing);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryOf(base, entry->d_name)) continue;
        struct stat seen {};
        if (::fstatat(directoryFd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(seen.st_mode) || now - seen.st_mtime < kStaleSeconds) {
            continue;
        }
        const int fd = ::openat(directoryFd, entry->d_name, kOpenForReading | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev &&
            opened.st_ino == seen.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(directoryFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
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
bool CreateReplacement(const char* name, FileHandle* handle) {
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
    RemoveStaleTemporaries(directory, base);
    int fd = -1;
    for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
        char digits[kTemporaryDigits + 1];
        RandomDigits(digits);
        std::snprintf(slot->temporary, sizeof slot->temporary, "%s.%s%s", name, digits,
                      kTemporarySuffix);
        fd = ::open(slot->temporary, kCreateTemporary, kNewFileMode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // Held until the rename: while it is held, no other run takes this temporary for stale. Where
    // the file system has no locks, other runs cannot lock it either, and leave it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::memcpy(slot->name, name, length + 1);
    slot->handle = fd;
    *handle = fd;
    return true;
}

bool CommitReplacement(FileHandle handle) {
    Replacement* slot = FindReplacement(handle);
    if (slot == nullptr) return false;
    // The rename comes while the file is still open and locked, after its bytes are on the disk.
    bool done = ::fsync(handle) == 0 && ::rename(slot->temporary, slot->name) == 0;
    if (!done) ::unlink(slot->temporary);
    done = ::close(handle) == 0 && done;
    done = done && SyncDirectory(slot->name);
    Release(slot);
    detail::Session& session = detail::CurrentSession();
    if (done && session.backend) session.backend->FileReplaced(slot->name);
    return done;
}

void AbandonReplacement(FileHandle handle) {
    Replacement* slot = FindReplacement(handle);
    if (slot == nullptr) return;
    ::unlink(slot->temporary);
    ::close(handle);
    Release(slot);
}

namespace detail {

void AbandonOpenReplacements() {
    for (Replacement& slot : replacements) {
        if (slot.handle >= 0) AbandonReplacement(slot.handle);
    }
}

}  // namespace detail

}  // namespace platform
