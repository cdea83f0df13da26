#include "project/save_target.h"

#include "platform/path_text.h"
#include "project/file_read.h"

#include <cerrno>

namespace strovane::project {

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinkHops = 40;

// Names that stand for one of the process's open streams: reopening them must not replace
// whatever the stream leads to (a pipe, a terminal, a file the shell opened).
bool isStreamAlias(const fs::path& path) {
    const std::string p = path.lexically_normal().generic_string();
    if (p == "/dev/stdout" || p == "/dev/stderr" || p == "/dev/stdin")
        return true;
    if (p.rfind("/dev/fd/", 0) == 0)
        return true;
    if (p.rfind("/proc/", 0) == 0) {
        const std::size_t fd = p.find("/fd/");
        return fd != std::string::npos && p.find('/', fd + 4) == std::string::npos;
    }
    return false;
}

SaveTarget refused(const fs::path& reported, std::error_code ec, std::string what = {}) {
    SaveTarget t;
    t.kind = SaveTarget::Kind::Refused;
    t.error = ec;
    t.what = platform::utf8FromPath(reported) + what;
    return t;
}

} // namespace

SaveTarget resolveSaveTarget(const fs::path& target) {
    fs::path path = target;
    for (int hops = 0;; ++hops) {
        SaveTarget t;
        t.path = path;
        t.followedLink = hops > 0;
        if (isStreamAlias(path)) {
            t.kind = SaveTarget::Kind::WriteThrough;
            return t;
        }
        std::error_code ec;
        t.status = fs::symlink_status(path, ec);
        if (t.status.type() == fs::file_type::not_found) {
            t.kind = SaveTarget::Kind::Replace;
            return t;
        }
        if (ec)
            return refused(target, ec);
        switch (t.status.type()) {
        case fs::file_type::symlink: {
            if (hops == kMaxLinkHops)
                return refused(target, std::error_code(ELOOP, std::generic_category()));
            const fs::path link = fs::read_symlink(path, ec);
            if (ec)
                return refused(target, ec);
            path = link.is_absolute() ? link : path.parent_path() / link;
            continue;
        }
        case fs::file_type::regular:
            t.kind = SaveTarget::Kind::Replace;
            return t;
        case fs::file_type::character:
        case fs::file_type::block:
        case fs::file_type::fifo:
            t.kind = SaveTarget::Kind::WriteThrough;
            return t;
        case fs::file_type::directory:
            return refused(target, std::error_code(EISDIR, std::generic_category()));
        case fs::file_type::socket:
            return refused(target, std::make_error_code(std::errc::operation_not_supported),
                           ": a socket, not a file");
        default:
            return refused(target, std::make_error_code(std::errc::operation_not_supported),
                           ": not a file that can be written");
        }
    }
}

std::optional<std::string> unsafeTargetMessage(const fs::path& target, bool folderMayBeMade) {
    const std::string name = platform::utf8FromPath(target);
    const SaveTarget t = resolveSaveTarget(target);
    switch (t.kind) {
    case SaveTarget::Kind::Refused:
        return std::string("Error! ") + std::system_error(t.error, t.what).what() + ". Nothing was written.";
    case SaveTarget::Kind::WriteThrough:
        return "Error! " + name + " is " +
               (t.status.type() == fs::file_type::none ? std::string("one of the program's streams")
                                                       : "a " + fileKindName(t.status.type())) +
               ", not a regular file. Nothing was written.";
    case SaveTarget::Kind::Replace:
        break;
    }
    if (t.status.type() != fs::file_type::not_found)
        return std::nullopt;
    if (t.followedLink)
        return "Error! " + name + " is a link to " + platform::utf8FromPath(t.path) +
               ", which does not exist. Nothing was written.";
    const fs::path folder = t.path.has_parent_path() ? t.path.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return std::nullopt;
    if (folderMayBeMade && fs::is_directory(folder.parent_path(), ec) &&
        fs::symlink_status(folder, ec).type() == fs::file_type::not_found)
        return std::nullopt;
    return "Error! " + name + " cannot be written: the folder " + platform::utf8FromPath(folder) +
           " does not exist. Nothing was written.";
}

} // namespace strovane::project
