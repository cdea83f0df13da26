#include "app/gui/workspace_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>
#include <system_error>

namespace strovane::app {

namespace {

// The path as the system writes it, exactly (wide names on Windows, bytes elsewhere).
QString pathText(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QFileInfo(path).filePath());
}

// Whether a lock file's host is this machine: the host name, on Windows also the computer name
// (COMPUTERNAME, which may differ from the host name in letter case or length).
bool isThisMachine(const QString& host) {
    for (const QString& name : {QSysInfo::machineHostName(), qEnvironmentVariable("COMPUTERNAME")})
        if (!name.isEmpty() && host.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "process 4242" (" on HOST" when another machine's) from the holder's text, or a plain word when
// the text tells nothing.
QString holderText(const std::string& text) {
    QString pid, host;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("pid=")))
            pid = line.mid(4);
        else if (line.startsWith(QLatin1String("host=")))
            host = line.mid(5);
    }
    bool number = false;
    pid.toULongLong(&number);
    if (!number)
        return QStringLiteral("another Strovane");
    QString holder = QStringLiteral("process %1").arg(pid);
    if (!host.isEmpty() && !isThisMachine(host))
        holder += QStringLiteral(" on %1").arg(host);
    return holder;
}

} // namespace

WorkspaceLock::WorkspaceLock(const std::filesystem::path& workspaceFolder) : m_folder(workspaceFolder) {}

WorkspaceLock::~WorkspaceLock() {
    if (m_lock)
        m_lock->releaseAndRemove();
}

WorkspaceLock::Result WorkspaceLock::acquire() {
    if (m_lock)
        m_lock->releaseAndRemove();
    m_lock.reset();
    m_message.clear();
    std::unique_ptr<platform::LockFile> lock;
    std::error_code ec;
    const std::filesystem::path path = m_folder / kFileName;
    switch (platform::LockFile::tryLock(path, lock, ec)) {
    case platform::LockFile::Result::Busy:
        m_message = QStringLiteral("Error! The workspace \"%1\" is in use by %2.")
                        .arg(pathText(m_folder), holderText(lock->text()));
        return Result::InUse;
    case platform::LockFile::Result::Failed:
        break;
    case platform::LockFile::Result::Locked:
        lock->replaceText("pid=" + std::to_string(platform::currentProcessId()) +
                              "\nhost=" + QSysInfo::machineHostName().toStdString() + "\n",
                          ec);
        if (!ec) {
            m_lock = std::move(lock);
            return Result::Held;
        }
        lock->releaseAndRemove();
        break;
    }
    m_message = QStringLiteral("Error! The workspace \"%1\" cannot be locked: %2: %3.")
                    .arg(pathText(m_folder), pathText(path), QString::fromStdString(ec.message()));
    return Result::Failed;
}

} // namespace strovane::app
