// strovane-cli update against a pseudo-terminal and the recording stand-in updater.
#include "cli/update_command.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "tests/support/pty_pair.h"
#include "update/update_lock.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using strovane::cli::runUpdateWith;
using strovane::cli::UpdateEnvironment;
using strovane::testing::PtyPair;
using strovane::testing::readFile;
using strovane::testing::readLines;
using strovane::testing::TempDir;
using strovane::testing::waitUntil;
using strovane::testing::writeFile;

constexpr const char* kReceivePdos = "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"a\"/></RPDO>";
// The image of kReceivePdos alone: header, one receive entry, no transmit entry, no parameters.
const std::string kImage("\x0C\0\0\0\x0F\0\0\0\x0F\0\0\0\x81\x01\x08", 15);

// Runs a thousand times faster than the system's clock: the 150 s limit passes in 150 ms.
class FastClock final : public strovane::platform::MillisecondClock {
public:
    std::uint32_t nowMs() const override {
        const auto real = std::chrono::steady_clock::now() - m_start;
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(real).count());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

struct UpdateRun {
    int code;
    std::string out;
    std::string err;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text with every "after N.N s" written "after T s": the time waited varies with the machine.
std::string anyTime(const std::string& text) {
    static const std::string kAfter = "after ";
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(kAfter, at)) != std::string::npos;) {
        std::size_t end = hit + kAfter.size();
        const std::size_t digits = end;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        const bool isTime = end > digits && end + 4 <= text.size() && text[end] == '.' &&
                            isDigit(text[end + 1]) && text.compare(end + 2, 2, " s") == 0;
        out += text.substr(at, hit - at);
        if (isTime) {
            out += "after T s";
            at = end + 4;
        } else {
            out += kAfter;
            at = hit + kAfter.size();
        }
    }
    return out + text.substr(at);
}

// Whether text has the shape given, where '9' stands for any digit and '+' for either sign.
bool hasShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = shape[i] == '9'   ? isDigit(text[i])
                        : shape[i] == '+' ? text[i] == '+' || text[i] == '-'
                                          : text[i] == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

class UpdateCommandTest : public ::testing::Test {
protected:
    UpdateCommandTest() {
        fs::create_directories(m_project / "bin");
        fs::create_directories(m_workspace / "MASTER");
        writeFile(m_workspace / "MASTER" / "sim40518.sim", "firmware");
        writeFile(m_project / "RPDOs.xml", kReceivePdos);
        fs::create_symlink(STROVANE_FAKE_UPDATER, m_workspace / "Ser_40518_Update");
        setenv("STROVANE_FAKE_UPDATER_LOG", (m_dir / "arguments").c_str(), 1);
        setenv("STROVANE_FAKE_UPDATER_STAMP", (m_dir / "ended").c_str(), 1);
        updaterRuns(0, 0);
        m_env.exeDir = m_dir / "no-such-bin";
    }
    ~UpdateCommandTest() override {
        for (const char* name :
             {"STROVANE_FAKE_UPDATER_LOG", "STROVANE_FAKE_UPDATER_STAMP", "STROVANE_FAKE_UPDATER_MS",
              "STROVANE_FAKE_UPDATER_EXIT", "STROVANE_FAKE_UPDATER_SIGNAL", "STROVANE_FAKE_UPDATER_OUTPUT"})
            unsetenv(name);
    }

    // The stand-in updater runs `ms` milliseconds and exits with `code`.
    void updaterRuns(int ms, int code) {
        setenv("STROVANE_FAKE_UPDATER_MS", std::to_string(ms).c_str(), 1);
        setenv("STROVANE_FAKE_UPDATER_EXIT", std::to_string(code).c_str(), 1);
    }

    // The port name as `ports` would give it: the device path less "/dev/".
    std::string portName() const { return m_pty.path.substr(5); }

