#include "cli/compose_command.h"

#include "cli/command.h"
#include "platform/path_text.h"
#include "platform/system.h"
#include "project/config_image.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace strovane::cli {

namespace {

constexpr OptionSpec kOptions[] = {
    {"output", 'o', "FILE", "write the image to FILE instead; \"-o -\" writes it to standard output"},
};

constexpr PositionalSpec kPositionals[] = {{"PROJECT_DIR"}};

constexpr CommandSyntax kSyntax{
    .program = "strovane-cli compose",
    .options = kOptions,
    .positionals = kPositionals,
    .description =
        "Composes the configuration image from PROJECT_DIR's ParGen.xml, RPDOs.xml and TPDOs.xml\n"
        "exactly as Update Device does, and writes it to PROJECT_DIR/bin/bank.bin (making bin/ when\n"
        "it is missing). The documents are checked first as \"strovane-cli check\" does: a project\n"
        "with a problem is refused, one line per problem on standard error, and nothing is written.\n"
        "Warnings go to standard error and do not stop it.\n",
    .epilogue = "Exit status: 0 written, 1 the project was refused or the output could not be used (the\n"
                "reason is on standard error and no older image is touched), 2 a bad command line.\n",
};

} // namespace

int runCompose(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kSyntax, args, parsed, out, err))
        return *done;
    const std::optional<std::string> folder = parsed.positional("PROJECT_DIR");
    const std::optional<std::string> output = parsed.value("output");

    const std::filesystem::path dir = platform::pathFromUtf8(*folder);
    if (const std::optional<std::string> problem = folderProblem(dir))
        return failure(err, *problem);

    try {
        project::ConfigImage image;
        if (!output) {
            printWarnings(err, image.composeAndSaveBankBin(project::ProjectFiles::inFolder(dir), dir));
            return kExitOk;
        }
        printWarnings(err, image.composeFromDocuments(project::ProjectFiles::inFolder(dir)));
        if (*output == "-") {
            const auto bytes = image.bytes();
            if (!writeBytes(out, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
                err << "standard output: write failed\n";
                return kExitFailure;
            }
        } else {
            image.saveTo(platform::pathFromUtf8(*output));
        }
    } catch (const project::ProjectRefused& e) {
        return refused(err, e);
    } catch (const std::exception& e) {
        // The write's std::system_error: the window's message.
        return failure(err, e.what());
    }
    return kExitOk;
}

} // namespace strovane::cli
