// The serial port component on a real line through this system's backend, once for each way of
// making one: what a pseudo-terminal and a connected pair of ports both must show.
#include "platform/system.h"
#include "tests/update/main_thread_queue.h"
#include "tests/update/serial_line.h"
#include "tests/update/serial_port_error_of.h"
#include "update/serial_port.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace strovane;
using namespace strovane::update;
namespace st = strovane::testing;
using st::errorOf;
using st::LineFeature;

namespace {

class SerialPortLine : public ::testing::TestWithParam<st::SerialLineKind> {
protected:
    void SetUp() override {
        m_line = GetParam().make(ui);
        if (const std::string why = m_line->unavailable(); !why.empty())
            GTEST_SKIP() << why;
        serial.setDeviceName(m_line->nearName());
        serial.setSynchronizer(ui->synchronize());
    }
    void TearDown() override {
        serial.close();
        m_line.reset();
        ui->pump();
        EXPECT_TRUE(st::eventThreadsEnded());
    }

    // Reads what the component has received until `count` bytes are in, or gives up after a while.
    std::string receive(std::size_t count) {
        std::string got;
        ui->pumpUntil([&] {
            char buf[256];
            const std::int32_t n = serial.read(buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            return got.size() >= count;
        });
        return got;
    }

    std::shared_ptr<st::UiQueue> ui = std::make_shared<st::UiQueue>();
    std::unique_ptr<st::SerialLine> m_line;
    SerialPort serial;
};

TEST_P(SerialPortLine, BytesTravelBothWaysUntranslated) {
    serial.open();
    ASSERT_TRUE(serial.isOpen());
    serial.purgeInput();
    const std::string there("hello\n\r\x11\x13", 9), back(std::string("wor\0ld\r\n", 8));
    EXPECT_EQ(serial.write(there.data(), static_cast<std::int32_t>(there.size())), 9);
    EXPECT_EQ(m_line->receiveAtFar(there.size()), there) << "raw output: no translation";
    m_line->sendFromFar(back);
    EXPECT_EQ(receive(back.size()), back) << "raw input: no translation";
    EXPECT_EQ(m_line->receiveAtFar(1, std::chrono::milliseconds(100)), "") << "nothing echoed";
}

TEST_P(SerialPortLine, ReadWithNothingWaitingReturnsZeroAtOnce) {
    if (const std::string why = m_line->lacks(LineFeature::EmptyReads); !why.empty())
        GTEST_SKIP() << why;
    serial.setReadTimeout(5000);
    serial.open();
    // Returning at all shows the read does not wait for its 5 s limit: a read that waited would
    // end with the limit, not with 0 bytes before it.
    auto read = std::async(std::launch::async, [&] {
        char buf[4];
        return serial.read(buf, sizeof buf);
    });
    ASSERT_EQ(read.wait_for(std::chrono::milliseconds(2500)), std::future_status::ready)
        << "the read waits for data";
    EXPECT_EQ(read.get(), 0);
}

TEST_P(SerialPortLine, SecondOpenOfTheSamePortFailsAsInUse) {
    if (const std::string why = m_line->lacks(LineFeature::ExclusiveOpen); !why.empty())
        GTEST_SKIP() << why;
    serial.open();
    SerialPort second;
    second.setDeviceName(m_line->nearName());
    std::int32_t code = 0;
    EXPECT_EQ(errorOf([&] { second.open(); }, &code).rfind("Error accessing specified device", 0), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(code), platform::portInUseError());
    EXPECT_FALSE(second.isOpen());
    serial.close();
    EXPECT_NO_THROW(second.open()) << "close() released the port";
    second.close();
}

TEST_P(SerialPortLine, ReceivedBytesRaiseRxChar) {
    if (const std::string why = m_line->lacks(LineFeature::EventWaits); !why.empty())
        GTEST_SKIP() << why;
    std::vector<std::int32_t> counts;
    serial.onRxChar = [&](SerialPort*, std::int32_t n) { counts.push_back(n); };
    serial.open();
    // Bytes that came in before the event thread started its wait raise nothing: go on sending
    // until the notification names three or more waiting bytes.
    std::string sent;
    const auto enough = [&] { return !counts.empty() && counts.back() >= 3; };
    for (int i = 0; i < 50 && !enough(); ++i) {
        m_line->sendFromFar("x");
        sent += 'x';
        ui->pumpUntil(enough, std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(enough()) << ::testing::PrintToString(counts) << " after " << sent.size();
    EXPECT_LE(counts.back(), static_cast<std::int32_t>(sent.size()));
    EXPECT_EQ(receive(sent.size()), sent);
}

TEST_P(SerialPortLine, EmptiedOutputRaisesTxEmpty) {
    if (const std::string why = m_line->lacks(LineFeature::EventWaits); !why.empty())
        GTEST_SKIP() << why;
    int txEmpty = 0;
    serial.onTxEmpty = [&](SerialPort*) { ++txEmpty; };
    serial.open();
    EXPECT_EQ(serial.write("abc", 3), 3);
    EXPECT_TRUE(ui->pumpUntil([&] { return txEmpty > 0; }));
    EXPECT_EQ(m_line->receiveAtFar(3), "abc");
}

TEST_P(SerialPortLine, CloseEndsThePendingWaitAtOnce) {
    // Each close() meets the event thread in its wait for port events and must end it. (Where
    // the wait never stays pending, the event thread pauses between tries.) The far end of a pair
    // of ports has an event thread of its own, open throughout.
    const int farEnd = SerialEventThread::aliveCount();
    for (int i = 0; i < 3; ++i) {
        serial.open();
        // Nothing tells when the event thread is in its wait on a real port: give it time to get there.
        ui->pumpUntil([] { return false; }, std::chrono::milliseconds(50));
        auto closed = std::async(std::launch::async, [&] { serial.close(); });
        if (closed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "close() still waits for the event thread after 10 s";
            std::_Exit(1); // the thread can never be joined now
        }
        EXPECT_FALSE(serial.isOpen());
    }
    EXPECT_TRUE(st::waitUntil([&] { return SerialEventThread::aliveCount() == farEnd; }));
}

TEST_P(SerialPortLine, FlowControlSettingsAreTakenByTheDriver) {
    // The handshakes replace the line's control mode the port reports; the driver takes each.
    for (FlowControl flow : {FlowControl::RtsCts, FlowControl::DtrDsr, FlowControl::Software,
                             FlowControl::None, FlowControl::Unchanged}) {
        serial.setFlowControl(flow);
        EXPECT_EQ(errorOf([&] { serial.open(); }), "(no error)") << int(flow);
        serial.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, SerialPortLine,
                         ::testing::Values(st::SerialLineKind{"Pty", st::makePtyLine},
                                           st::SerialLineKind{"PortPair", st::makePortPairLine}),
                         [](const ::testing::TestParamInfo<st::SerialLineKind>& tc) {
                             return std::string(tc.param.name);
                         });

} // namespace
