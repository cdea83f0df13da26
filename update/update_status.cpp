#include "update/update_status.h"

namespace strovane::update {

std::string exitStatusHelp() {
    std::string text = "Exit status (with --json's \"status\" word in brackets):\n";
    const auto line = [&](int code, std::string_view meaning, std::string_view word) {
        text += "  " + std::to_string(code) + "  " + std::string(meaning);
        if (!word.empty())
            text += " [" + std::string(word) + "]";
        text += "\n";
    };
    for (const UpdateStatusInfo& info : kUpdateStatuses) {
        line(info.exitStatus, info.meaning, info.status == UpdateStatus::Failed ? "" : info.word);
        if (info.status == UpdateStatus::Failed)
            line(kUsageExitStatus, "a bad command line", "");
    }
    return text;
}

} // namespace strovane::update
