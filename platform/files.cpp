// Files, on POSIX: the program's opens, reads, writes, seeks, renames and removals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace platform {

// Opens for reading only or for reading and writing, with close-on-exec, and never creates the
// file. On POSIX a directory can be opened for reading, so fstat screens it out and the descriptor
// is closed before returning false.
bool OpenFile(const char* name, OpenMode mode, FileHandle* handle) {
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(name, flags);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);  // a directory is not a file the program can read
        return false;
    }
    *handle = fd;
    return true;
}

bool CreateFile(const char* name, FileHandle* handle) {
    // Creates the file, or truncates an existing one to empty. The 0666 mode is narrowed by the
    // process umask.
    const int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    *handle = fd;
    return true;
}

// read may return fewer bytes than asked for, so the loop continues until count bytes arrive or
// the file ends. An interrupted call is retried. An error after some bytes have been read returns
// the bytes so far; -1 means nothing was read.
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
        // A zero-byte write is treated like an error so the loop cannot spin forever.
        if (n <= 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t SeekFile(FileHandle handle, int32_t offset, SeekOrigin origin) {
    const off_t position =
        ::lseek(handle, offset, origin == SeekOrigin::Start ? SEEK_SET : SEEK_END);
    // A position that does not fit in int32_t is reported as -1, the same as a failed seek.
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(position);
}

bool CloseFile(FileHandle handle) {
    return ::close(handle) == 0;
}

bool RenameFile(const char* from, const char* to) {
    // On POSIX, rename replaces any existing file at the target atomically.
    return std::rename(from, to) == 0;
}

bool RemoveFile(const char* name) {
    return ::unlink(name) == 0;
}

}  // namespace platform
