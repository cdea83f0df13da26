#include "cli/options.h"

#include "project/quoted.h"

#include <algorithm>
#include <stdexcept>

namespace strovane::cli {

namespace {

using Count = PositionalSpec::Count;

// More optional options than this read "[OPTIONS]" in the usage line.
constexpr std::size_t kListedOptionalOptions = 3;

bool isHelpWord(std::string_view word) {
    return word == "--help" || word == "-h";
}

// "--port NAME", or "-o FILE" for the usage line when there is a short name.
std::string optionUsage(const OptionSpec& o, bool preferShort) {
    std::string text =
        preferShort && o.shortName ? std::string("-") + o.shortName : "--" + std::string(o.name);
    if (!o.valueName.empty())
        text += " " + std::string(o.valueName);
    return text;
}

// "-o, --output FILE" for the option list.
std::string optionListed(const OptionSpec& o) {
    std::string text = o.shortName ? std::string("-") + o.shortName + ", " : "";
    return text + optionUsage(o, false);
}

void appendIndented(std::string& text, std::string_view lines, std::size_t indent) {
    std::size_t start = 0;
    while (start <= lines.size()) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        if (start)
            text += std::string(indent, ' ');
        text.append(lines.substr(start, end - start));
        text += '\n';
        start = end + 1;
    }
}

// Ends `text` with one empty line before the next part.
void separate(std::string& text) {
    if (!text.ends_with("\n\n"))
        text += text.ends_with('\n') ? "\n" : "\n\n";
}

} // namespace

std::size_t ParsedArguments::optionIndex(std::string_view name) const {
    const auto& options = m_syntax->options;
    const auto it =
        std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) { return o.name == name; });
    if (it == options.end())
        throw std::logic_error("no option --" + std::string(name) + " declared");
    return static_cast<std::size_t>(it - options.begin());
}

std::size_t ParsedArguments::positionalIndex(std::string_view name) const {
    const auto& positionals = m_syntax->positionals;
    const auto it = std::find_if(positionals.begin(), positionals.end(),
                                 [&](const PositionalSpec& p) { return p.name == name; });
    if (it == positionals.end())
        throw std::logic_error("no argument " + std::string(name) + " declared");
    return static_cast<std::size_t>(it - positionals.begin());
}

bool ParsedArguments::has(std::string_view name) const {
    return m_values[optionIndex(name)].has_value();
}

std::optional<std::string> ParsedArguments::value(std::string_view name) const {
    return m_values[optionIndex(name)];
}

std::optional<std::string> ParsedArguments::positional(std::string_view name) const {
    const std::vector<std::string>& words = m_positionals[positionalIndex(name)];
    if (words.empty())
        return std::nullopt;
    return words.front();
}

std::vector<std::string> ParsedArguments::positionals(std::string_view name) const {
    return m_positionals[positionalIndex(name)];
}

