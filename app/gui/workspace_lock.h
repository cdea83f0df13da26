#pragma once

#include "platform/file_lock.h"

#include <QString>
#include <filesystem>
#include <memory>

namespace strovane::app {

// One program per workspace: a lock file in the workspace folder, held while the program runs.
// The system drops the lock when its program ends, however it ends, so a lock file left by a
// crash or a kill, an empty or garbled one, or something else under its name (a folder, a FIFO)
// does not keep the workspace; the next program takes it over. strovane-cli does not take it.
class WorkspaceLock {
public:
    static constexpr const char* kFileName = "Strovane.lock";

    enum class Result {
        Held,   // this program holds the workspace
        InUse,  // another running program holds it; message() names its process
        Failed, // no lock file can be made (a read-only folder, a full disk); message() says why
    };

    explicit WorkspaceLock(const std::filesystem::path& workspaceFolder);
    ~WorkspaceLock(); // lets go and removes the file
    WorkspaceLock(const WorkspaceLock&) = delete;
    WorkspaceLock& operator=(const WorkspaceLock&) = delete;

    Result acquire();
    const QString& message() const { return m_message; }
    bool held() const { return m_lock != nullptr; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<platform::LockFile> m_lock;
    QString m_message;
};

} // namespace strovane::app
