// Stamps of a document taken when an editor reads it, and the question its OK asks before
// replacing a file it could not read or that changed since.
#include "project/document_stamp.h"
#include "project/save_target.h"
#include "support/file_bytes.h"
#include "support/symlinks.h"
#include "support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using strovane::project::DocumentReading;
using strovane::project::replaceQuestion;
using strovane::project::takeFileStamp;
using strovane::project::unsafeTargetMessage;
using strovane::testing::TempDir;
using strovane::testing::writeFile;

const std::string kTable = "<TPDO><row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"a\"/></TPDO>";

struct ChangeCase {
    const char* name;
    std::function<void(const fs::path&)> change;
    bool noticed;
};

// What happens to the file between the reading and OK, and whether the stamp tells.
const ChangeCase kChanges[] = {
    {"nothing", [](const fs::path&) {}, false},
    {"rewritten with the same bytes, the time kept",
     [](const fs::path& f) {
         const auto time = fs::last_write_time(f);
         writeFile(f, kTable);
         fs::last_write_time(f, time);
     },
     false},
    {"one byte changed, size and time kept",
     [](const fs::path& f) {
         const auto time = fs::last_write_time(f);
         std::string other = kTable;
         other[other.find('8')] = '4';
         writeFile(f, other);
         fs::last_write_time(f, time);
     },
     true},
    {"grown", [](const fs::path& f) { writeFile(f, kTable + "\n"); }, true},
    {"touched",
     [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::hours(1)); }, true},
    {"removed", [](const fs::path& f) { fs::remove(f); }, true},
};

TEST(DocumentStampTest, AStampTellsEveryChangeOfTheFile) {
    for (const ChangeCase& c : kChanges) {
        TempDir dir;
        const fs::path file = dir / "TPDOs.xml";
        writeFile(file, kTable);
        const auto before = takeFileStamp(file);
        c.change(file);
        EXPECT_EQ(takeFileStamp(file) != before, c.noticed) << c.name;
    }
}

TEST(DocumentStampTest, AMissingFileStampsAsMissingAndItsCreationIsTold) {
    TempDir dir;
    const fs::path file = dir / "RPDOs.xml";
    const auto before = takeFileStamp(file);
    EXPECT_EQ(before.type, fs::file_type::not_found);
    EXPECT_EQ(takeFileStamp(file), before);
    writeFile(file, "");
    EXPECT_NE(takeFileStamp(file), before);
}

TEST(DocumentStampTest, OkReplacesAtOnceOnlyWhatWasReadWholeAndIsUnchanged) {
    TempDir dir;
    const fs::path file = dir / "TPDOs.xml";
    writeFile(file, kTable);
    const DocumentReading whole{takeFileStamp(file), std::nullopt};
    EXPECT_EQ(replaceQuestion(file, whole, "the table shown here"), std::nullopt);

    // A reading that failed: the question names the file and what will be lost, changed or not.
    const DocumentReading failed{takeFileStamp(file),
                                 file.string() + ": end tag missing at line 1, column 9"};
    const auto broken = replaceQuestion(file, failed, "the table shown here");
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find(file.string()), std::string::npos) << *broken;
    EXPECT_NE(broken->find("end tag missing"), std::string::npos) << *broken;
    EXPECT_NE(broken->find("everything in the file that is not shown here will be lost"), std::string::npos)
        << *broken;

    writeFile(file, kTable + " ");
    const auto changed = replaceQuestion(file, whole, "the table shown here");
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->find(file.string() + " has been changed by another program"), std::string::npos)
        << *changed;
    EXPECT_NE(changed->find("the other program's changes will be lost"), std::string::npos) << *changed;

    fs::remove(file);
    const auto removed = replaceQuestion(file, whole, "the values shown here");
    ASSERT_TRUE(removed);
    EXPECT_NE(removed->find("has been removed by another program"), std::string::npos) << *removed;
    EXPECT_NE(removed->find("save the values shown here as a new file"), std::string::npos) << *removed;
}

TEST(SaveTargetTest, AWindowSavesOverARegularFileOrAsANewOneInAFolderThatExists) {
    TempDir dir;
    writeFile(dir / "ParGen.xml", "<Par_Gen/>");
    EXPECT_EQ(unsafeTargetMessage(dir / "ParGen.xml"), std::nullopt);
    EXPECT_EQ(unsafeTargetMessage(dir / "RPDOs.xml"), std::nullopt);

    fs::create_directory(dir / "bank.bin");
    const auto folder = unsafeTargetMessage(dir / "bank.bin");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->rfind("Error! " + (dir / "bank.bin").string() + ": ", 0), 0u) << *folder;

    // The project folder is gone: nothing is made again in its place.
    const auto gone = unsafeTargetMessage(dir / "Gone" / "bin" / "bank.bin");
    ASSERT_TRUE(gone);
    EXPECT_NE(gone->find("the folder " + (dir / "Gone" / "bin").string() + " does not exist"),
              std::string::npos)
        << *gone;
    EXPECT_TRUE(unsafeTargetMessage(dir / "Gone" / "bin" / "bank.bin", true))
        << "bin/ may be made, Gone/ not";
    EXPECT_FALSE(fs::exists(dir / "Gone"));

    // A project without bin/ (copied from version control): bank.bin's save makes the folder.
    fs::create_directory(dir / "Copied");
    EXPECT_TRUE(unsafeTargetMessage(dir / "Copied" / "bin" / "bank.bin"));
    EXPECT_EQ(unsafeTargetMessage(dir / "Copied" / "bin" / "bank.bin", true), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "Copied" / "bin"));
}

TEST(SaveTargetTest, ALinkIsFollowedAndALinkToNothingIsRefused) {
    if (!strovane::testing::symlinksAvailable())
        GTEST_SKIP() << strovane::testing::kNoSymlinks;
    TempDir dir;
    writeFile(dir / "real.xml", "<TPDO/>");
    fs::create_symlink("real.xml", dir / "TPDOs.xml");
    EXPECT_EQ(unsafeTargetMessage(dir / "TPDOs.xml"), std::nullopt);
    fs::create_symlink("missing.xml", dir / "RPDOs.xml");
    const auto dangling = unsafeTargetMessage(dir / "RPDOs.xml");
    ASSERT_TRUE(dangling);
    EXPECT_NE(dangling->find("which does not exist"), std::string::npos) << *dangling;
    EXPECT_FALSE(fs::exists(dir / "missing.xml"));
}

} // namespace
