// Limits a test puts on what the file system grants this process while an object lives: no
// root privilege over permissions, or no file growing past a size (a full disk, as writes see it).
#pragma once

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace nuclide3d::support {

// The file system's view of this thread as an ordinary user, so that a test run as root meets
// permissions too (root writes into read-only directories).
class AsOrdinaryUser {
   public:
    AsOrdinaryUser() {
        // Leaving file-system uid 0 drops the capabilities that override permissions; going back
        // to 0 gives them back.
        if (::geteuid() == 0) ::setfsuid(kNobody);
    }
    ~AsOrdinaryUser() {
        if (::geteuid() == 0) ::setfsuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

   private:
    static constexpr uid_t kNobody = 65534;
};

// Writes that would make a file larger than `bytes` fail (with EFBIG, the signal ignored).
class FileSizeLimit {
   public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

   private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

}  // namespace nuclide3d::support
