// strovane-cli export and import, in-process.
#include "cli/table_commands.h"
#include "project/pdo_document.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace strovane;
using strovane::testing::readFile;
using strovane::testing::TempDir;
using strovane::testing::writeFile;

struct Result {
    int code;
    std::string out;
    std::string err;
};

class TableCommandsTest : public ::testing::Test {
protected:
    TableCommandsTest() { fs::create_directories(m_project / "bin"); }

    Result exportTable(std::vector<std::string> args) {
        args.insert(args.begin(), m_project.string());
        std::ostringstream out, err;
        const int code = cli::runExport(args, out, err);
        return {code, out.str(), err.str()};
    }
    Result import(const std::string& table, const std::string& csv) {
        writeFile(m_dir / "in.csv", csv);
        std::ostringstream out, err;
        const int code =
            cli::runImport({m_project.string(), "--table", table, (m_dir / "in.csv").string()}, out, err);
        return {code, out.str(), err.str()};
    }
    std::string csvName() const { return (m_dir / "in.csv").string(); }

    TempDir m_dir;
    fs::path m_project = m_dir / "Line 1";
};

TEST_F(TableCommandsTest, ImportWritesWhatTheEditorWritesForTheSameRows) {
    const std::vector<project::PdoRow> rows{
        {"0x181", "8", "Speed; left"}, {"$182", "2", ""}, {"386", "1", "a\"b"}};
    project::writePdoTable(m_dir / "editor.xml", "TPDO", rows);
    const Result r = import("transmit", "\xEF\xBB\xBF"
                                        "cob-id;dimension;mnemonic\r\n0x181;8;\"Speed; left\"\r\n$182;2;\r\n"
                                        "386;1;\"a\"\"b\"\r\n;;\r\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "TPDOs.xml: 3 rows written\n");
    // 386 is $182 written in decimal: the same COB-ID, however it is spelt.
    EXPECT_EQ(r.err, "warning: TPDOs.xml, row 3: COB-ID 0x182 is also row 2's\n");
    EXPECT_EQ(readFile(m_project / "TPDOs.xml"), readFile(m_dir / "editor.xml"));

    // And back out as the texts stand, in RFC 4180 CSV.
    const Result back = exportTable({"--table", "transmit"});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(back.out,
              "COB-ID,Dimension,Mnemonic\r\n0x181,8,\"Speed; left\"\r\n$182,2,\r\n386,1,\"a\"\"b\"\r\n");
    // The header alone empties the table, as OK on an empty grid does.
    project::writePdoTable(m_dir / "empty.xml", "TPDO", {});
    const Result empty = import("transmit", "COB-ID,Dimension,Mnemonic\r\n");
    ASSERT_EQ(empty.code, 0) << empty.err;
    EXPECT_EQ(empty.out, "TPDOs.xml: 0 rows written\n");
    EXPECT_EQ(readFile(m_project / "TPDOs.xml"), readFile(m_dir / "empty.xml"));
}

// The imported table's COB-ID warnings, beside the other table and the node ID, as check gives
// them; the rows are written all the same.
TEST_F(TableCommandsTest, ImportWarnsAboutCobIdsAndWritesAllTheSame) {
    writeFile(m_project / "ParGen.xml", "<Par_Gen><CANopen_ID>5</CANopen_ID></Par_Gen>");
    writeFile(m_project / "TPDOs.xml", "<TPDO><row COB-ID=\"0x201\" Dimension=\"8\" Mnemonic=\"\"/></TPDO>");
    const Result r = import("receive", "0x181,8,\n0x201,8,\n0x585,1,\n0x181,2,\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "RPDOs.xml: 4 rows written\n");
    EXPECT_EQ(r.err, "warning: RPDOs.xml, row 2: COB-ID 0x201 is also TPDOs.xml row 1's; the gateway would "
                     "receive its own transmission\n"
                     "warning: RPDOs.xml, row 3: COB-ID 0x585 is the gateway's own SDO response identifier "
                     "(0x580 + node ID 5)\n"
                     "warning: RPDOs.xml, row 4: COB-ID 0x181 is also row 1's\n");
    // From the other side the clash is told on the receive row, as check tells it.
    const Result t = import("transmit", "0x201,8,\n");
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_NE(t.err.find("warning: RPDOs.xml, row 2: COB-ID 0x201 is also TPDOs.xml row 1's"),
              std::string::npos)
        << t.err;
}

TEST_F(TableCommandsTest, ImportTakesAllRowsOrNone) {
    writeFile(m_project / "RPDOs.xml", "<RPDO><row COB-ID=\"1\" Dimension=\"1\" Mnemonic=\"kept\"/></RPDO>");
    const std::string before = readFile(m_project / "RPDOs.xml");
    struct Case {
        const char* table;
        std::string csv;
        std::vector<std::string> lines; // on stderr, after the file's name
    };
    std::string tooMany;
    for (int i = 1; i <= 256; ++i)
        tooMany += std::to_string(i) + ",8,\n";
    const Case cases[] = {
        {"receive",
         "COB-ID,Dimension,Mnemonic\n0x181,8,a\n0x800,9,b\n",
         {"line 3: COB-ID \"0x800\": The COB-ID must be between 0x000 and 0x7FF",
          "line 3: Dimension \"9\": The Dimension must be between 1 and 8"}},
        {"transmit", "0,8,a\n", {"line 1: COB-ID \"0\": Cob-id must be between 0x001 and 0x7FF"}},
        {"receive",
         "1,8,a\n,,\n2,8,b\n",
         {"line 2: the COB-ID is empty, so the table would end here, but line 3 holds text"}},
        {"receive", "1,8,\"open\n", {"line 1: a quoted field is not closed"}},
        {"receive",
         "\r\n\n",
         {"no rows and no header; a file holding only the header line "
          "COB-ID,Dimension,Mnemonic empties the table"}},
        {"receive",
         tooMany,
         {"line 256: row 256 of 256: a table holds at most 255 rows (the image counts them in one byte)"}},
    };
    for (const Case& c : cases) {
        const Result r = import(c.table, c.csv);
        EXPECT_EQ(r.code, 1) << c.csv;
        EXPECT_EQ(r.out, "");
        std::string expected;
        for (const std::string& line : c.lines)
            expected += csvName() + (line.starts_with("line") ? ", " : ": ") + line + "\n";
        EXPECT_EQ(r.err, expected);
        EXPECT_EQ(readFile(m_project / "RPDOs.xml"), before) << "nothing written";
        EXPECT_FALSE(fs::exists(m_project / "TPDOs.xml"));
    }
}

TEST_F(TableCommandsTest, ExportDbcDescribesBothTables) {
    writeFile(m_project / "RPDOs.xml",
              "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed\"/></RPDO>");
    writeFile(m_project / "TPDOs.xml",
              "<TPDO><row COB-ID=\"0x201\" Dimension=\"2\" Mnemonic=\"\"/><row COB-ID=\"\" Dimension=\"\" "
              "Mnemonic=\"\"/></TPDO>");
    const Result r = exportTable({"--format", "dbc", "-o", (m_dir / "out.dbc").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string dbc = readFile(m_dir / "out.dbc");
    EXPECT_NE(dbc.find("BO_ 385 Speed: 8 CANopen_Network\n"), std::string::npos) << dbc;
    EXPECT_NE(dbc.find("BO_ 513 TPDO_1: 2 GW40518\n"), std::string::npos) << dbc;
    EXPECT_EQ(dbc.find("BO_ 0 "), std::string::npos) << "the table ends at the empty COB-ID";
    EXPECT_EQ(exportTable({"--format", "dbc"}).out, dbc);
}

TEST_F(TableCommandsTest, ExportRefusesWhatItCannotDescribe) {
    struct Case {
        std::string receive; // RPDOs.xml
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {"<RPDO><row COB-ID=\"0x900\" Dimension=\"8\" Mnemonic=\"\"/><row COB-ID=\"1\" Dimension=\"0\" "
         "Mnemonic=\"\"/></RPDO>",
         {"--format", "dbc"},
         "RPDOs.xml, row 1: The COB-ID must be between 0x000 and 0x7FF\n"
         "RPDOs.xml, row 2: The Dimension must be between 1 and 8\n"},
        {"<RPDO><row COB-ID=\"1\" Dimension=\"1\"/></RPDO>",
         {"--table", "receive"},
         "RPDOs.xml, row 1: attribute \"Mnemonic\" is missing\n"},
        {"<RPDO><row", {"--format", "dbc"}, ""}, // the parser's message, checked below
    };
    for (const Case& c : cases) {
        writeFile(m_project / "RPDOs.xml", c.receive);
        const Result r = exportTable(c.args);
        EXPECT_EQ(r.code, 1) << c.receive;
        EXPECT_EQ(r.out, "");
        if (!c.err.empty())
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_EQ(r.err.find((m_project / "RPDOs.xml").string() + ": "), 0u) << r.err;
    }
    // A missing document is an empty table, as the editor shows it.
    fs::remove(m_project / "RPDOs.xml");
    EXPECT_EQ(exportTable({"--table", "receive"}).out, "COB-ID,Dimension,Mnemonic\r\n");
}

TEST_F(TableCommandsTest, CommandLineMistakesGiveExitTwo) {
    const std::vector<std::vector<std::string>> exports = {
        {"--format", "csv"},                           // no table
        {"--format", "dbc", "--table", "receive"},     // a table for dbc
        {"--table", "both"},                           // no such table
        {"--table", "receive", "--format", "xlsx"},    // no such format
        {"--table", "receive", "--table", "transmit"}, // twice
    };
    for (const std::vector<std::string>& args : exports) {
        const Result r = exportTable(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_EQ(r.err.find("strovane-cli export: "), 0u) << r.err;
        EXPECT_NE(r.err.find("Try 'strovane-cli export --help'."), std::string::npos) << r.err;
    }
    std::ostringstream out, err;
    EXPECT_EQ(cli::runImport({m_project.string(), "x.csv"}, out, err), 2) << "--table is required";
    EXPECT_EQ(cli::runImport({m_project.string(), "--table", "sideways", "x.csv"}, out, err), 2);
    EXPECT_EQ(cli::runImport({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("Usage: strovane-cli import PROJECT_DIR FILE --table TABLE"), std::string::npos)
        << out.str();
}

} // namespace
