#include "app/command_line.h"

#include "cli/options.h"
#include "platform/path_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace strovane::app {

namespace {

// Qt's own options, which it also accepts with two dashes.
bool isQtOption(std::string_view word) {
    static constexpr std::array<std::string_view, 16> kQt = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "reverse",       "session",  "style",
        "stylesheet",  "widgetcount",        "display",       "geometry", "name",
        "title"};
    word.remove_prefix(2);
    word = word.substr(0, word.find('='));
    return std::find(kQt.begin(), kQt.end(), word) != kQt.end();
}

// Everything but an unknown "--word" goes on to Qt: its options, single-dash ones and their values.
bool leaveToQt(std::string_view word) {
    return !(word.starts_with("--") && word.size() > 2 && !isQtOption(word));
}

constexpr cli::OptionSpec kOptions[] = {
    {"workspace", 0, "DIR",
     "keep the projects (PROJECTS), the settings file (Strovane.xml), MASTER\n"
     "with sim40518.sim and the updater in DIR; it is created when missing"},
    {"version", 0, "", "show the version"},
};

constexpr cli::CommandSyntax kSyntax{
    .program = "strovane",
    .options = kOptions,
    .positionals = {},
    .description = "Configures the GW40518 CANopen / serial converter.\n",
    .epilogue = "Without --workspace, an installed Strovane (its desktop entry in share/applications beside\n"
                "its bin folder) keeps the workspace in the user's data folder, and any other copy (a build\n"
                "tree, an unpacked folder) keeps it beside the executable.\n",
    .passOn = leaveToQt,
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    if (!args.empty())
        cl.qtArguments.push_back(args.front());
    const cli::ParsedArguments parsed = cli::parseArguments(
        kSyntax, std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
    if (const std::optional<std::string> dir = parsed.value("workspace"))
        cl.workspace = platform::pathFromUtf8(*dir);
    if (parsed.helpAsked()) {
        cl.action = CommandLine::Action::Help;
    } else if (!parsed.error().empty()) {
        cl.action = CommandLine::Action::Error;
        cl.error = parsed.error();
        return cl;
    } else if (parsed.has("version")) {
        cl.action = CommandLine::Action::Version;
    }
    cl.qtArguments.insert(cl.qtArguments.end(), parsed.passedOn().begin(), parsed.passedOn().end());
    return cl;
}

std::string usageText(const std::string& workspace) {
    return cli::helpText(kSyntax) + "Workspace now: " + workspace + "\n";
}

std::string usageErrorText(const std::string& error) {
    return cli::usageErrorText(kSyntax.program, error);
}

} // namespace strovane::app
