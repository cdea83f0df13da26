#include "project/utf8.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using strovane::project::appendUtf8;
using strovane::project::decodeUtf8;

struct Utf8Case {
    std::string bytes;
    std::optional<char32_t> expected; // nullopt: not UTF-8
    const char* what;
};

TEST(Utf8, DecodesOneSequenceOrRefusesIt) {
    const Utf8Case cases[] = {
        {"A", U'A', "ASCII"},
        {"\xC3\xA9", U'\u00E9', "two bytes"},
        {"\xE2\x82\xAC", U'\u20AC', "three bytes"},
        {"\xF0\x9F\x98\x80", U'\U0001F600', "four bytes"},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', "the last code point"},
        {"\xC0\x80", std::nullopt, "overlong NUL"},
        {"\xE0\x80\xAF", std::nullopt, "overlong slash"},
        {"\xED\xA0\x80", std::nullopt, "surrogate"},
        {"\xF4\x90\x80\x80", std::nullopt, "beyond U+10FFFF"},
        {"\xE2\x82", std::nullopt, "truncated"},
        {"\xC3(", std::nullopt, "continuation byte missing"},
        {"\x80", std::nullopt, "lone continuation byte"},
        {"\xFF", std::nullopt, "byte that never starts a sequence"},
    };
    for (const Utf8Case& c : cases) {
        std::size_t i = 0;
        EXPECT_EQ(decodeUtf8(c.bytes, i), c.expected) << c.what;
        EXPECT_EQ(i, c.expected ? c.bytes.size() : 0u) << c.what << ": where the next sequence starts";
    }
}

TEST(Utf8, DecodesFromTheGivenOffset) {
    const std::string text = "a\xC3\xA9z";
    std::size_t i = 1;
    EXPECT_EQ(decodeUtf8(text, i), U'\u00E9');
    EXPECT_EQ(i, 3u);
}

TEST(Utf8, AppendedCodePointsDecodeBack) {
    for (const char32_t c :
         {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string text;
        appendUtf8(text, c);
        std::size_t i = 0;
        EXPECT_EQ(decodeUtf8(text, i), c) << std::hex << static_cast<std::uint32_t>(c);
        EXPECT_EQ(i, text.size());
    }
}

} // namespace
