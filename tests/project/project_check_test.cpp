#include "project/par_gen.h"
#include "project/pdo_document.h"
#include "project/project_check.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace strovane::project;
using strovane::testing::readFile;
using strovane::testing::TempDir;
using strovane::testing::writeFile;

std::string pdoRows(int count, int firstCobId = 0x181) {
    std::string doc;
    for (int i = 0; i < count; ++i)
        doc += "<row COB-ID=\"" + std::to_string(firstCobId + i) + "\" Dimension=\"8\" Mnemonic=\"\"/>";
    return doc;
}

class ProjectCheckTest : public ::testing::Test {
protected:
    ProjectCheckTest() {
        fs::create_directory(m_dir / "bin");
        writeParGen(m_dir / "ParGen.xml", ParGenValues{});
        writePdoTable(m_dir / "RPDOs.xml", kReceiveRoot, {{"0x181", "8", "speed"}, {"386", "2", ""}});
        writePdoTable(m_dir / "TPDOs.xml", kTransmitRoot, {{"0x201", "4", ""}});
    }
    void write(const std::string& name, const std::string& bytes) { writeFile(m_dir / name, bytes); }
    ProjectFiles files() const { return ProjectFiles::inFolder(m_dir.path()); }
    fs::path bank() const { return m_dir / "bin" / "bank.bin"; }

    TempDir m_dir;
};

