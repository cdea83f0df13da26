#include "platform/path_text.h"
#include "platform/port_probe.h"
#include "platform/process.h"
#include "platform/system.h"
#include "support/file_bytes.h"
#include "support/gui/message_recorder.h"
#include "support/gui/modal.h"
#include "support/serial_device_fake.h"
#include "support/temp_dir.h"
#include "update/gui/update_dialog.h"
#include "update/gui/update_progress.h"
#include "update/serial_port.h"
#include "update/update_lock.h"
#include "widgets/gui/image_check_box.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <system_error>

namespace strovane::update {

// The state an earlier successful Connect leaves behind.
struct UpdateDialogTestAccess {
    static void setPortConnected(UpdateDialog& d) { d.m_portConnected = true; }
};

namespace {

using platform::PortInfo;
using platform::PortState;
using testing::MessageRecorder;

// Paths as this system writes them: the device of a port name, a name inside a folder.
std::string device(const std::string& port) {
    return platform::devicePath(port);
}
std::string inside(const std::string& dir, const std::string& name) {
    return dir + platform::kPathSeparator + name;
}

// One start of the updater as the dialog asked for it.
struct StartCall {
    std::string program;
    std::string commandLine;
    bool hidden;
    std::vector<std::string> arguments;
};

class UpdateDialogTest : public ::testing::Test {
protected:
    UpdateDialogTest() {
        ws.startUp(root() / "bin", root());
        ws.adoptProject("Line 1");
        std::filesystem::create_directories(platform::pathFromUtf8(ws.projectDir()) / "bin");
        testing::writeFile(firmwareFile(), "firmware");
        ports = {{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", PortState::Present},
                 {"ttyUSB1", "/dev/ttyUSB1", "", PortState::InUse}};
    }

    UpdateDialog& dialog(platform::SerialDeviceFactory devices = {}) {
        if (!devices)
            devices = fake.factory();
        m_dialog = std::make_unique<UpdateDialog>(
            messages, ws, [this] { return ports; }, std::move(devices),
            [this](const platform::ProcessRequest& request, const UpdaterLauncher::PollCallback& onPoll,
                   const UpdaterLauncher::StartedCallback& onStarted) {
                starts.push_back({request.program, request.parameters, request.hidden, request.arguments});
                return startProgram ? startProgram(request, onPoll, onStarted) : WaitOutcome{};
            });
        return *m_dialog;
    }
    std::string firmwareFile() const { return inside(ws.masterDir(), "sim40518.sim"); }
    std::filesystem::path root() const { return master.path(); }
    std::string projectBin() const {
        return inside(inside((root() / "PROJECTS" / "Line 1").string(), "bin"), "");
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A control found by its object name, as a test outside the dialog sees it.
    template <class T = QWidget> static T* control(const UpdateDialog& d, const char* name) {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static widgets::ImageCheckBox* option(const UpdateDialog& d, const char* name) {
        return control<widgets::ImageCheckBox>(d, name);
    }
    // Connect, Next and Execute, as a person goes through them.
    void connectNextExecute(UpdateDialog& d) {
        click(d.connectButton());
        click(d.nextButton());
        click(d.executeButton());
    }

    testing::TempDir master; // the workspace: MASTER with the firmware file
    workspace::Workspace ws;
    std::vector<PortInfo> ports;
    testing::FakeSerialPort fake;
    MessageRecorder messages;
    std::vector<StartCall> starts;
    UpdateDialog::StartProgram startProgram;
    std::unique_ptr<UpdateDialog> m_dialog;
};

TEST_F(UpdateDialogTest, OpensOnTheStepsPageWithTheProbedPorts) {
    UpdateDialog& d = dialog();
    d.show();
    EXPECT_EQ(d.windowTitle(), "Update Firmware from Serial (RS232)");
    EXPECT_FALSE(d.optionsPage()->isVisible());
    EXPECT_TRUE(control(d, "introLabel")->isVisible());
    ASSERT_EQ(d.portList()->count(), 2);
    EXPECT_EQ(d.portList()->currentIndex(), 0);
    // What the port is and why it may not open are shown; the item's name stays the port name.
    EXPECT_EQ(d.portList()->itemText(0), QString::fromUtf8("ttyUSB0 \u2013 FT232R USB UART"));
    EXPECT_EQ(d.portList()->itemText(1), "ttyUSB1 (in use)");
    EXPECT_EQ(d.portList()->itemData(1).toString(), "ttyUSB1");
    EXPECT_EQ(d.selectedPort(), "ttyUSB0");
    for (const char* name : {"firmwareOption", "readFirmwareOption", "projectOption", "readProjectOption"})
        EXPECT_TRUE(option(d, name)->isChecked()) << name;
}

TEST_F(UpdateDialogTest, ConnectOpensThePortWithDtrOn) {
    UpdateDialog& d = dialog();
    d.show();
    d.portList()->setCurrentIndex(1);
    click(d.connectButton());
    EXPECT_TRUE(d.portConnected());
    EXPECT_TRUE(fake.isOpen());
    EXPECT_EQ(fake.openedName, device("ttyUSB1"));
    EXPECT_EQ(fake.callsNamed("escapeCommFunction").back().value, platform::kSetDtr);
    EXPECT_TRUE(messages.boxes.empty());
}

// Drivers without modem lines (pseudo-terminals, virtual ports) refuse DTR: the port still works.
TEST_F(UpdateDialogTest, ConnectAcceptsAPortWithoutModemLines) {
    // ENOTTY, EINVAL; ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED on Windows.
    const std::vector<platform::SysError> refusals = platform::kWindows
                                                         ? std::vector<platform::SysError>{1, 50}
                                                         : std::vector<platform::SysError>{ENOTTY, EINVAL};
    for (platform::SysError noLines : refusals) {
        ASSERT_TRUE(platform::lacksModemLines(noLines)) << noLines;
        UpdateDialog& d = dialog();
        d.show();
        fake.escapeError = noLines;
        click(d.connectButton());
        EXPECT_TRUE(d.portConnected()) << noLines;
        EXPECT_TRUE(fake.isOpen()) << noLines;
        EXPECT_TRUE(messages.boxes.empty()) << noLines;
        d.close();
    }
}

struct ConnectFailure {
    const char* label;
    platform::SysError openError;
    platform::SysError escapeError;
    const char* detailStart;
    bool leftOpen;
};
// gtest names the case by its label rather than printing its bytes.
void PrintTo(const ConnectFailure& c, std::ostream* os) {
    *os << c.label;
}

class ConnectFails : public UpdateDialogTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(ConnectFails, ShowsTheComponentsMessage) {
    const ConnectFailure& c = GetParam();
    fake.openError = c.openError;
    fake.escapeError = c.escapeError;
    UpdateDialog& d = dialog();
    d.show();
    UpdateDialogTestAccess::setPortConnected(d); // from an earlier Connect: every Connect clears it first
    click(d.connectButton());
    EXPECT_FALSE(d.portConnected());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, MessageRecorder::Kind::Error);
    EXPECT_EQ(messages.boxes[0].text, "Error!! Com Port cannot be open.");
    EXPECT_TRUE(messages.boxes[0].detail.startsWith(c.detailStart)) << messages.boxes[0].detail.toStdString();
    // The reason in words, as strovane-cli gives it; no group to join for a device that is not there.
    const int code = c.openError ? c.openError : c.escapeError;
    EXPECT_TRUE(
        messages.boxes[0].detail.contains(QString::fromStdString(std::system_category().message(code))))
        << messages.boxes[0].detail.toStdString();
    EXPECT_FALSE(messages.boxes[0].detail.contains("group")) << messages.boxes[0].detail.toStdString();
    EXPECT_EQ(fake.isOpen(), c.leftOpen);
    EXPECT_EQ(d.focusWidget(), d.portList()) << "another port can be picked at once";
    // Next still refuses.
    click(d.nextButton());
    EXPECT_EQ(messages.texts().back(), "Select one port.");
    EXPECT_FALSE(d.optionsPage()->isVisible());
    EXPECT_EQ(d.focusWidget(), d.portList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectFails,
    ::testing::Values(
        ConnectFailure{"Missing", ENOENT, 0, "Error accessing specified device (Error: 2) ", false},
        ConnectFailure{"NoPermission", EACCES, 0, "Error accessing specified device (Error: 13) ", false},
        ConnectFailure{"Busy", EBUSY, 0, "Error accessing specified device (Error: 16) ", false},
        // A port that opened but refused DTR stays open until the next Connect or the closing.
        ConnectFailure{"DtrFails", 0, EIO, "EscapeCommFunction failure (Error: 5) ", true}),
    [](const ::testing::TestParamInfo<ConnectFailure>& tc) { return std::string(tc.param.label); });

TEST_F(UpdateDialogTest, NextWithoutConnectRefuses) {
    UpdateDialog& d = dialog();
    d.show();
    click(d.nextButton());
    EXPECT_EQ(messages.texts(), QStringList{"Select one port."});
    EXPECT_FALSE(d.optionsPage()->isVisible());
    EXPECT_TRUE(control(d, "introLabel")->isVisible());
}

TEST_F(UpdateDialogTest, ConnectThenAnotherPortThenNextPassesTheNewPort) {
    UpdateDialog& d = dialog();
    d.show();
    click(d.connectButton());
    ASSERT_TRUE(d.portConnected());
    d.portList()->setCurrentIndex(1);
    click(d.nextButton());
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_TRUE(d.optionsPage()->isVisible());
    EXPECT_EQ(d.optionsPage()->pos(), QPoint(0, 0));
    for (QWidget* w : {control(d, "introLabel"), control(d, "ledLabel"), control(d, "refreshButton")})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(fake.isOpen()) << "the port is free for the updater";
    // Tab stays on the options page: nothing it covers takes the focus.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(d.optionsPage()->isAncestorOf(QApplication::focusWidget()))
            << QApplication::focusWidget()->objectName().toStdString();
    }

    click(d.executeButton());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, inside(root().string(), platform::executableName("Ser_40518_Update")));
    EXPECT_FALSE(starts[0].hidden);
    EXPECT_EQ(starts[0].arguments, (std::vector<std::string>{device("ttyUSB1"), "FW", "FR", "PW", "PR",
                                                             firmwareFile(), projectBin()}));
    // Nothing further: still the options page, Execute can be pressed again.
    EXPECT_TRUE(d.optionsPage()->isVisible());
    click(d.executeButton());
    EXPECT_EQ(starts.size(), 2u);
}

// One update at a time per workspace: while strovane-cli updates, or while an updater this dialog
// left running at the limit still runs, Execute says which port is busy and since when.
TEST_F(UpdateDialogTest, ExecuteStartsNoSecondUpdaterFromTheWorkspace) {
    UpdateDialog& d = dialog();
    d.show();
    {
        UpdateLock other(platform::pathFromUtf8(ws.workspaceRoot())); // strovane-cli, say
        ASSERT_EQ(other.acquire("ttyUSB1"), UpdateLock::Result::Held) << other.message();
        connectNextExecute(d);
        EXPECT_TRUE(starts.empty());
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].kind, MessageRecorder::Kind::Error);
        EXPECT_TRUE(
            messages.boxes[0].text.startsWith("Error!! An update is already running through ttyUSB1 since "))
            << messages.boxes[0].text.toStdString();
    }

