#include "update/update_lock.h"

#include "platform/path_text.h"

#include <charconv>
#include <system_error>

namespace strovane::update {

namespace {

template <typename Number> bool parseNumber(std::string_view text, Number& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string lockRecordText(const UpdateLockRecord& record) {
    return "port=" + record.port + "\nstarted=" + std::to_string(record.startedAt) +
           "\nholder=" + std::to_string(record.holder) + "\nupdater=" + std::to_string(record.updater) +
           "\nupdater-mark=" + record.updaterMark + "\n";
}

std::optional<UpdateLockRecord> parseLockRecord(std::string_view text) {
    UpdateLockRecord record;
    bool started = false;
    bool holder = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        bool ok = true;
        if (key == "port")
            record.port = std::string(value);
        else if (key == "started")
            ok = started = parseNumber(value, record.startedAt);
        else if (key == "holder")
            ok = holder = parseNumber(value, record.holder);
        else if (key == "updater")
            ok = parseNumber(value, record.updater);
        else if (key == "updater-mark")
            record.updaterMark = std::string(value);
        if (!ok)
            return std::nullopt;
    }
    if (!started || !holder)
        return std::nullopt;
    return record;
}

bool updaterRunning(const UpdateLockRecord& record) {
    if (record.updater == 0 || record.updaterMark.empty())
        return false;
    return platform::runningProcessMark(record.updater) == record.updaterMark;
}

std::string updateRunningMessage(const std::optional<UpdateLockRecord>& record) {
    if (!record)
        return "Error!! An update is already running from this workspace.";
    const std::string since = " since " + platform::localDateTimeText(record->startedAt);
    if (record->port.empty())
        return "Error!! An update is being prepared in this workspace" + since + ".";
    std::string text = "Error!! An update is already running through " + record->port + since;
    if (record->updater != 0)
        text += " (updater process " + std::to_string(record->updater) + ")";
    return text + ".";
}

UpdateLock::UpdateLock(std::filesystem::path workspaceFolder)
    : m_path(std::move(workspaceFolder) / kFileName) {}

UpdateLock::~UpdateLock() {
    release();
}

UpdateLock::Result UpdateLock::acquire(const std::string& port) {
    release();
    m_message.clear();
    std::unique_ptr<platform::LockFile> lock;
    std::error_code ec;
    switch (platform::LockFile::tryLock(m_path, lock, ec)) {
    case platform::LockFile::Result::Busy:
        m_message = updateRunningMessage(parseLockRecord(lock->text()));
        return Result::Busy;
    case platform::LockFile::Result::Failed:
        m_message =
            "Error!! The update lock cannot be made: " + platform::utf8FromPath(m_path) + ": " + ec.message();
        return Result::Failed;
    case platform::LockFile::Result::Locked:
        break;
    }
    // Its program is gone; its updater may not be.
    if (const std::optional<UpdateLockRecord> left = parseLockRecord(lock->text());
        left && updaterRunning(*left)) {
        m_message = updateRunningMessage(left);
        lock->release();
        return Result::Busy;
    }
    m_record = UpdateLockRecord{port, platform::secondsSinceEpoch(), platform::currentProcessId(), 0, {}};
    lock->replaceText(lockRecordText(m_record), ec);
    if (ec) {
        m_message = "Error!! The update lock cannot be written: " + platform::utf8FromPath(m_path) + ": " +
                    ec.message();
        lock->releaseAndRemove();
        return Result::Failed;
    }
    m_lock = std::move(lock);
    return Result::Held;
}

void UpdateLock::updaterStarted(std::uint64_t processId) {
    if (!m_lock)
        return;
    m_record.updater = processId;
    m_record.updaterMark = platform::runningProcessMark(processId);
    std::error_code ignored; // the program's own hold still guards the update meanwhile
    m_lock->replaceText(lockRecordText(m_record), ignored);
}

void UpdateLock::release() {
    if (!m_lock)
        return;
    if (updaterRunning(m_record))
        m_lock->release();
    else
        m_lock->releaseAndRemove();
    m_lock.reset();
    m_record = {};
}

} // namespace strovane::update
