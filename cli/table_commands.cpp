#include "cli/table_commands.h"

#include "cli/command.h"
#include "platform/path_text.h"
#include "platform/system.h"
#include "project/atomic_file.h"
#include "project/cob_id_rules.h"
#include "project/config_image.h"
#include "project/dbc_export.h"
#include "project/file_read.h"
#include "project/pdo_checks.h"
#include "project/pdo_csv.h"
#include "project/project_check.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>

namespace strovane::cli {

namespace {

namespace fs = std::filesystem;
using project::PdoTableKind;

// A CSV file of a table is a few kilobytes; this bounds what is read from a pipe or device.
constexpr std::size_t kMaxCsvBytes = 16u * 1024 * 1024;

constexpr OptionSpec kTableOption{"table", 0, "TABLE",
                                  "receive (RPDOs.xml, the PDOs the gateway takes from the bus) or\n"
                                  "transmit (TPDOs.xml, the PDOs it sends)"};

constexpr OptionSpec kExportOptions[] = {
    kTableOption,
    {"format", 0, "FORMAT",
     "csv (default): the table as CSV with the header COB-ID,Dimension,Mnemonic\n"
     "dbc: both tables as a DBC file for CAN bus analysers (no --table)"},
    {"output", 'o', "FILE", "write to FILE (replaced whole) instead of standard output"},
};
constexpr PositionalSpec kProjectArgument[] = {{"PROJECT_DIR"}};

constexpr CommandSyntax kExportSyntax{
    .program = "strovane-cli export",
    .options = kExportOptions,
    .positionals = kProjectArgument,
    .description =
        "Writes a PDO table of PROJECT_DIR as RFC 4180 CSV, its texts exactly as stored, or both\n"
        "tables as a DBC file: one message per row (CAN ID = COB-ID, DLC = Dimension, named after\n"
        "the Mnemonic made into an identifier, or RPDO_<row>/TPDO_<row>), each with one unsigned\n"
        "signal \"Data\" over its bytes and the Mnemonic as its comment. The network node\n"
        "CANopen_Network sends the receive PDOs and GW40518 the transmit PDOs.\n",
    .epilogue = "A DBC file is written only for tables that pass the editors' checks; it is in\n"
                "Windows-1252, as DBC tools read it, and a Mnemonic character it cannot hold becomes\n"
                "'?' with a warning on standard error.\n"
                "\n"
                "Exit status: 0 written, 1 a document could not be read, failed the checks or the\n"
                "output could not be written (one line each on standard error), 2 a bad command line.\n",
};

constexpr OptionSpec kImportOptions[] = {
    {"table", 0, "TABLE", "receive (RPDOs.xml) or transmit (TPDOs.xml)", true},
};
constexpr PositionalSpec kImportArguments[] = {{"PROJECT_DIR"}, {"FILE"}};

constexpr CommandSyntax kImportSyntax{
    .program = "strovane-cli import",
    .options = kImportOptions,
    .positionals = kImportArguments,
    .description = "Replaces a PDO table of PROJECT_DIR with the rows of the CSV file FILE (\"-\": standard\n"
                   "input), as the editor's OK would save them. The separator (comma, semicolon or tab) is\n"
                   "found from the first line; a header line COB-ID,Dimension,Mnemonic is optional; quoted\n"
                   "fields, CRLF line ends and a UTF-8 byte order mark are read. Each line holds COB-ID,\n"
                   "Dimension and optionally Mnemonic, kept exactly as written.\n",
    .epilogue = "All rows or none: every row is checked by the editor's rules (COB-ID 0 to 0x7FF in the\n"
                "receive table, 1 to 0x7FF in the transmit table; Dimension 1 to 8; no text after an\n"
                "empty COB-ID; at most 255 rows) and each problem is one line naming the file's line.\n"
                "\n"
                "Exit status: 0 the table was replaced, 1 the file or the document could not be used\n"
                "(nothing is written), 2 a bad command line.\n",
};

// The --table word as a table; nullopt with a usage error when it names none.
std::optional<PdoTableKind> tableKind(const std::string& word) {
    if (word == "receive")
        return PdoTableKind::Receive;
    if (word == "transmit")
        return PdoTableKind::Transmit;
    return std::nullopt;
}

fs::path documentOf(const project::ProjectFiles& files, PdoTableKind kind) {
    return kind == PdoTableKind::Receive ? files.receivePdos : files.transmitPdos;
}

// The table as the editor would show it; nullopt, the reason on `err`, when it cannot be read whole.
std::optional<std::vector<project::PdoRow>> readTable(const fs::path& file, std::ostream& err) {
    project::PdoTableRead read = project::readPdoTableForEditor(file);
    if (read.error) {
        failure(err, *read.error);
        return std::nullopt;
    }
    return std::move(read.rows);
}

// The text on standard output, byte for byte, or over the file named by -o.
int writeResult(const std::optional<std::string>& output, const std::string& text, std::ostream& out,
                std::ostream& err) {
    if (output && *output != "-") {
        try {
            project::writeFileAtomically(platform::pathFromUtf8(*output), text);
        } catch (const std::exception& e) {
            return failure(err, e.what());
        }
        return kExitOk;
    }
    if (!writeBytes(out, text))
        return failure(err, "standard output: write failed");
    return kExitOk;
}

// Both tables' problems as check words them; true when there are none.
bool tablesPass(const project::ProjectFiles& files, const std::vector<project::PdoRow>& receive,
                const std::vector<project::PdoRow>& transmit, std::ostream& err) {
    bool pass = true;
    const auto checkTable = [&](const fs::path& file, PdoTableKind kind,
                                const std::vector<project::PdoRow>& rows) {
        const std::string name = platform::utf8FromPath(file.filename());
        for (const project::PdoRowProblem& p : project::checkPdoRows(kind, rows)) {
            failure(err,
                    name + ", row " + std::to_string(p.row) + ": " + project::pdoRuleText(kind, p.field));
            pass = false;
        }
        if (const std::optional<project::PdoTableGap> gap = project::findPdoTableGap(rows)) {
            failure(err, name + ", row " + std::to_string(gap->emptyRow) + ": " + project::pdoGapText(*gap));
            pass = false;
        }
        if (const std::size_t entries = project::pdoTableEntries(rows).size();
            entries > project::kPdoTableMaxRows) {
            failure(err, name + ": " + std::to_string(entries) + " rows; a table holds at most " +
                             std::to_string(project::kPdoTableMaxRows));
            pass = false;
        }
    };
    checkTable(files.receivePdos, PdoTableKind::Receive, receive);
    checkTable(files.transmitPdos, PdoTableKind::Transmit, transmit);
    return pass;
}

int exportDbc(const project::ProjectFiles& files, const std::optional<std::string>& output, std::ostream& out,
              std::ostream& err) {
    const std::optional<std::vector<project::PdoRow>> receive = readTable(files.receivePdos, err);
    const std::optional<std::vector<project::PdoRow>> transmit = readTable(files.transmitPdos, err);
    if (!receive || !transmit || !tablesPass(files, *receive, *transmit, err))
        return kExitFailure;
    const project::DbcFile dbc =
        project::pdoTablesDbc(project::pdoTableEntries(*receive), project::pdoTableEntries(*transmit));
    for (const std::string& warning : dbc.warnings)
        err << "warning: " << project::oneLine(warning) << "\n";
    return writeResult(output, dbc.text, out, err);
}

// The CSV text of FILE or standard input; nullopt, the reason on `err`, when it cannot be read.
std::optional<std::string> readCsv(const std::string& name, std::ostream& err) {
    std::string text;
    if (name == "-") {
        platform::setStandardInputBinary();
        std::cin >> std::noskipws;
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            failure(err, "standard input: read failed");
            return std::nullopt;
        }
    } else {
        try {
            text = project::readAtMost(platform::pathFromUtf8(name), kMaxCsvBytes);
        } catch (const std::exception& e) {
            failure(err, e.what());
            return std::nullopt;
        }
    }
    if (text.size() > kMaxCsvBytes) {
        failure(err, (name == "-" ? "standard input" : name) + ": more than " +
                         std::to_string(kMaxCsvBytes / (1024 * 1024)) + " MB, too large for a table");
        return std::nullopt;
    }
    return text;
}

} // namespace

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kExportSyntax, args, parsed, out, err))
        return *done;
    const std::string format = parsed.value("format").value_or("csv");
    const std::optional<std::string> table = parsed.value("table");
    if (format != "csv" && format != "dbc")
        return usageError(err, kExportSyntax, "--format must be csv or dbc, not " + project::quoted(format));
    if (format == "dbc" && table)
        return usageError(err, kExportSyntax, "--table is for csv; a DBC file holds both tables");
    if (format == "csv" && !table)
        return usageError(err, kExportSyntax, "--table receive or --table transmit is needed for csv");
    const std::optional<PdoTableKind> kind = table ? tableKind(*table) : std::nullopt;
    if (table && !kind)
        return usageError(err, kExportSyntax,
                          "--table must be receive or transmit, not " + project::quoted(*table));

    const fs::path dir = platform::pathFromUtf8(*parsed.positional("PROJECT_DIR"));
    if (const std::optional<std::string> problem = folderProblem(dir))
        return failure(err, *problem);
    const project::ProjectFiles files = project::ProjectFiles::inFolder(dir);
    if (format == "dbc")
        return exportDbc(files, parsed.value("output"), out, err);
    const std::optional<std::vector<project::PdoRow>> rows = readTable(documentOf(files, *kind), err);
    if (!rows)
        return kExitFailure;
    return writeResult(parsed.value("output"), project::pdoTableCsv(*rows), out, err);
}