    // The updater outlives the wait: the next Execute waits for its end.
    messages.clear();
    platform::setEnvironmentVariable("STROVANE_FAKE_UPDATER_MS", "1500");
    const std::unique_ptr<platform::ChildProcess> updater =
        platform::systemProcessStarter().start({STROVANE_FAKE_UPDATER, {}, {}, false, {}});
    platform::unsetEnvironmentVariable("STROVANE_FAKE_UPDATER_MS");
    startProgram = [&](const platform::ProcessRequest&, const UpdaterLauncher::PollCallback&,
                       const UpdaterLauncher::StartedCallback& onStarted) {
        onStarted(updater->processId());
        return WaitOutcome{WaitResult::TimedOut, platform::kStillActive, 0, 150000, {}};
    };
    click(d.executeButton());
    ASSERT_EQ(starts.size(), 1u);
    click(d.executeButton());
    EXPECT_EQ(starts.size(), 1u) << "a second updater started while the first runs";
    ASSERT_EQ(messages.boxes.size(), 2u) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(messages.boxes[1].text.endsWith(
        QStringLiteral(" (updater process %1).").arg(QString::number(updater->processId()))))
        << messages.boxes[1].text.toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return updater->exitCode() != platform::kStillActive; }, 20000));
    click(d.executeButton());
    EXPECT_EQ(starts.size(), 2u) << "free again once the updater has ended";
}

