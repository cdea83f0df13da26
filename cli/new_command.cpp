#include "cli/new_command.h"

#include "cli/command.h"
#include "cli/workspace_command.h"
#include "platform/path_text.h"
#include "platform/user_folders.h"
#include "project/atomic_file.h"
#include "project/config_image.h"
#include "project/file_read.h"
#include "workspace/project_folders.h"
#include "workspace/workspace.h"

#include <optional>
#include <utility>

namespace fs = std::filesystem;

namespace strovane::cli {

namespace {

constexpr OptionSpec kOptions[] = {
    {"workspace", 0, "DIR",
     "the workspace whose PROJECTS receives it (default: as Strovane\n"
     "chooses it; `strovane-cli workspace` tells which)"},
    {"from", 0, "PROJECT_DIR", "copy ParGen.xml, RPDOs.xml and TPDOs.xml from this project"},
};

constexpr PositionalSpec kPositionals[] = {{"NAME", PositionalSpec::Count::Required, "the project's name"}};

constexpr CommandSyntax kSyntax{
    .program = "strovane-cli new",
    .options = kOptions,
    .positionals = kPositionals,
    .description =
        "Creates the project NAME in the workspace's PROJECTS folder as New project does: the same\n"
        "name rules and messages, the project folder with its bin folder, flushed to the disk.\n"
        "With --from, the other project's documents are copied byte for byte (those it has; its\n"
        "bin folder is not). Prints the new project's folder.\n",
    .epilogue = "Exit status: 0 created, 1 the name was refused or the project could not be made or\n"
                "filled (one line on standard error says why; nothing is left behind), 2 a bad\n"
                "command line.\n",
};

// The three documents' bytes, nullopt for one the project does not have.
struct Documents {
    std::optional<std::string> parGen, receivePdos, transmitPdos;
};

// The documents of `source` that are there, read before anything is created.
Documents readDocuments(const fs::path& source) {
    const project::ProjectFiles files = project::ProjectFiles::inFolder(source);
    return {project::readRegularFile(files.parGen, project::kMaxDocumentBytes),
            project::readRegularFile(files.receivePdos, project::kMaxDocumentBytes),
            project::readRegularFile(files.transmitPdos, project::kMaxDocumentBytes)};
}

} // namespace

int runNew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runNewWith(workspace::runningExecutableFolder(), platform::userDataFolder(), args, out, err);
}

int runNewWith(const fs::path& exeDir, const fs::path& userData, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kSyntax, args, parsed, out, err))
        return *done;
    const std::string name = *parsed.positional("NAME");

    Documents documents;
    if (const std::optional<std::string> from = parsed.value("from")) {
        const fs::path source = platform::pathFromUtf8(*from);
        if (const std::optional<std::string> problem = folderProblem(source))
            return failure(err, *problem);
        try {
            documents = readDocuments(source);
        } catch (const project::FileReadError& e) {
            return failure(err, e.what());
        }
    }

    const std::optional<workspace::WorkspaceLocation> location = locateWorkspace(
        "new", exeDir, platform::pathFromUtf8(parsed.value("workspace").value_or("")), userData, err);
    if (!location)
        return kExitFailure;
    workspace::Workspace ws;
    ws.startUp(location->folder, location->folder);
    std::string problem;
    const workspace::NewProjectResult result = workspace::createProject(ws, name, &problem);
    const std::string folder = ws.projectFolder(name);
    if (result == workspace::NewProjectResult::EmptyName)
        return failure(err, workspace::newProjectMessage(result));
    if (result != workspace::NewProjectResult::Created)
        return failure(err, problem.empty()
                                ? std::string(workspace::newProjectMessage(result)) + ": " + folder
                                : problem);

    const fs::path folderPath = platform::pathFromUtf8(folder);
    try {
        const project::ProjectFiles files = project::ProjectFiles::inFolder(folderPath);
        for (const auto& [file, bytes] :
             {std::pair(files.parGen, documents.parGen), std::pair(files.receivePdos, documents.receivePdos),
              std::pair(files.transmitPdos, documents.transmitPdos)})
            if (bytes)
                project::writeFileAtomically(file, *bytes);
    } catch (const std::exception& e) {
        // A project half made would refuse the same command run again: take it back.
        std::error_code ec;
        fs::remove_all(folderPath, ec);
        return failure(err, e.what());
    }
    out << folder << "\n";
    return kExitOk;
}

} // namespace strovane::cli
