#pragma once

#include "project/config_image.h"
#include "update/updater_launcher.h"

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QDialog;
class QLabel;
class QSessionManager;

namespace strovane::widgets {
class ClickLabel;
class MessageBoxes;
} // namespace strovane::widgets
namespace strovane::editors {
class DocumentDialog;
}
namespace strovane::workspace {
class Workspace;
class NewProjectDialog;
class OpenProjectDialog;
} // namespace strovane::workspace

namespace strovane::app {

// The main window: five steps, each a button that opens a dialog or runs an action.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The dialogs the steps open; created after the main window, handed over with setDialogs.
    struct Dialogs {
        workspace::NewProjectDialog* newProject = nullptr;
        workspace::OpenProjectDialog* openProject = nullptr;
        QDialog* about = nullptr;
        QDialog* communication = nullptr;
        QDialog* receivePdos = nullptr;
        QDialog* transmitPdos = nullptr;
        QDialog* updateDevice = nullptr;
    };

    // Lays out the window and runs the workspace start-up for the executable's folder `exeDir`,
    // with the workspace in `workspaceDir` (empty: beside the executable).
    MainWindow(workspace::Workspace& workspace, widgets::MessageBoxes& messages,
               const std::filesystem::path& exeDir, const std::filesystem::path& workspaceDir = {},
               QWidget* parent = nullptr);

    void setDialogs(const Dialogs& dialogs) { m_dialogs = dialogs; }
    // Dialogs made on demand: `make` hands them over with setDialogs, once, right after the first
    // paint or when a step needs one sooner.
    void setDialogFactory(std::function<void()> make) { m_makeDialogs = std::move(make); }

    // The desktop session is ending: with an editor open on unsaved edits, asks whether they may
    // be dropped when `mayAsk`; otherwise drops them and says so on standard error. The editor
    // is closed without writing unless the answer is No; false for No (the session should go on).
    bool mayEndSession(bool mayAsk);
    // Closes every window at once for a program told to end: an editor's unsaved edits are
    // dropped without a question and nothing is written but the settings file.
    void closeWithoutQuestions();

    // Starts the updater and waits for it (at most 150 000 ms), calling `onStarted` once it runs
    // and `onPoll` after every poll;
    // tells how the wait ended. Throws platform::ProcessStartError when it cannot be started.
    update::WaitOutcome startAndWait(const platform::ProcessRequest& request,
                                     const update::UpdaterLauncher::PollCallback& onPoll,
                                     const update::UpdaterLauncher::StartedCallback& onStarted);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The step buttons' actions.
    void createProject();
    void openProject();
    void showAbout();
    // Opens the dialog of a step that needs an open project; without one it says so instead.
    // Opens one of the step dialogs (a member of Dialogs) when a project is open.
    void openStepDialog(QDialog* Dialogs::*which);
    void ensureDialogs();
    // Composes and writes bin/bank.bin, then shows the update dialog. A composition or write
    // error is shown in an error box and ends it there.
    void updateDevice();
    void openWebsite();

    void startUp(const std::filesystem::path& exeDir, const std::filesystem::path& workspaceDir);
    // Whether the workspace takes new files, told in an error box when it does not.
    void checkWorkspaceWritable();
    void saveOnClose();
    void updateTitle();
    bool projectOpenOrSaySo();
    // The editor shown with unsaved edits, if any.
    editors::DocumentDialog* editorWithUnsavedEdits() const;
    void commitSessionData(QSessionManager& manager);

    workspace::Workspace& m_workspace;
    widgets::MessageBoxes& m_messages;
    Dialogs m_dialogs;
    std::function<void()> m_makeDialogs;
    bool m_closingWithoutQuestions = false;
    project::ConfigImage m_image; // the image buffer, kept for the whole run

    std::array<QLabel*, 5> m_stepLabels{};
    QAbstractButton* m_newProjectButton;
    QAbstractButton* m_openProjectButton;
    QAbstractButton* m_aboutButton;
    QAbstractButton* m_closeButton;
    QAbstractButton* m_communicationButton;
    QAbstractButton* m_receivePdoButton;
    QAbstractButton* m_transmitPdoButton;
    QAbstractButton* m_updateDeviceButton;
    widgets::ClickLabel* m_websiteLink;
    bool m_writeCheckQueued = false;
};

} // namespace strovane::app
