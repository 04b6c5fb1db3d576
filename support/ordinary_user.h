// The file system's view of this thread as an ordinary user while the object lives, so that a
// test run as root meets permissions too (root writes into read-only directories).
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace nuclide3d::support {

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

}  // namespace nuclide3d::support