TEST_F(UpdateDialogTest, RefreshSelectsTheFirstPortAndKeepsTheConnection) {
    UpdateDialog& d = dialog();
    d.show();
    d.portList()->setCurrentIndex(1);
    click(d.connectButton());
    ports.push_back({"ttyACM0", "/dev/ttyACM0", "", PortState::Present});
    click(d.refreshButton());
    EXPECT_EQ(d.portList()->count(), 3);
    EXPECT_EQ(d.portList()->currentIndex(), 0);
    EXPECT_TRUE(d.portConnected());
    EXPECT_TRUE(fake.isOpen()) << "refreshing does not touch the tested port";
}

TEST_F(UpdateDialogTest, OptionsKeepTheirStatesBetweenOpenings) {
    UpdateDialog& d = dialog();
    d.show();
    click(d.connectButton());
    click(d.nextButton());
    click(option(d, "firmwareOption"));
    click(option(d, "readProjectOption"));
    EXPECT_TRUE(option(d, "readFirmwareOption")->isChecked()) << "the boxes do not depend on one another";
    d.done(2);

    d.show();
    EXPECT_FALSE(d.optionsPage()->isVisible());
    EXPECT_FALSE(d.portConnected());
    click(d.connectButton());
    click(d.nextButton());
    click(d.executeButton());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].commandLine,
              device("ttyUSB0") + " NO FR PW NO \"" + firmwareFile() + "\" \"" + projectBin() + "\"");
}

