#pragma once

#include "project/pdo_checks.h"
#include "project/pdo_document.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A PDO table as CSV, the form spreadsheets read and write.
namespace strovane::project {

// The table as RFC 4180 CSV: the header "COB-ID,Dimension,Mnemonic", then one record per row,
// every line ended by CRLF. The texts go out exactly as stored, quoted where appendCsvField says.
std::string pdoTableCsv(std::span<const PdoRow> rows);

// A CSV text that cannot be read as a table; what() is "line N: <reason>".
class PdoCsvError : public std::runtime_error {
public:
    PdoCsvError(std::size_t line, const std::string& reason);
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

// The rows of a CSV text, each with the line of the text it starts on (counting from 1).
struct PdoCsvTable {
    std::vector<PdoRow> rows;
    std::vector<std::size_t> lines;
    char separator = ',';
    bool header = false; // the text began with the header record
};

// Reads a table from CSV text as spreadsheets write it: a UTF-8 byte order mark is skipped; the
// separator is the comma, semicolon or tab that the first record holds most of (comma when it
// holds none); fields may be quoted as RFC 4180 says ("" inside stands for "); lines end with
// CRLF, LF or CR. A first record whose first field reads "COB-ID" (any case, blanks around it) is
// the header and is skipped, as are empty lines. Each record holds COB-ID, Dimension and
// optionally Mnemonic; fields after the third must be empty. Texts are kept exactly, blanks
// included. Throws PdoCsvError naming the line.
PdoCsvTable parsePdoCsv(std::string_view text);

// What keeps `table` from replacing a PDO document, one message per problem, each starting
// "line N: " with the line of the CSV record: more than kPdoTableMaxRows rows, the editors'
// range rules (every row, COB-ID before Dimension), an empty COB-ID before a row with text, and
// texts the document cannot hold. Empty when the table may be written.
std::vector<std::string> pdoCsvProblems(PdoTableKind kind, const PdoCsvTable& table);

} // namespace strovane::project
