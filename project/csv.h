#pragma once

#include <string>
#include <string_view>

// Writing RFC 4180 CSV, the form spreadsheets read.
namespace strovane::project {

// Appends `field` to a record: as it stands, or in quotation marks (each '"' doubled) when it
// holds a comma, semicolon, tab, quotation mark or line end, or begins or ends with a blank,
// so that a spreadsheet reads back the same text whatever separator it guesses.
void appendCsvField(std::string& record, std::string_view field);

} // namespace strovane::project
