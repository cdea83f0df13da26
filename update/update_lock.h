#pragma once

#include "platform/file_lock.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace strovane::update {

// What the update lock records about the update under way.
struct UpdateLockRecord {
    std::string port;         // empty while an image is being composed before the port is chosen
    std::int64_t startedAt{}; // seconds since 1970-01-01 UTC
    std::uint64_t holder{};   // the program that took the lock
    std::uint64_t updater{};  // the updater's process id, 0 until it has started
    std::string updaterMark;  // platform::runningProcessMark of the updater when it started
};

// The record as the lock file holds it: one "key=value" line each.
std::string lockRecordText(const UpdateLockRecord& record);
// The record a lock file holds; nothing for an empty or unreadable text.
std::optional<UpdateLockRecord> parseLockRecord(std::string_view text);

// True while the updater a record names still runs (the same process, not a later one
// given the same id).
bool updaterRunning(const UpdateLockRecord& record);

// The line that tells the person an update is under way: "Error!! An update is already running
// through ttyUSB0 since 2026-12-11 09:41:07 (updater process 4242)."
std::string updateRunningMessage(const std::optional<UpdateLockRecord>& record);

// One update at a time per workspace, from the program or strovane-cli: the lock file
// Strovane.update.lock in the workspace folder, held from before the image is written until the
// updater has ended. An updater left running at the wait limit keeps the lock through its record
// after its program has let go; a lock left by a killed program is taken over once its updater is
// gone.
class UpdateLock {
public:
    static constexpr const char* kFileName = "Strovane.update.lock";

    enum class Result {
        Held,   // this program holds the lock now
        Busy,   // an update from this workspace is under way; message() tells which
        Failed, // no lock file can be made; message() tells why
    };

    explicit UpdateLock(std::filesystem::path workspaceFolder);
    ~UpdateLock(); // as release()
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // Takes the lock for an update through `port` (empty while only composing).
    Result acquire(const std::string& port);
    const std::string& message() const { return m_message; }
    bool held() const { return m_lock != nullptr; }

    // Records the updater just started, by its process id.
    void updaterStarted(std::uint64_t processId);

    // Lets go. The file goes too, unless the recorded updater still runs: then it stays with its
    // record, and no update starts from this workspace until that updater has ended.
    void release();

private:
    std::filesystem::path m_path;
    std::unique_ptr<platform::LockFile> m_lock;
    UpdateLockRecord m_record;
    std::string m_message;
};

} // namespace strovane::update
