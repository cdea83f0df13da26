#include "project/par_gen_checks.h"

#include "project/int_text.h"

#include <span>

namespace strovane::project {

namespace {

bool inRange(const std::string& text, std::int32_t low, std::int32_t high) {
    const std::int32_t value = intTextOr(text, -1);
    return value >= low && value <= high;
}

void checkList(std::vector<ParGenProblem>& out, const char* key, int index,
               std::span<const char* const> items) {
    if (index >= 0 && static_cast<std::size_t>(index) < items.size())
        return;
    out.push_back({key, std::string(key) + ": list index " + std::to_string(index) + " is outside 0 to " +
                            std::to_string(items.size() - 1) + " (\"" + items.front() + "\" to \"" +
                            items.back() + "\")"});
}

std::vector<std::string> messagesOf(const std::vector<ParGenProblem>& problems) {
    std::vector<std::string> out;
    for (const ParGenProblem& p : problems)
        out.push_back(p.message);
    return out;
}

} // namespace

std::vector<ParGenProblem> parGenRangeProblems(const ParGenValues& v) {
    std::vector<ParGenProblem> out;
    if (!inRange(v.nodeId, 1, 127))
        out.push_back({"CANopen_ID", kIdRangeMessage});
    if (!inRange(v.startDelay, 0, 255))
        out.push_back({"CANopen_Delay", kDelayRangeMessage});
    if (!inRange(v.sdoTimeout, 0, 50000))
        out.push_back({"CANopen_SDO_TO", kSdoTimeoutRangeMessage});
    return out;
}

std::vector<std::string> parGenRangeMessages(const ParGenValues& values) {
    return messagesOf(parGenRangeProblems(values));
}

std::optional<std::string> firstParGenRangeMessage(const ParGenValues& values) {
    std::vector<std::string> all = parGenRangeMessages(values);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

std::vector<ParGenProblem> parGenListIndexProblems(const ParGenValues& v) {
    std::vector<ParGenProblem> out;
    checkList(out, "CANopen_Baud", v.canBaud, kCanopenBaudTexts);
    checkList(out, "Serial_Serial", v.serialType, kSerialTexts);
    checkList(out, "Serial_Baud", v.serialBaud, kSerialBaudTexts);
    checkList(out, "Serial_Par", v.serialParity, kParityTexts);
    return out;
}

std::vector<std::string> parGenListProblems(const ParGenValues& values) {
    return messagesOf(parGenListIndexProblems(values));
}

} // namespace strovane::project
