#include "project/csv.h"

namespace strovane::project {

namespace {

bool needsQuotes(std::string_view field) {
    if (field.empty())
        return false;
    return field.find_first_of(",;\t\"\r\n") != std::string_view::npos || field.front() == ' ' ||
           field.back() == ' ';
}

} // namespace

void appendCsvField(std::string& record, std::string_view field) {
    if (!needsQuotes(field)) {
        record += field;
        return;
    }
    record += '"';
    for (const char c : field) {
        if (c == '"')
            record += '"';
        record += c;
    }
    record += '"';
}

} // namespace strovane::project
