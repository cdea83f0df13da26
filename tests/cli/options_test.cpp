#include "cli/options.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace strovane::cli {
namespace {

using Count = PositionalSpec::Count;

constexpr OptionSpec kOptions[] = {
    {"output", 'o', "FILE", "write to FILE"},
    {"json", 0, "", "print JSON"},
    {"port", 0, "NAME", "the port,\nby name", true},
};
constexpr PositionalSpec kPositionals[] = {
    {"DIR"},
    {"OTHER", Count::Optional},
    {"MORE", Count::Repeatable, "more words"},
};
constexpr CommandSyntax kSyntax{
    .program = "tool run",
    .options = kOptions,
    .positionals = kPositionals,
    .description = "Runs.\n",
    .epilogue = "Exit status: 0.\n",
};

TEST(Options, WordsAreReadByTheDeclaration) {
    const struct {
        std::vector<std::string> words;
        std::string error;
        std::optional<std::string> output, port, other;
        bool json;
        std::vector<std::string> more;
    } cases[] = {
        {{"d", "--port", "p"}, "", {}, "p", {}, false, {}},
        {{"d", "--port=p", "-o", "f"}, "", "f", "p", {}, false, {}},
        {{"--port=p", "-of", "d", "--json", "e"}, "", "f", "p", "e", true, {}},
        {{"d", "e", "f", "g", "--port", "p"}, "", {}, "p", "e", false, {"f", "g"}},
        {{"d", "--port", "p", "-o", "-"}, "", "-", "p", {}, false, {}},            // "-" is a value
        {{"--port", "p", "--", "-d", "--json"}, "", {}, "p", "--json", false, {}}, // "--" ends options
        {{"d", "--port", "--json"}, "", {}, "--json", {}, false, {}}, // a value may start with '-'
        {{"--port", "p"}, "no DIR given", {}, "p", {}, false, {}},
        {{"d"}, "no --port NAME given", {}, {}, {}, false, {}},
        {{"d", "--port"}, "--port needs a value (NAME)", {}, {}, {}, false, {}},
        {{"d", "--port="}, "--port needs a value (NAME)", {}, {}, {}, false, {}},
        {{"d", "--port", "a", "--port=b"}, "--port given twice", {}, "a", {}, false, {}},
        {{"d", "--port", "a", "--jsn"}, "unknown option --jsn", {}, "a", {}, false, {}},
        {{"d", "--port", "a", "--jsn=1"}, "unknown option --jsn", {}, "a", {}, false, {}},
        {{"d", "--port", "a", "-x"}, "unknown option -x", {}, "a", {}, false, {}},
        {{"d", "--port", "a", "--json=yes"}, "--json takes no value", {}, "a", {}, true, {}},
    };
    for (const auto& c : cases) {
        const std::string shown = ::testing::PrintToString(c.words);
        const ParsedArguments parsed = parseArguments(kSyntax, c.words);
        EXPECT_FALSE(parsed.helpAsked()) << shown;
        EXPECT_EQ(parsed.error(), c.error) << shown;
        EXPECT_EQ(parsed.value("output"), c.output) << shown;
        EXPECT_EQ(parsed.value("port"), c.port) << shown;
        EXPECT_EQ(parsed.positional("OTHER"), c.other) << shown;
        EXPECT_EQ(parsed.has("json"), c.json) << shown;
        EXPECT_EQ(parsed.positionals("MORE"), c.more) << shown;
    }
}

TEST(Options, HelpAnywhereWinsOverAMistake) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"--bogus", "-h"}, {"d", "--port", "p", "--help"}}) {
        std::ostringstream out, err;
        ParsedArguments parsed;
        EXPECT_EQ(readArguments(kSyntax, words, parsed, out, err), kExitOk);
        EXPECT_EQ(out.str(), helpText(kSyntax));
        EXPECT_EQ(err.str(), "");
    }
    // After "--", "--help" is a word like any other.
    EXPECT_FALSE(parseArguments(kSyntax, {"--port", "p", "--", "--help"}).helpAsked());
}

TEST(Options, HelpTextComesFromTheDeclaration) {
    EXPECT_EQ(helpText(kSyntax), "Usage: tool run DIR [OTHER] [MORE...] --port NAME [-o FILE] [--json]\n"
                                 "\n"
                                 "Runs.\n"
                                 "\n"
                                 "  MORE               more words\n"
                                 "  -o, --output FILE  write to FILE\n"
                                 "  --json             print JSON\n"
                                 "  --port NAME        the port,\n"
                                 "                     by name\n"
                                 "  -h, --help         show this text\n"
                                 "\n"
                                 "Exit status: 0.\n");
}

TEST(Options, AUsageErrorIsOneLineAndAPointerToHelp) {
    std::ostringstream out, err;
    ParsedArguments parsed;
    EXPECT_EQ(readArguments(kSyntax, {"d", "--port", "p", "--x\n"}, parsed, out, err), kExitUsage);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "tool run: unknown option --x\\n\nTry 'tool run --help'.\n");
}

TEST(Options, WordsNotOwnArePassedOnWhereTheCommandSaysSo) {
    constexpr OptionSpec kOwn[] = {{"workspace", 0, "DIR", "the workspace"}};
    CommandSyntax syntax{.program = "gui", .options = kOwn};
    syntax.passOn = [](std::string_view word) { return word != "--bad"; };
    const ParsedArguments parsed = parseArguments(syntax, {"-style", "fusion", "--workspace=w", "--reverse"});
    EXPECT_EQ(parsed.error(), "");
    EXPECT_EQ(parsed.value("workspace"), "w");
    EXPECT_EQ(parsed.passedOn(), (std::vector<std::string>{"-style", "fusion", "--reverse"}));
    EXPECT_EQ(parseArguments(syntax, {"--bad"}).error(), "unknown option --bad");
}

TEST(Options, AskingForAnUndeclaredNameIsAProgrammingError) {
    const ParsedArguments parsed = parseArguments(kSyntax, {"d", "--port", "p"});
    EXPECT_THROW((void)parsed.has("jsn"), std::logic_error);
    EXPECT_THROW((void)parsed.positional("FILE"), std::logic_error);
}

} // namespace
} // namespace strovane::cli