TEST_F(UpdateDialogTest, ClosingReleasesThePortAndAnswersCancel) {
    UpdateDialog& d = dialog();
    testing::onNextModal([&](QWidget*) {
        click(d.connectButton());
        ASSERT_TRUE(fake.isOpen());
        click(control<QAbstractButton>(d, "cancelButton"));
    });
    EXPECT_EQ(d.exec(), 2);
    EXPECT_FALSE(fake.isOpen());

    testing::onNextModal([&](QWidget* w) {
        click(d.connectButton());
        testing::closeByWindowButton(w);
    });
    EXPECT_EQ(d.exec(), 2);
    EXPECT_FALSE(fake.isOpen());
}

// With nothing to connect to, Connect asks for a port instead of opening the bare device prefix.
TEST_F(UpdateDialogTest, ConnectWithoutASelectedPortAsksForOne) {
    for (const bool portsPresent : {false, true}) {
        if (!portsPresent)
            ports.clear();
        UpdateDialog& d = dialog(platform::createSerialDevice);
        d.show();
        if (portsPresent)
            d.portList()->setCurrentIndex(-1); // present, but none selected
        ASSERT_EQ(d.portList()->currentIndex(), -1);
        UpdateDialogTestAccess::setPortConnected(d);
        click(d.connectButton());
        EXPECT_FALSE(d.portConnected()) << portsPresent;
        EXPECT_EQ(messages.texts(), QStringList{"Select one port."}) << portsPresent;
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].kind, MessageRecorder::Kind::Error);
        EXPECT_EQ(messages.boxes[0].detail, "");
        EXPECT_EQ(d.focusWidget(), d.portList()) << portsPresent;
        messages.clear();
        d.close();
    }
}

// ---- How an update ended, told after the wait. ----

struct OutcomeCase {
    const char* label;
    WaitOutcome outcome;
    std::string errorBox; // empty: a success, told on the page only
};
// gtest names the case by its label rather than printing its bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.label;
}

