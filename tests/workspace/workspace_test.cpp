#include "platform/system.h"
#include "support/file_bytes.h"
#include "support/symlinks.h"
#include "support/temp_dir.h"
#include "workspace/project_folders.h"
#include "workspace/workspace.h"

#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace fs = std::filesystem;
using strovane::testing::readFile;
using strovane::testing::TempDir;
using strovane::testing::writeFile;
using strovane::workspace::Workspace;

namespace {

std::string settings(const std::string& name, const std::string& ip) {
    return "<Conf_Settings><lastproj><projectname>" + name +
           "</projectname></lastproj><lastipadd><ipaddress>" + ip +
           "</ipaddress></lastipadd></Conf_Settings>";
}

const std::string kTitleBase = "www.strovane.example - Strovane SC40518 - CANopen / RS232 / RS485 ";

} // namespace

TEST(WorkspaceStartUp, FirstStartCreatesFoldersAndWritesDefaults) {
    TempDir dir;
    Workspace ws;
    EXPECT_TRUE(ws.startUp(dir.path()).empty());

    EXPECT_TRUE(fs::is_directory(dir / "MASTER"));
    EXPECT_TRUE(fs::is_directory(dir / "PROJECTS"));
    EXPECT_EQ(ws.programDir(), dir.path().string());
    EXPECT_EQ(ws.masterDir(), (dir / "MASTER").string());
    EXPECT_EQ(ws.projectsDir(), (dir / "PROJECTS").string());
    EXPECT_FALSE(ws.projectOpen());
    EXPECT_EQ(ws.projectName(), "");
    EXPECT_EQ(ws.ipAddress(), "0.0.0.0");
    EXPECT_EQ(ws.titleBase(), kTitleBase);
    EXPECT_EQ(ws.title(), kTitleBase + " : ");
    // setDocumentPaths ran with no project: bare names behind a separator.
    EXPECT_EQ(ws.parGenFile(), std::string(1, strovane::platform::kPathSeparator) + "ParGen.xml");

    ws.saveSettings();
    EXPECT_EQ(readFile(dir / "Strovane.xml"),
              "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>0.0.0.0</ipaddress>"
              "</lastipadd></Conf_Settings>");
}

TEST(WorkspaceStartUp, ReopensLastProjectAndWritesItBackExactly) {
    TempDir dir;
    fs::create_directories(dir / "PROJECTS" / "Line 1");
    writeFile(dir / "Strovane.xml", settings("Line 1", "10.0.0.7"));
    Workspace ws;
    ws.startUp(dir.path());

    EXPECT_TRUE(ws.projectOpen()); // the folder holds no document: it opens all the same
    EXPECT_EQ(ws.projectDir(), (dir / "PROJECTS" / "Line 1").string());
    EXPECT_EQ(ws.parGenFile(), (dir / "PROJECTS" / "Line 1" / "ParGen.xml").string());
    EXPECT_EQ(ws.receivePdoFile(), (dir / "PROJECTS" / "Line 1" / "RPDOs.xml").string());
    EXPECT_EQ(ws.transmitPdoFile(), (dir / "PROJECTS" / "Line 1" / "TPDOs.xml").string());
    EXPECT_EQ(ws.title(), kTitleBase + " : Line 1");

    ws.saveSettings();
    EXPECT_EQ(readFile(dir / "Strovane.xml"), settings("Line 1", "10.0.0.7"));
}

struct SettingsCase {
    const char* label;
    std::string file;
    bool makeFolder; // create PROJECTS/P1
    std::string name;
    std::string ip;
    bool open;
};
// gtest names the case by its label rather than printing its bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.label;
}

