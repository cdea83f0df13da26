#include "project/project_diff.h"

#include "project/par_gen_fields.h"
#include "project/quoted.h"

#include <cstdio>
#include <limits>

namespace strovane::project {

namespace {

constexpr const char* kNone = "(none)";

std::string shown(const std::optional<std::string>& value, bool quote) {
    if (!value)
        return kNone;
    return quote ? quoted(*value, std::numeric_limits<std::size_t>::max()) : oneLine(*value);
}

std::string hex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%03X", value);
    return buf;
}

std::string rowText(const PdoRow& row) {
    return oneLine(row.cobId) + ", " + oneLine(row.dimension) + ", " +
           quoted(row.mnemonic, std::numeric_limits<std::size_t>::max());
}

std::string entryText(const ImageEntry& entry) {
    return "COB-ID " + hex(entry.cobId) + ", dimension " + std::to_string(entry.dimension);
}

void diffEntries(std::vector<Difference>& out, const std::string& where, const std::vector<ImageEntry>& first,
                 const std::vector<ImageEntry>& second) {
    for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
        const ImageEntry* a = i < first.size() ? &first[i] : nullptr;
        const ImageEntry* b = i < second.size() ? &second[i] : nullptr;
        if (a && b) {
            if (a->cobId != b->cobId)
                out.push_back({where, i + 1, "COB-ID", "", hex(a->cobId), hex(b->cobId)});
            if (a->dimension != b->dimension)
                out.push_back({where, i + 1, "dimension", "", std::to_string(a->dimension),
                               std::to_string(b->dimension)});
        } else {
            out.push_back({where, i + 1, "", "", a ? std::optional(entryText(*a)) : std::nullopt,
                           b ? std::optional(entryText(*b)) : std::nullopt});
        }
    }
}

// The parameter block's fields as numbers, lists with their item: "7 (1000K)".
template <std::size_t N> std::string numberWithItem(unsigned value, const std::array<const char*, N>& texts) {
    return std::to_string(value) + " (" + (value < N ? texts[value] : "no item") + ")";
}

std::vector<std::pair<const char*, std::string>> parameterTexts(const ImageParameters& p) {
    return {
        {"node ID", std::to_string(p.nodeId)},
        {"CAN bit rate", numberWithItem(p.canBaud, kCanopenBaudTexts)},
        {"operational at start-up", std::to_string(p.setOperational)},
        {"network operational", std::to_string(p.setOperationalNetwork)},
        {"delay", std::to_string(p.startDelay)},
        {"SDO timeout", std::to_string(p.sdoTimeout)},
        {"serial type", numberWithItem(p.serialType, kSerialTexts)},
        {"serial baud", numberWithItem(p.serialBaud, kSerialBaudTexts)},
        {"parity", numberWithItem(p.serialParity, kParityTexts)},
        {"receive count", std::to_string(p.receiveCount)},
        {"transmit count", std::to_string(p.transmitCount)},
    };
}

} // namespace

std::string differenceText(const Difference& d) {
    // A named field stands alone ("node ID"); a row or a whole document says where it is.
    std::string head = !d.field.empty() && !d.row ? "" : d.where;
    if (d.row)
        head += " row " + std::to_string(*d.row);
    if (!d.field.empty())
        head += (head.empty() ? "" : " ") + d.field;
    return head + ": " + shown(d.first, d.quotedValues) + " → " + shown(d.second, d.quotedValues);
}

std::vector<Difference> diffParGen(const std::optional<ParGenValues>& first,
                                   const std::optional<ParGenValues>& second) {
    std::vector<Difference> out;
    if (first.has_value() != second.has_value())
        out.push_back({"ParGen.xml", std::nullopt, "", "",
                       first ? std::optional<std::string>("present") : std::nullopt,
                       second ? std::optional<std::string>("present") : std::nullopt});
    // A missing document reads as the dialog's defaults.
    const ParGenValues a = first.value_or(ParGenValues{});
    const ParGenValues b = second.value_or(ParGenValues{});
    for (const ParGenFieldName& f : kParGenFields) {
        const std::string textA = parGenFieldText(a, f.field);
        const std::string textB = parGenFieldText(b, f.field);
        if (textA != textB)
            out.push_back({"ParGen.xml", std::nullopt, f.label, f.key, textA, textB});
    }
    return out;
}

std::vector<Difference> diffPdoRows(const std::string& where, const std::vector<PdoRow>& first,
                                    const std::vector<PdoRow>& second) {
    std::vector<Difference> out;
    for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
        const PdoRow* a = i < first.size() ? &first[i] : nullptr;
        const PdoRow* b = i < second.size() ? &second[i] : nullptr;
        if (!a || !b) {
            out.push_back({where, i + 1, "", "", a ? std::optional(rowText(*a)) : std::nullopt,
                           b ? std::optional(rowText(*b)) : std::nullopt});
            continue;
        }
        if (a->cobId != b->cobId)
            out.push_back({where, i + 1, "COB-ID", "COB-ID", a->cobId, b->cobId});
        if (a->dimension != b->dimension)
            out.push_back({where, i + 1, "Dimension", "Dimension", a->dimension, b->dimension});
        if (a->mnemonic != b->mnemonic)
            out.push_back({where, i + 1, "Mnemonic", "Mnemonic", a->mnemonic, b->mnemonic, true});
    }
    return out;
}

std::vector<Difference> diffImages(const DecodedImage& first, const DecodedImage& second) {
    std::vector<Difference> out;
    diffEntries(out, "receive", first.receive, second.receive);
    diffEntries(out, "transmit", first.transmit, second.transmit);
    if (first.parameters.has_value() != second.parameters.has_value()) {
        out.push_back({"parameter block", std::nullopt, "", "",
                       first.parameters ? std::optional<std::string>("present") : std::nullopt,
                       second.parameters ? std::optional<std::string>("present") : std::nullopt});
        return out;
    }
    if (!first.parameters)
        return out;
    const auto a = parameterTexts(*first.parameters);
    const auto b = parameterTexts(*second.parameters);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].second != b[i].second)
            out.push_back({"parameter block", std::nullopt, a[i].first, "", a[i].second, b[i].second});
    return out;
}

} // namespace strovane::project
