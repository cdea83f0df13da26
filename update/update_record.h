#pragma once

#include "platform/clock.h"
#include "update/update_status.h"
#include "update/updater_command.h"
#include "update/updater_launcher.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// bin/updates.csv: one line per update of the device, the commissioning record of a project.
namespace strovane::update {

// The words `update --json` gives as "status", for the outcomes the update dialog meets too.
inline constexpr std::string_view kStatusOk = statusWord(UpdateStatus::Ok);
inline constexpr std::string_view kStatusFirmwareMissing = statusWord(UpdateStatus::FirmwareMissing);
inline constexpr std::string_view kStatusStartFailed = statusWord(UpdateStatus::StartFailed);
inline constexpr std::string_view kStatusUpdaterFailed = statusWord(UpdateStatus::UpdaterFailed);
inline constexpr std::string_view kStatusTimedOut = statusWord(UpdateStatus::TimedOut);

// "ok", "updater-failed" or "timed-out": how a wait for the updater ended.
std::string_view outcomeStatus(const WaitOutcome& outcome);

// The image handed to the updater.
struct ImageFingerprint {
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hexadecimal digits

    bool operator==(const ImageFingerprint&) const = default;
};

ImageFingerprint imageFingerprint(std::span<const std::uint8_t> image);
// The fingerprint of the image file; nullopt when it is missing or cannot be read.
std::optional<ImageFingerprint> imageFingerprintOf(const std::filesystem::path& file);

// What one line records.
struct UpdateRecord {
    platform::LocalTime time; // when the update started
    std::string port;         // "ttyUSB0", "COM3"
    UpdateOptions options;
    std::optional<ImageFingerprint> image; // none when no image was composed
    std::string status;                    // one of update --json's status words
    std::optional<WaitOutcome> outcome;    // when the updater was started
};

// The first line of the file.
inline constexpr std::string_view kUpdateRecordHeader =
    "time,port,firmware,read_firmware,project,read_project,image_bytes,image_sha256,status,exit_code,signal";

// "2026-12-11T09:41:07+01:00": ISO 8601 with the offset from UTC.
std::string isoLocalTime(const platform::LocalTime& time);

// One CSV record, CRLF ended: the time, the port, "yes" or "no" for each option, the image's
// size and SHA-256 (empty without one), the status, and the updater's exit code or the signal
// that ended it (both empty while it runs or when it never started).
std::string updateRecordLine(const UpdateRecord& record);

// bin/updates.csv in a project folder.
std::filesystem::path updateRecordPath(const std::filesystem::path& projectDir);

// Adds the record's line to bin/updates.csv, the header first when the file is new or empty.
// The file is rewritten whole through the durable save, so a power cut leaves the old lines or
// the old lines and the new one, never a torn line. Returns the problem as one line ("<path>:
// the update is not recorded: <reason>") when it cannot be written; nothing is thrown.
std::optional<std::string> appendUpdateRecord(const std::filesystem::path& projectDir,
                                              const UpdateRecord& record);

} // namespace strovane::update
