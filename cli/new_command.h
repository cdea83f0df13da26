#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace strovane::cli {

// new NAME [--workspace DIR] [--from PROJECT_DIR]: creates the project as New project does, with
// the other project's documents when --from names one, and prints its folder.
int runNew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runNewWith(const std::filesystem::path& exeDir, const std::filesystem::path& userData,
               const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace strovane::cli
