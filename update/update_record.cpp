#include "update/update_record.h"

#include "platform/path_text.h"
#include "project/atomic_file.h"
#include "project/csv.h"
#include "project/file_read.h"
#include "project/sha256.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace strovane::update {

namespace {

// Far more than a working life of updates (a line is some 150 bytes), and a bound on the read.
constexpr std::size_t kMaxRecordBytes = 16u * 1024 * 1024;

const char* yesNo(bool b) {
    return b ? "yes" : "no";
}

} // namespace

std::string_view outcomeStatus(const WaitOutcome& outcome) {
    if (outcome.result == WaitResult::TimedOut)
        return kStatusTimedOut;
    return succeeded(outcome) ? kStatusOk : kStatusUpdaterFailed;
}

ImageFingerprint imageFingerprint(std::span<const std::uint8_t> image) {
    return {image.size(), project::sha256Hex({reinterpret_cast<const char*>(image.data()), image.size()})};
}

std::optional<ImageFingerprint> imageFingerprintOf(const std::filesystem::path& file) {
    try {
        const std::optional<std::string> bytes = project::readRegularFile(file, project::kMaxDocumentBytes);
        if (!bytes)
            return std::nullopt;
        return ImageFingerprint{bytes->size(), project::sha256Hex(*bytes)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string isoLocalTime(const platform::LocalTime& time) {
    const int offset = std::abs(time.utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second, time.utcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

std::string updateRecordLine(const UpdateRecord& record) {
    std::string line = isoLocalTime(record.time) + ",";
    project::appendCsvField(line, record.port);
    for (const bool option : {record.options.firmware, record.options.readFirmware, record.options.project,
                              record.options.readProject})
        line += std::string(",") + yesNo(option);
    line += ",";
    if (record.image)
        line += std::to_string(record.image->size) + "," + record.image->sha256;
    else
        line += ",";
    line += ",";
    project::appendCsvField(line, record.status);
    line += ",";
    const bool ended = record.outcome && record.outcome->result == WaitResult::Ended;
    if (ended && record.outcome->signal == 0)
        line += std::to_string(record.outcome->exitCode);
    line += ",";
    if (ended && record.outcome->signal != 0)
        line += std::to_string(record.outcome->signal);
    line += "\r\n";
    return line;
}

std::filesystem::path updateRecordPath(const std::filesystem::path& projectDir) {
    return projectDir / "bin" / "updates.csv";
}

std::optional<std::string> appendUpdateRecord(const std::filesystem::path& projectDir,
                                              const UpdateRecord& record) {
    const std::filesystem::path file = updateRecordPath(projectDir);
    try {
        std::string text = project::readRegularFile(file, kMaxRecordBytes).value_or(std::string());
        if (text.empty())
            text = std::string(kUpdateRecordHeader) + "\r\n";
        else if (text.back() != '\n' && text.back() != '\r')
            text += "\r\n"; // a last line ended by hand without a line end stays whole
        text += updateRecordLine(record);
        project::writeFileAtomically(file, text);
    } catch (const std::exception& e) {
        // The read's and the write's messages start with the path already.
        std::string reason = e.what();
        const std::string path = platform::utf8FromPath(file);
        if (reason.starts_with(path + ": "))
            reason.erase(0, path.size() + 2);
        return path + ": the update is not recorded: " + reason;
    }
    return std::nullopt;
}

} // namespace strovane::update
