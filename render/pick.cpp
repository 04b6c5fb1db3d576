// The pick of the last drawn frame.
#include "render/pick.h"

namespace nuclide3d {

GridPoint selectedNuclide;

}  // namespace nuclide3d
