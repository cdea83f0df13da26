#include "platform/file_error_win32.h"
#include "platform/file_lock.h"

#include <cstdio>
#include <ctime>
#include <windows.h>

namespace strovane::platform {

namespace {

constexpr DWORD kMaxText = 4096;
constexpr int kAttempts = 8;
// The lock covers one byte far past the text, so that others can still read the text.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

HANDLE handleOf(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

std::error_code lastError() {
    return fileErrorCode(GetLastError());
}

bool lockRange(HANDLE h) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void unlockRange(HANDLE h) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(h, 0, 1, 0, &at);
}

} // namespace

LockFile::LockFile(std::filesystem::path path, std::intptr_t handle, bool locked)
    : m_path(std::move(path)), m_handle(handle), m_locked(locked) {}

LockFile::~LockFile() {
    release();
}

LockFile::Result LockFile::tryLock(const std::filesystem::path& path, std::unique_ptr<LockFile>& lock,
                                   std::error_code& ec) {
    lock.reset();
    ec.clear();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (!RemoveDirectoryW(path.c_str())) {
                ec = GetLastError() == ERROR_DIR_NOT_EMPTY ? std::make_error_code(std::errc::is_a_directory)
                                                           : lastError();
                return Result::Failed;
            }
        } else if (attributes != INVALID_FILE_ATTRIBUTES &&
                   (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            DeleteFileW(path.c_str());
        }
        const HANDLE h =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_SHARING_VIOLATION)
                continue;
            ec = fileErrorCode(code);
            return Result::Failed;
        }
        if (GetFileType(h) != FILE_TYPE_DISK) {
            CloseHandle(h);
            ec = std::make_error_code(std::errc::operation_not_supported);
            return Result::Failed;
        }
        if (!lockRange(h)) {
            if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING) {
                lock.reset(new LockFile(path, reinterpret_cast<std::intptr_t>(h), false));
                return Result::Busy;
            }
            ec = lastError();
            CloseHandle(h);
            return Result::Failed;
        }
        lock.reset(new LockFile(path, reinterpret_cast<std::intptr_t>(h), true));
        return Result::Locked;
    }
    ec = std::make_error_code(std::errc::resource_unavailable_try_again);
    return Result::Failed;
}

std::string LockFile::text() const {
    std::string text(kMaxText, '\0');
    OVERLAPPED at{};
    DWORD read = 0;
    if (!ReadFile(handleOf(m_handle), text.data(), kMaxText, &read, &at))
        read = 0;
    text.resize(read);
    return text;
}

void LockFile::replaceText(std::string_view text, std::error_code& ec) {
    ec.clear();
    const HANDLE h = handleOf(m_handle);
    if (!m_locked || h == INVALID_HANDLE_VALUE) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return;
    }
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
        ec = lastError();
        return;
    }
    DWORD written = 0;
    if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
        ec = lastError();
}

void LockFile::releaseAndRemove() {
    // Emptied rather than deleted: a file pending deletion would refuse the next program's open.
    const HANDLE h = handleOf(m_handle);
    if (m_locked && h != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER zero{};
        if (SetFilePointerEx(h, zero, nullptr, FILE_BEGIN))
            SetEndOfFile(h);
    }
    release();
}

void LockFile::release() {
    const HANDLE h = handleOf(m_handle);
    if (h != INVALID_HANDLE_VALUE && h != nullptr) {
        if (m_locked)
            unlockRange(h);
        CloseHandle(h);
    }
    m_handle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    m_locked = false;
}

std::uint64_t currentProcessId() {
    return GetCurrentProcessId();
}

std::string runningProcessMark(std::uint64_t pid) {
    if (pid == 0)
        return {};
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return {};
    DWORD code = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    std::string mark;
    if (GetExitCodeProcess(h, &code) && code == STILL_ACTIVE &&
        GetProcessTimes(h, &created, &exited, &kernel, &user))
        mark = std::to_string((static_cast<std::uint64_t>(created.dwHighDateTime) << 32) |
                              created.dwLowDateTime);
    CloseHandle(h);
    return mark;
}

std::string localDateTimeText(std::int64_t secondsSinceEpoch) {
    // 100-nanosecond steps since 1601-01-01, as a FILETIME counts.
    const ULONGLONG ticks = static_cast<ULONGLONG>(secondsSinceEpoch + 11644473600LL) * 10000000ULL;
    const FILETIME utcTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (secondsSinceEpoch < 0 || !FileTimeToSystemTime(&utcTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::to_string(secondsSinceEpoch);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    return text;
}

std::int64_t secondsSinceEpoch() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace strovane::platform
