#include "cli/update_command.h"

#include "cli/command.h"
#include "cli/json.h"
#include "cli/workspace_command.h"
#include "platform/path_text.h"
#include "platform/port_probe.h"
#include "platform/user_folders.h"
#include "project/atomic_file.h"
#include "project/config_image.h"
#include "update/port_check.h"
#include "update/serial_port.h"
#include "update/update_lock.h"
#include "update/update_record.h"
#include "update/update_status.h"
#include "update/updater_command.h"
#include "workspace/workspace.h"
#include "workspace/workspace_location.h"

#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace strovane::cli {

namespace {

constexpr OptionSpec kOptions[] = {
    {"port", 0, "NAME",
     "the serial port, as `strovane-cli ports` names it (ttyUSB0, COM3),\n"
     "or its device path (/dev/ttyUSB0)",
     true},
    {"no-firmware", 0, "", "do not write the firmware (MASTER/sim40518.sim)"},
    {"no-read-firmware", 0, "", "do not read the firmware back when finished"},
    {"no-project", 0, "", "do not write the project (bin/bank.bin)"},
    {"no-read-project", 0, "", "do not read the project back when finished"},
    {"workspace", 0, "DIR",
     "the workspace holding MASTER and the updater (default: as Strovane\n"
     "chooses it; `strovane-cli workspace` tells which)"},
    {"json", 0, "", "print one JSON object describing the result on standard output"},
};

constexpr PositionalSpec kPositionals[] = {{"PROJECT_DIR"}};

constexpr CommandSyntax kSyntax{
    .program = "strovane-cli update",
    .options = kOptions,
    .positionals = kPositionals,
    .description =
        "Updates a GW40518 in its boot mode, as the update dialog does:\n"
        "  1. checks the project as \"strovane-cli check\" does and composes PROJECT_DIR/bin/bank.bin\n"
        "     exactly as Update Device does; a project with a problem is refused (one line each on\n"
        "     standard error), warnings are printed the same way and the update goes on;\n"
        "  2. opens the port as Connect does, then releases it for the updater;\n"
        "  3. runs the updater Ser_40518_Update from the workspace with the dialog's command line and\n"
        "     waits for it, at most 150 s.\n",
    .epilogue =
        "The four options are on unless turned off, as when the dialog opens. With either firmware\n"
        "option on, MASTER/sim40518.sim must be there. On a terminal the elapsed time is shown while\n"
        "the updater runs. The updater's output goes to PROJECT_DIR/bin/updater.log (replaced at\n"
        "every update), never to this program's output; the result names the file.\n"
        "Every run adds a line to PROJECT_DIR/bin/updates.csv: local time, port, options, the image's\n"
        "size and SHA-256, the status (as --json gives it) and the updater's exit code or signal.\n"
        "\n"
        "While an update started from the same workspace, by this program or by Strovane, still runs\n"
        "(an updater left running at the limit included), no other starts: the lock file\n"
        "Strovane.update.lock in the workspace says which port is busy and since when. A failure is\n"
        "told in one line on standard error.\n"
        "\n",
};

// The syntax with the exit statuses, from the one status table, after the notes.
const CommandSyntax& syntax() {
    static const std::string epilogue = std::string(kSyntax.epilogue) + update::exitStatusHelp();
    static const CommandSyntax withStatuses = [] {
        CommandSyntax s = kSyntax;
        s.epilogue = epilogue;
        return s;
    }();
    return withStatuses;
}

struct Request {
    std::string project;
    std::string port;
    update::UpdateOptions options;
    fs::path workspace;
    bool json = false;
};

using update::UpdateStatus;

struct Report {
    UpdateStatus status = UpdateStatus::Ok;
    std::string message; // the line on standard error, or the success line
    std::string projectDir, device, workspaceRoot;
    platform::ProcessRequest request;
    std::optional<update::WaitOutcome> outcome;
    std::optional<update::ImageFingerprint> image; // of the image composed for the updater
};

std::string jsonBool(bool b) {
    return b ? "true" : "false";
}

void printJson(std::ostream& out, const Request& req, const Report& r) {
    out << "{\"status\": " << jsonString(update::statusWord(r.status))
        << ", \"message\": " << jsonString(r.message) << ", \"project\": " << jsonString(r.projectDir)
        << ", \"port\": " << jsonString(req.port) << ", \"device\": " << jsonString(r.device)
        << ", \"options\": {\"firmware\": " << jsonBool(req.options.firmware)
        << ", \"read_firmware\": " << jsonBool(req.options.readFirmware)
        << ", \"project\": " << jsonBool(req.options.project)
        << ", \"read_project\": " << jsonBool(req.options.readProject)
        << "}, \"workspace\": " << jsonString(r.workspaceRoot)
        << ", \"updater\": " << jsonString(r.request.program) << ", \"arguments\": [";
    for (std::size_t i = 0; i < r.request.arguments.size(); ++i)
        out << (i ? ", " : "") << jsonString(r.request.arguments[i]);
    const bool ended = r.outcome && r.outcome->result == update::WaitResult::Ended;
    out << "], \"exit_code\": ";
    if (ended && r.outcome->signal == 0)
        out << r.outcome->exitCode;
    else
        out << "null";
    out << ", \"signal\": ";
    if (ended && r.outcome->signal != 0)
        out << r.outcome->signal;
    else
        out << "null";
    out << ", \"log\": ";
    if (r.outcome)
        out << jsonString(r.outcome->outputFile);
    else
        out << "null";
    out << ", \"elapsed_ms\": ";
    if (r.outcome)
        out << r.outcome->elapsedMs;
    else
        out << "null";
    out << "}\n";
}

// Parses the words after "update"; returns an exit status when the run ends here.
std::optional<int> parse(const std::vector<std::string>& args, Request& req, std::ostream& out,
                         std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(syntax(), args, parsed, out, err))
        return done;
    const std::optional<std::string> project = parsed.positional("PROJECT_DIR");
    const std::optional<std::string> port = parsed.value("port");
    const std::optional<std::string> workspace = parsed.value("workspace");
    req.options.firmware = !parsed.has("no-firmware");
    req.options.readFirmware = !parsed.has("no-read-firmware");
    req.options.project = !parsed.has("no-project");
    req.options.readProject = !parsed.has("no-read-project");
    req.json = parsed.has("json");
    req.project = *project;
    // A device path ("/dev/ttyUSB0", "\\.\COM3") names the same port as its name.
    const std::string prefix = platform::devicePath("");
    req.port = port->size() > prefix.size() && port->compare(0, prefix.size(), prefix) == 0
                   ? port->substr(prefix.size())
                   : *port;
    if (workspace)
        req.workspace = platform::pathFromUtf8(*workspace);
    return std::nullopt;
}

