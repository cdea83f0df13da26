#pragma once

#include "project/document_names.h"
#include "project/pdo_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// CAN identifiers that a PDO should not use on a CANopen bus. Each rule only warns: some device
// profiles use these identifiers on purpose, so nothing is refused for them.
namespace strovane::project {

// What a rule is about.
enum class CobIdRuleKind {
    SameTable,  // the COB-ID of an earlier row of the same table
    BothTables, // a COB-ID of the other table: the gateway would receive its own transmission
    Restricted, // a range the CANopen application layer keeps for other services
    OwnObject,  // one of the gateway's own identifiers for its node ID
};

// One rule of the table. A Restricted rule covers low..high; an OwnObject rule is low + node ID.
struct CobIdRule {
    CobIdRuleKind kind;
    std::int32_t low;
    std::int32_t high;
    const char* what; // "NMT and reserved", "SDO response", ...
};

// Every rule, in the order they are tried on a row.
std::span<const CobIdRule> cobIdRules();

// A warning about one row's COB-ID. `file` and `row` (from 1) say where; for SameTable and
// BothTables warnings `otherFile` and `otherRow` name the row it clashes with. `message` is the
// whole line, e.g. `RPDOs.xml, row 2: COB-ID 0x201 is also row 1's`.
struct CobIdWarning {
    std::string file;
    std::size_t row = 0;
    std::int32_t cobId = 0;
    CobIdRuleKind kind = CobIdRuleKind::SameTable;
    std::string otherFile;
    std::size_t otherRow = 0;
    std::string message;
};

// The warnings for the two tables' entries (the rows before the first empty COB-ID) whose COB-ID
// is integer text from 0 to 0x7FF; other rows are the range checks' business. `nodeId` is the
// gateway's node ID (1 to 127) when known; without it the OwnObject rules are not tried. Order:
// receive rows, then transmit rows; per row a clash before the identifier's rule. A row gets at most
// one clash and at most one identifier warning (its own object, else a restricted range).
std::vector<CobIdWarning> cobIdWarnings(std::span<const PdoRow> receive, std::span<const PdoRow> transmit,
                                        std::optional<std::int32_t> nodeId);

// "0x050": the COB-ID as the warnings write it.
std::string cobIdText(std::int32_t cobId);

} // namespace strovane::project
