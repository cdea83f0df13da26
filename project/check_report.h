#pragma once

#include "project/compose_error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the project check reports (project_check.h runs it).
namespace strovane::project {

// One finding. `message` is the whole line as check prints it, e.g.
// `RPDOs.xml, row 2: The COB-ID must be between 0x000 and 0x7FF`.
struct CheckItem {
    std::string file;                  // "ParGen.xml", "RPDOs.xml", "TPDOs.xml"; empty for none
    std::optional<std::size_t> row;    // from 1
    std::string key;                   // "COB-ID", "Dimension", "CANopen_ID", ...; empty for none
    std::optional<std::int32_t> cobId; // for a COB-ID warning
    std::string message;

    bool operator==(const CheckItem&) const = default;
};

// What the check found. Problems refuse the project; warnings and notes do not.
struct ProjectCheck {
    std::vector<CheckItem> problems;
    std::vector<CheckItem> warnings;
    std::vector<std::string> notes; // documents that are missing

    bool passed() const { return problems.empty(); }
};

// Raised by the composer's document entry points for a project the check refuses; what() is the
// problems, one per line.
class ProjectRefused : public ComposeError {
public:
    explicit ProjectRefused(std::vector<CheckItem> problems);
    const std::vector<CheckItem>& problems() const { return m_problems; }

private:
    std::vector<CheckItem> m_problems;
};

} // namespace strovane::project
