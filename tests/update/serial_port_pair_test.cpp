// A connected pair of ports, named "A,B" in STROVANE_TEST_COM_PAIR (the Windows test script maps
// COM8 and COM9 to a pseudo-terminal pair under Wine): the component opens A, the test holds B.
// Without the variable the pair cannot be made and its tests are skipped.
#include "platform/port_probe.h"
#include "platform/system.h"
#include "tests/update/main_thread_queue.h"
#include "tests/update/serial_line.h"
#include "tests/update/serial_port_error_of.h"
#include "update/serial_port.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace strovane;
using namespace strovane::update;
namespace st = strovane::testing;

namespace {

// What Wine 8 cannot do on a pseudo-terminal that Windows does on a port.
constexpr const char* kWineNoEmptyReads = "Wine 8 holds an overlapped read on an empty pseudo-terminal";
constexpr const char* kWineSharesPorts = "Wine 8 lets a serial port be opened twice";
constexpr const char* kWineNoEventWaits =
    "Wine 8 ends every wait for port events on a pseudo-terminal at once (aborted, or not supported "
    "with modem-line events in the mask)";
constexpr const char* kWineNoModemLines = "Wine 8 has no modem lines on a pseudo-terminal";

class PortPairLine : public st::SerialLine {
public:
    explicit PortPairLine(std::shared_ptr<st::UiQueue> ui) : m_ui(std::move(ui)) {
        const char* pair = std::getenv("STROVANE_TEST_COM_PAIR");
        if (!pair || !*pair)
            return;
        const std::string text = pair;
        const auto comma = text.find(',');
        if (comma == std::string::npos)
            throw std::invalid_argument("STROVANE_TEST_COM_PAIR is \"A,B\", not \"" + text + "\"");
        m_near = platform::devicePath(text.substr(0, comma));
        m_far.setSynchronizer(m_ui->synchronize());
        m_far.setDeviceName(platform::devicePath(text.substr(comma + 1)));
        m_far.open();
        m_far.purgeInput();
    }
    ~PortPairLine() override { m_far.close(); }

    std::string unavailable() const override {
        return m_near.empty() ? "STROVANE_TEST_COM_PAIR names no connected pair of ports" : "";
    }
    std::string lacks(st::LineFeature feature) const override {
        if (!platform::runningUnderWine())
            return "";
        switch (feature) {
        case st::LineFeature::EmptyReads:
            return kWineNoEmptyReads;
        case st::LineFeature::ExclusiveOpen:
            return kWineSharesPorts;
        case st::LineFeature::EventWaits:
            return kWineNoEventWaits;
        }
        return "";
    }
    std::string nearName() const override { return m_near; }
    void sendFromFar(const std::string& bytes) override {
        EXPECT_EQ(m_far.write(bytes.data(), static_cast<std::int32_t>(bytes.size())),
                  static_cast<std::int32_t>(bytes.size()));
    }
    std::string receiveAtFar(std::size_t count, std::chrono::milliseconds limit) override {
        std::string got;
        m_ui->pumpUntil(
            [&] {
                char buf[256];
                const std::int32_t n = m_far.read(buf, sizeof buf);
                if (n > 0)
                    got.append(buf, static_cast<std::size_t>(n));
                return got.size() >= count;
            },
            limit);
        return got;
    }

private:
    std::shared_ptr<st::UiQueue> m_ui;
    std::string m_near;
    SerialPort m_far;
};

} // namespace

std::unique_ptr<st::SerialLine> st::makePortPairLine(const std::shared_ptr<UiQueue>& ui) {
    return std::make_unique<PortPairLine>(ui);
}

TEST(SerialPortPair, ModemLinesCanBeDriven) {
    auto ui = std::make_shared<st::UiQueue>();
    const auto line = st::makePortPairLine(ui);
    if (const std::string why = line->unavailable(); !why.empty())
        GTEST_SKIP() << why;
    if (platform::runningUnderWine())
        GTEST_SKIP() << kWineNoModemLines;
    SerialPort serial;
    serial.setDeviceName(line->nearName());
    serial.open();
    EXPECT_EQ(st::errorOf([&] { serial.setDtr(true); }), "(no error)");
    EXPECT_EQ(st::errorOf([&] { serial.setRts(false); }), "(no error)");
    serial.close();
}
