#pragma once

#include "project/par_gen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The nine ParGen.xml fields by name: how a person names them, types their values and reads them.
namespace strovane::project {

enum class ParGenField {
    NodeId,
    CanBaud,
    SetOperational,
    SetOperationalNetwork,
    StartDelay,
    SdoTimeout,
    SerialType,
    SerialBaud,
    SerialParity
};

struct ParGenFieldName {
    ParGenField field;
    const char* key;   // the document's element
    const char* label; // for people: "node ID", "CAN bit rate"
};

// In the document's order.
inline constexpr std::array<ParGenFieldName, 9> kParGenFields = {{
    {ParGenField::NodeId, "CANopen_ID", "node ID"},
    {ParGenField::CanBaud, "CANopen_Baud", "CAN bit rate"},
    {ParGenField::SetOperational, "CANopen_Set_Ope", "operational at start-up"},
    {ParGenField::SetOperationalNetwork, "CANopen_Set_Ope_Net", "network operational"},
    {ParGenField::StartDelay, "CANopen_Delay", "delay"},
    {ParGenField::SdoTimeout, "CANopen_SDO_TO", "SDO timeout"},
    {ParGenField::SerialType, "Serial_Serial", "serial type"},
    {ParGenField::SerialBaud, "Serial_Baud", "serial baud"},
    {ParGenField::SerialParity, "Serial_Par", "parity"},
}};

// The field's value as the dialog shows it: a typed text as typed, "yes" or "no" for a tick, a
// list's item ("1000K", "RS485"), or "no selection (5)" for an index outside the list.
std::string parGenFieldText(const ParGenValues& values, ParGenField field);

// Sets the field from what a person types: the three typed texts are kept as typed (the range
// checks of par_gen_checks.h judge them); a bit rate in kbit/s ("125", "125K"); yes/no, on/off,
// true/false or 1/0 for a tick; "RS232"/"RS485", a serial baud of the list, "none"/"even"/"odd"
// (letter case ignored). Returns what is wrong with the text, or nullopt once the field is set.
std::optional<std::string> setParGenField(ParGenValues& values, ParGenField field, std::string_view text);

} // namespace strovane::project
