// Lock files: one holder at a time, the holder's text readable by others, and whatever stands at
// the path in place of a lock file taken over.
#include "platform/file_lock.h"
#include "platform/path_text.h"
#include "platform/system.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace strovane::platform {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Result = LockFile::Result;

Result tryLock(const fs::path& path, std::unique_ptr<LockFile>& lock) {
    std::error_code ec;
    const Result r = LockFile::tryLock(path, lock, ec);
    EXPECT_EQ(r == Result::Failed, static_cast<bool>(ec)) << ec.message();
    return r;
}

TEST(LockFile, OneHolderAtATimeAndOthersReadItsText) {
    TempDir dir;
    const fs::path path = dir / "app.lock";
    std::unique_ptr<LockFile> first, second;
    ASSERT_EQ(tryLock(path, first), Result::Locked);
    std::error_code ec;
    first->replaceText("holder=1\n", ec);
    ASSERT_FALSE(ec) << ec.message();
    first->replaceText("holder=2\n", ec); // replaced, not appended
    ASSERT_FALSE(ec) << ec.message();

    ASSERT_EQ(tryLock(path, second), Result::Busy);
    EXPECT_EQ(second->text(), "holder=2\n");
    second->replaceText("intruder", ec);
    EXPECT_TRUE(ec) << "only the holder writes";
    second.reset();

    // Released with its file kept (a program that ended without cleaning up): free at once.
    first->release();
    EXPECT_TRUE(fs::exists(path));
    ASSERT_EQ(tryLock(path, second), Result::Locked);
    EXPECT_EQ(second->text(), "holder=2\n");
    second->releaseAndRemove();
    if (!kWindows)
        EXPECT_FALSE(fs::exists(path));
    else
        EXPECT_EQ(readFile(path), "") << "emptied, which reads as free";
    ASSERT_EQ(tryLock(path, first), Result::Locked);
}

// Whatever a killed program or a person left at the path is taken over; nothing hangs on it.
TEST(LockFile, WhatStandsInPlaceOfALockFileIsTakenOver) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& path, const fs::path& dir);
    };
    const Case cases[] = {
        {"an empty file", [](const fs::path& p, const fs::path&) { writeFile(p, ""); }},
        {"garbage",
         [](const fs::path& p, const fs::path&) { writeFile(p, std::string("\x01\xff\x00zz", 5)); }},
        {"an empty folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
        {"a link to another file",
         [](const fs::path& p, const fs::path& dir) {
             writeFile(dir / "other", "kept");
             std::error_code ec;
             fs::create_symlink(dir / "other", p, ec);
             if (ec) // Windows without the right to make links
                 writeFile(p, "");
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path path = dir / "app.lock";
        c.make(path, dir.path());
        std::unique_ptr<LockFile> lock;
        ASSERT_EQ(tryLock(path, lock), Result::Locked) << c.what;
        std::error_code ec;
        lock->replaceText("mine\n", ec);
        EXPECT_FALSE(ec) << c.what << ": " << ec.message();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << c.what;
        EXPECT_EQ(readFile(path), "mine\n") << c.what;
        if (fs::exists(dir / "other")) {
            EXPECT_EQ(readFile(dir / "other"), "kept") << "a link's target is left alone";
        }
    }
}

TEST(LockFile, AFolderWithFilesIsNotRemovedButReported) {
    TempDir dir;
    const fs::path path = dir / "app.lock";
    fs::create_directory(path);
    writeFile(path / "notes.txt", "keep");
    std::unique_ptr<LockFile> lock;
    std::error_code ec;
    EXPECT_EQ(LockFile::tryLock(path, lock, ec), Result::Failed);
    EXPECT_EQ(ec, std::make_error_code(std::errc::is_a_directory)) << ec.message();
    EXPECT_EQ(readFile(path / "notes.txt"), "keep");
}

TEST(LockFile, AFolderWhereNoFileCanBeMadeIsReported) {
    TempDir dir;
    std::unique_ptr<LockFile> lock;
    std::error_code ec;
    EXPECT_EQ(LockFile::tryLock(dir / "missing" / "app.lock", lock, ec), Result::Failed);
    EXPECT_EQ(ec, std::make_error_code(std::errc::no_such_file_or_directory)) << ec.message();
    EXPECT_EQ(lock, nullptr);
}

TEST(ProcessMark, TellsARunningProcessFromOneThatIsGone) {
    EXPECT_NE(runningProcessMark(currentProcessId()), "");
    EXPECT_EQ(runningProcessMark(currentProcessId()), runningProcessMark(currentProcessId()));
    EXPECT_EQ(runningProcessMark(0), "");
}

TEST(LocalDateTime, IsWrittenYearFirstToTheSecond) {
    const std::string text = localDateTimeText(secondsSinceEpoch());
    ASSERT_EQ(text.size(), 19u) << text;
    EXPECT_EQ(text.substr(0, 2), "20");
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[13], ':');
}

} // namespace
} // namespace strovane::platform
