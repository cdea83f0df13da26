#pragma once

#include <span>
#include <string>
#include <string_view>

namespace strovane::update {

// How an update ended: the word `strovane-cli update --json` prints (and bin/updates.csv keeps)
// and the exit status, each kind its own, so that a script can tell them apart.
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

// Every status, in the order of its exit status: the one table of words and exit statuses.
inline constexpr UpdateStatusInfo kUpdateStatuses[] = {
    {UpdateStatus::Ok, "ok", 0, "the updater ended with status 0"},
    {UpdateStatus::Failed, "failed", 1, "another failure (no workspace, no lock file)"},
    {UpdateStatus::ProjectRefused, "compose-failed", 3, "the project was refused or did not compose"},
    {UpdateStatus::FirmwareMissing, "firmware-missing", 4, "the firmware file is missing"},
    {UpdateStatus::StartFailed, "start-failed", 4, "the updater is missing or cannot be started"},
    {UpdateStatus::PortFailed, "port-failed", 5, "the port cannot be opened"},
    {UpdateStatus::PortBusy, "port-busy", 5, "the port is busy, or an update from this workspace still runs"},
    {UpdateStatus::UpdaterFailed, "updater-failed", 6, "the updater ended with another status or a signal"},
    {UpdateStatus::TimedOut, "timed-out", 7, "the updater still ran after 150 s (it is left running)"},
};

constexpr const UpdateStatusInfo& statusInfo(UpdateStatus status) {
    for (const UpdateStatusInfo& info : kUpdateStatuses)
        if (info.status == status)
            return info;
    return kUpdateStatuses[1];
}

constexpr std::string_view statusWord(UpdateStatus status) {
    return statusInfo(status).word;
}

// The exit status of a command line the program does not accept.
inline constexpr int kUsageExitStatus = 2;

// The "Exit status" paragraph of the help: one line per status.
std::string exitStatusHelp();

} // namespace strovane::update
