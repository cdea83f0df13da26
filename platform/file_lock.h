#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

// Lock files: an exclusive lock that the system drops when its holder ends, however it ends
// (flock; LockFileEx on Windows), on a small file whose text the holder writes.
namespace strovane::platform {

class LockFile {
public:
    enum class Result {
        Locked, // this process holds the lock
        Busy,   // another holder has it; text() tells what it wrote
        Failed, // no lock file can be made there; the error says why
    };

    // Opens `path`, creating it when missing, and tries once to lock it, without waiting.
    // Whatever stands at the path and is not a regular file (an empty folder, a FIFO, a device
    // node, a link) is removed first and a file made in its place; nothing is opened that could
    // block or touch a device. A folder that holds files is not removed: Failed (EISDIR).
    static Result tryLock(const std::filesystem::path& path, std::unique_ptr<LockFile>& lock,
                          std::error_code& ec);

    ~LockFile(); // releases the lock; the file stays
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // The file's text (of the holder, when tryLock answered Busy), at most 4 KiB.
    std::string text() const;

    // Replaces the file's text; only while Locked. Not flushed: a text lost to a power cut leaves
    // an empty file, which reads as free, as the lock then is.
    void replaceText(std::string_view text, std::error_code& ec);

    // Releases the lock and removes the file (Windows: empties it, which reads as free).
    void releaseAndRemove();

    // Releases the lock and keeps the file with its text.
    void release();

private:
    LockFile(std::filesystem::path path, std::intptr_t handle, bool locked);

    std::filesystem::path m_path;
    std::intptr_t m_handle;
    bool m_locked;
};

// This process's id.
std::uint64_t currentProcessId();

// A mark of the process `pid` that tells it from a later process given the same id (Linux: its
// start time in clock ticks since boot; Windows: its creation time). Empty when no such process
// runs now (a zombie counts as ended).
std::string runningProcessMark(std::uint64_t pid);

// The local date and time of `secondsSinceEpoch`: "2026-12-11 09:41:07".
std::string localDateTimeText(std::int64_t secondsSinceEpoch);

// Seconds since 1970-01-01 UTC now.
std::int64_t secondsSinceEpoch();

} // namespace strovane::platform
