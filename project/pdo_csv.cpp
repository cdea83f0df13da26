#include "project/pdo_csv.h"

#include "project/csv.h"
#include "project/quoted.h"
#include "project/xml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace strovane::project {

namespace {

constexpr std::string_view kHeader = "COB-ID,Dimension,Mnemonic";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The separator the first record holds most of, outside quotes; comma on a tie or with none.
char detectSeparator(std::string_view text) {
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            for (std::size_t i = 0; i < kCandidates.size(); ++i)
                counts[i] += c == kCandidates[i];
    }
    const auto most = std::max_element(counts.begin(), counts.end()); // the first of equals
    return kCandidates[static_cast<std::size_t>(most - counts.begin())];
}

// Reads records one at a time, counting lines.
class CsvReader {
public:
    CsvReader(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    // The next record's fields and the line it starts on; nullopt at the end.
    std::optional<std::vector<std::string>> next(std::size_t& startLine) {
        if (m_pos >= m_text.size())
            return std::nullopt;
        startLine = m_line;
        std::vector<std::string> fields(1);
        for (;;) {
            if (m_pos >= m_text.size())
                return fields;
            const char c = m_text[m_pos];
            if (c == '"' && fields.back().empty() && !m_fieldHadText) {
                readQuoted(fields.back());
                continue;
            }
            ++m_pos;
            if (c == m_separator) {
                fields.emplace_back();
                m_fieldHadText = false;
            } else if (c == '\n' || c == '\r') {
                if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                    ++m_pos;
                ++m_line;
                m_fieldHadText = false;
                return fields;
            } else {
                fields.back() += c;
                m_fieldHadText = true;
            }
        }
    }

private:
    // A quoted field: up to the closing quote, "" standing for one quote; then the separator, a
    // line end or the end must follow.
    void readQuoted(std::string& field) {
        const std::size_t startLine = m_line;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                throw PdoCsvError(startLine, "a quoted field is not closed");
            const char c = m_text[m_pos++];
            if (c == '"') {
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    field += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            if (c == '\n' || (c == '\r' && (m_pos >= m_text.size() || m_text[m_pos] != '\n')))
                ++m_line;
            field += c;
        }
        m_fieldHadText = true;
        if (m_pos < m_text.size() && m_text[m_pos] != m_separator && m_text[m_pos] != '\n' &&
            m_text[m_pos] != '\r')
            throw PdoCsvError(m_line, "text after the closing quotation mark of a field");
    }

    std::string_view m_text;
    char m_separator;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    bool m_fieldHadText = false;
};

std::string trimmedLower(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    std::string out(text.substr(first, last - first + 1));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isBlankRecord(const std::vector<std::string>& fields) {
    return fields.size() == 1 && trimmedLower(fields[0]).empty();
}

std::string linePrefix(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// Why the document cannot hold the row's texts so that they read back the same, if it cannot.
std::optional<std::string> unwritableText(const PdoRow& row) {
    try {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("row");
        xml::appendAttribute(node, "COB-ID", row.cobId);
        xml::appendAttribute(node, "Dimension", row.dimension);
        xml::appendAttribute(node, "Mnemonic", row.mnemonic);
        xml::serialize(doc);
    } catch (const xml::ValueError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

} // namespace

PdoCsvError::PdoCsvError(std::size_t line, const std::string& reason)
    : std::runtime_error(linePrefix(line) + reason), m_line(line) {}

std::string pdoTableCsv(std::span<const PdoRow> rows) {
    std::string out(kHeader);
    out += "\r\n";
    for (const PdoRow& row : rows) {
        appendCsvField(out, row.cobId);
        out += ',';
        appendCsvField(out, row.dimension);
        out += ',';
        appendCsvField(out, row.mnemonic);
        out += "\r\n";
    }
    return out;
}

PdoCsvTable parsePdoCsv(std::string_view text) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    PdoCsvTable table;
    table.separator = detectSeparator(text);
    CsvReader reader(text, table.separator);
    bool first = true;
    std::size_t line = 0;
    while (std::optional<std::vector<std::string>> fields = reader.next(line)) {
        if (isBlankRecord(*fields))
            continue;
        const std::string head = trimmedLower((*fields)[0]);
        const bool header = first && (head == "cob-id" || head == "cobid" || head == "cob_id");
        first = false;
        if (header) {
            table.header = true;
            continue;
        }
        if (fields->size() < 2)
            throw PdoCsvError(line, "only one field; a row holds COB-ID, Dimension and Mnemonic");
        for (std::size_t i = 3; i < fields->size(); ++i)
            if (!(*fields)[i].empty())
                throw PdoCsvError(line, "field " + std::to_string(i + 1) + " " +
                                            project::quoted((*fields)[i]) +
                                            ": a row holds only COB-ID, Dimension and Mnemonic");
        PdoRow row{std::move((*fields)[0]), std::move((*fields)[1]),
                   fields->size() > 2 ? std::move((*fields)[2]) : std::string()};
        table.rows.push_back(std::move(row));
        table.lines.push_back(line);
    }
    return table;
}

std::vector<std::string> pdoCsvProblems(PdoTableKind kind, const PdoCsvTable& table) {
    std::vector<std::string> problems;
    const std::span<const PdoRow> rows = table.rows;
    const std::size_t entries = pdoTableEntries(rows).size();
    if (entries > kPdoTableMaxRows)
        problems.push_back(linePrefix(table.lines[kPdoTableMaxRows]) + "row " +
                           std::to_string(kPdoTableMaxRows + 1) + " of " + std::to_string(entries) +
                           ": a table holds at most " + std::to_string(kPdoTableMaxRows) +
                           " rows (the image counts them in one byte)");
    for (const PdoRowProblem& p : checkPdoRows(kind, rows)) {
        const PdoRow& row = rows[p.row - 1];
        const bool cobId = p.field == PdoRowProblem::Field::CobId;
        problems.push_back(linePrefix(table.lines[p.row - 1]) + (cobId ? "COB-ID " : "Dimension ") +
                           project::quoted(cobId ? row.cobId : row.dimension) + ": " +
                           pdoRuleText(kind, p.field));
    }
    if (const std::optional<PdoTableGap> gap = findPdoTableGap(rows)) {
        const std::size_t emptyLine = table.lines[gap->emptyRow - 1];
        const std::size_t textLine = table.lines[gap->textRow - 1];
        problems.push_back(linePrefix(emptyLine) + "the COB-ID is empty, so the table would end here, but " +
                           (textLine == emptyLine ? "the row" : "line " + std::to_string(textLine)) +
                           " holds text");
    }
    for (std::size_t i = 0; i < entries; ++i)
        if (const std::optional<std::string> why = unwritableText(rows[i]))
            problems.push_back(linePrefix(table.lines[i]) + *why);
    return problems;
}

} // namespace strovane::project
