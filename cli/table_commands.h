#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace strovane::cli {

// export PROJECT_DIR --table receive|transmit [--format csv] | --format dbc [-o FILE]: a PDO
// table as CSV, or both tables as a DBC file.
int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// import PROJECT_DIR --table receive|transmit FILE|-: replaces a PDO table with the rows of a
// CSV file, checked as the editor checks them.
int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace strovane::cli
