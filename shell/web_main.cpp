// The entry of the browser build: the program run in a web page, which learns the name of the
// nuclide chosen and reads the redraw's speed.
#include <emscripten.h>

#include "interaction/readout.h"
#include "interaction/saved_view_file.h"
#include "interaction/text_line.h"
#include "platform/harness.h"
#include "shell/redraw_timing.h"
#include "shell/startup.h"

namespace {

void NameNuclide(int16_t n, int16_t z, char* out, size_t capacity) {
    nuclide3d::TextLine line(out, capacity);
    nuclide3d::AppendNuclideName(n, z, line);
}

}  // namespace

// The page's reading of the redraw's speed: nanoseconds per frame of the view on the screen.
extern "C" EMSCRIPTEN_KEEPALIVE double WebRedrawNanoseconds(int frames) {
    return static_cast<double>(nuclide3d::TimeRedraws(frames));
}

int main(int argc, char** argv) {
    const platform::PageProgram program{nuclide3d::ProgramEntry, nuclide3d::kSavedViewFile,
                                        nuclide3d::kSelectionFile, NameNuclide};
    platform::RunInPage(argc, argv, program);
}
