// The page's runs of the program: the saved view taken from the browser's storage and put where
// the program reads it, a run on the chart the page's address names, the choice it ends with told
// to the page, and the next run, from the view the choice was made in.
#include "platform/web/page_session.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/harness.h"
#include "platform/platform.h"

// ---- The page's side
// ------------------------------------------------------------------------------

// The saved view kept in the browser's storage; its length, 0 when there is none.
EM_JS(int, PageStoredView, (uint8_t * out, int capacity),
      { return Module.page.storedView(HEAPU8.subarray(out, out + capacity)); });
// The nuclide the page's address asks to start at, or an empty text.
EM_JS(void, PageRequestedNuclide, (char* out, int capacity),
      { stringToUTF8(Module.page.requestedNuclide(), out, capacity); });
EM_JS(void, PageChosen, (int n, int z, const char* name),
      { Module.page.viewerTexts({choice : {n : n, z : z, name : UTF8ToString(name)}}); });
EM_JS(void, PageEnded, (int exitCode, const char* output),
      { Module.page.viewerTexts({ended : {exitCode : exitCode, output : UTF8ToString(output)}}); });
EM_ASYNC_JS(void, PageWaitForRestart, (), { await Module.page.waitForRestart(); });

namespace platform {
namespace {

constexpr const char* kPageDirectory = "/nuclide3d";  // where the page's files are laid out
constexpr int kSavedViewBytes = 64;                   // room for any saved view the page keeps
constexpr int kSelectionBytes = 4;                    // N, then Z: little-endian 16-bit words
constexpr int kLongestName = 64;
constexpr int kLongestRequest = 64;

const PageProgram* pageProgram = nullptr;

bool WriteWholeFile(const char* name, const uint8_t* bytes, int count) {
    const int file = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) return false;
    const bool written = ::write(file, bytes, static_cast<size_t>(count)) == count;
    return ::close(file) == 0 && written;
}

// The browser's saved view becomes the program's saved-view file; without one there is none.
void RestoreSavedView(const char* savedViewFile) {
    uint8_t view[kSavedViewBytes];
    const int length = PageStoredView(view, kSavedViewBytes);
    if (length <= 0 || !WriteWholeFile(savedViewFile, view, length)) ::unlink(savedViewFile);
}

// The choice a run ended with: the selection file, taken away once read.
bool TakeChoice(const char* selectionFile, int16_t* n, int16_t* z) {
    const int file = ::open(selectionFile, O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    uint8_t bytes[kSelectionBytes];
    const bool read = ::read(file, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    ::close(file);
    ::unlink(selectionFile);
    if (!read) return false;
    *n = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
    *z = static_cast<int16_t>(bytes[2] | bytes[3] << 8);
    return true;
}

}  // namespace

namespace detail {

bool IsSavedViewFile(const char* name) {
    return pageProgram != nullptr && std::strcmp(name, pageProgram->savedViewFile) == 0;
}

}  // namespace detail

void RunInPage(int argc, char** argv, const PageProgram& program) {
    pageProgram = &program;
    ::chdir(kPageDirectory);
    RunOptions options;
    options.headless = false;
    for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
    char requested[kLongestRequest] = {};
    PageRequestedNuclide(requested, kLongestRequest);
    options.requestedNuclide = requested;
    RestoreSavedView(program.savedViewFile);
    for (;;) {
        ::unlink(program.selectionFile);
        const RunResult result = RunProgram(options, program.entry);
        // The nuclide is flown to once; the runs after a choice start from the view it was made in.
        options.requestedNuclide.clear();
        int16_t n = 0;
        int16_t z = 0;
        if (result.exitCode == 0 && TakeChoice(program.selectionFile, &n, &z)) {
            char name[kLongestName] = {};
            program.nameNuclide(n, z, name, sizeof name);
            PageChosen(n, z, name);
            continue;
        }
        PageEnded(result.exitCode, result.output.c_str());
        PageWaitForRestart();
        RestoreSavedView(program.savedViewFile);
    }
}

}  // namespace platform