class UpdateOutcomeShown : public UpdateDialogTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(UpdateOutcomeShown, AfterTheWait) {
    const OutcomeCase& c = GetParam();
    startProgram = [&](auto&&...) { return c.outcome; };
    UpdateDialog& d = dialog();
    d.show();
    auto* notice = d.findChild<QLabel*>("outcomeNotice");
    ASSERT_NE(notice, nullptr);
    connectNextExecute(d);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(notice->isVisible());
    if (c.errorBox.empty()) {
        EXPECT_TRUE(messages.boxes.empty()) << messages.texts().join("|").toStdString();
        EXPECT_TRUE(notice->text().startsWith("Device updated at ")) << notice->text().toStdString();
        EXPECT_TRUE(notice->text().endsWith(": the updater ended with status 0."))
            << notice->text().toStdString();
    } else {
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].kind, MessageRecorder::Kind::Error);
        EXPECT_EQ(messages.boxes[0].text.toStdString(), c.errorBox);
        EXPECT_TRUE(notice->text().startsWith("Update failed at ")) << notice->text().toStdString();
    }
    EXPECT_TRUE(d.optionsPage()->isVisible()) << "Execute can be pressed again for the next device";

    // The next Execute starts without the old notice; a new opening shows none.
    startProgram = [&](auto&&...) {
        EXPECT_FALSE(notice->isVisible());
        return c.outcome;
    };
    click(d.executeButton());
    d.done(2);
    d.show();
    EXPECT_FALSE(notice->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateOutcomeShown,
    ::testing::Values(
        OutcomeCase{"Success", {WaitResult::Ended, 0, 0, 1200, {}}, ""},
        OutcomeCase{
            "Status3", {WaitResult::Ended, 3, 0, 1200, {}}, "Error!! The updater ended with status 3."},
        OutcomeCase{"Killed",
                    {WaitResult::Ended, 137, 9, 1200, {}},
                    "Error!! The updater was killed by signal 9" +
                        (platform::signalName(9).empty() ? "" : " (" + platform::signalName(9) + ")") + "."},
        OutcomeCase{"StillRunningAtTheLimit",
                    {WaitResult::TimedOut, platform::kStillActive, 0, 150000, {}},
                    "Error!! The updater is still running after 150 s."}),
    [](const ::testing::TestParamInfo<OutcomeCase>& tc) { return std::string(tc.param.label); });

// The firmware file is needed by either firmware option; without it the updater is not started.
TEST_F(UpdateDialogTest, MissingFirmwareFileIsToldBeforeTheUpdaterStarts) {
    struct Case {
        bool firmware, readFirmware, fileThere;
        bool starts;
    };
    const Case cases[] = {
        {true, true, false, false},  {true, false, false, false}, {false, true, false, false},
        {false, false, false, true}, {true, true, true, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(firmwareFile());
        if (c.fileThere)
            testing::writeFile(firmwareFile(), "firmware");
        starts.clear();
        messages.clear();
        UpdateDialog& d = dialog();
        d.show();
        option(d, "firmwareOption")->setChecked(c.firmware);
        option(d, "readFirmwareOption")->setChecked(c.readFirmware);
        connectNextExecute(d);
        const std::string where =
            std::to_string(c.firmware) + std::to_string(c.readFirmware) + std::to_string(c.fileThere);
        EXPECT_EQ(starts.size(), c.starts ? 1u : 0u) << where;
        if (c.starts)
            EXPECT_TRUE(messages.boxes.empty()) << where;
        else
            EXPECT_EQ(messages.texts(), QStringList{QString::fromStdString(
                                            "Error!! The firmware file is missing: " + firmwareFile())})
                << where;
        d.close();
    }
    // A folder in its place is no firmware file either.
    std::filesystem::remove(firmwareFile());
    std::filesystem::create_directory(firmwareFile());
    messages.clear();
    starts.clear();
    UpdateDialog& d = dialog();
    d.show();
    connectNextExecute(d);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(messages.texts(), QStringList{QString::fromStdString(
                                    "Error!! The firmware file is not a file: " + firmwareFile())});
}

// Every Execute adds a line to bin/updates.csv, with update --json's status words.
TEST_F(UpdateDialogTest, EveryExecuteIsRecordedInTheProject) {
    const std::filesystem::path record = std::filesystem::path(ws.projectDir()) / "bin" / "updates.csv";
    testing::writeFile(std::filesystem::path(ws.projectDir()) / "bin" / "bank.bin", "abc");
    struct Case {
        std::function<WaitOutcome()> run; // empty: no firmware file
        std::string ending;               // the line from the status on
    };
    const Case cases[] = {
        {[] {
             return WaitOutcome{WaitResult::Ended, 0, 0, 1200, {}};
         },
         "ok,0,"},
        {[] {
             return WaitOutcome{WaitResult::Ended, 3, 0, 1200, {}};
         },
         "updater-failed,3,"},
        {[] {
             return WaitOutcome{WaitResult::Ended, 137, 9, 1200, {}};
         },
         "updater-failed,,9"},
        {[] {
             return WaitOutcome{WaitResult::TimedOut, platform::kStillActive, 0, 150000, {}};
         },
         "timed-out,,"},
        {[]() -> WaitOutcome { throw platform::ProcessStartError("Ser_40518_Update", "No such file"); },
         "start-failed,,"},
        {{}, "firmware-missing,,"},
    };
    std::vector<std::string> expected{"time,port,firmware,read_firmware,project,read_project,image_bytes,"
                                      "image_sha256,status,exit_code,signal"};
    for (const Case& c : cases) {
        startProgram = [&](auto&&...) { return c.run(); };
        if (!c.run)
            std::filesystem::remove(firmwareFile());
        UpdateDialog& d = dialog();
        d.show();
        option(d, "readProjectOption")->setChecked(false);
        connectNextExecute(d);
        expected.push_back("ttyUSB0,yes,yes,yes,no,3,"
                           "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad," +
                           c.ending + "\r");
        d.close();
    }
    std::vector<std::string> lines = testing::readLines(record);
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0], expected[0] + "\r");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The local time with its offset, then the rest.
        EXPECT_EQ(lines[i].find_first_not_of("0123456789-T:+"), 25u) << lines[i];
        EXPECT_EQ(lines[i].substr(26), expected[i]);
    }
}