    UpdateRun update(std::vector<std::string> extra, const std::string& port = {}) {
        std::vector<std::string> args{m_project.string(), "--port", port.empty() ? portName() : port,
                                      "--workspace", m_workspace.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        const int code = runUpdateWith(m_env, args, out, err);
        return {code, out.str(), err.str()};
    }

    bool updaterStarted() const { return fs::exists(m_dir / "arguments"); }
    // Where the updater's output is kept, and the words that name it after a result.
    fs::path logFile() const { return m_project / "bin" / "updater.log"; }
    std::string outputIn() const { return "; its output is in " + logFile().string(); }

    TempDir m_dir;
    fs::path m_project = m_dir / "PROJECTS" / "Line 1";
    fs::path m_workspace = m_dir / "work space";
    PtyPair m_pty;
    UpdateEnvironment m_env;
};

TEST_F(UpdateCommandTest, ComposesChecksThePortAndRunsTheUpdaterWithTheDialogsArguments) {
    struct Case {
        std::vector<std::string> flags;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {{}, {"FW", "FR", "PW", "PR"}}, // every option on, as the dialog opens
        {{"--no-firmware", "--no-read-project"}, {"NO", "FR", "PW", "NO"}},
        {{"--no-firmware", "--no-read-firmware", "--no-project", "--no-read-project"},
         {"NO", "NO", "NO", "NO"}},
    };
    for (const Case& c : cases) {
        fs::remove(m_dir / "arguments");
        const UpdateRun r = update(c.flags);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(anyTime(r.out), "The updater ended with status 0 after T s" + outputIn() + "\n");
        std::vector<std::string> expected{m_pty.path};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        expected.push_back((m_workspace / "MASTER" / "sim40518.sim").string());
        expected.push_back(m_project.string() + "/bin/");
        EXPECT_EQ(readLines(m_dir / "arguments"), expected);
        EXPECT_EQ(readFile(m_project / "bin" / "bank.bin"), kImage);
    }
}

TEST_F(UpdateCommandTest, APortMayBeNamedByItsDevicePath) {
    const UpdateRun r = update({"--json"}, m_pty.path);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"port\": \"" + portName() + "\", \"device\": \"" + m_pty.path + "\""),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readLines(m_dir / "arguments").front(), m_pty.path);
}

// A status and a signal are each named as what they are.
TEST_F(UpdateCommandTest, AnUpdaterThatFailsGivesExitSixAndHowItEnded) {
    struct Case {
        int exit;
        const char* signal;
        std::string how;
        std::string json; // exit_code and signal
    };
    const Case cases[] = {
        {3, "0", "ended with status 3", "\"exit_code\": 3, \"signal\": null"},
        {137, "0", "ended with status 137", "\"exit_code\": 137, \"signal\": null"},
        {0, "9", "was killed by signal 9 (SIGKILL)", "\"exit_code\": null, \"signal\": 9"},
    };
    for (const Case& c : cases) {
        updaterRuns(0, c.exit);
        setenv("STROVANE_FAKE_UPDATER_SIGNAL", c.signal, 1);
        const UpdateRun r = update({});
        EXPECT_EQ(r.code, 6);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(anyTime(r.err), "The updater " + c.how + " after T s" + outputIn() + "\n");
        const UpdateRun json = update({"--json"});
        EXPECT_EQ(json.code, 6);
        EXPECT_NE(json.out.find("\"status\": \"updater-failed\""), std::string::npos) << json.out;
        EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
    }
}

TEST_F(UpdateCommandTest, AtTheTimeLimitTheUpdaterIsLeftRunning) {
    FastClock clock;
    m_env.launch.clock = &clock;
    updaterRuns(2500, 0);
    const UpdateRun r = update({"--json"});
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(r.err, "The updater is still running after 150 s; it is left running, its output goes to " +
                         logFile().string() + "\n");
    EXPECT_NE(r.out.find("\"status\": \"timed-out\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"exit_code\": null"), std::string::npos) << r.out;
    // Not stopped: it ends by itself later and says so. Meanwhile no second update starts.
    EXPECT_TRUE(updaterStarted());
    EXPECT_FALSE(fs::exists(m_dir / "ended"));
    const UpdateRun second = update({"--json"});
    if (!fs::exists(m_dir / "ended")) {
        EXPECT_EQ(second.code, 5);
        EXPECT_NE(second.out.find("\"status\": \"port-busy\""), std::string::npos) << second.out;
        EXPECT_EQ(second.err.find("Error!! An update is already running through " + portName() + " since "),
                  0u)
            << second.err;
    }
    EXPECT_TRUE(waitUntil([&] { return fs::exists(m_dir / "ended"); }, std::chrono::seconds(20)));
    // Its end frees the workspace for the next update (the stamp comes just before the exit).
    EXPECT_TRUE(waitUntil([&] {
        strovane::update::UpdateLock lock(m_workspace);
        return lock.acquire("") == strovane::update::UpdateLock::Result::Held;
    }));
    updaterRuns(0, 0);
    EXPECT_EQ(update({}).code, 0);
}

