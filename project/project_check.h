#pragma once

#include "project/check_report.h"
#include "project/config_image.h"
#include "project/pdo_checks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The whole project check: the editors' rules on the three documents, what the composer needs of
// them, and the COB-ID warnings. `strovane-cli check`, compose, update and Update Device share it,
// so the image is composed exactly when the check finds no problem.
namespace strovane::project {

// Reads the three documents once and checks them. When there is no problem and `image` is
// given, composes it from the same reading; `image` is left alone otherwise. Never throws for
// what the documents hold.
ProjectCheck checkProject(const ProjectFiles& files, ConfigImage* image = nullptr);

// What the COB-ID warnings of the table being edited need of the rest of the project.
struct CobIdSurroundings {
    std::vector<PdoRow> otherTable;     // the other table's rows as its editor reads them
    std::optional<std::int32_t> nodeId; // from ParGen.xml, when it holds one
};

// Reads the other table and the node ID for an editor of `editing`. What cannot be read is left
// out: the editor warns with what it has. Never throws.
CobIdSurroundings readCobIdSurroundings(const ProjectFiles& files, PdoTableKind editing);

} // namespace strovane::project
