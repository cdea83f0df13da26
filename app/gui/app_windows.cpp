#include "app/gui/app_windows.h"

#include "app/gui/main_window.h"
#include "editors/gui/communication_dialog.h"
#include "editors/gui/receive_pdo_dialog.h"
#include "editors/gui/transmit_pdo_dialog.h"
#include "platform/port_probe.h"
#include "platform/serial_device.h"
#include "update/gui/update_dialog.h"
#include "workspace/gui/about_dialog.h"
#include "workspace/gui/new_project_dialog.h"
#include "workspace/gui/open_project_dialog.h"

namespace strovane::app {

AppWindows::AppWindows(workspace::Workspace& workspace, widgets::MessageBoxes& messages,
                       const std::filesystem::path& exeDir, const std::filesystem::path& workspaceDir,
                       bool dialogsAfterFirstPaint)
    : mainWindow(std::make_unique<MainWindow>(workspace, messages, exeDir, workspaceDir)) {
    if (dialogsAfterFirstPaint)
        mainWindow->setDialogFactory([this, &workspace, &messages] { createDialogs(workspace, messages); });
    else
        createDialogs(workspace, messages);
}

void AppWindows::createDialogs(workspace::Workspace& workspace, widgets::MessageBoxes& messages) {
    // The dialogs are children of the main window, so they centre on it and go with it.
    QWidget* owner = mainWindow.get();
    newProject = new workspace::NewProjectDialog(workspace, messages, owner);
    openProject = new workspace::OpenProjectDialog(workspace, owner);
    about = new workspace::AboutDialog(owner);
    communication = new editors::CommunicationDialog(workspace, messages, owner);
    receivePdos = new editors::ReceivePdoDialog(workspace, messages, owner);
    transmitPdos = new editors::TransmitPdoDialog(workspace, messages, owner);
    MainWindow* main = mainWindow.get();
    updateDevice = new update::UpdateDialog(
        messages, workspace, [] { return platform::probePorts(); }, platform::createSerialDevice,
        [main](const platform::ProcessRequest& request, const update::UpdaterLauncher::PollCallback& onPoll,
               const update::UpdaterLauncher::StartedCallback& onStarted) {
            return main->startAndWait(request, onPoll, onStarted);
        },
        owner);

    mainWindow->setDialogs(
        {newProject, openProject, about, communication, receivePdos, transmitPdos, updateDevice});
}

AppWindows::~AppWindows() = default;

} // namespace strovane::app
