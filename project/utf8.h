#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 sequences one code point at a time, strict about what is not UTF-8.
namespace strovane::project {

// Decodes one UTF-8 sequence at s[i]; advances i. Returns nullopt for a malformed sequence
// (overlong, surrogate, beyond U+10FFFF, truncated), leaving i unchanged.
std::optional<char32_t> decodeUtf8(std::string_view s, std::size_t& i);

// Appends the code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);

} // namespace strovane::project