// The project folder as an absolute path without a trailing separator, as projectDir holds it.
std::string absoluteFolder(const std::string& folder) {
    std::error_code ec;
    return platform::utf8FromPath(workspace::withoutTrailingSeparator(
        fs::absolute(platform::pathFromUtf8(folder), ec).lexically_normal()));
}

// Step 1, as Update Device: the project is checked, and nothing is written when it is refused.
// Each problem and warning goes to `err` as a line of its own.
bool compose(Report& r, std::ostream& err) {
    if (std::optional<std::string> problem = folderProblem(platform::pathFromUtf8(r.projectDir))) {
        r.message = std::move(*problem);
        return false;
    }
    try {
        project::ConfigImage image;
        const fs::path projectDir = platform::pathFromUtf8(r.projectDir);
        printWarnings(err,
                      image.composeAndSaveBankBin(project::ProjectFiles::inFolder(projectDir), projectDir));
        r.image = update::imageFingerprint(image.bytes());
    } catch (const project::ProjectRefused& e) {
        // check's lines, one per problem: the last is the failure line every update ends with.
        const std::vector<project::CheckItem>& problems = e.problems();
        for (std::size_t i = 0; i + 1 < problems.size(); ++i)
            err << project::oneLine(problems[i].message) << "\n";
        r.message = problems.empty() ? std::string(e.what()) : problems.back().message;
        return false;
    } catch (const std::exception& e) {
        r.message = e.what();
        return false;
    }
    return true;
}

// Before the port is touched: the firmware file is there when a firmware option needs it.
bool firmwareFilePresent(const update::UpdateOptions& options, const std::string& masterDir, Report& r) {
    r.message = update::firmwareFileProblem(options, masterDir);
    return r.message.empty();
}

// Step 2, as Connect followed by Next: open, DTR on, close again for the updater.
bool checkPort(const UpdateEnvironment& env, Report& r) {
    update::SerialPort port;
    update::setUpAsUpdatePort(port, env.serialDevices);
    bool ok = true;
    try {
        update::connectPort(port, r.device);
    } catch (const update::SerialPortError& e) {
        r.message = "Error!! Com Port cannot be open. " + r.device + ": " +
                    update::connectFailureText(e, r.device, "; ");
        // Held by another program (flock, TIOCEXCL, or on Windows opened by it).
        if (platform::probeDevice(r.device) == platform::PortState::InUse)
            r.status = UpdateStatus::PortBusy;
        ok = false;
    } catch (const std::exception& e) {
        r.message = "Error!! Com Port cannot be open. " + r.device + ": " + e.what();
        ok = false;
    }
    try {
        port.close();
    } catch (...) {
        // As in the dialog: a port that will not close is left to the component.
    }
    return ok;
}

