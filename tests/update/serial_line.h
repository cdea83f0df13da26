#pragma once

#include "tests/update/main_thread_queue.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace strovane::testing {

// What a line may be unable to show where it is made (Wine's serial emulation lacks some).
enum class LineFeature { EmptyReads, ExclusiveOpen, EventWaits };

// A serial line whose near end the component opens by name while the test holds the far end: a
// pseudo-terminal (serial_port_pty_test.cpp) or a connected pair of ports
// (serial_port_pair_test.cpp). The behaviour both kinds share is tested once, on each kind, in
// serial_port_line_test.cpp.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Why this kind of line cannot be made here; empty when it was made.
    virtual std::string unavailable() const = 0;
    // Why `feature` cannot be seen on this line; empty when it can.
    virtual std::string lacks(LineFeature feature) const = 0;

    // The device name of the near end.
    virtual std::string nearName() const = 0;
    // Sends bytes from the far end.
    virtual void sendFromFar(const std::string& bytes) = 0;
    // Reads at the far end until `count` bytes came or `limit` passed.
    virtual std::string receiveAtFar(std::size_t count,
                                     std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) = 0;
};

// One way of making a line; `ui` runs the far end's notifications where it has any.
struct SerialLineKind {
    const char* name;
    std::function<std::unique_ptr<SerialLine>(const std::shared_ptr<UiQueue>& ui)> make;
};
// gtest names the case by its name rather than printing its bytes.
inline void PrintTo(const SerialLineKind& c, std::ostream* os) {
    *os << c.name;
}

// The pseudo-terminal line (where the system has none, a line that says so) and the pair of
// ports named in STROVANE_TEST_COM_PAIR.
std::unique_ptr<SerialLine> makePtyLine(const std::shared_ptr<UiQueue>& ui);
std::unique_ptr<SerialLine> makePortPairLine(const std::shared_ptr<UiQueue>& ui);

} // namespace strovane::testing
