#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "update/update_record.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace strovane::update;
using strovane::platform::LocalTime;
using strovane::testing::readFile;
using strovane::testing::TempDir;
using strovane::testing::writeFile;

constexpr const char* kHeader =
    "time,port,firmware,read_firmware,project,read_project,image_bytes,image_sha256,"
    "status,exit_code,signal\r\n";
// SHA-256 of "abc".
constexpr const char* kAbcSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

UpdateRecord record(std::string status, std::optional<WaitOutcome> outcome) {
    UpdateRecord r;
    r.time = {2026, 12, 11, 9, 41, 7, 60};
    r.port = "ttyUSB0";
    r.options = {true, false, true, false};
    const std::string abc = "abc";
    r.image = imageFingerprint({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()});
    r.status = std::move(status);
    r.outcome = outcome;
    return r;
}

TEST(UpdateRecordTest, LocalTimeCarriesItsOffset) {
    EXPECT_EQ(isoLocalTime({2026, 12, 11, 9, 41, 7, 60}), "2026-12-11T09:41:07+01:00");
    EXPECT_EQ(isoLocalTime({2027, 1, 2, 23, 0, 59, -330}), "2027-01-02T23:00:59-05:30");
    EXPECT_EQ(isoLocalTime({2026, 6, 30, 0, 0, 0, 0}), "2026-06-30T00:00:00+00:00");
    const LocalTime now = strovane::platform::localTimeNow();
    EXPECT_GE(now.year, 2024);
    EXPECT_LE(std::abs(now.utcOffsetMinutes), 14 * 60);
}

TEST(UpdateRecordTest, OneLinePerOutcome) {
    const std::string head =
        std::string("2026-12-11T09:41:07+01:00,ttyUSB0,yes,no,yes,no,3,") + kAbcSha + ",";
    struct Case {
        UpdateRecord record;
        std::string line;
    };
    WaitOutcome exited{WaitResult::Ended, 3, 0, 1200, ""};
    WaitOutcome killed{WaitResult::Ended, 0, 9, 1200, ""};
    WaitOutcome stillRunning{WaitResult::TimedOut, 259, 0, 150000, ""};
    UpdateRecord noImage = record("compose-failed", std::nullopt);
    noImage.image.reset();
    noImage.port = "COM3, left";
    const Case cases[] = {
        {record("ok", WaitOutcome{}), head + "ok,0,\r\n"},
        {record(std::string(outcomeStatus(exited)), exited), head + "updater-failed,3,\r\n"},
        {record(std::string(outcomeStatus(killed)), killed), head + "updater-failed,,9\r\n"},
        {record(std::string(outcomeStatus(stillRunning)), stillRunning), head + "timed-out,,\r\n"},
        {record("start-failed", std::nullopt), head + "start-failed,,\r\n"},
        {noImage, "2026-12-11T09:41:07+01:00,\"COM3, left\",yes,no,yes,no,,,compose-failed,,\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateRecordLine(c.record), c.line);
    EXPECT_EQ(outcomeStatus(WaitOutcome{}), "ok");
}

TEST(UpdateRecordTest, LinesAreAddedAfterTheHeader) {
    TempDir dir;
    fs::create_directories(dir / "bin");
    const UpdateRecord first = record("ok", WaitOutcome{});
    const UpdateRecord second = record("start-failed", std::nullopt);
    EXPECT_EQ(appendUpdateRecord(dir.path(), first), std::nullopt);
    EXPECT_EQ(appendUpdateRecord(dir.path(), second), std::nullopt);
    EXPECT_EQ(readFile(dir / "bin" / "updates.csv"),
              kHeader + updateRecordLine(first) + updateRecordLine(second));

    // An empty file gets the header; a last line without a line end stays whole.
    writeFile(dir / "bin" / "updates.csv", "");
    EXPECT_EQ(appendUpdateRecord(dir.path(), first), std::nullopt);
    EXPECT_EQ(readFile(dir / "bin" / "updates.csv"), kHeader + updateRecordLine(first));
    writeFile(dir / "bin" / "updates.csv", "my notes");
    EXPECT_EQ(appendUpdateRecord(dir.path(), first), std::nullopt);
    EXPECT_EQ(readFile(dir / "bin" / "updates.csv"), "my notes\r\n" + updateRecordLine(first));
}

TEST(UpdateRecordTest, ALineThatCannotBeWrittenIsToldNotThrown) {
    TempDir dir;
    // No bin folder, and then a folder where the file should be.
    std::optional<std::string> problem = appendUpdateRecord(dir.path(), record("ok", WaitOutcome{}));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind((dir / "bin" / "updates.csv").string() + ": the update is not recorded: ", 0),
              0u)
        << *problem;
    fs::create_directories(dir / "bin" / "updates.csv");
    problem = appendUpdateRecord(dir.path(), record("ok", WaitOutcome{}));
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("the update is not recorded"), std::string::npos) << *problem;
}

TEST(UpdateRecordTest, TheImageFileIsFingerprinted) {
    TempDir dir;
    writeFile(dir / "bank.bin", "abc");
    EXPECT_EQ(imageFingerprintOf(dir / "bank.bin"), (ImageFingerprint{3, kAbcSha}));
    EXPECT_EQ(imageFingerprintOf(dir / "missing.bin"), std::nullopt);
}

} // namespace
