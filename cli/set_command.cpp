#include "cli/set_command.h"

#include "cli/command.h"
#include "platform/path_text.h"
#include "project/config_image.h"
#include "project/par_gen_checks.h"
#include "project/par_gen_fields.h"
#include "project/xml.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace strovane::cli {

namespace {

using project::ParGenField;

// One option per field of the dialog, in its order.
constexpr OptionSpec kOptions[] = {
    {"node-id", 0, "ID", "ID Device: 1 to 127, as typed (\"0x7F\" stays \"0x7F\")"},
    {"can-bitrate", 0, "KBITS", "Baudrate: 20, 50, 100, 125, 250, 500, 800 or 1000 (kbit/s)"},
    {"operational-at-start", 0, "yes|no", "Set Operational State at Start-Up"},
    {"network-operational", 0, "yes|no", "Network State at Start-Up"},
    {"delay", 0, "SECONDS", "Delay: 0 to 255 s, as typed"},
    {"sdo-timeout", 0, "TENTHS_MS", "SDO Timeout: 0 to 50000 tenths of a millisecond, as typed"},
    {"serial-type", 0, "RS232|RS485", "Serial"},
    {"serial-baud", 0, "BAUD", "serial Baudrate: 1200, 2400, 4800, 9600, 19200, 38400, 57600\nor 115200"},
    {"parity", 0, "none|even|odd", "Parity"},
};

constexpr ParGenField kFieldOf[] = {
    ParGenField::NodeId,         ParGenField::CanBaud,
    ParGenField::SetOperational, ParGenField::SetOperationalNetwork,
    ParGenField::StartDelay,     ParGenField::SdoTimeout,
    ParGenField::SerialType,     ParGenField::SerialBaud,
    ParGenField::SerialParity,
};
static_assert(std::size(kFieldOf) == std::size(kOptions));

// The range message of a typed field; empty for the others.
std::string_view rangeMessageOf(ParGenField field) {
    switch (field) {
    case ParGenField::NodeId:
        return project::kIdRangeMessage;
    case ParGenField::StartDelay:
        return project::kDelayRangeMessage;
    case ParGenField::SdoTimeout:
        return project::kSdoTimeoutRangeMessage;
    default:
        return {};
    }
}

constexpr PositionalSpec kPositionals[] = {{"PROJECT_DIR"}};

constexpr CommandSyntax kSyntax{
    .program = "strovane-cli set",
    .options = kOptions,
    .positionals = kPositionals,
    .description =
        "Changes PROJECT_DIR's ParGen.xml as Set Communication does: the fields named take the values\n"
        "given, every other field keeps the value the dialog would show (its defaults when there is\n"
        "no ParGen.xml), and the dialog's checks run before the document is written whole, exactly\n"
        "as the dialog writes it. Yes/no also reads on/off, true/false and 1/0; letter case is\n"
        "ignored in the lists.\n",
    .epilogue = "Exit status: 0 written; 1 a value was refused (the dialog's message), a field not named\n"
                "holds what the dialog cannot keep, or ParGen.xml could not be read or written - one\n"
                "line on standard error says which, and the document is left as it was; 2 a bad command\n"
                "line.\n",
};

} // namespace

int runSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kSyntax, args, parsed, out, err))
        return *done;
    bool any = false;
    for (const OptionSpec& o : kOptions)
        any = any || parsed.has(o.name);
    if (!any)
        return usageError(err, kSyntax, "no field to set given");

    const fs::path dir = platform::pathFromUtf8(*parsed.positional("PROJECT_DIR"));
    if (const std::optional<std::string> problem = folderProblem(dir))
        return failure(err, *problem);
    const fs::path file = project::ProjectFiles::inFolder(dir).parGen;
    const std::string fileName = platform::utf8FromPath(file);

    project::ParGenValues values;
    try {
        values = project::readParGenForDialog(file);
    } catch (const std::exception& e) {
        return failure(err, e.what());
    }
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        const std::optional<std::string> typed = parsed.value(kOptions[i].name);
        if (!typed)
            continue;
        if (const std::optional<std::string> wrong = project::setParGenField(values, kFieldOf[i], *typed))
            return failure(err, "--" + std::string(kOptions[i].name) + ": " + *wrong);
    }
    // An index outside its list would be saved as "-1" by the dialog: refused unless replaced.
    for (const std::string& problem : project::parGenListProblems(values))
        return failure(err, fileName + ": " + problem + "; name the field to replace it");
    if (const std::optional<std::string> message = project::firstParGenRangeMessage(values)) {
        // The dialog's message, said of the option or of the document's key the text came from.
        for (std::size_t i = 0; i < std::size(kOptions); ++i) {
            if (*message != rangeMessageOf(kFieldOf[i]))
                continue;
            const project::ParGenFieldName& field =
                project::kParGenFields[static_cast<std::size_t>(kFieldOf[i])];
            const std::string typed = project::parGenFieldText(values, kFieldOf[i]);
            if (parsed.has(kOptions[i].name))
                return failure(err, "--" + std::string(kOptions[i].name) + " " + project::quoted(typed) +
                                        ": " + *message);
            return failure(err, fileName + ": " + field.key + " " + project::quoted(typed) + ": " + *message);
        }
        return failure(err, fileName + ": " + *message);
    }
    try {
        project::writeParGen(file, values);
    } catch (const std::exception& e) {
        return failure(err, e.what());
    }
    return kExitOk;
}

} // namespace strovane::cli