TEST_F(UpdateDialogTest, ARecordThatCannotBeWrittenIsToldAfterTheOutcome) {
    std::filesystem::create_directories(std::filesystem::path(ws.projectDir()) / "bin" / "updates.csv");
    UpdateDialog& d = dialog();
    d.show();
    connectNextExecute(d);
    ASSERT_EQ(starts.size(), 1u) << "the update is not held back";
    auto* notice = d.findChild<QLabel*>("outcomeNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith("Device updated at ")) << "the outcome stays on the page";
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Error! The update is not recorded in bin/updates.csv.");
    EXPECT_NE(messages.boxes[0].detail.toStdString().find("updates.csv: the update is not recorded: "),
              std::string::npos)
        << messages.boxes[0].detail.toStdString();
}

// ---- Execute with the test updater beside a stand-in executable folder. ----

class UpdateDialogExecute : public UpdateDialogTest {
protected:
    void SetUp() override {
        // The updater is looked for in the workspace, wherever the executable is.
        ws.startUp(dir / "bin", dir.path());
        ws.adoptProject("Line 1");
        std::filesystem::create_directories(platform::pathFromUtf8(ws.projectDir()) / "bin");
        testing::writeFile(firmwareFile(), "firmware");
        platform::setEnvironmentVariable("STROVANE_FAKE_UPDATER_LOG", (dir / "args.txt").string());
        platform::setEnvironmentVariable("STROVANE_FAKE_UPDATER_MS", "300");
        startProgram = [this](const platform::ProcessRequest& request,
                              const UpdaterLauncher::PollCallback& onPoll,
                              const UpdaterLauncher::StartedCallback& onStarted) {
            return UpdaterLauncher().startAndWait(
                request,
                [&](std::uint32_t ms) {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (modal && modal->objectName() == "updateProgress")
                        ++progressPolls;
                    if (!clickedDuringWait) {
                        clickedDuringWait = true;
                        click(m_dialog->executeButton()); // input is discarded while the updater runs
                    }
                    onPoll(ms);
                },
                onStarted);
        };
    }
    void TearDown() override {
        platform::unsetEnvironmentVariable("STROVANE_FAKE_UPDATER_LOG");
        platform::unsetEnvironmentVariable("STROVANE_FAKE_UPDATER_MS");
        platform::unsetEnvironmentVariable("STROVANE_FAKE_UPDATER_EXIT");
    }
    void installUpdater() {
        std::filesystem::copy_file(STROVANE_FAKE_UPDATER, dir / platform::executableName("Ser_40518_Update"));
    }
    // What the updater received: its arguments, or on Windows the one command line it was given.
    std::vector<std::string> recorded() const {
        if (platform::kWindows)
            return {testing::readFile(dir / "args.txt.line")};
        return testing::readLines(dir / "args.txt");
    }

    testing::TempDir dir;
    int progressPolls = 0;
    bool clickedDuringWait = false;
};

TEST_F(UpdateDialogExecute, UpdaterGetsTheExactArgumentsUnderTheProgressWindow) {
    installUpdater();
    UpdateDialog& d = dialog();
    d.show();
    option(d, "readFirmwareOption")->setChecked(false);
    click(d.connectButton());
    click(d.nextButton());
    click(d.executeButton());
    EXPECT_TRUE(messages.boxes.empty());
    const std::vector<std::string> arguments{device("ttyUSB0"),
                                             "FW",
                                             "NO",
                                             "PW",
                                             "PR",
                                             inside(ws.masterDir(), "sim40518.sim"),
                                             inside(inside(ws.projectDir(), "bin"), "")};
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, arguments);
    EXPECT_EQ(recorded(), platform::kWindows ? std::vector<std::string>{starts[0].commandLine} : arguments);
    EXPECT_GT(progressPolls, 0) << "the progress window is the modal window during the wait";
    EXPECT_EQ(starts.size(), 1u) << "a click during the wait must not start a second update";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "progress window gone";
}

