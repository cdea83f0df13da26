// Targets a window must never open: a FIFO (open() waits for a reader), a device, a stream. They
// are refused by looking alone, so these tests would hang rather than pass if one were opened.
#include "project/document_stamp.h"
#include "project/save_target.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using strovane::project::SaveTarget;
using strovane::project::unsafeTargetMessage;
using strovane::testing::TempDir;

TEST(SaveTargetPosixTest, FifoDeviceAndStreamAreRefusedWithoutBeingOpened) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "bank.bin").c_str(), 0600), 0);
    fs::create_symlink("bank.bin", dir / "link.bin");
    const struct {
        fs::path target;
        std::string says;
        SaveTarget::Kind kind;
    } cases[] = {
        {dir / "bank.bin", (dir / "bank.bin").string() + " is a FIFO, not a regular file",
         SaveTarget::Kind::WriteThrough},
        {dir / "link.bin", (dir / "link.bin").string() + " is a FIFO, not a regular file",
         SaveTarget::Kind::WriteThrough},
        {"/dev/null", "/dev/null is a character device, not a regular file", SaveTarget::Kind::WriteThrough},
        {"/dev/stdout", "/dev/stdout is one of the program's streams, not a regular file",
         SaveTarget::Kind::WriteThrough},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strovane::project::resolveSaveTarget(c.target).kind, c.kind) << c.target;
        const auto message = unsafeTargetMessage(c.target);
        ASSERT_TRUE(message) << c.target;
        EXPECT_EQ(*message, "Error! " + c.says + ". Nothing was written.");
    }
    EXPECT_TRUE(fs::is_fifo(dir / "bank.bin"));
}

TEST(SaveTargetPosixTest, AFifoIsStampedWithoutBeingOpened) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "TPDOs.xml").c_str(), 0600), 0);
    const auto stamp = strovane::project::takeFileStamp(dir / "TPDOs.xml");
    EXPECT_EQ(stamp.type, fs::file_type::fifo);
    EXPECT_FALSE(stamp.contentRead);
}

} // namespace
