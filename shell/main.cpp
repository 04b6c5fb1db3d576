// The process entry: hands the arguments and the environment to the platform, which runs the
// program.
#include "platform/harness.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    return platform::RunFromCommandLine(argc, argv, nuclide3d::ProgramEntry);
}