TEST_F(ProjectCheckTest, WhatTheEditorsRefuseIsRefusedAndNothingIsWritten) {
    const std::string setParGen =
        "<Par_Gen><CANopen_ID>10</CANopen_ID><CANopen_Baud>7</CANopen_Baud>"
        "<CANopen_Delay>0</CANopen_Delay><CANopen_SDO_TO>10000</CANopen_SDO_TO></Par_Gen>";
    const auto parGenWith = [&](const std::string& from, const std::string& to) {
        std::string doc = setParGen;
        doc.replace(doc.find(from), from.size(), to);
        return doc;
    };
    struct Case {
        const char* name;
        const char* file;
        std::string contents;
        CheckItem first; // the first problem, as check lists it
    };
    const Case cases[] = {
        {"COB-ID 70000",
         "RPDOs.xml",
         "<RPDO><row COB-ID=\"70000\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>",
         {"RPDOs.xml", 1, "COB-ID", std::nullopt,
          "RPDOs.xml, row 1: The COB-ID must be between 0x000 and 0x7FF"}},
        {"Dimension 300",
         "TPDOs.xml",
         "<TPDO><row COB-ID=\"0x201\" Dimension=\"300\" Mnemonic=\"\"/></TPDO>",
         {"TPDOs.xml", 1, "Dimension", std::nullopt, "TPDOs.xml, row 1: Dimension must be between 1 and 8"}},
        {"Delay 300",
         "ParGen.xml",
         parGenWith("<CANopen_Delay>0", "<CANopen_Delay>300"),
         {"ParGen.xml", std::nullopt, "CANopen_Delay", std::nullopt,
          "ParGen.xml: Error CANopen!! Delay must be between 0 and 255"}},
        {"SDO timeout -5",
         "ParGen.xml",
         parGenWith("<CANopen_SDO_TO>10000", "<CANopen_SDO_TO>-5"),
         {"ParGen.xml", std::nullopt, "CANopen_SDO_TO", std::nullopt,
          "ParGen.xml: Error CANopen!! SDO Timeout must be between 0 and 50000"}},
        {"node ID 0",
         "ParGen.xml",
         parGenWith("<CANopen_ID>10", "<CANopen_ID>0"),
         {"ParGen.xml", std::nullopt, "CANopen_ID", std::nullopt,
          "ParGen.xml: Error CANopen!! ID Device must be between 1 and 127"}},
        {"bit-rate index 9",
         "ParGen.xml",
         parGenWith("<CANopen_Baud>7", "<CANopen_Baud>9"),
         {"ParGen.xml", std::nullopt, "CANopen_Baud", std::nullopt,
          "ParGen.xml: CANopen_Baud: list index 9 is outside 0 to 7 (\"20K\" to \"1000K\")"}},
        {"256 rows",
         "TPDOs.xml",
         "<TPDO>" + pdoRows(256) + "</TPDO>",
         {"TPDOs.xml", std::nullopt, "", std::nullopt,
          "TPDOs.xml holds 256 rows, more than the 255 that the image's one-byte count of them can hold"}},
        {"a row without Mnemonic",
         "RPDOs.xml",
         "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\"/></RPDO>",
         {"RPDOs.xml", 1, "Mnemonic", std::nullopt, "RPDOs.xml, row 1: attribute \"Mnemonic\" is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "bin");
        fs::create_directory(m_dir / "bin");
        writeFile(bank(), "older image");
        const std::string kept = readFile(m_dir / c.file);
        write(c.file, c.contents);

        const ProjectCheck check = checkProject(files());
        ASSERT_FALSE(check.passed());
        EXPECT_EQ(check.problems.front(), c.first);

        ConfigImage image;
        try {
            image.composeAndSaveBankBin(files(), m_dir.path());
            ADD_FAILURE() << "composed";
        } catch (const ProjectRefused& e) {
            EXPECT_EQ(e.problems(), check.problems);
            EXPECT_EQ(std::string(e.what()).rfind(c.first.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(readFile(bank()), "older image");
        EXPECT_EQ(image.length(), 12);
        write(c.file, kept);
    }
}

TEST_F(ProjectCheckTest, TheMostRowsAreAccepted) {
    write("RPDOs.xml", "<RPDO>" + pdoRows(255) + "</RPDO>");
    write("TPDOs.xml", "<TPDO>" + pdoRows(255, 0x481) + "</TPDO>");
    ConfigImage image;
    const ProjectCheck check = image.composeAndSaveBankBin(files(), m_dir.path());
    EXPECT_TRUE(check.problems.empty());
    EXPECT_EQ(image.length(), 12 + 3 * 510 + 12);
    EXPECT_EQ(image.buffer()[12 + 3 * 510 + 10], 255);
    EXPECT_EQ(image.buffer()[12 + 3 * 510 + 11], 255);
}

TEST_F(ProjectCheckTest, WarningsNeverRefuse) {
    write("RPDOs.xml", "<RPDO><row COB-ID=\"0x201\" Dimension=\"8\" Mnemonic=\"\"/>"
                       "<row COB-ID=\"0x201\" Dimension=\"8\" Mnemonic=\"\"/>"
                       "<row COB-ID=\"0x58A\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
    ConfigImage image;
    const ProjectCheck check = image.composeAndSaveBankBin(files(), m_dir.path());
    EXPECT_TRUE(check.problems.empty());
    const std::vector<CheckItem> expected{
        {"RPDOs.xml", 1, "COB-ID", 0x201,
         "RPDOs.xml, row 1: COB-ID 0x201 is also TPDOs.xml row 1's; the gateway would receive its own "
         "transmission"},
        {"RPDOs.xml", 2, "COB-ID", 0x201, "RPDOs.xml, row 2: COB-ID 0x201 is also row 1's"},
        {"RPDOs.xml", 3, "COB-ID", 0x58A,
         "RPDOs.xml, row 3: COB-ID 0x58A is the gateway's own SDO response identifier (0x580 + node ID 10)"},
    };
    EXPECT_EQ(check.warnings, expected);
    EXPECT_EQ(fs::file_size(bank()), 12u + 3 * 4 + 12);
}

TEST_F(ProjectCheckTest, AProjectFolderWithoutBinGetsOne) {
    fs::remove_all(m_dir / "bin");
    ConfigImage image;
    image.composeAndSaveBankBin(files(), m_dir.path());
    EXPECT_EQ(fs::file_size(bank()), static_cast<std::uintmax_t>(image.length()));
}

TEST_F(ProjectCheckTest, EditorsGetTheOtherTableAndTheNodeId) {
    write("ParGen.xml", "<Par_Gen><CANopen_ID>0x20</CANopen_ID></Par_Gen>");
    CobIdSurroundings s = readCobIdSurroundings(files(), PdoTableKind::Receive);
    EXPECT_EQ(s.otherTable, std::vector<PdoRow>({{"0x201", "4", ""}}));
    EXPECT_EQ(s.nodeId, 0x20);
    s = readCobIdSurroundings(files(), PdoTableKind::Transmit);
    EXPECT_EQ(s.otherTable.size(), 2u);

    write("ParGen.xml", "<Par_Gen>");
    EXPECT_EQ(readCobIdSurroundings(files(), PdoTableKind::Transmit).nodeId, std::nullopt);
}

} // namespace
