#include "cli/check_command.h"

#include "cli/command.h"
#include "cli/json.h"
#include "platform/path_text.h"
#include "project/project_check.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace strovane::cli {

namespace {

namespace fs = std::filesystem;

constexpr PositionalSpec kPositionals[] = {{"PROJECT_DIR"}};
constexpr OptionSpec kOptions[] = {
    {"json", 0, "",
     "print one object: \"problems\" and \"warnings\", each item with file, row, key,\n"
     "cobId (where there is one) and message, and \"notes\""},
};

constexpr CommandSyntax kSyntax{
    .program = "strovane-cli check",
    .options = kOptions,
    .positionals = kPositionals,
    .description =
        "Runs the editors' checks on PROJECT_DIR's documents without opening a window and lists every\n"
        "problem, not just the first:\n"
        "  ParGen.xml   the ID, delay and SDO timeout ranges of Set Communication, and list indexes\n"
        "               that select no item\n"
        "  RPDOs.xml    each row up to the first empty COB-ID: COB-ID 0 to 0x7FF, Dimension 1 to 8\n"
        "  TPDOs.xml    each row up to the first empty COB-ID: COB-ID 1 to 0x7FF, Dimension 1 to 8\n"
        "               and no text in or after the row of the first empty COB-ID (the editor\n"
        "               refuses to save it)\n"
        "Rows from the first empty COB-ID on must still hold the numbers compose reads, and a table\n"
        "holds at most 255 rows (the image counts them in one byte). compose, update and Update Device\n"
        "run this check first: they succeed exactly when it finds no problem.\n"
        "A missing document is not a problem (a new project has none); it is named as missing.\n"
        "\n"
        "Warnings, listed after the problems, never refuse a project. They name COB-IDs that clash on a\n"
        "CANopen bus: one used twice in a table or in both tables, one in a range kept for NMT, SDO,\n"
        "NMT error control or LSS, one of the gateway's own EMCY, SDO or heartbeat identifiers for the\n"
        "node ID in ParGen.xml.\n",
    .epilogue = "Exit status: 0 no problems (warnings or not), 1 problems found or a document could not be\n"
                "read, 2 a bad command line.\n",
};

// One item of the JSON report: where it is, the COB-ID when there is one, and the line.
void printJsonItem(std::ostream& out, const project::CheckItem& item) {
    out << "{\"file\": " << jsonString(item.file);
    if (item.row)
        out << ", \"row\": " << *item.row;
    if (!item.key.empty())
        out << ", \"key\": " << jsonString(item.key);
    if (item.cobId)
        out << ", \"cobId\": " << *item.cobId;
    out << ", \"message\": " << jsonString(item.message) << "}";
}

void printJsonItems(std::ostream& out, const char* name, const std::vector<project::CheckItem>& items) {
    out << "\"" << name << "\": [";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out << (i ? ", " : "");
        printJsonItem(out, items[i]);
    }
    out << "]";
}

void printJson(std::ostream& out, const project::ProjectCheck& check) {
    out << "{";
    printJsonItems(out, "problems", check.problems);
    out << ", ";
    printJsonItems(out, "warnings", check.warnings);
    out << ", \"notes\": [";
    for (std::size_t i = 0; i < check.notes.size(); ++i)
        out << (i ? ", " : "") << jsonString(check.notes[i]);
    out << "]}\n";
}

std::string counted(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

// Notes, problems, then warnings, one line each, and a closing count.
void printText(std::ostream& out, const project::ProjectCheck& check) {
    for (const std::string& note : check.notes)
        out << "note: " << project::oneLine(note) << "\n";
    for (const project::CheckItem& item : check.problems)
        out << project::oneLine(item.message) << "\n";
    for (const project::CheckItem& item : check.warnings)
        out << "warning: " << project::oneLine(item.message) << "\n";
    out << (check.passed() ? std::string("no problems found")
                           : counted(check.problems.size(), "problem") + " found");
    if (!check.warnings.empty())
        out << ", " << counted(check.warnings.size(), "warning");
    out << "\n";
}

} // namespace

int runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kSyntax, args, parsed, out, err))
        return *done;
    const std::optional<std::string> folder = parsed.positional("PROJECT_DIR");

    const fs::path dir = platform::pathFromUtf8(*folder);
    if (const std::optional<std::string> problem = folderProblem(dir))
        return failure(err, *problem);

    const project::ProjectCheck check = project::checkProject(project::ProjectFiles::inFolder(dir));
    if (parsed.has("json"))
        printJson(out, check);
    else
        printText(out, check);
    return check.passed() ? kExitOk : kExitFailure;
}

} // namespace strovane::cli
