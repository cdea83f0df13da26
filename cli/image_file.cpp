#include "cli/image_file.h"

#include "platform/path_text.h"
#include "project/config_image.h"
#include "project/file_read.h"

#include <filesystem>
#include <system_error>

namespace strovane::cli {

std::string readImageFile(const std::string& file) {
    // An image never exceeds the composer's buffer: read one byte more than that at most.
    constexpr std::size_t kLimit = project::ConfigImage::kBufferSize;
    const std::filesystem::path path = platform::pathFromUtf8(file);
    std::string raw = project::readAtMost(path, kLimit);
    if (raw.size() > kLimit) {
        std::error_code ec;
        const std::uintmax_t size =
            std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
        throw std::runtime_error(
            file + ": " +
            (size > kLimit && !ec ? std::to_string(size) : "more than " + std::to_string(kLimit)) +
            " bytes; a configuration image holds at most " + std::to_string(kLimit));
    }
    return raw;
}

} // namespace strovane::cli