ParsedArguments parseArguments(const CommandSyntax& syntax, const std::vector<std::string>& words) {
    ParsedArguments parsed;
    parsed.m_syntax = &syntax;
    parsed.m_values.resize(syntax.options.size());
    parsed.m_positionals.resize(syntax.positionals.size());
    auto fail = [&parsed](std::string reason) {
        if (parsed.m_error.empty())
            parsed.m_error = std::move(reason);
    };
    auto passOn = [&](const std::string& word) {
        if (!syntax.passOn || !syntax.passOn(word))
            return false;
        parsed.m_passedOn.push_back(word);
        return true;
    };
    std::size_t nextPositional = 0;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool looksLikeOption = !optionsEnded && word.size() > 1 && word[0] == '-';
        if (looksLikeOption && isHelpWord(word)) {
            parsed.m_help = true;
            continue;
        }
        if (looksLikeOption && word == "--") {
            optionsEnded = !passOn(word);
            continue;
        }
        if (!looksLikeOption) {
            while (nextPositional < syntax.positionals.size() &&
                   syntax.positionals[nextPositional].count != Count::Repeatable &&
                   !parsed.m_positionals[nextPositional].empty())
                ++nextPositional;
            if (nextPositional < syntax.positionals.size())
                parsed.m_positionals[nextPositional].push_back(word);
            else if (!passOn(word))
                fail("unexpected argument " + word);
            continue;
        }
        // An option: "--name", "--name=value", "-x", "-xvalue".
        const bool isLong = word.starts_with("--");
        const std::size_t equals = isLong ? word.find('=') : std::string::npos;
        const std::string spelled = isLong ? word.substr(0, equals) : word.substr(0, 2);
        const auto& options = syntax.options;
        const auto it = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) {
            return isLong ? "--" + std::string(o.name) == spelled : o.shortName && o.shortName == word[1];
        });
        if (it == options.end()) {
            if (!passOn(word))
                fail("unknown option " + (isLong ? spelled : word));
            continue;
        }
        std::optional<std::string>& slot = parsed.m_values[static_cast<std::size_t>(it - options.begin())];
        std::optional<std::string> inlineValue;
        if (isLong && equals != std::string::npos)
            inlineValue = word.substr(equals + 1);
        else if (!isLong && word.size() > 2)
            inlineValue = word.substr(2);
        if (it->valueName.empty()) {
            if (inlineValue)
                fail(isLong ? spelled + " takes no value" : "unknown option " + word);
            slot = "";
            continue;
        }
        std::string value;
        if (inlineValue)
            value = *inlineValue;
        else if (i + 1 < words.size())
            value = words[++i];
        if (value.empty()) {
            fail(spelled + " needs a value (" + std::string(it->valueName) + ")");
            continue;
        }
        if (slot)
            fail(spelled + " given twice");
        else
            slot = std::move(value);
    }
    for (std::size_t p = 0; p < syntax.positionals.size(); ++p) {
        if (syntax.positionals[p].count == Count::Required && parsed.m_positionals[p].empty())
            fail("no " + std::string(syntax.positionals[p].name) + " given");
    }
    for (std::size_t o = 0; o < syntax.options.size(); ++o) {
        if (syntax.options[o].required && !parsed.m_values[o])
            fail("no " + optionUsage(syntax.options[o], false) + " given");
    }
    return parsed;
}

std::string usageLine(const CommandSyntax& syntax) {
    std::string line = "Usage: " + std::string(syntax.program);
    for (const PositionalSpec& p : syntax.positionals) {
        const std::string name(p.name);
        line += " " + (p.count == Count::Required   ? name
                       : p.count == Count::Optional ? "[" + name + "]"
                                                    : "[" + name + "...]");
    }
    std::vector<const OptionSpec*> optional;
    for (const OptionSpec& o : syntax.options) {
        if (o.required)
            line += " " + optionUsage(o, true);
        else
            optional.push_back(&o);
    }
    if (optional.size() > kListedOptionalOptions) {
        line += " [OPTIONS]";
    } else {
        for (const OptionSpec* o : optional)
            line += " [" + optionUsage(*o, true) + "]";
    }
    return line;
}

std::string helpText(const CommandSyntax& syntax) {
    std::string text = usageLine(syntax) + "\n";
    if (!syntax.description.empty()) {
        separate(text);
        text += syntax.description;
    }
    // One list of the arguments with help and the options, their help in one column.
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const PositionalSpec& p : syntax.positionals) {
        if (!p.help.empty())
            rows.emplace_back(std::string(p.name), p.help);
    }
    for (const OptionSpec& o : syntax.options)
        rows.emplace_back(optionListed(o), o.help);
    rows.emplace_back("-h, --help", "show this text");
    std::size_t column = 0;
    for (const auto& row : rows)
        column = std::max(column, row.first.size());
    column += 4; // two spaces before, two after the widest
    separate(text);
    for (const auto& [left, help] : rows) {
        text += "  " + left + std::string(column - 2 - left.size(), ' ');
        appendIndented(text, help, column);
    }
    if (!syntax.epilogue.empty()) {
        separate(text);
        text += syntax.epilogue;
    }
    if (!text.ends_with('\n'))
        text += '\n';
    return text;
}

std::string usageErrorText(std::string_view program, std::string_view reason) {
    return std::string(program) + ": " + project::oneLine(reason) + "\nTry '" + std::string(program) +
           " --help'.\n";
}

int usageError(std::ostream& err, const CommandSyntax& syntax, std::string_view reason) {
    err << usageErrorText(syntax.program, reason);
    return kExitUsage;
}

std::optional<int> readArguments(const CommandSyntax& syntax, const std::vector<std::string>& words,
                                 ParsedArguments& parsed, std::ostream& out, std::ostream& err) {
    parsed = parseArguments(syntax, words);
    if (parsed.helpAsked()) {
        out << helpText(syntax);
        return kExitOk;
    }
    if (!parsed.error().empty())
        return usageError(err, syntax, parsed.error());
    return std::nullopt;
}

} // namespace strovane::cli
