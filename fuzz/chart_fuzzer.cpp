// Fuzzes the chart loader, and the renderer on whatever charts it accepts.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nuclide3d::fuzzing::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nuclide3d::fuzzing::WriteFile("nuc.bin", data, size);
    nuclide3d::fuzzing::RunOnce();
    return 0;
}
