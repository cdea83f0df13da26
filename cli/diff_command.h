#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace strovane::cli {

// diff A B [--json]: the differences between two project folders or two configuration images.
int runDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace strovane::cli
