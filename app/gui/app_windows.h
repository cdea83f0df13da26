#pragma once

#include <filesystem>
#include <memory>

namespace strovane::widgets {
class MessageBoxes;
}
namespace strovane::workspace {
class Workspace;
class NewProjectDialog;
class OpenProjectDialog;
class AboutDialog;
} // namespace strovane::workspace
namespace strovane::editors {
class CommunicationDialog;
class ReceivePdoDialog;
class TransmitPdoDialog;
} // namespace strovane::editors

namespace strovane::update {
class UpdateDialog;
}

namespace strovane::app {

class MainWindow;

// The program's eight windows, created once in this order and kept until the end.
struct AppWindows {
    // `workspaceDir`: the workspace folder, or empty for the executable's folder. With
    // `dialogsAfterFirstPaint` the dialogs are made once the main window has been painted (or
    // sooner, when a step needs one), so that the window shows without waiting for them; until
    // then their pointers are null.
    AppWindows(workspace::Workspace& workspace, widgets::MessageBoxes& messages,
               const std::filesystem::path& exeDir, const std::filesystem::path& workspaceDir = {},
               bool dialogsAfterFirstPaint = false);
    ~AppWindows();

    std::unique_ptr<MainWindow> mainWindow;
    workspace::NewProjectDialog* newProject = nullptr;
    workspace::OpenProjectDialog* openProject = nullptr;
    workspace::AboutDialog* about = nullptr;
    editors::CommunicationDialog* communication = nullptr;
    editors::ReceivePdoDialog* receivePdos = nullptr;
    editors::TransmitPdoDialog* transmitPdos = nullptr;
    update::UpdateDialog* updateDevice = nullptr;

private:
    void createDialogs(workspace::Workspace& workspace, widgets::MessageBoxes& messages);
};

} // namespace strovane::app