class SettingsReading : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsReading, FallsBackPerValue) {
    const SettingsCase& c = GetParam();
    TempDir dir;
    if (c.makeFolder)
        fs::create_directories(dir / "PROJECTS" / "P1");
    writeFile(dir / "Strovane.xml", c.file);
    Workspace ws;
    ws.startUp(dir.path());
    EXPECT_EQ(ws.projectName(), c.name);
    EXPECT_EQ(ws.ipAddress(), c.ip);
    EXPECT_EQ(ws.projectOpen(), c.open);
    EXPECT_EQ(ws.title(), c.open ? kTitleBase + " : " + c.name : kTitleBase + " : ");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReading,
    ::testing::Values(
        SettingsCase{"FolderDeleted", settings("P1", "1.2.3.4"), false, "P1", "1.2.3.4", false},
        SettingsCase{
            "OtherRootNameAndOrder",
            "<X><lastipadd><ipaddress>5.5.5.5</ipaddress></lastipadd><junk/><lastproj><projectname>P1"
            "</projectname></lastproj></X>",
            true, "P1", "5.5.5.5", true},
        SettingsCase{"EmptyElements", settings("", ""), true, "", "0.0.0.0", false},
        SettingsCase{"DeclarationFirst", "<?xml version=\"1.0\"?>" + settings("P1", "1.2.3.4"), true, "P1",
                     "1.2.3.4", true},
        SettingsCase{"CommentFirst", "<!-- c -->" + settings("P1", "1.2.3.4"), true, "P1", "1.2.3.4", true},
        SettingsCase{
            "CaseDiffers",
            "<Conf_Settings><LastProj><projectname>P1</projectname></LastProj><lastipadd><IPaddress>1"
            "</IPaddress></lastipadd></Conf_Settings>",
            true, "", "0.0.0.0", false},
        SettingsCase{"UnreadableNameKeepsAddress",
                     "<C><lastproj><projectname>P<b/>1</projectname></lastproj><lastipadd><ipaddress>9.9.9.9"
                     "</ipaddress></lastipadd></C>",
                     true, "", "9.9.9.9", false},
        SettingsCase{"CdataName", "<C><lastproj><projectname><![CDATA[P1]]></projectname></lastproj></C>",
                     true, "P1", "0.0.0.0", true},
        SettingsCase{"NameLeavingProjects", settings("../P1", "1.2.3.4"), true, "../P1", "1.2.3.4", false}),
    [](const auto& tc) { return std::string(tc.param.label); });

TEST(WorkspaceStartUp, MalformedSettingsAreReportedAndRewrittenAtClose) {
    TempDir dir;
    fs::create_directories(dir / "PROJECTS" / "P1");
    writeFile(dir / "Strovane.xml", "<Conf_Settings>\n<lastproj><projectname>P1</lastproj>");
    Workspace ws;
    const auto problems = ws.startUp(dir.path());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find((dir / "Strovane.xml").string()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("line 2"), std::string::npos) << problems[0];
    EXPECT_FALSE(ws.projectOpen());
    EXPECT_EQ(ws.ipAddress(), "0.0.0.0");
    EXPECT_EQ(ws.title(), kTitleBase + " : ");
    EXPECT_EQ(ws.parGenFile(), std::string(1, strovane::platform::kPathSeparator) + "ParGen.xml");

    ws.saveSettings();
    EXPECT_EQ(readFile(dir / "Strovane.xml"), "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd>"
                                              "<ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>");
}

TEST(WorkspaceStartUp, KeepsExistingFoldersAndDropsOtherSettings) {
    TempDir dir;
    fs::create_directories(dir / "MASTER");
    writeFile(dir / "MASTER" / "sim40518.sim", "firmware");
    writeFile(dir / "Strovane.xml",
              "<Conf_Settings><extra>x</extra><lastproj><projectname>P9</projectname></lastproj>"
              "<lastipadd><ipaddress>1.1.1.1</ipaddress></lastipadd></Conf_Settings>");
    Workspace ws;
    ws.startUp(dir.path());
    EXPECT_EQ(readFile(dir / "MASTER" / "sim40518.sim"), "firmware");
    ws.saveSettings();
    const std::string written = readFile(dir / "Strovane.xml");
    EXPECT_EQ(written.find("extra"), std::string::npos);
    EXPECT_EQ(written, settings("P9", "1.1.1.1"));
}

