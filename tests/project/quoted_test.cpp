#include "project/quoted.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using strovane::project::oneLine;
using strovane::project::quoted;

struct QuotedCase {
    std::string text;
    std::size_t maxChars;
    std::string expectedQuoted;
    std::string expectedOneLine;
    const char* what;
};

TEST(Quoted, EscapesWhatWouldBreakALineAndCutsByCharacters) {
    const std::string valve(70, 'v');
    const QuotedCase cases[] = {
        {"", 60, "\"\"", "", "empty"},
        {"0x181", 60, "\"0x181\"", "0x181", "plain"},
        {"a\nb\rc\td", 60, "\"a\\nb\\rc\\td\"", "a\\nb\\rc\\td", "line ends and tab"},
        {"say \"hi\" \\o/", 60, "\"say \\\"hi\\\" \\\\o/\"", "say \"hi\" \\o/", "quote and backslash"},
        {std::string("a\0b", 3) + "\x1B\x7F", 60, "\"a\\x00b\\x1B\\x7F\"", "a\\x00b\\x1B\\x7F", "controls"},
        {"caf\xC3\xA9 \xE2\x82\xAC", 60, "\"caf\xC3\xA9 \xE2\x82\xAC\"", "caf\xC3\xA9 \xE2\x82\xAC",
         "UTF-8 kept"},
        {"a\xE2\x80\xA8-\xC2\x85", 60, "\"a\\xE2\\x80\\xA8-\\xC2\\x85\"", "a\\xE2\\x80\\xA8-\\xC2\\x85",
         "line separator and C1 control"},
        {"x\xFFy\xC3", 60, "\"x\\xFFy\\xC3\"", "x\\xFFy\\xC3", "not UTF-8"},
        {valve, 60, "\"" + valve.substr(0, 60) + "...\"", valve, "cut after 60"},
        {"abc", 3, "\"abc\"", "abc", "exactly the limit"},
        {"ab\ncd", 3, "\"ab\\n...\"", "ab\\ncd", "an escape counts as one character"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\"\xC3\xA9\xC3\xA9...\"", "\xC3\xA9\xC3\xA9\xC3\xA9",
         "characters, not bytes"},
        {"abcdef", 0, "\"...\"", "abcdef", "no room"},
    };
    for (const QuotedCase& c : cases) {
        EXPECT_EQ(quoted(c.text, c.maxChars), c.expectedQuoted) << c.what;
        EXPECT_EQ(oneLine(c.text), c.expectedOneLine) << c.what;
    }
}

} // namespace
