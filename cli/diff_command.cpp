#include "cli/diff_command.h"

#include "cli/command.h"
#include "cli/image_file.h"
#include "cli/json.h"
#include "platform/path_text.h"
#include "project/config_image.h"
#include "project/project_diff.h"
#include "project/xml.h"

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>

namespace fs = std::filesystem;

namespace strovane::cli {

namespace {

constexpr int kExitDiffer = 1;
constexpr int kExitError = 2;

constexpr OptionSpec kOptions[] = {
    {"json", 0, "", "print {\"same\", \"differences\": [{where, row, field, key, a, b}]}"},
};

constexpr PositionalSpec kPositionals[] = {
    {"A", PositionalSpec::Count::Required, "a project folder, or a configuration image (bank.bin)"},
    {"B", PositionalSpec::Count::Required, "the same kind of thing as A"},
};

constexpr CommandSyntax kSyntax{
    .program = "strovane-cli diff",
    .options = kOptions,
    .positionals = kPositionals,
    .description =
        "Compares two project folders or two configuration images and lists each difference with\n"
        "both values, A's first:\n"
        "  projects  ParGen.xml's fields as Set Communication shows them (a missing document as its\n"
        "            defaults), and RPDOs.xml and TPDOs.xml row by row with the texts as stored:\n"
        "            node ID: 12 → 13\n"
        "            RPDOs.xml row 3 COB-ID: 0x203 → 0x2A3\n"
        "  images    decoded as `strovane-cli dump` does: the receive and transmit entries and the\n"
        "            parameter block\n"
        "            receive row 3 COB-ID: 0x203 → 0x2A3\n",
    .epilogue = "Exit status: 0 the same, 1 they differ, 2 an error: a bad command line, a document or\n"
                "image that cannot be read (one line on standard error says which), or A and B not of\n"
                "one kind.\n",
};

// The dialog's and the editors' readings of a project folder; throws with the one-line reason.
std::vector<project::Difference> diffProjects(const fs::path& a, const fs::path& b) {
    const project::ProjectFiles filesA = project::ProjectFiles::inFolder(a);
    const project::ProjectFiles filesB = project::ProjectFiles::inFolder(b);
    auto parGen = [](const fs::path& file) -> std::optional<project::ParGenValues> {
        pugi::xml_document doc;
        if (!project::xml::loadIfPresent(doc, file))
            return std::nullopt;
        return project::parGenValuesFrom(doc);
    };
    auto rows = [](const fs::path& file) {
        project::PdoTableRead read = project::readPdoTableForEditor(file);
        if (read.error)
            throw std::runtime_error(*read.error);
        return read.rows;
    };
    std::vector<project::Difference> all = project::diffParGen(parGen(filesA.parGen), parGen(filesB.parGen));
    for (const auto& [fileA, fileB] : {std::pair(filesA.receivePdos, filesB.receivePdos),
                                       std::pair(filesA.transmitPdos, filesB.transmitPdos)}) {
        const std::vector<project::Difference> table =
            project::diffPdoRows(platform::utf8FromPath(fileA.filename()), rows(fileA), rows(fileB));
        all.insert(all.end(), table.begin(), table.end());
    }
    return all;
}

std::vector<project::Difference> diffImageFiles(const std::string& a, const std::string& b) {
    auto decode = [](const std::string& file, const std::string& bytes) {
        try {
            return project::decodeImage(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        } catch (const project::ImageFormatError& e) {
            throw std::runtime_error(file + ": " + e.what());
        }
    };
    const std::string bytesA = readImageFile(a);
    const std::string bytesB = readImageFile(b);
    return project::diffImages(decode(a, bytesA), decode(b, bytesB));
}

std::string jsonOptional(const std::optional<std::string>& text) {
    return text ? jsonString(*text) : "null";
}

void printJson(std::ostream& out, const std::vector<project::Difference>& differences) {
    out << "{\"same\": " << (differences.empty() ? "true" : "false") << ", \"differences\": [";
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const project::Difference& d = differences[i];
        out << (i ? ",\n  " : "\n  ") << "{\"where\": " << jsonString(d.where)
            << ", \"row\": " << (d.row ? std::to_string(*d.row) : "null")
            << ", \"field\": " << jsonString(d.field) << ", \"key\": " << jsonString(d.key)
            << ", \"a\": " << jsonOptional(d.first) << ", \"b\": " << jsonOptional(d.second)
            << ", \"text\": " << jsonString(project::differenceText(d)) << "}";
    }
    out << (differences.empty() ? "]}\n" : "\n]}\n");
}

} // namespace

int runDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (const std::optional<int> done = readArguments(kSyntax, args, parsed, out, err))
        return *done;
    const std::string a = *parsed.positional("A");
    const std::string b = *parsed.positional("B");
    std::error_code ec;
    const bool folderA = fs::is_directory(platform::pathFromUtf8(a), ec);
    const bool folderB = fs::is_directory(platform::pathFromUtf8(b), ec);
    if (folderA != folderB) {
        failure(err, (folderA ? b : a) + ": not a project folder like " + (folderA ? a : b) +
                         "; diff compares two project folders or two images");
        return kExitError;
    }
    std::vector<project::Difference> differences;
    try {
        differences = folderA ? diffProjects(platform::pathFromUtf8(a), platform::pathFromUtf8(b))
                              : diffImageFiles(a, b);
    } catch (const std::exception& e) {
        failure(err, e.what());
        return kExitError;
    }
    if (parsed.has("json")) {
        printJson(out, differences);
    } else {
        for (const project::Difference& d : differences)
            out << project::differenceText(d) << "\n";
    }
    return differences.empty() ? kExitOk : kExitDiffer;
}

} // namespace strovane::cli
