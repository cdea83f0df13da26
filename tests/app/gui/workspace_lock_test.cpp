#include "app/gui/workspace_lock.h"
#include "platform/system.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using strovane::app::WorkspaceLock;
using strovane::testing::TempDir;
using strovane::testing::writeFile;
using Result = WorkspaceLock::Result;

TEST(WorkspaceLock, ASecondProgramIsToldWhichProcessHoldsTheWorkspace) {
    TempDir dir;
    auto first = std::make_unique<WorkspaceLock>(dir.path());
    EXPECT_EQ(first->acquire(), Result::Held);
    EXPECT_TRUE(first->held());
    EXPECT_TRUE(fs::exists(dir / WorkspaceLock::kFileName));

    // However long the first program has been running. (Windows lets no one else write the file
    // its holder keeps open, so there it cannot be made to look old.)
    std::error_code aged;
    fs::last_write_time(dir / WorkspaceLock::kFileName,
                        fs::last_write_time(dir / WorkspaceLock::kFileName) - std::chrono::hours(30), aged);
    EXPECT_TRUE(!aged || strovane::platform::kWindows) << aged.message();
    WorkspaceLock second(dir.path());
    ASSERT_EQ(second.acquire(), Result::InUse);
    EXPECT_EQ(second.message().toStdString(), "Error! The workspace \"" + dir.path().string() +
                                                  "\" is in use by process " +
                                                  std::to_string(QCoreApplication::applicationPid()) + ".");
    EXPECT_FALSE(second.held());

    // Once the first program has ended, the workspace is free again and the file gone.
    first.reset();
    EXPECT_FALSE(fs::exists(dir / WorkspaceLock::kFileName) && !strovane::platform::kWindows);
    EXPECT_EQ(second.acquire(), Result::Held);
    EXPECT_TRUE(second.held());
}

// A program that was killed leaves its lock file; its process is gone, so the lock is taken over,
// however recent the file.
TEST(WorkspaceLock, ALockLeftByAProgramThatIsGoneIsTakenOver) {
    TempDir dir;
    QProcess gone;
    gone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // The file as Qt writes it on this system (the machine's name differs between systems), with
    // the pid of the process that is gone.
    const QString path = QString::fromStdString((dir / WorkspaceLock::kFileName).string());
    QByteArray left;
    {
        QLockFile own(path);
        ASSERT_TRUE(own.tryLock(0));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        left = written.readAll();
    }
    left = QByteArray::number(pid) + left.mid(left.indexOf('\n'));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
    }
    WorkspaceLock lock(dir.path());
    EXPECT_EQ(lock.acquire(), Result::Held);
    EXPECT_TRUE(lock.held());
}

// What is left under the lock file's name by a killed program or by hand does not keep the
// workspace (a FIFO, which must not hang the start, is tried with the lock file itself).
TEST(WorkspaceLock, AnEmptyGarbledOrOddLockFileIsTakenOver) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"empty", [](const fs::path& p) { writeFile(p, ""); }},
        {"garbage", [](const fs::path& p) { writeFile(p, "\x7f\x01 not a lock\n\n"); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.make(dir / WorkspaceLock::kFileName);
        WorkspaceLock lock(dir.path());
        EXPECT_EQ(lock.acquire(), Result::Held) << c.what << ": " << lock.message().toStdString();
        EXPECT_TRUE(fs::is_regular_file(dir / WorkspaceLock::kFileName)) << c.what;
        WorkspaceLock second(dir.path());
        EXPECT_EQ(second.acquire(), Result::InUse) << c.what;
    }
}

// Where no lock can be made, the program is told why, never left to run unlocked in silence.
TEST(WorkspaceLock, NoLockWhereNoneCanBeMadeIsReported) {
    TempDir dir;
    WorkspaceLock lock(dir / "missing");
    EXPECT_EQ(lock.acquire(), Result::Failed);
    EXPECT_FALSE(lock.held());
    const std::string message = lock.message().toStdString();
    EXPECT_EQ(
        message.rfind("Error! The workspace \"" + (dir / "missing").string() + "\" cannot be locked: ", 0),
        0u)
        << message;
    EXPECT_NE(message.find(std::make_error_code(std::errc::no_such_file_or_directory).message()),
              std::string::npos)
        << message;
}

} // namespace
