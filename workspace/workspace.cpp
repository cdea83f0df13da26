#include "workspace/workspace.h"

#include "platform/path_text.h"
#include "project/atomic_file.h"
#include "project/config_image.h"
#include "project/file_read.h"
#include "project/xml.h"
#include "workspace/project_folders.h"
#include "workspace/workspace_location.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace strovane::workspace {
namespace {

constexpr const char* kMasterFolderName = "MASTER";
constexpr const char* kProjectsFolderName = "PROJECTS";

std::string inFolder(const std::string& dir, std::string_view name) {
    std::string path = dir + std::string(1, fs::path::preferred_separator);
    return path.append(name);
}

// The text of parent/child/grandchild, or nothing when any step is missing or unreadable.
std::string lookup(pugi::xml_node root, const char* child, const char* grandchild,
                   const std::string& fallback) {
    try {
        const pugi::xml_node el = project::xml::child(project::xml::child(root, child), grandchild);
        if (!el)
            return fallback;
        std::string value = project::xml::text(el);
        return value.empty() ? fallback : value;
    } catch (const project::xml::TextError&) {
        return fallback;
    }
}

} // namespace

std::string workspaceFolderMessage(const std::string& folder, const std::string& reason) {
    return "Error! The workspace folder \"" + folder + "\" cannot be created: " + reason;
}

