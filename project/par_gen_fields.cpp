#include "project/par_gen_fields.h"

#include "project/quoted.h"

#include <algorithm>

namespace strovane::project {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

template <std::size_t N> std::string listItem(const std::array<const char*, N>& texts, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < N)
        return texts[static_cast<std::size_t>(index)];
    return "no selection (" + std::to_string(index) + ")";
}

// "A, B or C" of a list's items, `suffix` cut from each.
template <std::size_t N>
std::string choices(const std::array<const char*, N>& texts, std::string_view suffix = {}) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        std::string_view item = texts[i];
        if (!suffix.empty() && item.ends_with(suffix))
            item.remove_suffix(suffix.size());
        text += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(item);
    }
    return text;
}

// The index of the item equal to `typed` (letter case ignored), or -1.
template <std::size_t N> int findItem(const std::array<const char*, N>& texts, std::string_view typed) {
    for (std::size_t i = 0; i < N; ++i)
        if (lowerAscii(texts[i]) == lowerAscii(typed))
            return static_cast<int>(i);
    return -1;
}

std::optional<bool> tickFrom(std::string_view typed) {
    const std::string t = lowerAscii(typed);
    if (t == "yes" || t == "on" || t == "true" || t == "1")
        return true;
    if (t == "no" || t == "off" || t == "false" || t == "0")
        return false;
    return std::nullopt;
}

} // namespace

std::string parGenFieldText(const ParGenValues& v, ParGenField field) {
    switch (field) {
    case ParGenField::NodeId:
        return v.nodeId;
    case ParGenField::CanBaud:
        return listItem(kCanopenBaudTexts, v.canBaud);
    case ParGenField::SetOperational:
        return v.setOperational ? "yes" : "no";
    case ParGenField::SetOperationalNetwork:
        return v.setOperationalNetwork ? "yes" : "no";
    case ParGenField::StartDelay:
        return v.startDelay;
    case ParGenField::SdoTimeout:
        return v.sdoTimeout;
    case ParGenField::SerialType:
        return listItem(kSerialTexts, v.serialType);
    case ParGenField::SerialBaud:
        return listItem(kSerialBaudTexts, v.serialBaud);
    case ParGenField::SerialParity:
        break;
    }
    return listItem(kParityTexts, v.serialParity);
}

std::optional<std::string> setParGenField(ParGenValues& v, ParGenField field, std::string_view text) {
    const std::string shown = quoted(text);
    switch (field) {
    case ParGenField::NodeId:
        v.nodeId = text;
        return std::nullopt;
    case ParGenField::StartDelay:
        v.startDelay = text;
        return std::nullopt;
    case ParGenField::SdoTimeout:
        v.sdoTimeout = text;
        return std::nullopt;
    case ParGenField::SetOperational:
    case ParGenField::SetOperationalNetwork: {
        const std::optional<bool> tick = tickFrom(text);
        if (!tick)
            return shown + " is not yes or no";
        (field == ParGenField::SetOperational ? v.setOperational : v.setOperationalNetwork) = *tick;
        return std::nullopt;
    }
    case ParGenField::CanBaud: {
        // The list's items carry a "K": "125" and "125K" both pick "125K".
        std::string typed(text);
        if (!typed.empty() && (typed.back() == 'k' || typed.back() == 'K'))
            typed.pop_back();
        const int index = typed.empty() ? -1 : findItem(kCanopenBaudTexts, typed + "K");
        if (index < 0)
            return shown + " is not a CAN bit rate: " + choices(kCanopenBaudTexts, "K") + " (kbit/s)";
        v.canBaud = index;
        return std::nullopt;
    }
    case ParGenField::SerialType: {
        const int index = findItem(kSerialTexts, text);
        if (index < 0)
            return shown + " is not a serial type: " + choices(kSerialTexts);
        v.serialType = index;
        return std::nullopt;
    }
    case ParGenField::SerialBaud: {
        const int index = findItem(kSerialBaudTexts, text);
        if (index < 0)
            return shown + " is not a serial baud rate: " + choices(kSerialBaudTexts);
        v.serialBaud = index;
        return std::nullopt;
    }
    case ParGenField::SerialParity:
        break;
    }
    const int index = findItem(kParityTexts, text);
    if (index < 0)
        return shown + " is not a parity: " + choices(kParityTexts);
    v.serialParity = index;
    return std::nullopt;
}

} // namespace strovane::project
