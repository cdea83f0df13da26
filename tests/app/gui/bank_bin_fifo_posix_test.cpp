// A FIFO at bin/bank.bin's place: Update Device says so at once and opens nothing; the window
// is not held in open() waiting for a reader (the test would hang rather than pass).
#include "app/gui/app_windows.h"
#include "app/gui/main_window.h"
#include "support/file_bytes.h"
#include "support/gui/message_recorder.h"
#include "support/gui/modal.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace strovane;

TEST(UpdateDeviceTarget, AFifoAsBankBinIsRefusedWithAMessage) {
    strovane::testing::TempDir dir;
    const fs::path bankBin = dir / "PROJECTS" / "P1" / "bin" / "bank.bin";
    fs::create_directories(bankBin.parent_path());
    ASSERT_EQ(::mkfifo(bankBin.c_str(), 0600), 0);
    strovane::testing::writeFile(dir / "Strovane.xml",
                                 "<Conf_Settings><lastproj><projectname>P1</projectname></lastproj>"
                                 "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>");
    workspace::Workspace ws;
    strovane::testing::MessageRecorder messages;
    app::AppWindows windows(ws, messages, dir.path());
    windows.mainWindow->show();

    // Whatever opens is noted and closed, so that a wrong turn cannot hang the test in exec().
    QStringList opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            strovane::testing::closeModalsDownTo(modal);
        }
    });
    QTest::mouseClick(windows.mainWindow->findChild<QAbstractButton*>("updateDeviceButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts(),
              QStringList{QString::fromStdString("Error! " + bankBin.string() +
                                                 " is a FIFO, not a regular file. Nothing was written.")});
    EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
    EXPECT_TRUE(fs::is_fifo(bankBin));
}
