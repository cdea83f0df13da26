// Lock files on POSIX: a FIFO or a device node in place of the lock file, and a holder in another
// process.
#include "platform/file_lock.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace strovane::platform {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using Result = LockFile::Result;

TEST(LockFilePosix, AFifoInPlaceOfTheLockFileNeitherHangsNorStays) {
    TempDir dir;
    const fs::path path = dir / "app.lock";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::unique_ptr<LockFile> lock;
    std::error_code ec;
    ASSERT_EQ(LockFile::tryLock(path, lock, ec), Result::Locked)
        << ec.message(); // returns: no reader waited for
    EXPECT_TRUE(fs::is_regular_file(path));
}

// The lock belongs to the holding process: killed, it lets go, and the file it left is taken over.
TEST(LockFilePosix, AHolderInAnotherProcessHoldsUntilItIsKilled) {
    TempDir dir;
    const fs::path path = dir / "app.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<LockFile> held;
        std::error_code ec;
        if (LockFile::tryLock(path, held, ec) == Result::Locked)
            held->replaceText("holder=child\n", ec);
        const char byte = ec ? 'n' : 'y';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 'y');

    std::unique_ptr<LockFile> lock;
    std::error_code ec;
    EXPECT_EQ(LockFile::tryLock(path, lock, ec), Result::Busy);
    EXPECT_EQ(lock->text(), "holder=child\n");
    lock.reset();

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(runningProcessMark(static_cast<std::uint64_t>(child)), "");
    ASSERT_EQ(LockFile::tryLock(path, lock, ec), Result::Locked) << ec.message();
    EXPECT_EQ(lock->text(), "holder=child\n") << "the text stays for the new holder to judge";
}

} // namespace
} // namespace strovane::platform
