#include "platform/file_lock.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace strovane::platform {

namespace {

constexpr std::size_t kMaxText = 4096;
constexpr int kAttempts = 8;

std::error_code errnoCode(int err) {
    return {err, std::generic_category()};
}

// Clears the path of anything that is not a regular file. False with `ec` when it cannot.
bool clearNonRegular(const std::filesystem::path& path, std::error_code& ec) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return true; // nothing there (or nothing to see): the open tells
    if (S_ISREG(st.st_mode))
        return true;
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.c_str()) == 0 || errno == ENOENT)
            return true;
        ec = errnoCode(errno == ENOTEMPTY || errno == EEXIST ? EISDIR : errno);
        return false;
    }
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    ec = errnoCode(errno);
    return false;
}

bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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
    constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!clearNonRegular(path, ec))
            return Result::Failed;
        bool writable = true;
        int fd = ::open(path.c_str(), O_RDWR | kFlags, 0666);
        if (fd < 0 && errno == EACCES) { // another user's lock file can still be read and locked
            writable = false;
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                continue; // something else took the name meanwhile
            ec = errnoCode(writable ? errno : EACCES);
            return Result::Failed;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                lock.reset(new LockFile(path, fd, false));
                return Result::Busy;
            }
            ::close(fd);
            ec = errnoCode(err);
            return Result::Failed;
        }
        // Removed or replaced by its last holder between the open and the lock: start over.
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        if (!writable) {
            ::close(fd);
            ec = errnoCode(EACCES);
            return Result::Failed;
        }
        lock.reset(new LockFile(path, fd, true));
        return Result::Locked;
    }
    ec = errnoCode(EAGAIN);
    return Result::Failed;
}

std::string LockFile::text() const {
    std::string text(kMaxText, '\0');
    const ssize_t n = ::pread(static_cast<int>(m_handle), text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

void LockFile::replaceText(std::string_view text, std::error_code& ec) {
    ec.clear();
    const int fd = static_cast<int>(m_handle);
    if (!m_locked || fd < 0) {
        ec = errnoCode(EBADF);
        return;
    }
    if (::ftruncate(fd, 0) != 0) {
        ec = errnoCode(errno);
        return;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ec = errnoCode(n < 0 ? errno : EIO);
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void LockFile::releaseAndRemove() {
    const int fd = static_cast<int>(m_handle);
    // Removed under the lock, so that a program waiting to lock the old file sees it gone.
    if (m_locked && fd >= 0 && sameFile(fd, m_path))
        ::unlink(m_path.c_str());
    release();
}

void LockFile::release() {
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
    m_handle = -1;
    m_locked = false;
}

std::uint64_t currentProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

std::string runningProcessMark(std::uint64_t pid) {
    if (pid == 0)
        return {};
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return {};
    // pid (comm) state ppid ... starttime is the 22nd field; comm may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close + 1));
    std::string state, field;
    fields >> state;
    if (state.empty() || state == "Z" || state == "X")
        return {};
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    return fields ? field : std::string();
}

std::string localDateTimeText(std::int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return std::to_string(secondsSinceEpoch);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::int64_t secondsSinceEpoch() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace strovane::platform
