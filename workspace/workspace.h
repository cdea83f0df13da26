#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace strovane::workspace {

// The maker's web domain at the head of the title and the address the labels open.
inline constexpr const char* kMakerDomain = "www.strovane.example";
inline constexpr const char* kMakerWebPage = "http://www.strovane.example/HOME/default.asp?frompg=SC40518";
inline constexpr const char* kSettingsFileName = "Strovane.xml";
inline constexpr const char* kDefaultIpAddress = "0.0.0.0";

// The folders of the workspace at `root`: MASTER (the firmware file) and PROJECTS (one folder per
// project). Everything that needs them, the CLI included, finds them here.
std::filesystem::path masterFolder(const std::filesystem::path& root);
std::filesystem::path projectsFolder(const std::filesystem::path& root);

// Whether new files can be made in the workspace at `root` and in its PROJECTS: "" when they can,
// otherwise the first folder's problem as folderWriteProblem states it.
std::string workspaceWriteProblem(const std::filesystem::path& root);

// The process-wide workspace: the workspace folder (beside the executable, or the one chosen by
// workspace_location.h) with MASTER, PROJECTS, the settings file and the updater, the current project
// and the paths of its three documents. A project is open exactly when projectDir() is not empty.
// All paths are absolute, joined with the platform separator, without a trailing one, and held as
// UTF-8 text: platform::pathFromUtf8 turns one into a path.
class Workspace {
public:
    // Start-up: creates the workspace folder (`workspaceDir`, or `exeDir` when empty) with its
    // parents, and MASTER and PROJECTS in it, when missing; reads the settings file and reopens
    // the last project when its folder still exists. Returns the problems the user should be
    // told about (a settings file that is not well-formed); start-up goes on regardless. A folder
    // that cannot be created is described in folderProblem().
    std::vector<std::string> startUp(const std::filesystem::path& exeDir,
                                     const std::filesystem::path& workspaceDir = {});

    // Finds out, by making and removing a file of its own, whether new files can be made in the
    // workspace folder and in PROJECTS (a read-only folder or file system cannot). Returns
    // writeProblem(). Nothing to check while a folder is missing: folderProblem() says so.
    const std::string& checkWritable();

    // Adopts the project of that name (empty: no project open); the documents follow it.
    void adoptProject(const std::string& name);
    // Drops the open project; projectName() and the document paths keep their values, so the
    // settings file still names it.
    void dropProject();
    void setIpAddress(std::string address) { m_ipAddress = std::move(address); }

    // Writes the settings file whole. Throws std::system_error naming the file when it cannot,
    // project::xml::ValueError for a name or address the file cannot hold as it is.
    void saveSettings() const;

    bool projectOpen() const { return !m_projectDir.empty(); }
    // titleBase() + " : " + projectName() while a project is open, titleBase() + " : " otherwise.
    std::string title() const;

    // The current project's name; it outlives the project when that is dropped.
    const std::string& projectName() const { return m_projectName; }
    // PROJECTS joined with projectName(); empty while no project is open.
    const std::string& projectDir() const { return m_projectDir; }
    const std::string& parGenFile() const { return m_parGenFile; }
    const std::string& receivePdoFile() const { return m_receivePdoFile; }
    const std::string& transmitPdoFile() const { return m_transmitPdoFile; }
    // The running program's folder.
    const std::string& programDir() const { return m_programDir; }
    // The folder holding Strovane.xml, MASTER, PROJECTS and the updater; programDir() when portable.
    const std::string& workspaceRoot() const { return m_workspaceRoot; }
    const std::string& masterDir() const { return m_masterDir; }
    const std::string& projectsDir() const { return m_projectsDir; }
    // The fixed head of the main window's title.
    const std::string& titleBase() const { return m_titleBase; }
    // The address the settings file remembers; nothing else reads it.
    const std::string& ipAddress() const { return m_ipAddress; }
    // Set by the start-up when the workspace folder, MASTER or PROJECTS could not be created:
    // which folder and why. Empty when all three exist.
    const std::string& folderProblem() const { return m_folderProblem; }
    // Set by checkWritable when the folders exist but no file can be made in the workspace folder
    // or in PROJECTS: which folder and why.
    const std::string& writeProblem() const { return m_writeProblem; }

    std::filesystem::path settingsFile() const;
    // projectsDir() joined with a project name.
    std::string projectFolder(const std::string& name) const;

private:
    enum class Documents { Follow, Stay };
    // The only place the project folder and the three document paths change.
    void placeProject(std::string dir, Documents documents);

    std::string m_projectName;
    std::string m_projectDir;
    std::string m_parGenFile;
    std::string m_receivePdoFile;
    std::string m_transmitPdoFile;
    std::string m_programDir;
    std::string m_workspaceRoot;
    std::string m_masterDir;
    std::string m_projectsDir;
    std::string m_titleBase;
    std::string m_ipAddress;
    std::string m_folderProblem;
    std::string m_writeProblem;
};

// "Error! The workspace folder "<folder>" cannot be created: <reason>".
std::string workspaceFolderMessage(const std::string& folder, const std::string& reason);

// Creates `dir` (with its parents when `parents`) unless it is a folder already. Returns the
// message above when it cannot, or nothing.
std::string createFolderIfMissing(const std::string& dir, bool parents);

// Whether a file can be created in `dir`, found out by creating and removing a file of its own
// there. "" when it can; otherwise "Error! The workspace folder "<dir>" cannot be written:
// <reason>". A folder that does not exist yet is judged by the nearest folder that does, where it
// would be created.
std::string folderWriteProblem(const std::filesystem::path& dir);

} // namespace strovane::workspace
