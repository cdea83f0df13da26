#include "project/dbc_export.h"

#include "project/int_text.h"
#include "project/quoted.h"
#include "project/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>

namespace strovane::project {

namespace {

// Names longer than this need the long-name attributes that not every DBC tool reads.
constexpr std::size_t kMaxNameLength = 32;

constexpr std::array<std::string_view, 18> kKeywords{
    "VERSION", "NS_", "BS_",  "BU_",        "BO_",       "SG_",         "CM_",         "BA_DEF_", "BA_",
    "VAL_",    "EV_", "SIG_", "VAL_TABLE_", "BO_TX_BU_", "SG_MUL_VAL_", "BA_DEF_DEF_", "CAT_",    "FILTER"};

bool isNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_';
}

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The Mnemonic as a DBC string's contents: Windows-1252, '"' and '\' escaped with '\'. False
// when a character had no Windows-1252 form and was written as '?'.
bool appendCommentText(std::string& out, std::string_view text) {
    bool exact = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t next = i;
        const std::optional<char32_t> cp = decodeUtf8(text, next);
        const std::optional<char> byte = cp ? cp1252Byte(*cp) : std::nullopt;
        out += byte.value_or('?');
        exact = exact && byte.has_value();
        i = cp ? next : i + 1;
    }
    return exact;
}

// The cell's number, which the editors' checks keep within [low, high].
std::int32_t number(const std::string& text, const char* what, std::int32_t low, std::int32_t high) {
    const std::optional<std::int32_t> n = parseIntText(text);
    if (!n || *n < low || *n > high)
        throw std::invalid_argument(std::string(what) + " " + project::quoted(text) +
                                    " is not a number from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    return *n;
}

// Makes names unique, case ignored, by a suffix within the length limit.
class NameRegistry {
public:
    std::string claim(const std::string& wanted) {
        std::string name = wanted;
        for (int n = 2; m_taken.count(upper(name)); ++n) {
            const std::string suffix = "_" + std::to_string(n);
            name = wanted.substr(0, std::min(wanted.size(), kMaxNameLength - suffix.size())) + suffix;
        }
        m_taken.insert(upper(name));
        return name;
    }

private:
    std::set<std::string> m_taken;
};

struct Message {
    std::int32_t id;
    std::int32_t size;
    std::string name;
    std::string_view transmitter, receiver;
    const PdoRow* row;
    const char* file;
    std::size_t rowNumber;
};

} // namespace

std::string dbcIdentifier(std::string_view mnemonic) {
    std::string name;
    bool pendingGap = false;
    for (const char ch : mnemonic) {
        const auto c = static_cast<unsigned char>(ch);
        if (!isNameChar(c)) {
            pendingGap = !name.empty();
            continue;
        }
        if (pendingGap)
            name += '_';
        pendingGap = false;
        name += static_cast<char>(c);
    }
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())))
        name.insert(name.begin(), '_');
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    if (std::find(kKeywords.begin(), kKeywords.end(), name) != kKeywords.end())
        name += '_';
    return name;
}

DbcFile pdoTablesDbc(std::span<const PdoRow> receive, std::span<const PdoRow> transmit) {
    std::vector<Message> messages;
    NameRegistry names;
    // Node names are taken too, so no message shares one.
    names.claim(std::string(kDbcGatewayNode));
    names.claim(std::string(kDbcNetworkNode));
    const auto add = [&](std::span<const PdoRow> rows, const char* prefix, const char* file,
                         std::string_view transmitter, std::string_view receiver) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const PdoRow& row = rows[i];
            std::string name = dbcIdentifier(row.mnemonic);
            if (name.empty())
                name = std::string(prefix) + "_" + std::to_string(i + 1);
            messages.push_back({number(row.cobId, "COB-ID", 0, 0x7FF),
                                number(row.dimension, "Dimension", 1, 8), names.claim(name), transmitter,
                                receiver, &row, file, i + 1});
        }
    };
    add(receive, "RPDO", "RPDOs.xml", kDbcNetworkNode, kDbcGatewayNode);
    add(transmit, "TPDO", "TPDOs.xml", kDbcGatewayNode, kDbcNetworkNode);

    DbcFile file;
    std::string& out = file.text;
    out += "VERSION \"\"\n\n\nNS_ :\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\tBA_DEF_DEF_\n\nBS_:\n\n";
    out += "BU_: " + std::string(kDbcGatewayNode) + " " + std::string(kDbcNetworkNode) + "\n\n";
    for (const Message& m : messages) {
        const std::int32_t bits = m.size * 8;
        // The largest value of `bits` unsigned bits, as a decimal text (64 bits included).
        const std::uint64_t max = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        out += "\nBO_ " + std::to_string(m.id) + " " + m.name + ": " + std::to_string(m.size) + " " +
               std::string(m.transmitter) + "\n";
        out += " SG_ Data : 0|" + std::to_string(bits) + "@1+ (1,0) [0|" + std::to_string(max) + "] \"\" " +
               std::string(m.receiver) + "\n";
    }
    out += "\n";
    for (const Message& m : messages) {
        if (m.row->mnemonic.empty())
            continue;
        out += "CM_ BO_ " + std::to_string(m.id) + " \"";
        if (!appendCommentText(out, m.row->mnemonic))
            file.warnings.push_back(std::string(m.file) + ", row " + std::to_string(m.rowNumber) +
                                    ": Mnemonic " + project::quoted(m.row->mnemonic) +
                                    " has characters a DBC file cannot hold; they are written as ?");
        out += "\";\n";
    }
    return file;
}

} // namespace strovane::project
