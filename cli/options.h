#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace strovane::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // bad input: one line on stderr says why
inline constexpr int kExitUsage = 2;   // bad command line: one line says what, one points to --help

// One option of a command: a flag ("--json") or an option with a value ("--port NAME", given as
// "--port NAME" or "--port=NAME", and as "-o FILE" or "-oFILE" where it has a short name).
struct OptionSpec {
    std::string_view name;      // the long name without dashes; the key for ParsedArguments
    char shortName = 0;         // 'o' for "-o"; 0 for none
    std::string_view valueName; // "DIR" for an option with a value; empty for a flag
    std::string_view help = {}; // lines for the help text, '\n' between them
    bool required = false;      // a usage error when missing
};

// One positional argument of a command, matched in the order they are declared.
struct PositionalSpec {
    enum class Count { Required, Optional, Repeatable }; // Repeatable: zero or more, last only
    std::string_view name;                               // "PROJECT_DIR", for usage and errors
    Count count = Count::Required;
    std::string_view help = {}; // listed in the help text when not empty
};

// What a command takes, declared once: the usage line, the help text and the errors come from it.
// -h and --help are always there.
struct CommandSyntax {
    std::string_view program; // "strovane-cli compose": starts the usage line and every error
    std::span<const OptionSpec> options = {};
    std::span<const PositionalSpec> positionals = {};
    std::string_view description = {}; // between the usage line and the options
    std::string_view epilogue = {};    // after the options: notes and exit statuses
    // Words that are not this command's own and for which this returns true are handed on
    // (ParsedArguments::passedOn) instead of being errors: the GUI leaves Qt's options to Qt.
    bool (*passOn)(std::string_view word) = nullptr;
};

// The words of a command line read by a CommandSyntax.
class ParsedArguments {
public:
    bool helpAsked() const { return m_help; }
    const std::string& error() const { return m_error; } // empty when the words were read

    // Whether option `name` was given; its value. Asking for an undeclared name throws
    // std::logic_error.
    bool has(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;
    // The positional argument `name`, or all the words of a repeatable one.
    std::optional<std::string> positional(std::string_view name) const;
    std::vector<std::string> positionals(std::string_view name) const;
    const std::vector<std::string>& passedOn() const { return m_passedOn; }

private:
    friend ParsedArguments parseArguments(const CommandSyntax&, const std::vector<std::string>&);
    std::size_t optionIndex(std::string_view name) const;
    std::size_t positionalIndex(std::string_view name) const;

    const CommandSyntax* m_syntax = nullptr;
    bool m_help = false;
    std::string m_error;
    std::vector<std::optional<std::string>> m_values; // per option: "" for a flag given
    std::vector<std::vector<std::string>> m_positionals;
    std::vector<std::string> m_passedOn;
};

// Reads `words` (the words after the command's name). --help anywhere asks for help; otherwise
// the first mistake is the error.
ParsedArguments parseArguments(const CommandSyntax& syntax, const std::vector<std::string>& words);

// "Usage: strovane-cli compose PROJECT_DIR [-o FILE]" and the rest of the help text.
std::string usageLine(const CommandSyntax& syntax);
std::string helpText(const CommandSyntax& syntax);

// The two lines of a usage error: "<program>: <reason>" and "Try '<program> --help'.".
std::string usageErrorText(std::string_view program, std::string_view reason);

// Writes the usage error to `err`; returns kExitUsage.
int usageError(std::ostream& err, const CommandSyntax& syntax, std::string_view reason);

// For a command's run function: reads `words` into `parsed`. Help is printed on `out` and gives
// kExitOk, a mistake its two lines on `err` and kExitUsage; nullopt means go on.
std::optional<int> readArguments(const CommandSyntax& syntax, const std::vector<std::string>& words,
                                 ParsedArguments& parsed, std::ostream& out, std::ostream& err);

} // namespace strovane::cli
