#pragma once

#include "project/pdo_document.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The two PDO tables as a DBC file, the CAN database that bus analysers decode traffic with.
namespace strovane::project {

// The two nodes of the file: the gateway, and the rest of the CANopen network, which sends the
// receive PDOs and takes the transmit PDOs.
inline constexpr std::string_view kDbcGatewayNode = "GW40518";
inline constexpr std::string_view kDbcNetworkNode = "CANopen_Network";

// A DBC file's text and what did not go into it exactly.
struct DbcFile {
    // Windows-1252, the encoding DBC tools read; LF line ends.
    std::string text;
    // One line per Mnemonic whose comment lost characters Windows-1252 has no form for, such as
    // "TPDOs.xml, row 3: Mnemonic "…" has characters a DBC file cannot hold; they are written as ?".
    std::vector<std::string> warnings;
};

// The Mnemonic made into a message name: letters, digits and '_' kept, each run of other
// characters one '_' (none at either end), '_' before a leading digit, at most 32 characters,
// '_' after a DBC keyword. Empty when nothing is left.
std::string dbcIdentifier(std::string_view mnemonic);

// One message per table entry, receive rows first: CAN ID = COB-ID, DLC = Dimension, named by
// dbcIdentifier of the Mnemonic, or RPDO_<row>/TPDO_<row> when that is empty, made unique (case
// ignored) with _2, _3...; the network transmits receive rows and the gateway transmit rows. Each
// carries one little-endian unsigned signal "Data" over all its bytes, and a comment holding
// the Mnemonic when it has one. The rows must pass the editors' checks: throws
// std::invalid_argument for a COB-ID or Dimension that is not integer text.
DbcFile pdoTablesDbc(std::span<const PdoRow> receive, std::span<const PdoRow> transmit);

} // namespace strovane::project
