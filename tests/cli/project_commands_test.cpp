// new, set and diff in-process: the projects they make, the documents they write, what they list.
#include "cli/diff_command.h"
#include "cli/new_command.h"
#include "cli/set_command.h"
#include "project/par_gen.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace strovane::cli {
namespace {

namespace fs = std::filesystem;
using strovane::testing::readFile;
using strovane::testing::TempDir;
using strovane::testing::writeFile;

struct Output {
    int status;
    std::string out;
    std::string err;
};

template <typename Run> Output call(Run run, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run(args, out, err);
    return {status, out.str(), err.str()};
}

// The bytes Set Communication writes for `values`.
std::string dialogBytes(const fs::path& dir, const project::ParGenValues& values) {
    const fs::path file = dir / "expected.xml";
    project::writeParGen(file, values);
    return readFile(file);
}

class ProjectCommandsTest : public ::testing::Test {
protected:
    Output newProject(std::vector<std::string> args) {
        args.insert(args.end(), {"--workspace", m_workspace.string()});
        std::ostringstream out, err;
        const int status = runNewWith(m_dir / "exe", m_dir / "data", args, out, err);
        return {status, out.str(), err.str()};
    }
    fs::path project(const std::string& name) const { return m_workspace / "PROJECTS" / name; }

    TempDir m_dir;
    fs::path m_workspace = m_dir / "ws";
};

constexpr const char* kReceive = "<RPDO><row COB-ID=\"0x203\" Dimension=\"8\" Mnemonic=\"speed\"/>"
                                 "<row COB-ID=\"0x204\" Dimension=\"2\" Mnemonic=\"\"/></RPDO>";

TEST_F(ProjectCommandsTest, NewMakesTheProjectAsTheDialogDoesAndPrintsItsFolder) {
    const Output made = newProject({"Line 1"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, project("Line 1").string() + "\n");
    EXPECT_EQ(made.err, "");
    EXPECT_TRUE(fs::is_directory(project("Line 1") / "bin"));
    EXPECT_TRUE(fs::is_empty(project("Line 1") / "bin"));
    EXPECT_EQ(std::distance(fs::directory_iterator(project("Line 1")), fs::directory_iterator()), 1);
}

TEST_F(ProjectCommandsTest, NewFromCopiesTheDocumentsButNotTheImage) {
    const fs::path source = m_dir / "template";
    fs::create_directories(source / "bin");
    writeFile(source / "RPDOs.xml", kReceive);
    writeFile(source / "ParGen.xml", "<Par_Gen><CANopen_ID> 7</CANopen_ID></Par_Gen>");
    writeFile(source / "bin" / "bank.bin", "image");
    const Output made = newProject({"Line 2", "--from", source.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(readFile(project("Line 2") / "RPDOs.xml"), kReceive);
    EXPECT_EQ(readFile(project("Line 2") / "ParGen.xml"), "<Par_Gen><CANopen_ID> 7</CANopen_ID></Par_Gen>");
    EXPECT_FALSE(fs::exists(project("Line 2") / "TPDOs.xml")); // the template had none
    EXPECT_TRUE(fs::is_empty(project("Line 2") / "bin"));
}

TEST_F(ProjectCommandsTest, NewRefusesWithTheDialogsMessagesAndLeavesNothing) {
    ASSERT_EQ(newProject({"Taken"}).status, 0);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{""}, "Error! Name Project is not valid\n"},
        {{"Taken"},
         "Error! Name project is not valid because directory already exists: " + project("Taken").string() +
             "\n"},
        {{"a?b"}, "Error! Name project is not valid: " + project("a?b").string() + "\n"},
        {{"../up"}, "Error! Name project is not valid: " + project("../up").string() + "\n"},
        {{"Fresh", "--from", (m_dir / "nowhere").string()},
         (m_dir / "nowhere").string() + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Output o = newProject(c.args);
        EXPECT_EQ(o.status, 1) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(fs::exists(project("Fresh")));
    EXPECT_FALSE(fs::exists(m_workspace / "up"));
}

TEST(SetCommand, ChangesOnlyTheNamedFieldsAndWritesWhatTheDialogWrites) {
    const std::string kStored = "<Par_Gen><CANopen_ID>10</CANopen_ID><CANopen_Delay>5</CANopen_Delay>"
                                "<Serial_Baud>3</Serial_Baud></Par_Gen>";
    const struct {
        std::optional<std::string> before; // ParGen.xml's text, nullopt for none
        std::vector<std::string> options;
        project::ParGenValues expected;
    } cases[] = {
        {std::nullopt, {"--node-id", "12"}, {.nodeId = "12"}},
        {std::nullopt, {"--node-id=0x7F", "--delay", " 9"}, {.nodeId = "0x7F", .startDelay = " 9"}},
        {kStored, {"--parity", "odd"}, {.startDelay = "5", .serialBaud = 3, .serialParity = 2}},
        {kStored,
         {"--can-bitrate", "125", "--operational-at-start", "yes", "--network-operational", "ON",
          "--sdo-timeout", "50000", "--serial-type", "rs485", "--serial-baud", "19200"},
         {.canBaud = 3,
          .setOperational = true,
          .setOperationalNetwork = true,
          .startDelay = "5",
          .sdoTimeout = "50000",
          .serialType = 1,
          .serialBaud = 4}},
        {std::nullopt, {"--can-bitrate", "1000K", "--operational-at-start", "0"}, {}},
        // A list index outside its list is taken once the field is named.
        {"<Par_Gen><Serial_Par>5</Serial_Par></Par_Gen>", {"--parity", "NONE"}, {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.before)
            writeFile(dir / "ParGen.xml", *c.before);
        std::vector<std::string> args{dir.path().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Output o = call(runSet, args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out + o.err, "");
        EXPECT_EQ(readFile(dir / "ParGen.xml"), dialogBytes(dir.path(), c.expected)) << c.options.front();
    }
}

TEST(SetCommand, AnInvalidValueChangesNothing) {
    const std::string kStored = "<Par_Gen><CANopen_ID>10</CANopen_ID></Par_Gen>";
    const struct {
        std::string before;
        std::vector<std::string> options;
        std::string err; // after the folder
    } cases[] = {
        {kStored,
         {"--node-id", "128"},
         "--node-id \"128\": Error CANopen!! ID Device must be between 1 and 127"},
        {kStored,
         {"--node-id", "12 "},
         "--node-id \"12 \": Error CANopen!! ID Device must be between 1 and 127"},
        {kStored, {"--delay", "256"}, "--delay \"256\": Error CANopen!! Delay must be between 0 and 255"},
        {kStored,
         {"--sdo-timeout", "50001"},
         "--sdo-timeout \"50001\": Error CANopen!! SDO Timeout must be between 0 and 50000"},
        {kStored,
         {"--can-bitrate", "300"},
         "--can-bitrate: \"300\" is not a CAN bit rate: 20, 50, 100, 125, 250, 500, 800 or 1000 (kbit/s)"},
        {kStored, {"--network-operational", "maybe"}, "--network-operational: \"maybe\" is not yes or no"},
        {kStored,
         {"--serial-type", "RS422"},
         "--serial-type: \"RS422\" is not a serial type: RS232 or RS485"},
        {kStored,
         {"--serial-baud", "9601"},
         "--serial-baud: \"9601\" is not a serial baud rate: 1200, 2400, 4800, 9600, 19200, 38400, 57600 or "
         "115200"},
        {kStored, {"--parity", "mark"}, "--parity: \"mark\" is not a parity: NONE, EVEN or ODD"},
        // A field not named that the dialog would refuse or change.
        {"<Par_Gen><CANopen_Delay>300</CANopen_Delay></Par_Gen>",
         {"--node-id", "5"},
         "@ParGen.xml: CANopen_Delay \"300\": Error CANopen!! Delay must be between 0 and 255"},
        {"<Par_Gen><Serial_Par>5</Serial_Par></Par_Gen>",
         {"--node-id", "5"},
         "@ParGen.xml: Serial_Par: list index 5 is outside 0 to 2 (\"NONE\" to \"ODD\"); name the field to "
         "replace it"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir / "ParGen.xml", c.before);
        std::vector<std::string> args{dir.path().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Output o = call(runSet, args);
        EXPECT_EQ(o.status, 1) << c.err;
        // "@" stands for the document's path.
        const std::string expected =
            c.err.starts_with("@")
                ? (dir / c.err.substr(1, c.err.find(':') - 1)).string() + c.err.substr(c.err.find(':'))
                : c.err;
        EXPECT_EQ(o.err, expected + "\n");
        EXPECT_EQ(readFile(dir / "ParGen.xml"), c.before);
    }
}

TEST(SetCommand, UnreadableDocumentsAndBadCommandLinesWriteNothing) {
    TempDir dir;
    writeFile(dir / "ParGen.xml", "<Par_Gen><CANopen_ID>10</CANopen_ID>");
    const Output broken = call(runSet, {dir.path().string(), "--node-id", "5"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find((dir / "ParGen.xml").string()), std::string::npos) << broken.err;
    EXPECT_EQ(readFile(dir / "ParGen.xml"), "<Par_Gen><CANopen_ID>10</CANopen_ID>");

    TempDir empty;
    EXPECT_EQ(call(runSet, {empty.path().string()}).err,
              "strovane-cli set: no field to set given\nTry 'strovane-cli set --help'.\n");
    EXPECT_EQ(call(runSet, {empty.path().string(), "--node"}).status, 2);
    EXPECT_EQ(call(runSet, {(empty / "none").string(), "--node-id", "5"}).status, 1);
    EXPECT_TRUE(fs::is_empty(empty.path()));
}

class DiffCommandTest : public ::testing::Test {
protected:
    DiffCommandTest() {
        for (const fs::path& p : {m_a, m_b}) {
            fs::create_directories(p / "bin");
            writeFile(p / "RPDOs.xml", kReceive);
            project::writeParGen(p / "ParGen.xml", {.nodeId = "12"});
        }
    }
    Output diff(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{m_a.string(), m_b.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return call(runDiff, args);
    }

    TempDir m_dir;
    fs::path m_a = m_dir / "a";
    fs::path m_b = m_dir / "b";
};

TEST_F(DiffCommandTest, ProjectsListEachFieldAndRowThatDiffers) {
    const struct {
        std::string parGen; // B's ParGen.xml; empty: none
        std::string receive;
        std::string out;
    } cases[] = {
        {"<Par_Gen><CANopen_ID>12</CANopen_ID></Par_Gen>", kReceive, ""},
        {"<Par_Gen><CANopen_ID>13</CANopen_ID><Serial_Par>2</Serial_Par></Par_Gen>", kReceive,
         "node ID: 12 → 13\nparity: NONE → ODD\n"},
        {"", kReceive, "ParGen.xml: present → (none)\nnode ID: 12 → 10\n"},
        {"<Par_Gen><CANopen_ID>12</CANopen_ID></Par_Gen>",
         "<RPDO><row COB-ID=\"0x2A3\" Dimension=\"8\" Mnemonic=\"speed \"/></RPDO>",
         "RPDOs.xml row 1 COB-ID: 0x203 → 0x2A3\nRPDOs.xml row 1 Mnemonic: \"speed\" → \"speed \"\n"
         "RPDOs.xml row 2: 0x204, 2, \"\" → (none)\n"},
    };
    for (const auto& c : cases) {
        fs::remove(m_b / "ParGen.xml");
        if (!c.parGen.empty())
            writeFile(m_b / "ParGen.xml", c.parGen);
        writeFile(m_b / "RPDOs.xml", c.receive);
        const Output o = diff();
        EXPECT_EQ(o.status, c.out.empty() ? 0 : 1) << o.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(DiffCommandTest, ImagesAreComparedAsDumpDecodesThem) {
    writeFile(m_a / "bin" / "bank.bin", std::string("\x0C\0\0\0\x0F\0\0\0\x0F\0\0\0\x03\x02\x08", 15));
    writeFile(m_b / "bin" / "bank.bin",
              std::string("\x0C\0\0\0\x12\0\0\0\x12\0\0\0\xA3\x02\x08\x04\x02\x02", 18));
    const Output o =
        call(runDiff, {(m_a / "bin" / "bank.bin").string(), (m_b / "bin" / "bank.bin").string()});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out,
              "receive row 1 COB-ID: 0x203 → 0x2A3\nreceive row 2: (none) → COB-ID 0x204, dimension 2\n");
    const Output same =
        call(runDiff, {(m_a / "bin" / "bank.bin").string(), (m_a / "bin" / "bank.bin").string()});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
}

TEST_F(DiffCommandTest, JsonHoldsTheSameList) {
    writeFile(m_b / "ParGen.xml", "<Par_Gen><CANopen_ID>13</CANopen_ID></Par_Gen>");
    const Output o = diff({"--json"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out,
              "{\"same\": false, \"differences\": [\n"
              "  {\"where\": \"ParGen.xml\", \"row\": null, \"field\": \"node ID\", \"key\": \"CANopen_ID\", "
              "\"a\": \"12\", \"b\": \"13\", \"text\": \"node ID: 12 → 13\"}\n]}\n");
    writeFile(m_b / "ParGen.xml", readFile(m_a / "ParGen.xml"));
    EXPECT_EQ(diff({"--json"}).out, "{\"same\": true, \"differences\": []}\n");
}

TEST_F(DiffCommandTest, ErrorsExitTwo) {
    writeFile(m_dir / "broken.bin", "\x0C\0\0");
    const struct {
        std::vector<std::string> args;
        std::string err; // the start of standard error
    } cases[] = {
        {{m_a.string(), (m_dir / "none").string()},
         (m_dir / "none").string() + ": not a project folder like"},
        {{(m_dir / "broken.bin").string(), (m_dir / "broken.bin").string()},
         (m_dir / "broken.bin").string() + ": "},
        {{m_a.string()}, "strovane-cli diff: no B given\n"},
    };
    for (const auto& c : cases) {
        const Output o = call(runDiff, c.args);
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(o.out, "");
    }
    writeFile(m_b / "TPDOs.xml", "<TPDO><row COB-ID=\"1\"/></TPDO>");
    const Output unreadable = diff();
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.err.substr(0, 21), "TPDOs.xml, row 1: att") << unreadable.err;
}

} // namespace
} // namespace strovane::cli
