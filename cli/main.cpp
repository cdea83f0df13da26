// strovane-cli: composes and inspects GW40518 configuration images without the windows.

#include "cli/commands.h"
#include "platform/arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace strovane::cli;

void printUsage(std::ostream& os) {
    os << "Usage: strovane-cli COMMAND [ARGS...]\n"
          "       strovane-cli COMMAND --help\n"
          "       strovane-cli --version\n\nCommands:\n";
    for (const Command& c : commands())
        os << "  " << c.name << std::string(c.name.size() < 10 ? 10 - c.name.size() : 1, ' ') << c.summary
           << "\n";
}

// Why the standard output did not reach its file, pipe or device; nothing when all of it did.
std::optional<std::string> outputError() {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && std::cout.good() && !std::ferror(stdout))
        return std::nullopt;
    return std::strerror(errno != 0 ? errno : EIO);
}

// Runs the command the words name; returns its exit status.
int runCommand(const std::vector<std::string>& all) {
    if (all.size() < 2) {
        std::cerr << usageErrorText("strovane-cli", "no command given");
        return kExitUsage;
    }
    const std::string& name = all[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return kExitOk;
    }
    if (name == "--version") {
        std::cout << "strovane-cli " << STROVANE_VERSION << "\n";
        return kExitOk;
    }
    for (const Command& c : commands()) {
        if (c.name != name)
            continue;
        const std::vector<std::string> args(all.begin() + 2, all.end());
        try {
            return c.run(args, std::cout, std::cerr);
        } catch (const std::exception& e) {
            return failure(std::cerr, e.what());
        }
    }
    std::cerr << usageErrorText("strovane-cli",
                                (name.starts_with('-') ? "unknown option " : "unknown command ") +
                                    strovane::project::quoted(name));
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runCommand(strovane::platform::utf8Arguments(argc, argv));
    // Output that never arrived (a full disk, a closed pipe) is a failure, whatever the command.
    if (const std::optional<std::string> lost = outputError()) {
        std::cerr << "strovane-cli: cannot write the output: " << *lost << "\n";
        return kExitFailure;
    }
    return status;
}
