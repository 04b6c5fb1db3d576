// Which of the processor's own steps the redraw uses: SSE2 and the x86-64 division where the
// processor has them, the plain forms elsewhere and when the build asks for them
// (NUCLIDE3D_PLAIN_FORMS), so that the test command checks both.
#pragma once

#if defined(__SSE2__) && !defined(NUCLIDE3D_PLAIN_FORMS)
#define NUCLIDE3D_SSE2 1
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && !defined(__clang_analyzer__) && !defined(NUCLIDE3D_PLAIN_FORMS)
#define NUCLIDE3D_X86_64_DIVIDE 1
#endif
