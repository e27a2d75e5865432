// Text out of a file as a message shows it: control bytes written as \xNN, everything else as it
// is, whether it reaches the terminal through the log or a scene error.
#include "engine/internal/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/internal/error.h"
#include "engine/log.h"

namespace {

using namespace std::string_literals;

struct Shown {
    const char* name;
    std::string text;
    std::string shown;
};

TEST(Printable, ControlBytesAreWrittenByTheirCodeAndNothingElseChanges) {
    const Shown cases[] = {
        {"plain text", "lbig's door 3", "lbig's door 3"},
        {"an escape sequence that clears the screen", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"a newline and a carriage return", "one\ntwo\rthree", "one\\x0atwo\\x0dthree"},
        {"a NUL in the middle", "cut\0here"s, "cut\\x00here"},
        {"a tab and DEL", "a\tb\x7f", "a\\x09b\\x7f"},
        {"the C1 control CSI, written in UTF-8",
         "x\xc2\x9b"
         "31m",
         "x\\x9b31m"},
        {"letters above ASCII are kept", "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac",
         "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac"},
        {"a lone lead byte at the end is kept", "end\xc2", "end\xc2"},
        {"a backslash stays a backslash", "a\\x1b", "a\\x1b"},
    };
    for (const Shown& c : cases) EXPECT_EQ(engine::printable(c.text), c.shown) << c.name;
}

TEST(Printable, TheLogAndSceneErrorsShowTextThatWay) {
    engine::Log log;
    log.quiet = true;
    log.error("object 'a\x1b[2J\nb'");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "object 'a\\x1b[2J\\x0ab'");
    EXPECT_STREQ(engine::SceneError("scene0.json: 'a\0b'"s).what(), "scene0.json: 'a\\x00b'");
}

}  // namespace
