#pragma once

#include <stdexcept>
#include <string>

namespace strovane::cli {

// The bytes of the configuration image `file` names (UTF-8), read as far as an image can reach:
// an endless input (a device, a pipe) is refused without reading it all. Throws
// std::runtime_error with the one-line reason, naming the file.
std::string readImageFile(const std::string& file);

} // namespace strovane::cli