// An updater left running at the limit holds no descriptor of the caller: whoever reads this
// program's output sees its end when the program ends. The output still reaches the log in full.
TEST_F(UpdateCommandTest, AnUpdaterLeftRunningHoldsNoPipeOfTheCaller) {
    FastClock clock;
    m_env.launch.clock = &clock;
    updaterRuns(2000, 0);
    setenv("STROVANE_FAKE_UPDATER_OUTPUT", "2800", 1);
    // The caller's pipes: on standard output and error, and one more the program merely inherited.
    int stdio[2], extra[2];
    ASSERT_EQ(pipe(stdio), 0);
    ASSERT_EQ(pipe(extra), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1), savedErr = dup(2);
    dup2(stdio[1], 1);
    dup2(stdio[1], 2);
    const UpdateRun r = update({"--json"});
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    for (int fd : {savedOut, savedErr, stdio[1], extra[1]})
        close(fd);
    EXPECT_EQ(r.code, 7);
    EXPECT_NE(r.out.find("\"status\": \"timed-out\""), std::string::npos) << r.out;
    ASSERT_FALSE(fs::exists(m_dir / "ended")) << "the updater runs on";
    for (int fd : {stdio[0], extra[0]}) {
        pollfd p{fd, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 500), 1) << "the pipe is still held open";
        char byte;
        EXPECT_EQ(read(fd, &byte, 1), 0) << "the updater wrote to the caller's pipe";
        close(fd);
    }
    ASSERT_TRUE(waitUntil([&] { return fs::exists(m_dir / "ended"); }, std::chrono::seconds(20)));
    std::vector<std::string> lines;
    waitUntil([&] { return (lines = readLines(logFile())).size() >= 101; });
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), "fake updater: writing block");
    EXPECT_EQ(lines.back(), "fake updater: status 0");
}

TEST_F(UpdateCommandTest, AMissingFirmwareFileIsToldBeforeThePortAndTheUpdater) {
    const fs::path firmware = m_workspace / "MASTER" / "sim40518.sim";
    fs::remove(firmware);
    for (const std::vector<std::string>& off :
         {std::vector<std::string>{}, {"--no-firmware"}, {"--no-read-firmware"}}) {
        std::vector<std::string> args = off;
        args.push_back("--json");
        const UpdateRun r = update(args, "ttyStrovaneMissing"); // the port is never reached
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.err, "Error!! The firmware file is missing: " + firmware.string() + "\n");
        EXPECT_NE(r.out.find("\"status\": \"firmware-missing\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"log\": null"), std::string::npos) << r.out;
        EXPECT_FALSE(updaterStarted());
    }
    // Without either firmware option the file is not needed.
    const UpdateRun r = update({"--no-firmware", "--no-read-firmware"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(updaterStarted());
}

TEST_F(UpdateCommandTest, APortThatCannotBeOpenedStopsBeforeTheUpdater) {
    const UpdateRun r = update({}, "ttyStrovaneMissing");
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err,
              "Error!! Com Port cannot be open. /dev/ttyStrovaneMissing: Error accessing specified device "
              "(Error: 2) No such file or directory\n");
    EXPECT_FALSE(updaterStarted());
    EXPECT_EQ(readFile(m_project / "bin" / "bank.bin"), kImage); // composing came first

    // A device that is no serial port: the component's own refusal, without a system code.
    const UpdateRun file = update({}, "null");
    EXPECT_EQ(file.code, 5);
    EXPECT_EQ(file.err.find("Error!! Com Port cannot be open. /dev/null: "), 0u) << file.err;
    EXPECT_EQ(file.err.find("Unknown error"), std::string::npos) << file.err;
    EXPECT_FALSE(updaterStarted());
}

TEST_F(UpdateCommandTest, AProjectThatDoesNotComposeTouchesNeitherImageNorPortNorUpdater) {
    writeFile(m_project / "bin" / "bank.bin", "old image");
    writeFile(m_project / "TPDOs.xml", "<TPDO><row COB-ID=\"0x2G1\" Dimension=\"4\" Mnemonic=\"\"/></TPDO>");
    const UpdateRun r = update({"--json"}, "ttyStrovaneMissing"); // the port is never reached
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("TPDOs.xml"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Com Port"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"status\": \"compose-failed\""), std::string::npos) << r.out;
    EXPECT_EQ(readFile(m_project / "bin" / "bank.bin"), "old image");
    EXPECT_FALSE(updaterStarted());

    fs::remove_all(m_project);
    const UpdateRun missing = update({});
    EXPECT_EQ(missing.code, 3);
    EXPECT_EQ(missing.err, m_project.string() + ": No such file or directory\n");
}

