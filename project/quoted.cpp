#include "project/quoted.h"

#include "project/utf8.h"

#include <algorithm>
#include <cstdio>

namespace strovane::project {

namespace {

void appendByte(std::string& out, unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    out += buf;
}

// Printable ASCII that goes out as it is.
bool isPlain(unsigned char c, bool quotes) {
    return c >= 0x20 && c < 0x7F && !(quotes && (c == '"' || c == '\\'));
}

// Appends text with the escapes; stops after maxChars characters and tells whether it cut.
bool appendEscaped(std::string& out, std::string_view text, std::size_t maxChars, bool quotes) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (chars == maxChars)
            return true;
        // A run of plain characters in one append: most messages are nothing else.
        const std::size_t room = std::min(text.size() - i, maxChars - chars);
        std::size_t run = 0;
        while (run < room && isPlain(static_cast<unsigned char>(text[i + run]), quotes))
            ++run;
        if (run > 0) {
            out.append(text.substr(i, run));
            i += run;
            chars += run;
            continue;
        }
        ++chars;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t j = i;
            const std::optional<char32_t> cp = decodeUtf8(text, j);
            // Valid UTF-8 stays as it is, apart from the line and paragraph separators.
            if (cp && *cp != 0x2028 && *cp != 0x2029 && !(*cp >= 0x80 && *cp < 0xA0)) {
                out.append(text.substr(i, j - i));
                i = j;
            } else {
                appendByte(out, c);
                ++i;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"': // only when quoting: otherwise plain
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default: // the other control characters: plain text took the run above
            appendByte(out, c);
        }
    }
    return false;
}

} // namespace

std::string quoted(std::string_view text, std::size_t maxChars) {
    std::string out = "\"";
    if (appendEscaped(out, text, maxChars, true))
        out += "...";
    return out + "\"";
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, std::string_view::npos, false);
    return out;
}

} // namespace strovane::project
