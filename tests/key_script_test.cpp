// Key scripts of the headless backend: what a line costs in polls, the counts `wait` takes, what a
// script costs in memory, and a script parsed as it arrives, in pieces.
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

// The steps a parsed script holds, written out: "wait N" or the bytes of a poll in hex.
std::vector<std::string> Steps(const platform::detail::KeyScript& script) {
    std::vector<std::string> steps;
    size_t position = 0;
    platform::detail::ScriptStep step;
    while (script.Next(&position, &step)) {
        if (step.kind == platform::detail::ScriptStepKind::Wait) {
            steps.push_back("wait " + std::to_string(step.count));
            continue;
        }
        std::string bytes = "keys";
        for (uint64_t i = 0; i < step.count; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", step.bytes[i]);
            bytes += hex;
        }
        steps.push_back(bytes);
    }
    return steps;
}

// sound form: empty lines and waits in a row are one step, so a script of waiting costs bytes
// whatever its length, and a line of keys costs about its own text.
TEST(KeyScripts, RunsOfWaitingAreOneStepAndKeysCostAboutTheirText) {
    struct Case {
        std::string what;
        std::string script;
        std::vector<std::string> steps;
    };
    const std::string millionEmptyLines(1000000, '\n');
    std::string manyKeys;
    for (int i = 0; i < 200; ++i) manyKeys += "A ";
    std::vector<std::string> manyKeysStep = {"keys"};
    for (int i = 0; i < 200; ++i) manyKeysStep[0] += " 1E 9E";
    const Case cases[] = {
        {"empty lines, waits and comments in a row",
         "\n\nwait 3\n# a comment is no poll\n\nwait 0\nwait 10000000\n",
         {"wait 10000006"}},
        {"a million empty lines", millionEmptyLines, {"wait 1000000"}},
        {"waits between keys",
         "\nEsc\n\n\nwait 2\n+Up -Up\n0xE0 0x48\n",
         {"wait 1", "keys 01 81", "wait 4", "keys 48 C8", "keys E0 48"}},
        {"a line of 200 keys: a count of two bytes", manyKeys, manyKeysStep},
        {"nothing", "", {}},
        {"comments alone", "# one\n# two", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::detail::KeyScript script;
        std::string problem;
        ASSERT_TRUE(platform::detail::ParseKeyScript(c.script, &script, &problem)) << problem;
        EXPECT_EQ(Steps(script), c.steps);
    }
    platform::detail::KeyScript empty;
    std::string problem;
    ASSERT_TRUE(platform::detail::ParseKeyScript(millionEmptyLines, &empty, &problem));
    EXPECT_LE(empty.StoredBytes(), 9u) << "a million polls of waiting in one step";
    std::string escapes;
    for (int i = 0; i < 100000; ++i) escapes += "Esc\n";
    platform::detail::KeyScript keys;
    ASSERT_TRUE(platform::detail::ParseKeyScript(escapes, &keys, &problem));
    EXPECT_LE(keys.StoredBytes(), escapes.size()) << "no more than the text";
}

// The text arrives block by block; a line cut between blocks is the same line.
TEST(KeyScripts, AScriptFedInPiecesIsTheScriptFedWhole) {
    const std::string text =
        "Esc\n\nwait 12\n+Shift A -Shift # capital\n0xE0 Up\nF1\nwait 3\nSpace";
    platform::detail::KeyScript whole;
    std::string problem;
    ASSERT_TRUE(platform::detail::ParseKeyScript(text, &whole, &problem)) << problem;
    for (size_t piece : {1u, 2u, 3u, 5u, 7u, 64u}) {
        SCOPED_TRACE(piece);
        platform::detail::KeyScript pieces;
        platform::detail::KeyScriptParser parser(&pieces);
        for (size_t at = 0; at < text.size(); at += piece) {
            ASSERT_TRUE(parser.Feed(text.data() + at, std::min(piece, text.size() - at)));
        }
        ASSERT_TRUE(parser.Finish());
        EXPECT_EQ(Steps(pieces), Steps(whole));
    }
    platform::detail::KeyScript bad;
    platform::detail::KeyScriptParser parser(&bad);
    EXPECT_TRUE(parser.Feed("Esc\nwa", 6));
    EXPECT_FALSE(parser.Feed("it x\nEsc\n", 9));
    EXPECT_EQ(parser.Problem(), "line 2: wait takes one count");
    EXPECT_EQ(Steps(bad), std::vector<std::string>{"keys 01 81"}) << "the lines before it";
}

}  // namespace
}  // namespace nuclide3d
