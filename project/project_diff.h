#pragma once

#include "project/image_decoder.h"
#include "project/par_gen.h"
#include "project/pdo_document.h"

#include <optional>
#include <string>
#include <vector>

// What differs between two projects' documents, or between two configuration images.
namespace strovane::project {

// One difference: a named field, or a table row's field, with both sides' values.
struct Difference {
    std::string where;                // "ParGen.xml", "RPDOs.xml", "receive", "parameter block"
    std::optional<std::size_t> row;   // the table row, from 1
    std::string field;                // "node ID", "COB-ID"; empty for a whole row or document
    std::string key;                  // the document's element or attribute, when there is one
    std::optional<std::string> first; // nullopt where that side has none
    std::optional<std::string> second;
    bool quotedValues = false; // free text (a Mnemonic): shown in quotes

    bool operator==(const Difference&) const = default;
};

// "node ID: 12 → 13", "RPDOs.xml row 3 COB-ID: 0x203 → 0x2A3", "TPDOs.xml row 4: (none) → ...".
std::string differenceText(const Difference& difference);

// The communication parameters as the dialog reads them; nullopt for a missing ParGen.xml.
std::vector<Difference> diffParGen(const std::optional<ParGenValues>& first,
                                   const std::optional<ParGenValues>& second);

// Two tables row by row, as the editors read them; `where` names the document.
std::vector<Difference> diffPdoRows(const std::string& where, const std::vector<PdoRow>& first,
                                    const std::vector<PdoRow>& second);

// Two decoded images: the entries of both tables and the parameter block.
std::vector<Difference> diffImages(const DecodedImage& first, const DecodedImage& second);

} // namespace strovane::project
