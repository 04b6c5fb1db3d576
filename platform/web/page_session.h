// The page's runs of the program, as the page backend sees them: which of the files a run
// replaces is the saved view the browser keeps.
#pragma once

namespace platform::detail {

// True for the file the program reads its saved view from, in the run in progress.
bool IsSavedViewFile(const char* name);

}  // namespace platform::detail