TEST_F(UpdateCommandTest, WhatCheckRefusesIsNeitherComposedNorStarted) {
    std::string rows;
    for (int i = 0; i < 256; ++i)
        rows += "<row COB-ID=\"" + std::to_string(0x300 + i) + "\" Dimension=\"1\" Mnemonic=\"\"/>";
    struct Case {
        const char* file;
        std::string contents;
        const char* firstLine;
    } const cases[] = {
        {"RPDOs.xml", "<RPDO><row COB-ID=\"70000\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>",
         "RPDOs.xml, row 1: The COB-ID must be between 0x000 and 0x7FF"},
        {"RPDOs.xml", "<RPDO><row COB-ID=\"0x181\" Dimension=\"300\" Mnemonic=\"\"/></RPDO>",
         "RPDOs.xml, row 1: The Dimension must be between 1 and 8"},
        {"ParGen.xml", "<Par_Gen><CANopen_Delay>300</CANopen_Delay></Par_Gen>",
         "ParGen.xml: Error CANopen!! Delay must be between 0 and 255"},
        {"ParGen.xml", "<Par_Gen><CANopen_SDO_TO>-5</CANopen_SDO_TO></Par_Gen>",
         "ParGen.xml: Error CANopen!! SDO Timeout must be between 0 and 50000"},
        {"ParGen.xml", "<Par_Gen><CANopen_ID>0</CANopen_ID></Par_Gen>",
         "ParGen.xml: Error CANopen!! ID Device must be between 1 and 127"},
        {"ParGen.xml", "<Par_Gen><CANopen_Baud>9</CANopen_Baud></Par_Gen>",
         "ParGen.xml: CANopen_Baud: list index 9 is outside 0 to 7 (\"20K\" to \"1000K\")"},
        {"TPDOs.xml", "<TPDO>" + rows + "</TPDO>",
         "TPDOs.xml holds 256 rows, more than the 255 that the image's one-byte count of them can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        for (const char* name : {"ParGen.xml", "TPDOs.xml"})
            fs::remove(m_project / name);
        writeFile(m_project / "RPDOs.xml", kReceivePdos);
        writeFile(m_project / "bin" / "bank.bin", "old image");
        writeFile(m_project / c.file, c.contents);
        const UpdateRun r = update({});
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.err.rfind(std::string(c.firstLine) + "\n", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("Com Port"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(m_project / "bin" / "bank.bin"), "old image");
        EXPECT_FALSE(updaterStarted());
    }
}

TEST_F(UpdateCommandTest, WarningsAreToldAndTheUpdateGoesOn) {
    writeFile(m_project / "TPDOs.xml", "<TPDO><row COB-ID=\"0x181\" Dimension=\"4\" Mnemonic=\"\"/></TPDO>");
    const UpdateRun r = update({});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "warning: RPDOs.xml, row 1: COB-ID 0x181 is also TPDOs.xml row 1's; the gateway would "
                     "receive its own transmission\n");
    EXPECT_TRUE(updaterStarted());
}

TEST_F(UpdateCommandTest, JsonIsOneObjectWithTheResult) {
    updaterRuns(0, 0);
    const UpdateRun r = update({"--json", "--no-project"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(anyTime(r.out),
              "{\"status\": \"ok\", \"message\": \"The updater ended with status 0 after T s" + outputIn() +
                  "\", \"project\": \"" + m_project.string() + "\", \"port\": \"" + portName() +
                  "\", \"device\": \"" + m_pty.path +
                  "\", \"options\": {\"firmware\": true, \"read_firmware\": true, \"project\": false, "
                  "\"read_project\": true}, \"workspace\": \"" +
                  m_workspace.string() + "\", \"updater\": \"" + (m_workspace / "Ser_40518_Update").string() +
                  "\", \"arguments\": [\"" + m_pty.path + "\", \"FW\", \"FR\", \"NO\", \"PR\", \"" +
                  (m_workspace / "MASTER" / "sim40518.sim").string() + "\", \"" + m_project.string() +
                  "/bin/\"], \"exit_code\": 0, \"signal\": null, \"log\": \"" + logFile().string() +
                  "\", \"elapsed_ms\": " + r.out.substr(r.out.find("\"elapsed_ms\": ") + 14));
}

TEST_F(UpdateCommandTest, OnATerminalTheElapsedTimeUpdatesOneLine) {
    m_env.progressOnTerminal = true;
    updaterRuns(1500, 0);
    const UpdateRun r = update({});
    ASSERT_EQ(r.code, 0) << r.err;
    // Rewritten only when the second changes, and cleared before the result is printed.
    const std::string line = "\rUpdating through " + m_pty.path + ": ";
    const std::string blank(line.size() - 1 + 3, ' ');
    EXPECT_EQ(r.err, line + "0 s" + line + "1 s\r" + blank + "\r");
    EXPECT_EQ(anyTime(r.out), "The updater ended with status 0 after T s" + outputIn() + "\n");
}

TEST_F(UpdateCommandTest, AnUpdaterThatCannotStartIsReported) {
    fs::remove(m_workspace / "Ser_40518_Update");
    const UpdateRun r = update({});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err, "Error!! The updater cannot be started: " + (m_workspace / "Ser_40518_Update").string() +
                         ": No such file or directory\n");
}

// Every run leaves a line in bin/updates.csv with the image handed on and how it ended.
TEST_F(UpdateCommandTest, EveryRunIsRecordedInTheProject) {
    const std::string image = "15,97b9d254b1796d45f3e1330267b515b0ade85991104fd9f00f1813a9dcf84136,";
    struct Case {
        std::function<void()> arrange;
        std::vector<std::string> flags;
        std::string port; // empty: the pseudo-terminal
        std::string ending;
    };
    const Case cases[] = {
        {[&] { updaterRuns(0, 0); }, {"--no-read-project"}, "", "yes,yes,yes,no," + image + "ok,0,"},
        {[&] { updaterRuns(0, 3); }, {}, "", "yes,yes,yes,yes," + image + "updater-failed,3,"},
        {[] {}, {"--no-firmware"}, "ttyStrovaneMissing", "no,yes,yes,yes," + image + "port-failed,,"},
        {[&] { writeFile(m_project / "RPDOs.xml", "<RPDO><row/></RPDO>"); },
         {},
         "",
         "yes,yes,yes,yes,,,compose-failed,,"},
    };
    std::vector<std::string> expected{"time,port,firmware,read_firmware,project,read_project,image_bytes,"
                                      "image_sha256,status,exit_code,signal\r"};
    for (const Case& c : cases) {
        c.arrange();
        const UpdateRun r = update(c.flags, c.port);
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        expected.push_back((c.port.empty() ? portName() : c.port) + "," + c.ending + "\r");
    }
    const std::vector<std::string> lines = readLines(m_project / "bin" / "updates.csv");
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0], expected[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(hasShape(lines[i].substr(0, 26), "9999-99-99T99:99:99+99:99,")) << lines[i];
        EXPECT_EQ(lines[i].substr(26), expected[i]);
    }
}

TEST_F(UpdateCommandTest, ARecordThatCannotBeWrittenIsAWarningOnly) {
    fs::create_directories(m_project / "bin" / "updates.csv");
    const UpdateRun r = update({});
    EXPECT_EQ(r.code, 0) << "the outcome is the update's";
    EXPECT_EQ(anyTime(r.out), "The updater ended with status 0 after T s" + outputIn() + "\n");
    EXPECT_EQ(r.err.find("warning: " + (m_project / "bin" / "updates.csv").string() +
                         ": the update is not recorded: "),
              0u)
        << r.err;
}

TEST_F(UpdateCommandTest, CommandLineMistakesGiveExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "pts/1"},                                // no project folder
        {m_project.string()},                               // no port
        {m_project.string(), "--port"},                     // no port name
        {m_project.string(), "--port", "a", "--port", "b"}, // twice
        {m_project.string(), "--port", "a", "--no-such"},   // unknown option
        {m_project.string(), "other", "--port", "a"},       // two folders
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(runUpdateWith(m_env, args, out, err), 2) << args.back();
        EXPECT_TRUE(err.str().starts_with("strovane-cli update: ")) << err.str();
        EXPECT_TRUE(err.str().ends_with("\nTry 'strovane-cli update --help'.\n")) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(updaterStarted());
    EXPECT_FALSE(fs::exists(m_project / "bin" / "bank.bin"));
}

} // namespace