// Step 3, as Execute: the dialog's request, the launcher's poll and limit.
void runUpdater(const UpdateEnvironment& env, update::UpdateLock& lock, Report& r, std::ostream& err) {
    update::UpdaterLauncher launcher(env.launch);
    std::uint32_t shownSeconds = 0;
    std::size_t shownWidth = 0; // 0 while nothing is shown
    update::UpdaterLauncher::PollCallback onPoll;
    if (env.progressOnTerminal) {
        onPoll = [&](std::uint32_t elapsedMs) {
            const std::uint32_t seconds = elapsedMs / 1000;
            if (shownWidth && seconds == shownSeconds)
                return;
            shownSeconds = seconds;
            const std::string line = "Updating through " + r.device + ": " + std::to_string(seconds) + " s";
            shownWidth = line.size();
            err << '\r' << line << std::flush;
        };
    }
    try {
        r.outcome = launcher.startAndWait(r.request, onPoll,
                                          [&](std::uint64_t processId) { lock.updaterStarted(processId); });
    } catch (const platform::ProcessStartError& e) {
        r.status = UpdateStatus::StartFailed;
        r.message = "Error!! The updater cannot be started: " + e.program() + ": " + e.systemError();
    }
    if (shownWidth) // the progress line gives way to the result (blanks: no terminal escapes needed)
        err << '\r' << std::string(shownWidth, ' ') << '\r' << std::flush;
    if (!r.outcome)
        return;
    const std::string seconds = std::to_string(r.outcome->elapsedMs / 1000) + "." +
                                std::to_string(r.outcome->elapsedMs % 1000 / 100) + " s";
    const std::string how = "The updater " + update::outcomeText(*r.outcome, launcher.waitLimitMs());
    const std::string& log = r.outcome->outputFile;
    if (r.outcome->result == update::WaitResult::TimedOut) {
        r.status = UpdateStatus::TimedOut;
        r.message = how + "; it is left running, its output goes to " + log;
    } else {
        r.status = update::succeeded(*r.outcome) ? UpdateStatus::Ok : UpdateStatus::UpdaterFailed;
        r.message = how + " after " + seconds + "; its output is in " + log;
    }
}

// The line in bin/updates.csv; one that cannot be written is told and changes nothing else.
void recordUpdate(const update::UpdateRecord& record, const std::string& projectDir, std::ostream& err) {
    const fs::path dir = platform::pathFromUtf8(projectDir);
    if (folderProblem(dir)) // no project to keep a record in; the result says why
        return;
    if (const std::optional<std::string> problem = update::appendUpdateRecord(dir, record))
        err << "warning: " << project::oneLine(*problem) << "\n";
}

} // namespace

UpdateEnvironment UpdateEnvironment::system() {
    UpdateEnvironment env;
    env.exeDir = workspace::runningExecutableFolder();
    env.userData = platform::userDataFolder();
    env.progressOnTerminal = platform::stderrIsTerminal();
    return env;
}

int runUpdate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runUpdateWith(UpdateEnvironment::system(), args, out, err);
}

int runUpdateWith(const UpdateEnvironment& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    Request req;
    if (const std::optional<int> done = parse(args, req, out, err))
        return *done;

    const std::optional<workspace::WorkspaceLocation> location =
        locateWorkspace("update", env.exeDir, req.workspace, env.userData, err);
    if (!location)
        return kExitFailure;

    const platform::LocalTime started = platform::localTimeNow();
    Report r;
    r.projectDir = absoluteFolder(req.project);
    r.workspaceRoot = platform::utf8FromPath(location->folder);
    r.device = platform::devicePath(req.port);
    const std::string masterDir = platform::utf8FromPath(workspace::masterFolder(location->folder));
    r.request = update::updaterRequest(r.workspaceRoot, req.port, req.options, masterDir, r.projectDir);
    // The updater's output is kept beside bank.bin: it never mixes into this program's output, and
    // an updater left running holds no pipe of whoever reads that output.
    r.request.outputFile = update::updaterLogPath(r.projectDir);

    // Held from before bank.bin is written until the updater has ended: no other update from this
    // workspace starts meanwhile, and none rewrites the image the updater reads.
    update::UpdateLock lock(location->folder);
    const update::UpdateLock::Result locked = lock.acquire(req.port);
    if (locked != update::UpdateLock::Result::Held) {
        r.status = locked == update::UpdateLock::Result::Busy ? UpdateStatus::PortBusy : UpdateStatus::Failed;
        r.message = lock.message();
    } else if (!compose(r, err)) {
        r.status = UpdateStatus::ProjectRefused;
    } else if (!firmwareFilePresent(req.options, masterDir, r)) {
        r.status = UpdateStatus::FirmwareMissing;
    } else if (!checkPort(env, r)) {
        if (r.status == UpdateStatus::Ok)
            r.status = UpdateStatus::PortFailed;
    } else {
        // What a killed update left of its output file goes, as every stale temporary file does.
        project::removeAbandonedTemporaries(platform::pathFromUtf8(r.request.outputFile));
        runUpdater(env, lock, r, err);
    }
    lock.release();
    recordUpdate(
        {started, req.port, req.options, r.image, std::string(update::statusWord(r.status)), r.outcome},
        r.projectDir, err);

    if (req.json)
        printJson(out, req, r);
    const int exitStatus = update::statusInfo(r.status).exitStatus;
    if (r.status != UpdateStatus::Ok) {
        failure(err, r.message);
        return exitStatus;
    }
    if (!req.json)
        out << r.message << "\n";
    return exitStatus;
}

} // namespace strovane::cli
