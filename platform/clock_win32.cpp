#include "platform/clock.h"

#ifdef _WIN32
#include <ctime>
#include <windows.h>

namespace strovane::platform {

namespace {

class TickCountClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return static_cast<std::uint32_t>(GetTickCount()); }
};

} // namespace

const MillisecondClock& systemClock() {
    static const TickCountClock clock;
    return clock;
}

LocalTime localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    // The local fields read as if they were UTC give the offset.
    std::tm asUtc = local;
    const long long offsetSeconds = static_cast<long long>(_mkgmtime(&asUtc)) - static_cast<long long>(now);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec > 59 ? 59 : local.tm_sec,
            static_cast<int>(offsetSeconds / 60)};
}

} // namespace strovane::platform
#endif
