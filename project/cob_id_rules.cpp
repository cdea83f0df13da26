#include "project/cob_id_rules.h"

#include "project/int_text.h"
#include "project/pdo_checks.h"

#include <array>

namespace strovane::project {

namespace {

constexpr std::int32_t kMaxCobId = 0x7FF;
constexpr std::int32_t kMinNodeId = 1;
constexpr std::int32_t kMaxNodeId = 127;

// The predefined connection set: ranges a PDO should keep clear of, and the identifiers the
// gateway itself uses as node N. Clashes between rows come first, then the gateway's own objects,
// which are more telling than the range they lie in.
constexpr std::array kRules{
    CobIdRule{CobIdRuleKind::SameTable, 0, 0, "same table"},
    CobIdRule{CobIdRuleKind::BothTables, 0, 0, "both tables"},
    CobIdRule{CobIdRuleKind::OwnObject, 0x080, 0x080, "EMCY"},
    CobIdRule{CobIdRuleKind::OwnObject, 0x580, 0x580, "SDO response"},
    CobIdRule{CobIdRuleKind::OwnObject, 0x600, 0x600, "SDO request"},
    CobIdRule{CobIdRuleKind::OwnObject, 0x700, 0x700, "heartbeat"},
    CobIdRule{CobIdRuleKind::Restricted, 0x000, 0x07F, "NMT and reserved"},
    CobIdRule{CobIdRuleKind::Restricted, 0x101, 0x180, "reserved"},
    CobIdRule{CobIdRuleKind::Restricted, 0x581, 0x5FF, "SDO"},
    CobIdRule{CobIdRuleKind::Restricted, 0x601, 0x67F, "SDO"},
    CobIdRule{CobIdRuleKind::Restricted, 0x6E0, 0x6FF, "reserved"},
    CobIdRule{CobIdRuleKind::Restricted, 0x701, 0x7FF, "NMT error control, LSS"},
};

struct Table {
    const char* file;
    std::span<const PdoRow> rows;
};

// The entries' COB-IDs that the rules apply to, by row (from 1).
std::vector<std::pair<std::size_t, std::int32_t>> usableCobIds(std::span<const PdoRow> rows) {
    std::vector<std::pair<std::size_t, std::int32_t>> out;
    const std::span<const PdoRow> entries = pdoTableEntries(rows);
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<std::int32_t> id = parseIntText(entries[i].cobId);
        if (id && *id >= 0 && *id <= kMaxCobId)
            out.emplace_back(i + 1, *id);
    }
    return out;
}

void appendCobId(std::string& text, std::int32_t cobId) {
    text += cobIdText(cobId);
}

// "RPDOs.xml, row 3: COB-ID 0x201", with room for the rest of the message.
std::string where(const char* file, std::size_t row, std::int32_t cobId) {
    std::string text;
    text.reserve(128);
    text += file;
    text += ", row ";
    text += std::to_string(row);
    text += ": COB-ID ";
    appendCobId(text, cobId);
    return text;
}

// The gateway's own objects come before the ranges in kRules, so the first rule that applies to
// an identifier is an own object's, when one does.
constexpr bool ownObjectsFirst() {
    bool rangeSeen = false;
    for (const CobIdRule& rule : kRules) {
        rangeSeen = rangeSeen || rule.kind == CobIdRuleKind::Restricted;
        if (rangeSeen && rule.kind != CobIdRuleKind::Restricted)
            return false;
    }
    return true;
}
static_assert(ownObjectsFirst());

// For each COB-ID, the index in kRules of the first range that holds it, or -1: one look-up per row
// instead of a walk through the ranges.
const std::array<std::int8_t, kMaxCobId + 1>& rangeRuleOf() {
    static const std::array<std::int8_t, kMaxCobId + 1> table = [] {
        std::array<std::int8_t, kMaxCobId + 1> t{};
        t.fill(-1);
        for (std::size_t r = kRules.size(); r-- > 0;)
            if (kRules[r].kind == CobIdRuleKind::Restricted)
                for (std::int32_t id = kRules[r].low; id <= kRules[r].high; ++id)
                    t[static_cast<std::size_t>(id)] = static_cast<std::int8_t>(r);
        return t;
    }();
    return table;
}

std::optional<CobIdWarning> identifierWarning(const char* file, std::size_t row, std::int32_t id,
                                              std::optional<std::int32_t> nodeId) {
    const CobIdRule* match = nullptr;
    if (nodeId)
        for (const CobIdRule& rule : kRules)
            if (rule.kind == CobIdRuleKind::OwnObject && id == rule.low + *nodeId) {
                match = &rule;
                break;
            }
    if (!match)
        if (const std::int8_t r = rangeRuleOf()[static_cast<std::size_t>(id)]; r >= 0)
            match = &kRules[static_cast<std::size_t>(r)];
    if (match) {
        const CobIdRule& rule = *match;
        const bool own = rule.kind == CobIdRuleKind::OwnObject;
        CobIdWarning w{file, row, id, rule.kind, {}, 0, {}};
        w.message = where(file, row, id);
        if (own) {
            w.message += " is the gateway's own ";
            w.message += rule.what;
            w.message += " identifier (";
            appendCobId(w.message, rule.low);
            w.message += " + node ID ";
            w.message += std::to_string(*nodeId);
            w.message += ")";
            return w;
        }
        w.message += " lies in ";
        appendCobId(w.message, rule.low);
        w.message += "-";
        appendCobId(w.message, rule.high);
        w.message += ", restricted by CiA 301 (";
        w.message += rule.what;
        w.message += ")";
        return w;
    }
    return std::nullopt;
}

} // namespace

