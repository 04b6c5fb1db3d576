// The record limit of the depth sort's face ids.
#include "render/sort_key.h"

#include "runtime/exit.h"
#include "runtime/messages.h"

namespace nuclide3d {

void EnforceRecordLimit(uint32_t count) {
    if (count >= kSortRecordLimit) ExitWithMessage(messages::kCredits, kExitFailure);
}

}  // namespace nuclide3d
