#include "project/cob_id_rules.h"

#include "project/int_text.h"
#include "project/pdo_checks.h"

#include <array>
#include <cstdio>
#include <map>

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
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<std::int32_t> id = parseIntText(entries[i].cobId);
        if (id && *id >= 0 && *id <= kMaxCobId)
            out.emplace_back(i + 1, *id);
    }
    return out;
}

std::string where(const char* file, std::size_t row) {
    return std::string(file) + ", row " + std::to_string(row) + ": COB-ID ";
}

std::optional<CobIdWarning> identifierWarning(const char* file, std::size_t row, std::int32_t id,
                                              std::optional<std::int32_t> nodeId) {
    for (const CobIdRule& rule : kRules) {
        const bool own = rule.kind == CobIdRuleKind::OwnObject && nodeId && id == rule.low + *nodeId;
        const bool restricted = rule.kind == CobIdRuleKind::Restricted && id >= rule.low && id <= rule.high;
        if (!own && !restricted)
            continue;
        CobIdWarning w{file, row, id, rule.kind, {}, 0, {}};
        if (own) {
            w.message = where(file, row) + cobIdText(id) + " is the gateway's own " + rule.what +
                        " identifier (" + cobIdText(rule.low) + " + node ID " + std::to_string(*nodeId) + ")";
            return w;
        }
        w.message = where(file, row) + cobIdText(id) + " lies in " + cobIdText(rule.low) + "-" +
                    cobIdText(rule.high) + ", restricted by CiA 301 (" + rule.what + ")";
        return w;
    }
    return std::nullopt;
}

} // namespace

std::span<const CobIdRule> cobIdRules() {
    return kRules;
}

std::string cobIdText(std::int32_t cobId) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%03X", static_cast<unsigned>(cobId));
    return text;
}

std::vector<CobIdWarning> cobIdWarnings(std::span<const PdoRow> receive, std::span<const PdoRow> transmit,
                                        std::optional<std::int32_t> nodeId) {
    if (nodeId && (*nodeId < kMinNodeId || *nodeId > kMaxNodeId))
        nodeId.reset();
    const Table tables[] = {{kReceivePdoFileName, receive}, {kTransmitPdoFileName, transmit}};
    // The first row of each table that holds a COB-ID.
    std::map<std::int32_t, std::size_t> firstRow[2];
    std::vector<std::pair<std::size_t, std::int32_t>> ids[2];
    for (int t = 0; t < 2; ++t) {
        ids[t] = usableCobIds(tables[t].rows);
        for (const auto& [row, id] : ids[t])
            firstRow[t].try_emplace(id, row);
    }

    std::vector<CobIdWarning> out;
    for (int t = 0; t < 2; ++t) {
        const char* file = tables[t].file;
        const char* otherFile = tables[1 - t].file;
        for (const auto& [row, id] : ids[t]) {
            if (const std::size_t first = firstRow[t].at(id); first != row) {
                out.push_back(
                    {file, row, id, CobIdRuleKind::SameTable, file, first,
                     where(file, row) + cobIdText(id) + " is also row " + std::to_string(first) + "'s"});
            } else if (t == 0 && firstRow[1].contains(id)) {
                // Told once, on the receive row: the gateway hears what it sends.
                const std::size_t other = firstRow[1].at(id);
                out.push_back({file, row, id, CobIdRuleKind::BothTables, otherFile, other,
                               where(file, row) + cobIdText(id) + " is also " + otherFile + " row " +
                                   std::to_string(other) +
                                   "'s; the gateway would receive its own transmission"});
            }
            if (std::optional<CobIdWarning> w = identifierWarning(file, row, id, nodeId))
                out.push_back(std::move(*w));
        }
    }
    return out;
}

} // namespace strovane::project