std::span<const CobIdRule> cobIdRules() {
    return kRules;
}

std::string cobIdText(std::int32_t cobId) {
    // "0x" and at least three upper-case hex digits.
    constexpr char kDigits[] = "0123456789ABCDEF";
    auto value = static_cast<std::uint32_t>(cobId);
    char text[12];
    char* end = text + sizeof text;
    char* p = end;
    do {
        *--p = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (end - p < 3)
        *--p = '0';
    *--p = 'x';
    *--p = '0';
    return std::string(p, end);
}

std::vector<CobIdWarning> cobIdWarnings(std::span<const PdoRow> receive, std::span<const PdoRow> transmit,
                                        std::optional<std::int32_t> nodeId) {
    if (nodeId && (*nodeId < kMinNodeId || *nodeId > kMaxNodeId))
        nodeId.reset();
    const Table tables[] = {{kReceivePdoFileName, receive}, {kTransmitPdoFileName, transmit}};
    // The first row of each table that holds a COB-ID, by COB-ID; 0 for none.
    std::vector<std::size_t> firstRow[2];
    std::vector<std::pair<std::size_t, std::int32_t>> ids[2];
    for (int t = 0; t < 2; ++t) {
        ids[t] = usableCobIds(tables[t].rows);
        firstRow[t].assign(kMaxCobId + 1, 0);
        for (const auto& [row, id] : ids[t]) {
            std::size_t& first = firstRow[t][static_cast<std::size_t>(id)];
            if (first == 0)
                first = row;
        }
    }

    std::vector<CobIdWarning> out;
    out.reserve(ids[0].size() + ids[1].size());
    for (int t = 0; t < 2; ++t) {
        const char* file = tables[t].file;
        const char* otherFile = tables[1 - t].file;
        for (const auto& [row, id] : ids[t]) {
            const auto index = static_cast<std::size_t>(id);
            if (const std::size_t first = firstRow[t][index]; first != row) {
                std::string message = where(file, row, id);
                message += " is also row ";
                message += std::to_string(first);
                message += "'s";
                out.push_back({file, row, id, CobIdRuleKind::SameTable, file, first, std::move(message)});
            } else if (t == 0 && firstRow[1][index] != 0) {
                // Told once, on the receive row: the gateway hears what it sends.
                const std::size_t other = firstRow[1][index];
                std::string message = where(file, row, id);
                message += " is also ";
                message += otherFile;
                message += " row ";
                message += std::to_string(other);
                message += "'s; the gateway would receive its own transmission";
                out.push_back(
                    {file, row, id, CobIdRuleKind::BothTables, otherFile, other, std::move(message)});
            }
            if (std::optional<CobIdWarning> w = identifierWarning(file, row, id, nodeId))
                out.push_back(std::move(*w));
        }
    }
    return out;
}

} // namespace strovane::project
