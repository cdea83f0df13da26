#include "update/update_status.h"

#include <algorithm>

namespace strovane::update {

namespace {

constexpr UpdateStatusInfo kStatuses[] = {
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

} // namespace

std::span<const UpdateStatusInfo> updateStatuses() {
    return kStatuses;
}

const UpdateStatusInfo& statusInfo(UpdateStatus status) {
    return *std::find_if(std::begin(kStatuses), std::end(kStatuses),
                         [&](const UpdateStatusInfo& info) { return info.status == status; });
}

std::string exitStatusHelp() {
    std::string text = "Exit status (--json \"status\" word in brackets):\n";
    const auto line = [&](int code, std::string_view words, std::string_view meaning) {
        text += "  " + std::to_string(code) + "  " + std::string(meaning);
        if (!words.empty())
            text += " [" + std::string(words) + "]";
        text += "\n";
    };
    for (const UpdateStatusInfo& info : kStatuses) {
        if (info.status == UpdateStatus::Failed)
            line(info.exitStatus, "", info.meaning);
        else
            line(info.exitStatus, info.word, info.meaning);
        if (info.exitStatus == 1)
            line(kUsageExitStatus, "", "a bad command line");
    }
    return text;
}

} // namespace strovane::update
