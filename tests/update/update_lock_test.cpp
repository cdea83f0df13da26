// One update at a time per workspace: the update lock, its record and its messages.
#include "platform/process.h"
#include "platform/system.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "update/update_lock.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace strovane::update {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::waitUntil;
using testing::writeFile;
using Result = UpdateLock::Result;

// The stand-in updater, started for `ms` milliseconds.
std::unique_ptr<platform::ChildProcess> startUpdater(int ms) {
    platform::setEnvironmentVariable("STROVANE_FAKE_UPDATER_MS", std::to_string(ms));
    auto child = platform::systemProcessStarter().start({STROVANE_FAKE_UPDATER, {}, {}, false, {}});
    platform::unsetEnvironmentVariable("STROVANE_FAKE_UPDATER_MS");
    return child;
}

bool ended(platform::ChildProcess& child) {
    return child.exitCode() != platform::kStillActive;
}

TEST(UpdateLockRecord, ReadsBackWhatItWroteAndNothingFromGarbage) {
    const UpdateLockRecord record{"ttyUSB0", 1765443667, 42, 4242, "98765"};
    const std::optional<UpdateLockRecord> back = parseLockRecord(lockRecordText(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->port, "ttyUSB0");
    EXPECT_EQ(back->startedAt, 1765443667);
    EXPECT_EQ(back->holder, 42u);
    EXPECT_EQ(back->updater, 4242u);
    EXPECT_EQ(back->updaterMark, "98765");
    for (const char* text : {"", "garbage", "port=a\nstarted=x\nholder=1\n", "port=a\nholder=1\n",
                             "port=a\nstarted=1\nholder=1", "\x01\xff"})
        EXPECT_FALSE(parseLockRecord(text)) << text;
}

TEST(UpdateLockRecord, TheMessageNamesPortTimeAndUpdater) {
    const std::string when = platform::localDateTimeText(1765443667);
    struct Case {
        std::optional<UpdateLockRecord> record;
        std::string message;
    };
    const Case cases[] = {
        {UpdateLockRecord{"ttyUSB0", 1765443667, 42, 4242, "m"},
         "Error!! An update is already running through ttyUSB0 since " + when + " (updater process 4242)."},
        {UpdateLockRecord{"COM3", 1765443667, 42, 0, ""},
         "Error!! An update is already running through COM3 since " + when + "."},
        {UpdateLockRecord{"", 1765443667, 42, 0, ""},
         "Error!! An update is being prepared in this workspace since " + when + "."},
        {std::nullopt, "Error!! An update is already running from this workspace."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateRunningMessage(c.record), c.message);
}

TEST(UpdateLock, ASecondHolderIsToldWhichPortIsBusyAndSinceWhen) {
    TempDir dir;
    UpdateLock first(dir.path());
    ASSERT_EQ(first.acquire("ttyUSB0"), Result::Held) << first.message();
    const fs::path file = dir / UpdateLock::kFileName;
    EXPECT_TRUE(fs::exists(file));

    UpdateLock second(dir.path());
    EXPECT_EQ(second.acquire("ttyUSB1"), Result::Busy);
    EXPECT_EQ(second.message().rfind("Error!! An update is already running through ttyUSB0 since ", 0), 0u)
        << second.message();
    EXPECT_FALSE(second.held());

    first.release();
    EXPECT_FALSE(fs::exists(file) && !readFile(file).empty()) << "nothing left once the update is over";
    EXPECT_EQ(second.acquire("ttyUSB1"), Result::Held) << second.message();
}

// The program let go (killed, or its wait reached the limit) while its updater runs on: no
// update starts until that updater has ended, then the lock is taken over.
TEST(UpdateLock, AnUpdaterLeftRunningKeepsTheLockUntilItEnds) {
    TempDir dir;
    const std::unique_ptr<platform::ChildProcess> updater = startUpdater(1500);
    {
        UpdateLock left(dir.path());
        ASSERT_EQ(left.acquire("ttyUSB0"), Result::Held) << left.message();
        left.updaterStarted(updater->processId());
    } // the program goes; the updater runs on
    ASSERT_TRUE(fs::exists(dir / UpdateLock::kFileName));

    UpdateLock next(dir.path());
    EXPECT_EQ(next.acquire("ttyUSB0"), Result::Busy);
    EXPECT_NE(next.message().find("through ttyUSB0 since "), std::string::npos) << next.message();
    EXPECT_NE(next.message().find("(updater process " + std::to_string(updater->processId()) + ")."),
              std::string::npos)
        << next.message();

    ASSERT_TRUE(waitUntil([&] { return ended(*updater); }, std::chrono::seconds(20)));
    EXPECT_EQ(next.acquire("ttyUSB0"), Result::Held) << next.message();
}

TEST(UpdateLock, AnUpdaterThatHasEndedReleasesTheFile) {
    TempDir dir;
    const std::unique_ptr<platform::ChildProcess> updater = startUpdater(0);
    UpdateLock lock(dir.path());
    ASSERT_EQ(lock.acquire("ttyUSB0"), Result::Held);
    lock.updaterStarted(updater->processId());
    ASSERT_TRUE(waitUntil([&] { return ended(*updater); }));
    lock.release();
    UpdateLock next(dir.path());
    EXPECT_EQ(next.acquire("ttyUSB0"), Result::Held) << next.message();
}

// A record naming a process that is gone, or naming it wrongly, does not hold anything.
TEST(UpdateLock, AStaleOrGarbledLockFileIsTakenOver) {
    const std::unique_ptr<platform::ChildProcess> gone = startUpdater(0);
    ASSERT_TRUE(waitUntil([&] { return ended(*gone); }));
    const std::string self = std::to_string(platform::currentProcessId());
    const std::string texts[] = {
        "",
        "garbage\x01\xff",
        lockRecordText({"ttyUSB0", 1, 1, gone->processId(), "123"}),
        // a process that runs, but under another mark: its id was given to a later process
        "port=ttyUSB0\nstarted=1\nholder=1\nupdater=" + self + "\nupdater-mark=not-its-mark\n",
    };
    for (const std::string& text : texts) {
        TempDir dir;
        writeFile(dir / UpdateLock::kFileName, text);
        UpdateLock lock(dir.path());
        EXPECT_EQ(lock.acquire("ttyUSB1"), Result::Held) << text << ": " << lock.message();
        const std::optional<UpdateLockRecord> now = parseLockRecord(readFile(dir / UpdateLock::kFileName));
        ASSERT_TRUE(now) << text;
        EXPECT_EQ(now->port, "ttyUSB1");
    }
}

TEST(UpdateLock, NoLockFileIsAFailureThatSaysWhy) {
    TempDir dir;
    UpdateLock lock(dir / "missing");
    EXPECT_EQ(lock.acquire("ttyUSB0"), Result::Failed);
    EXPECT_EQ(lock.message().rfind("Error!! The update lock cannot be made: ", 0), 0u) << lock.message();
}

} // namespace
} // namespace strovane::update
