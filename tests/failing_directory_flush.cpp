// Loaded before the C library into a viewer under test (LD_PRELOAD): every flush of a directory
// fails with EIO, as on a disk that fails just after a rename; the flush of a file still works.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>

extern "C" int fsync(int fd) {
    struct stat seen {};
    if (::fstat(fd, &seen) == 0 && S_ISDIR(seen.st_mode)) {
        errno = EIO;
        return -1;
    }
    using Flush = int (*)(int);
    static const auto real = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
