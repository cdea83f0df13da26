#include "project/dbc_export.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace strovane::project;

TEST(DbcExportTest, MnemonicsBecomeIdentifiers) {
    struct Case {
        const char* mnemonic;
        const char* name;
    };
    const Case cases[] = {
        {"Speed", "Speed"},
        {"motor_speed_2", "motor_speed_2"},
        {"Speed (left)", "Speed_left"},
        {"  a -- b  ", "a_b"},
        {"1st axis", "_1st_axis"},
        {"Temp\xC3\xA9rature", "Temp_rature"},
        {"()", ""},
        {"", ""},
        {"BO_", "BO_"
                "_"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbcIdentifier(c.mnemonic), c.name) << c.mnemonic;
}

TEST(DbcExportTest, EachRowIsAMessageWithOneSignalOverItsBytes) {
    const std::vector<PdoRow> receive{{"0x181", "8", "Speed"}, {"386", "2", ""}};
    const std::vector<PdoRow> transmit{{"$201", "1", "say \"hi\" \\o/"}};
    const DbcFile dbc = pdoTablesDbc(receive, transmit);
    EXPECT_EQ(dbc.text, "VERSION \"\"\n\n\nNS_ :\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\tBA_DEF_DEF_\n\nBS_:\n\n"
                        "BU_: GW40518 CANopen_Network\n\n"
                        "\nBO_ 385 Speed: 8 CANopen_Network\n"
                        " SG_ Data : 0|64@1+ (1,0) [0|18446744073709551615] \"\" GW40518\n"
                        "\nBO_ 386 RPDO_2: 2 CANopen_Network\n"
                        " SG_ Data : 0|16@1+ (1,0) [0|65535] \"\" GW40518\n"
                        "\nBO_ 513 say_hi_o: 1 GW40518\n"
                        " SG_ Data : 0|8@1+ (1,0) [0|255] \"\" CANopen_Network\n"
                        "\n"
                        "CM_ BO_ 385 \"Speed\";\n"
                        "CM_ BO_ 513 \"say \\\"hi\\\" \\\\o/\";\n");
    EXPECT_TRUE(dbc.warnings.empty());
}

TEST(DbcExportTest, NamesAreUniqueWhateverTheMnemonicsSay) {
    const std::vector<PdoRow> receive{
        {"1", "1", "speed"}, {"2", "1", "Speed"}, {"3", "1", "TPDO_1"}, {"4", "1", "GW40518"}};
    const std::vector<PdoRow> transmit{{"5", "1", ""}, {"6", "1", "speed!"}};
    const std::string text = pdoTablesDbc(receive, transmit).text;
    for (const char* message : {"BO_ 1 speed:", "BO_ 2 Speed_2:", "BO_ 3 TPDO_1:", "BO_ 4 GW40518_2:",
                                "BO_ 5 TPDO_1_2:", "BO_ 6 speed_3:"})
        EXPECT_NE(text.find(message), std::string::npos) << message << "\n" << text;
}

TEST(DbcExportTest, CommentsAreWindows1252AndSayWhatTheyLose) {
    const std::vector<PdoRow> receive{{"1", "1", "caf\xC3\xA9 \xE2\x82\xAC"},
                                      {"2", "1", "\xE2\x86\x92 next"}};
    const DbcFile dbc = pdoTablesDbc(receive, {});
    EXPECT_NE(dbc.text.find("CM_ BO_ 1 \"caf\xE9 \x80\";"), std::string::npos);
    EXPECT_NE(dbc.text.find("CM_ BO_ 2 \"? next\";"), std::string::npos);
    ASSERT_EQ(dbc.warnings.size(), 1u);
    EXPECT_EQ(dbc.warnings[0],
              "RPDOs.xml, row 2: Mnemonic \"\xE2\x86\x92 next\" has characters a DBC file cannot "
              "hold; they are written as ?");
}

TEST(DbcExportTest, RowsThatFailTheChecksAreNotWritten) {
    for (const PdoRow& row : {PdoRow{"0x800", "1", ""}, PdoRow{"1", "9", ""}, PdoRow{"x", "1", ""}})
        EXPECT_THROW(pdoTablesDbc({}, std::vector<PdoRow>{row}), std::invalid_argument) << row.cobId;
}

} // namespace
