#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// What a save meets at a path once links are followed, shared by the atomic writer (which also
// writes into devices and FIFOs) and by the windows (which must never wait on one).
namespace strovane::project {

struct SaveTarget {
    enum class Kind {
        Replace,      // a regular file, or nothing yet: replaced or created atomically
        WriteThrough, // a character or block device, a FIFO, a standard stream: written into
        Refused,      // a folder, a socket, a link loop, anything that cannot be looked at
    };
    Kind kind = Kind::Refused;
    std::filesystem::path path;          // where the links end
    std::filesystem::file_status status; // of `path`; not_found when nothing is there yet
    bool followedLink = false;           // `path` was reached through a symbolic link
    // Refused: the error to report and its text (naming the path asked for).
    std::error_code error;
    std::string what;
};

// Follows the links from `target` (as many as the system follows) and classifies what is there.
// Only looks: opens nothing.
SaveTarget resolveSaveTarget(const std::filesystem::path& target);

// Why a window must not save to `target`, as the message it shows; nullopt when it may. A window
// replaces a regular file or creates one in a folder that exists. A device or FIFO is refused
// (opening one can block until another program reads it), as are a link to nothing and a folder
// that no longer exists, so that a project that has gone is not created again piecemeal. With
// `folderMayBeMade`, a missing folder is accepted where its own folder exists (a project's bin/,
// which the save makes).
std::optional<std::string> unsafeTargetMessage(const std::filesystem::path& target,
                                               bool folderMayBeMade = false);

} // namespace strovane::project
