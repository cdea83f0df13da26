#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace strovane::cli {

// set PROJECT_DIR OPTION...: changes ParGen.xml as Set Communication does, one option per field.
int runSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace strovane::cli