std::string createFolderIfMissing(const std::string& dir, bool parents) {
    const fs::path path = platform::pathFromUtf8(dir);
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return {};
    if (fs::exists(fs::symlink_status(path, ec)))
        return workspaceFolderMessage(dir, "a file of that name is in the way");
    if (parents)
        fs::create_directories(path, ec);
    else
        fs::create_directory(path, ec);
    if (!ec && !fs::is_directory(path, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    return ec ? workspaceFolderMessage(dir, ec.message()) : std::string();
}

std::string folderWriteProblem(const fs::path& dir) {
    std::error_code ec;
    fs::path folder = dir;
    while (!fs::exists(fs::symlink_status(folder, ec)) && folder.has_parent_path() &&
           folder.parent_path() != folder)
        folder = folder.parent_path();
    if (!fs::is_directory(folder, ec))
        return {}; // what stands in the way is reported when the folder is created
    std::random_device random;
    fs::path probe;
    do
        probe = folder / (".strovane-write-check." + std::to_string(random()) + ".tmp");
    while (fs::exists(fs::symlink_status(probe, ec)));
    errno = 0;
    std::ofstream file(probe, std::ios::binary | std::ios::trunc);
    if (!file) {
        const int err = errno ? errno : EACCES;
        return "Error! The workspace folder \"" + platform::utf8FromPath(dir) +
               "\" cannot be written: " + std::generic_category().message(err);
    }
    file.close();
    fs::remove(probe, ec);
    return {};
}

fs::path masterFolder(const fs::path& root) {
    return root / kMasterFolderName;
}

fs::path projectsFolder(const fs::path& root) {
    return root / kProjectsFolderName;
}

std::string workspaceWriteProblem(const fs::path& root) {
    for (const fs::path& dir : {root, projectsFolder(root)}) {
        std::string problem = folderWriteProblem(dir);
        if (!problem.empty())
            return problem;
    }
    return {};
}

std::vector<std::string> Workspace::startUp(const fs::path& exeDir, const fs::path& workspaceDir) {
    std::vector<std::string> problems;
    m_programDir = platform::utf8FromPath(withoutTrailingSeparator(exeDir));
    const fs::path root =
        workspaceDir.empty() ? withoutTrailingSeparator(exeDir) : withoutTrailingSeparator(workspaceDir);
    m_workspaceRoot = platform::utf8FromPath(root);
    m_folderProblem = createFolderIfMissing(m_workspaceRoot, true);

    m_masterDir = platform::utf8FromPath(masterFolder(root));
    m_projectsDir = platform::utf8FromPath(projectsFolder(root));
    // Each is tried on its own: a read-only MASTER does not stop PROJECTS, nor the reverse.
    for (const std::string& dir : {m_masterDir, m_projectsDir}) {
        std::string problem = createFolderIfMissing(dir, false);
        if (m_folderProblem.empty())
            m_folderProblem = std::move(problem);
    }
    m_writeProblem.clear();

    m_projectName.clear();
    m_ipAddress = kDefaultIpAddress;
    try {
        pugi::xml_document doc;
        if (project::xml::loadIfPresent(doc, settingsFile(), project::kMaxSettingsBytes)) {
            const pugi::xml_node settings = project::xml::root(doc);
            m_projectName = lookup(settings, "lastproj", "projectname", "");
            m_ipAddress = lookup(settings, "lastipadd", "ipaddress", kDefaultIpAddress);
        }
    } catch (const project::xml::LoadError& e) {
        problems.push_back(e.what());
    }

    m_titleBase = std::string(kMakerDomain) + " - Strovane SC40518 - CANopen / RS232 / RS485 ";

    // A name that would leave PROJECTS is not reopened, but it is kept and written back.
    std::error_code ec;
    const bool reopen = staysInProjects(m_projectName) &&
                        fs::is_directory(platform::pathFromUtf8(projectFolder(m_projectName)), ec);
    placeProject(reopen ? projectFolder(m_projectName) : std::string(), Documents::Follow);
    return problems;
}

const std::string& Workspace::checkWritable() {
    // Found out now rather than at the first save.
    m_writeProblem = m_folderProblem.empty() ? workspaceWriteProblem(platform::pathFromUtf8(m_workspaceRoot))
                                             : std::string();
    return m_writeProblem;
}

void Workspace::placeProject(std::string dir, Documents documents) {
    m_projectDir = std::move(dir);
    if (documents == Documents::Stay)
        return;
    // With no project the paths are the bare names behind a separator; nothing reads them then.
    m_parGenFile = inFolder(m_projectDir, project::kParGenFileName);
    m_receivePdoFile = inFolder(m_projectDir, project::kReceivePdoFileName);
    m_transmitPdoFile = inFolder(m_projectDir, project::kTransmitPdoFileName);
}

void Workspace::saveSettings() const {
    // Like every document, the settings file is only ever a regular file: writing through a FIFO
    // without a reader would hold the closing program forever.
    const fs::path file = settingsFile();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        throw std::runtime_error(platform::utf8FromPath(file) + ": not a regular file but a " +
                                 project::fileKindName(status.type()));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    // An empty value is written as an element with no content.
    project::xml::appendText(root.append_child("lastproj").append_child("projectname"), m_projectName);
    project::xml::appendText(root.append_child("lastipadd").append_child("ipaddress"), m_ipAddress);
    const std::string text = project::xml::serialize(doc);
    // A file that already reads exactly so is left as it is: rewriting it durably changes nothing.
    if (!ec && fs::is_regular_file(status) && fs::file_size(file, ec) == text.size() && !ec) {
        std::ifstream in(file, std::ios::binary);
        const std::string current{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in && current == text)
            return;
    }
    project::writeFileAtomically(file, text);
}

std::string Workspace::title() const {
    return projectOpen() ? m_titleBase + " : " + m_projectName : m_titleBase + " : ";
}

void Workspace::adoptProject(const std::string& name) {
    m_projectName = name;
    placeProject(name.empty() ? std::string() : projectFolder(name), Documents::Follow);
}

void Workspace::dropProject() {
    placeProject(std::string(), Documents::Stay);
}

fs::path Workspace::settingsFile() const {
    return platform::pathFromUtf8(m_workspaceRoot) / kSettingsFileName;
}

std::string Workspace::projectFolder(const std::string& name) const {
    return inFolder(m_projectsDir, name);
}

} // namespace strovane::workspace