TEST_F(UpdateDialogExecute, ARequestDuringTheWaitIsHeldUntilTheUpdaterEnds) {
    installUpdater();
    int runs = 0;
    bool ranDuringWait = false;
    const auto inner = startProgram;
    startProgram = [&](const platform::ProcessRequest& request, const UpdaterLauncher::PollCallback& onPoll,
                       const UpdaterLauncher::StartedCallback& onStarted) {
        return inner(
            request,
            [&](std::uint32_t ms) {
                whenUpdaterIdle([&] { ++runs; }); // e.g. a termination request from the system
                onPoll(ms);
                ranDuringWait = ranDuringWait || runs > 0 || !updaterWaitRunning();
            },
            onStarted);
    };
    UpdateDialog& d = dialog();
    d.show();
    click(d.connectButton());
    click(d.nextButton());
    click(d.executeButton());
    EXPECT_FALSE(ranDuringWait) << "the updater is not cut off";
    EXPECT_FALSE(updaterWaitRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000)) << "the request is not lost";

    int now = 0;
    whenUpdaterIdle([&] { ++now; });
    EXPECT_EQ(now, 1) << "outside the wait it runs at once";
}

TEST_F(UpdateDialogExecute, AFailingUpdaterIsReportedOnceItHasEnded) {
    installUpdater();
    platform::setEnvironmentVariable("STROVANE_FAKE_UPDATER_EXIT", "3");
    UpdateDialog& d = dialog();
    d.show();
    connectNextExecute(d);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(messages.texts(), QStringList{"Error!! The updater ended with status 3."});
}

TEST_F(UpdateDialogExecute, MissingUpdaterIsReported) {
    UpdateDialog& d = dialog();
    d.show();
    click(d.connectButton());
    click(d.nextButton());
    click(d.executeButton());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, MessageRecorder::Kind::Error);
    EXPECT_EQ(
        messages.boxes[0].text,
        QString::fromStdString("Error!! The updater cannot be started: " +
                               inside(ws.workspaceRoot(), platform::executableName("Ser_40518_Update"))));
    EXPECT_NE(
        messages.boxes[0].detail.toStdString().find(platform::systemErrorText(platform::fileNotFoundError())),
        std::string::npos)
        << messages.boxes[0].detail.toStdString();
    EXPECT_TRUE(d.optionsPage()->isVisible());
}

} // namespace
} // namespace strovane::update
