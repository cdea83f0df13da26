// Where the system has no pseudo-terminals, the pseudo-terminal line says so and its tests skip.
#include "tests/update/serial_line.h"

namespace strovane::testing {

namespace {

class NoPtyLine : public SerialLine {
public:
    std::string unavailable() const override { return "this system has no pseudo-terminals"; }
    std::string lacks(LineFeature) const override { return ""; }
    std::string nearName() const override { return ""; }
    void sendFromFar(const std::string&) override {}
    std::string receiveAtFar(std::size_t, std::chrono::milliseconds) override { return ""; }
};

} // namespace

std::unique_ptr<SerialLine> makePtyLine(const std::shared_ptr<UiQueue>&) {
    return std::make_unique<NoPtyLine>();
}

} // namespace strovane::testing
