#pragma once

#include <span>
#include <string>
#include <string_view>

namespace strovane::update {

// How an update ended: the word `strovane-cli update --json` prints and the exit status, each
// kind its own, so that a script can tell them apart.
enum class UpdateStatus {
    Ok,              // the updater ended with status 0
    Failed,          // anything else: no workspace, no lock file can be made
    ProjectRefused,  // the project was refused or did not compose; nothing was started
    FirmwareMissing, // the firmware file is missing
    StartFailed,     // the updater is missing or cannot be started
    PortFailed,      // the port cannot be opened
    PortBusy,        // another program holds the port, or an update runs from this workspace
    UpdaterFailed,   // the updater ended with another status or was killed by a signal
    TimedOut,        // the updater still ran at the limit; it is left running
};

struct UpdateStatusInfo {
    UpdateStatus status;
    std::string_view word; // the JSON "status"
    int exitStatus;
    std::string_view meaning; // for the help text
};

// Every status, in the order of its exit status.
std::span<const UpdateStatusInfo> updateStatuses();

const UpdateStatusInfo& statusInfo(UpdateStatus status);

// The exit status of a command line the program does not accept.
inline constexpr int kUsageExitStatus = 2;

// The "Exit status:" paragraph of the help: one line per exit status.
std::string exitStatusHelp();

} // namespace strovane::update
