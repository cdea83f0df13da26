// Ending the program while an editor holds unsaved edits: the main window's close and the end of
// the desktop session ask the editor's question; a program told to end drops them without one.
// Nothing is written but the settings file.
#include "app/gui/app_windows.h"
#include "app/gui/main_window.h"
#include "editors/gui/communication_dialog.h"
#include "support/file_bytes.h"
#include "support/gui/message_recorder.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using strovane::testing::MessageRecorder;
using strovane::testing::readFile;
using strovane::testing::writeFile;
using namespace strovane;

namespace {

constexpr const char* kExitQuestion = "Do you want to exit without saving changes?";
const std::string kParGen = "<Par_Gen><CANopen_ID>5</CANopen_ID></Par_Gen><!--SW_VERSION = 1.001-->";

class ClosingTest : public ::testing::Test {
protected:
    ClosingTest() {
        fs::create_directories(dir / "PROJECTS" / "P1" / "bin");
        writeFile(dir / "Strovane.xml",
                  "<Conf_Settings><lastproj><projectname>P1</projectname></lastproj>"
                  "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>");
        writeFile(parGen(), kParGen);
        windows = std::make_unique<app::AppWindows>(ws, messages, dir.path());
        main = windows->mainWindow.get();
        main->show();
    }
    fs::path parGen() const { return dir / "PROJECTS" / "P1" / "ParGen.xml"; }
    editors::DocumentDialog* editor() { return windows->communication; }

    // The communication dialog open over the main window with the node ID typed over.
    void openEditorWithEdits() {
        windows->communication->show();
        auto* id = windows->communication->findChild<QLineEdit*>("nodeIdEdit");
        id->selectAll();
        QTest::keyClicks(id, "77");
        ASSERT_TRUE(editor()->hasUnsavedEdits());
    }

    strovane::testing::TempDir dir;
    workspace::Workspace ws;
    MessageRecorder messages;
    std::unique_ptr<app::AppWindows> windows;
    app::MainWindow* main = nullptr;
};

TEST_F(ClosingTest, ClosingTheMainWindowAsksAndNoKeepsBothOpen) {
    ASSERT_NO_FATAL_FAILURE(openEditorWithEdits());
    messages.answers = {false};
    main->close();
    EXPECT_EQ(messages.texts(), QStringList{kExitQuestion});
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(windows->communication->findChild<QLineEdit*>("nodeIdEdit")->text(), "77");

    messages.answers = {true};
    main->close();
    EXPECT_EQ(messages.boxes.size(), 2u);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(readFile(parGen()), kParGen);
    EXPECT_NE(readFile(dir / "Strovane.xml").find("<projectname>P1</projectname>"), std::string::npos);
}

TEST_F(ClosingTest, ClosingWithoutEditsAsksNothing) {
    windows->communication->show();
    main->close();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_FALSE(main->isVisible());
}

TEST_F(ClosingTest, SessionEndAsksWhenItMayAndOtherwiseDropsTheEditsSayingSo) {
    const struct {
        const char* name;
        bool mayAsk;
        std::deque<bool> answers;
        bool ends;
        std::size_t questions;
    } cases[] = {
        {"asked, No", true, {false}, false, 1},
        {"asked, Yes", true, {true}, true, 1},
        {"no one to ask", false, {}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.answers = c.answers;
        ASSERT_NO_FATAL_FAILURE(openEditorWithEdits());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(main->mayEndSession(c.mayAsk), c.ends);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.boxes.size(), c.questions);
        EXPECT_EQ(editor()->isVisible(), !c.ends);
        EXPECT_EQ(said.find("the changes in \"Set Communication\" are not saved") != std::string::npos,
                  !c.mayAsk)
            << said;
        EXPECT_EQ(readFile(parGen()), kParGen);
        editor()->dropEditsAndClose();
    }
    EXPECT_TRUE(main->mayEndSession(true)) << "nothing open: the session may end";
}

TEST_F(ClosingTest, AProgramToldToEndClosesEverythingWithoutQuestions) {
    ASSERT_NO_FATAL_FAILURE(openEditorWithEdits());
    main->closeWithoutQuestions();
    EXPECT_TRUE(messages.boxes.empty()) << messages.texts().join("|").toStdString();
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(readFile(parGen()), kParGen);
    EXPECT_NE(readFile(dir / "Strovane.xml").find("<projectname>P1</projectname>"), std::string::npos);
}

} // namespace