TEST(WorkspaceSaveSettings, UnwritableFileThrowsAndKeepsOldContent) {
    TempDir dir;
    Workspace ws;
    ws.startUp(dir.path());
    writeFile(dir / "Strovane.xml", "old");
    fs::permissions(dir / "Strovane.xml",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(ws.saveSettings(), std::system_error);
    EXPECT_EQ(readFile(dir / "Strovane.xml"), "old");
}

TEST(WorkspaceAdopt, OpenDropAndEmptyName) {
    TempDir dir;
    Workspace ws;
    ws.startUp(dir.path());
    ws.adoptProject("A");
    EXPECT_EQ(ws.projectDir(), (dir / "PROJECTS" / "A").string());
    EXPECT_EQ(ws.transmitPdoFile(), (dir / "PROJECTS" / "A" / "TPDOs.xml").string());
    ws.dropProject();
    EXPECT_FALSE(ws.projectOpen());
    EXPECT_EQ(ws.projectName(), "A"); // still named in the settings file
    EXPECT_EQ(ws.transmitPdoFile(), (dir / "PROJECTS" / "A" / "TPDOs.xml").string());
    ws.adoptProject("");
    EXPECT_FALSE(ws.projectOpen());
    EXPECT_EQ(ws.title(), kTitleBase + " : ");
}

TEST(WorkspaceStartUp, ReopensAnyListedFolderButNoneOutsideProjects) {
    TempDir dir;
    // Made outside the tool; the open dialog lists it. On Windows COM1 is the port in every
    // folder: no such folder exists there, and the name is kept but never looked up.
    const bool devices = strovane::platform::kDeviceNamesInEveryFolder;
    if (!devices)
        fs::create_directories(dir / "PROJECTS" / "COM1");
    writeFile(dir / "Strovane.xml", settings("COM1", "0.0.0.0"));
    Workspace ws;
    ws.startUp(dir.path());
    EXPECT_EQ(ws.projectOpen(), !devices);
    EXPECT_EQ(ws.projectName(), "COM1");

    fs::create_directories(dir / "outside");
    writeFile(dir / "Strovane.xml", settings("../outside", "0.0.0.0"));
    Workspace again;
    again.startUp(dir.path());
    EXPECT_FALSE(again.projectOpen());
    EXPECT_EQ(again.projectName(), "../outside");
}

TEST(WorkspaceStartUp, SettingsThatCannotBeReadAreReportedNotTakenAsAbsent) {
    struct Case {
        const char* name;
        void (*arrange)(const fs::path& file);
        const char* says;
    } const cases[] = {
        {"link loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, "Strovane.xml: "},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file but a folder"},
        {"far too large",
         [](const fs::path& f) {
             writeFile(f, "<Conf_Settings>" + std::string(2 << 20, ' ') + "</Conf_Settings>");
         },
         "larger than the 1048576 bytes accepted"},
        {"undeclared entity", [](const fs::path& f) { writeFile(f, settings("&p;", "1.2.3.4")); },
         "the undeclared entity &p;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "link loop" && !strovane::testing::symlinksAvailable())
            continue; // no symbolic links for this Windows user
        TempDir dir;
        c.arrange(dir / "Strovane.xml");
        Workspace ws;
        const auto problems = ws.startUp(dir.path());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        EXPECT_EQ(ws.ipAddress(), "0.0.0.0");
    }
}

TEST(WorkspaceSaveSettings, NamesAndAddressesReadBackExactly) {
    for (const std::string value : {" lead", "trail ", "   ", "tab\there", "two\nlines", "cr\rhere"}) {
        SCOPED_TRACE(::testing::PrintToString(value));
        TempDir dir;
        Workspace ws;
        ws.startUp(dir.path());
        ws.adoptProject(value);
        ws.setIpAddress(value);
        ws.saveSettings();
        Workspace again;
        EXPECT_TRUE(again.startUp(dir.path()).empty());
        EXPECT_EQ(again.projectName(), value);
        EXPECT_EQ(again.ipAddress(), value);
    }
}

TEST(WorkspaceSaveSettings, AFileThatAlreadyReadsSoIsLeftAlone) {
    TempDir dir;
    fs::create_directories(dir / "PROJECTS" / "Line 1");
    writeFile(dir / "Strovane.xml", settings("Line 1", "10.0.0.7"));
    fs::last_write_time(dir / "Strovane.xml", fs::file_time_type::clock::now() - std::chrono::hours(24));
    // As the file system keeps it (Windows counts in steps of 100 ns).
    const auto old = fs::last_write_time(dir / "Strovane.xml");
    Workspace ws;
    ws.startUp(dir.path());

    ws.saveSettings();
    EXPECT_EQ(fs::last_write_time(dir / "Strovane.xml"), old) << "unchanged settings were rewritten";

    ws.setIpAddress("10.0.0.8");
    ws.saveSettings();
    EXPECT_EQ(readFile(dir / "Strovane.xml"), settings("Line 1", "10.0.0.8"));
    // The same length, one character different: compared by content, not by size.
    ws.setIpAddress("10.0.0.9");
    ws.saveSettings();
    EXPECT_EQ(readFile(dir / "Strovane.xml"), settings("Line 1", "10.0.0.9"));
}