int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kImportSyntax, args, parsed, out, err))
        return *done;
    const std::string table = *parsed.value("table");
    const std::optional<PdoTableKind> kind = tableKind(table);
    if (!kind)
        return usageError(err, kImportSyntax,
                          "--table must be receive or transmit, not " + project::quoted(table));
    const std::string name = *parsed.positional("FILE");

    const fs::path dir = platform::pathFromUtf8(*parsed.positional("PROJECT_DIR"));
    if (const std::optional<std::string> problem = folderProblem(dir))
        return failure(err, *problem);
    const std::optional<std::string> text = readCsv(name, err);
    if (!text)
        return kExitFailure;
    const std::string where = name == "-" ? "standard input" : name;
    project::PdoCsvTable csv;
    try {
        csv = project::parsePdoCsv(*text);
    } catch (const project::PdoCsvError& e) {
        return failure(err, where + ", " + e.what());
    }
    // An empty input is more likely a failed export than a wish to empty the table.
    if (csv.rows.empty() && !csv.header)
        return failure(err, where + ": no rows and no header; a file holding only the header line " +
                                "COB-ID,Dimension,Mnemonic empties the table");
    const std::vector<std::string> problems = project::pdoCsvProblems(*kind, csv);
    for (const std::string& problem : problems)
        failure(err, where + ", " + problem);
    if (!problems.empty())
        return kExitFailure;

    const project::ProjectFiles files = project::ProjectFiles::inFolder(dir);
    const fs::path document = documentOf(files, *kind);
    const std::span<const project::PdoRow> entries = project::pdoTableEntries(csv.rows);
    try {
        project::writePdoTable(document, project::pdoRootName(*kind), {entries.begin(), entries.end()});
    } catch (const std::exception& e) {
        return failure(err, e.what());
    }
    out << platform::utf8FromPath(document.filename()) << ": " << entries.size()
        << (entries.size() == 1 ? " row" : " rows") << " written\n";
    // The COB-ID warnings of the table as written, beside the other table and the node ID, as
    // check gives them; they never undo the import.
    const project::CobIdSurroundings around = project::readCobIdSurroundings(files, *kind);
    const bool receive = *kind == PdoTableKind::Receive;
    const std::vector<project::CobIdWarning> warnings =
        receive ? project::cobIdWarnings(entries, around.otherTable, around.nodeId)
                : project::cobIdWarnings(around.otherTable, entries, around.nodeId);
    for (const project::CobIdWarning& warning : warnings)
        err << "warning: " << project::oneLine(warning.message) << "\n";
    return kExitOk;
}

} // namespace strovane::cli
