#pragma once

#include "cli/options.h"
#include "platform/path_text.h"
#include "platform/system.h"
#include "project/check_report.h"
#include "project/quoted.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace strovane::cli {

// A command gets the words after its name and writes to the given streams.
using CommandRun = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Command {
    std::string_view name;
    std::string_view summary; // one line for the top-level help
    CommandRun run;
};

// Reports a failure as one line on stderr: the message with control characters and bytes that
// are not UTF-8 escaped. Returns kExitFailure.
inline int failure(std::ostream& err, std::string_view message) {
    err << project::oneLine(message) << "\n";
    return kExitFailure;
}

// Writes `bytes` to `out` unchanged, whatever the system does to text (standard output is switched
// to binary first); false when the write failed.
inline bool writeBytes(std::ostream& out, std::string_view bytes) {
    out.flush();
    if (&out == &std::cout)
        platform::setStandardOutputBinary();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
}

// A project the check refuses: its problems, one line each. Returns kExitFailure.
inline int refused(std::ostream& err, const project::ProjectRefused& e) {
    for (const project::CheckItem& problem : e.problems())
        err << project::oneLine(problem.message) << "\n";
    return kExitFailure;
}

// The check's warnings, one line each; they never stop a command.
inline void printWarnings(std::ostream& err, const project::ProjectCheck& check) {
    for (const project::CheckItem& warning : check.warnings)
        err << "warning: " << project::oneLine(warning.message) << "\n";
}

// Why `dir` cannot serve as a project folder ("<dir>: <reason>"), or nullopt when it can: it is
// missing, is not a folder, or cannot be examined (the system's reason).
inline std::optional<std::string> folderProblem(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(dir, ec);
    if (status.type() == std::filesystem::file_type::directory)
        return std::nullopt;
    std::string reason;
    if (status.type() == std::filesystem::file_type::not_found)
        reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    else if (ec)
        reason = ec.message();
    else
        reason = std::make_error_code(std::errc::not_a_directory).message();
    return platform::utf8FromPath(dir) + ": " + reason;
}

} // namespace strovane::cli