namespace {

// Holds the port as another program may: with flock, or with TIOCEXCL (which root opens past).
struct PortHolder {
    PortHolder(const std::string& path, bool exclusive) : fd(open(path.c_str(), O_RDWR | O_NOCTTY)) {
        EXPECT_GE(fd, 0);
        EXPECT_EQ(exclusive ? ioctl(fd, TIOCEXCL) : flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~PortHolder() {
        ioctl(fd, TIOCNXCL);
        close(fd);
    }
    int fd;
};

} // namespace

// Each kind of end has its own exit status and JSON word, so that a script can tell them apart.
TEST_F(UpdateCommandTest, EachKindOfEndHasItsOwnExitStatus) {
    struct Case {
        const char* what;
        int code;
        const char* word;
        std::function<std::shared_ptr<void>()> arrange; // what it returns is held during the run
        std::string port = {};
    };
    const fs::path firmware = m_workspace / "MASTER" / "sim40518.sim";
    const fs::path updater = m_workspace / "Ser_40518_Update";
    const auto none = [] { return std::shared_ptr<void>(); };
    const std::vector<Case> cases = {
        {"the updater ended with status 0", 0, "ok", none, {}},
        {"the project does not compose", 3, "compose-failed",
         [&] {
             writeFile(m_project / "TPDOs.xml",
                       "<TPDO><row COB-ID=\"0x2G1\" Dimension=\"4\" Mnemonic=\"\"/></TPDO>");
             return std::shared_ptr<void>(nullptr, [&](void*) { fs::remove(m_project / "TPDOs.xml"); });
         }},
        {"the firmware file is missing", 4, "firmware-missing",
         [&] {
             fs::rename(firmware, m_dir / "firmware");
             return std::shared_ptr<void>(nullptr, [&](void*) { fs::rename(m_dir / "firmware", firmware); });
         }},
        {"the updater is missing", 4, "start-failed",
         [&] {
             fs::remove(updater);
             return std::shared_ptr<void>(nullptr,
                                          [&](void*) { fs::create_symlink(STROVANE_FAKE_UPDATER, updater); });
         }},
        {"the port cannot be opened", 5, "port-failed", none, "ttyStrovaneMissing"},
        {"another program holds the port with flock", 5, "port-busy",
         [&] { return std::make_shared<PortHolder>(m_pty.path, false); }},
        {"another program holds the port with TIOCEXCL", 5, "port-busy",
         [&] { return std::make_shared<PortHolder>(m_pty.path, true); }},
        {"an update from this workspace is under way", 5, "port-busy",
         [&] {
             auto other = std::make_shared<strovane::update::UpdateLock>(m_workspace);
             EXPECT_EQ(other->acquire("ttyUSB3"), strovane::update::UpdateLock::Result::Held);
             return other;
         }},
        {"the updater ended with status 1", 6, "updater-failed",
         [&] {
             updaterRuns(0, 1);
             return std::shared_ptr<void>(nullptr, [&](void*) { updaterRuns(0, 0); });
         }},
    };
    for (const Case& c : cases) {
        fs::remove(m_dir / "arguments");
        const std::shared_ptr<void> held = c.arrange();
        const UpdateRun r = update({"--json"}, c.port);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_EQ(r.out.rfind(std::string("{\"status\": \"") + c.word + "\"", 0), 0u)
            << c.what << ": " << r.out;
        EXPECT_EQ(r.err.empty(), c.code == 0) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.code == 0 ? 0 : 1)
            << c.what << ": " << r.err;
        EXPECT_EQ(updaterStarted(), c.code == 0 || c.code == 6) << c.what;
    }
    // The help lists every status.
    const UpdateRun help = update({"--help"});
    for (const char* line :
         {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  ", "[port-busy]"})
        EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
}

// What an update killed while it started its updater left of the output file goes at the next.
TEST_F(UpdateCommandTest, TemporaryFilesOfAKilledUpdatesLogAreRemoved) {
    for (const char* left : {".updater.log.1.tmp", ".updater.log.4294967295.tmp"})
        writeFile(m_project / "bin" / left, "output of a killed update");
    writeFile(m_project / "bin" / ".updater.log.notes", "the user's");
    const UpdateRun r = update({});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_project / "bin"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".updater.log.notes", "bank.bin", "updater.log", "updates.csv"}));
}
