// Key scripts of the headless backend: what a line costs in polls, and the counts `wait` takes.
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/harness.h"
#include "platform/platform.h"

namespace nuclide3d {
namespace {

// The polls a script plays before the backend reports it used up.
int PollsPlayed(const std::string& script) {
    platform::RunOptions options;
    options.keyScript = script;
    platform::StartMachine(options);
    int polls = 0;
    while (platform::PollInput() == nullptr) ++polls;
    platform::ShutDownMachine(0);
    return polls;
}

TEST(KeyScripts, EachLineIsItsPollsAndAWaitIsItsCount) {
    struct Case {
        std::string script;
        int polls;
    };
    const Case cases[] = {
        {"wait 3\n", 3},
        {"wait 007\n", 7},
        {"wait 0\nEsc\n", 1},
        {"Esc\n\n# a comment is no poll\nwait 2\n", 4},
        {"+Up\nwait 5\n-Up\nSpace F4\n", 8},
        {"wait 2\nwait 2\nwait 2\n", 6},
    };
    for (const Case& c : cases) {
        std::string problem;
        ASSERT_TRUE(platform::detail::CheckKeyScript(c.script, &problem)) << problem;
        EXPECT_EQ(PollsPlayed(c.script), c.polls) << c.script;
    }
}

TEST(KeyScripts, WaitTakesOnePlainDecimalCount) {
    const char* accepted[] = {"wait 0", "wait 10000000", "WAIT 12"};
    for (const char* script : accepted) {
        std::string problem;
        EXPECT_TRUE(platform::detail::CheckKeyScript(script, &problem)) << script << problem;
    }
    const char* refused[] = {"wait +5",
                             "wait -1",
                             "wait 0x10",
                             "wait 10000001",
                             "wait",
                             "wait 1 2",
                             "wait 99999999999999999999999",
                             "wait 1e3"};
    for (const char* script : refused) {
        std::string problem;
        EXPECT_FALSE(platform::detail::CheckKeyScript(std::string("Esc\n") + script, &problem))
            << script;
        EXPECT_EQ(problem, "line 2: wait takes one count") << script;
    }
}

}  // namespace
}  // namespace nuclide3d
