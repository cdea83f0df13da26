#include "project/pdo_document.h"

#include "platform/path_text.h"
#include "project/compose_error.h"
#include "project/int_text.h"
#include "project/quoted.h"
#include "project/xml.h"

#include <cstring>
#include <iterator>

namespace strovane::project {

namespace {

std::string rowPrefix(const std::filesystem::path& file, std::size_t row) {
    return platform::utf8FromPath(file.filename()) + ", row " + std::to_string(row) + ": ";
}

std::string missingAttribute(const std::filesystem::path& file, std::size_t row, const char* name) {
    return rowPrefix(file, row) + "attribute \"" + name + "\" is missing";
}

std::int32_t entryNumber(const std::filesystem::path& file, std::size_t row, pugi::xml_node node,
                         const char* name) {
    const pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        throw ComposeError(missingAttribute(file, row, name));
    const std::optional<std::int32_t> number = parseIntText(attr.value());
    if (!number)
        throw ComposeError(rowPrefix(file, row) + name + " " + quoted(attr.value()) + " is not a number");
    return *number;
}

} // namespace

void writePdoTable(const std::filesystem::path& file, const char* rootName, const std::vector<PdoRow>& rows) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(rootName);
    for (const PdoRow& r : rows) {
        pugi::xml_node row = root.append_child("row");
        xml::appendAttribute(row, "COB-ID", r.cobId);
        xml::appendAttribute(row, "Dimension", r.dimension);
        xml::appendAttribute(row, "Mnemonic", r.mnemonic);
    }
    xml::save(doc, file);
}

PdoTableRead readPdoTableForEditor(const std::filesystem::path& file) {
    pugi::xml_document doc;
    try {
        if (!xml::loadIfPresent(doc, file))
            return {};
    } catch (const xml::LoadError& e) {
        return {{}, e.what()};
    }
    return pdoTableFrom(doc, file);
}

PdoTableRead pdoTableFrom(const pugi::xml_document& doc, const std::filesystem::path& file) {
    PdoTableRead result;
    std::size_t number = 0;
    const pugi::xml_node root = xml::root(doc);
    result.rows.reserve(static_cast<std::size_t>(std::distance(root.begin(), root.end())));
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        ++number;
        PdoRow& row = result.rows.emplace_back();
        std::string* const cells[] = {&row.cobId, &row.dimension, &row.mnemonic};
        const char* const names[] = {"COB-ID", "Dimension", "Mnemonic"};
        // One pass over the attributes; the first of a name counts, as with node.attribute(name).
        bool found[] = {false, false, false};
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const char* const name = a.name();
            for (std::size_t i = 0; i < 3; ++i) {
                if (!found[i] && std::strcmp(name, names[i]) == 0) {
                    found[i] = true;
                    *cells[i] = a.value();
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < 3; ++i) {
            if (!found[i]) {
                for (std::size_t j = i + 1; j < 3; ++j)
                    cells[j]->clear(); // the row holds what came before the missing attribute
                if (i == 0)
                    result.rows.pop_back(); // a row without its COB-ID is not shown
                result.error = missingAttribute(file, number, names[i]);
                return result;
            }
        }
    }
    return result;
}

std::vector<PdoEntry> readPdoEntries(const std::filesystem::path& file) {
    pugi::xml_document doc;
    if (!xml::loadIfPresent(doc, file))
        return {};
    return pdoEntriesFrom(doc, file);
}

std::vector<PdoEntry> pdoEntriesFrom(const pugi::xml_document& doc, const std::filesystem::path& file) {
    std::vector<PdoEntry> entries;
    std::size_t number = 0;
    for (pugi::xml_node node = xml::root(doc).first_child(); node; node = node.next_sibling()) {
        ++number;
        PdoEntry entry;
        entry.cobId = entryNumber(file, number, node, "COB-ID");
        entry.dimension = entryNumber(file, number, node, "Dimension");
        entries.push_back(entry);
    }
    return entries;
}

} // namespace strovane::project
