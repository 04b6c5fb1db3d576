// The fast visibility pass: the in-view test and the distances of the reference pass, with the
// keys of the faces in view gathered on the way.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Marks the faces in view as the reference pass marks them, counts them against the face budget
// and writes their keys into sort block 1 from slot 0, in the gather order of the depth sort: the
// same keys as RunVisibilityPass and GatherVisibleFaces together. Only the faces in view get a
// distance stored (no stage reads the others'), so a face out of view costs no square root.
void GatherFacesInView();

}  // namespace nuclide3d
