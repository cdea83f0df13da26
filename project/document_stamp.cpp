#include "project/document_stamp.h"

#include "platform/path_text.h"
#include "project/file_read.h"

#include <array>
#include <fstream>

namespace strovane::project {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Hashes at most `limit` bytes of the file; false when it cannot be read.
bool hashFile(const fs::path& file, std::uintmax_t limit, std::uint64_t& hash) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    hash = kFnvOffset;
    std::array<char, 64 * 1024> chunk{};
    std::uintmax_t done = 0;
    while (done < limit) {
        const auto want = static_cast<std::streamsize>(std::min<std::uintmax_t>(chunk.size(), limit - done));
        in.read(chunk.data(), want);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(chunk[static_cast<std::size_t>(i)]);
            hash *= kFnvPrime;
        }
        done += static_cast<std::uintmax_t>(got);
        if (got < want)
            return in.eof() && !in.bad();
    }
    return true;
}

} // namespace

FileStamp takeFileStamp(const fs::path& file) {
    FileStamp stamp;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    stamp.type = status.type();
    if (ec && stamp.type != fs::file_type::not_found)
        stamp.type = fs::file_type::none;
    if (stamp.type != fs::file_type::regular)
        return stamp;
    stamp.size = fs::file_size(file, ec);
    if (ec)
        stamp.size = 0;
    stamp.modified = fs::last_write_time(file, ec);
    if (ec)
        stamp.modified = {};
    stamp.contentRead =
        hashFile(file, std::min<std::uintmax_t>(stamp.size, kMaxDocumentBytes), stamp.contentHash);
    if (!stamp.contentRead)
        stamp.contentHash = 0;
    return stamp;
}

std::optional<std::string> replaceQuestion(const fs::path& file, const DocumentReading& reading,
                                           std::string_view shown) {
    const std::string path = platform::utf8FromPath(file);
    const std::string name = platform::utf8FromPath(file.filename());
    const std::string ask = "\n\nDo you want to replace it?";
    if (reading.failure)
        return name + " could not be read when this window opened:\n" + *reading.failure +
               "\n\nOK replaces the whole of " + path + " with " + std::string(shown) +
               ", and everything in the file that is not shown here will be lost." + ask;
    const FileStamp now = takeFileStamp(file);
    if (now == reading.stamp)
        return std::nullopt;
    if (now.type == fs::file_type::not_found)
        return path +
               " has been removed by another program since this window read it.\n\nDo you want to save " +
               std::string(shown) + " as a new file?";
    return path + " has been changed by another program since this window read it.\n\nOK replaces it with " +
           std::string(shown) + ", and the other program's changes will be lost." + ask;
}

} // namespace strovane::project
