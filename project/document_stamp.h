#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What a document was when an editor read it, so that the editor's OK can tell whether replacing
// the file would lose something the editor never showed: a part it could not read, or what
// another program wrote since.
namespace strovane::project {

// A file at one moment: what stands there, its size, its modification time and a hash of its
// bytes (the time alone misses a change within its granularity).
struct FileStamp {
    // not_found when nothing is there; none when the path could not be looked at.
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    // FNV-1a of the bytes (of the first kMaxDocumentBytes of a longer file); regular files only.
    std::uint64_t contentHash = 0;
    bool contentRead = false;

    bool operator==(const FileStamp&) const = default;
};

// Stamps the file at `file`, links followed. Opens nothing but a regular file, so a FIFO or
// device never blocks it; never throws.
FileStamp takeFileStamp(const std::filesystem::path& file);

// An editor's reading of its document.
struct DocumentReading {
    FileStamp stamp;                    // taken just before the document was read
    std::optional<std::string> failure; // why it could not be read whole; nullopt when it was
};

// The question an editor asks before its OK replaces `file` with `shown` ("the table shown
// here"), or nullopt when it may replace it at once: asked when the reading failed (what the file
// holds beyond what is shown would be lost) and when the file has changed or gone since the
// reading. The question names the file and what would be lost.
std::optional<std::string> replaceQuestion(const std::filesystem::path& file, const DocumentReading& reading,
                                           std::string_view shown);

} // namespace strovane::project
