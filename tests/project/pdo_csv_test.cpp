#include "project/pdo_csv.h"

#include <gtest/gtest.h>

namespace {

using namespace strovane::project;

TEST(PdoCsvTest, ExportWritesTheHeaderAndTheTextsAsStoredQuotedWhereNeeded) {
    const std::vector<PdoRow> rows{
        {"0x181", "8", "Speed"},      {"386", "2", ""},
        {"$201", "4", "left, right"}, {"0x202", "1", "say \"hi\""},
        {"0x203", "1", "two\nlines"}, {" 0x204", "1", "semi;colon"},
        {"0x205", "1", "tab\there "},
    };
    EXPECT_EQ(pdoTableCsv(rows), "COB-ID,Dimension,Mnemonic\r\n"
                                 "0x181,8,Speed\r\n"
                                 "386,2,\r\n"
                                 "$201,4,\"left, right\"\r\n"
                                 "0x202,1,\"say \"\"hi\"\"\"\r\n"
                                 "0x203,1,\"two\nlines\"\r\n"
                                 "\" 0x204\",1,\"semi;colon\"\r\n"
                                 "0x205,1,\"tab\there \"\r\n");
    EXPECT_EQ(pdoTableCsv({}), "COB-ID,Dimension,Mnemonic\r\n");
    EXPECT_EQ(parsePdoCsv(pdoTableCsv(rows)).rows, rows);
}

TEST(PdoCsvTest, ReadsWhatSpreadsheetsWrite) {
    const std::vector<PdoRow> expected{{"0x181", "8", "Speed, left"}, {"386", "2", ""}};
    struct Case {
        const char* name;
        std::string text;
        char separator;
        std::vector<std::size_t> lines;
    };
    const Case cases[] = {
        {"comma, header, CRLF",
         "COB-ID,Dimension,Mnemonic\r\n0x181,8,\"Speed, left\"\r\n386,2,\r\n",
         ',',
         {2, 3}},
        {"no header, LF, no last line end", "0x181,8,\"Speed, left\"\n386,2", ',', {1, 2}},
        {"semicolon, byte order mark",
         "\xEF\xBB\xBF"
         "cob-id;dimension;mnemonic\r\n0x181;8;Speed, left\r\n386;2;\r\n",
         ';',
         {2, 3}},
        {"tab, header with blanks",
         " COB-ID \tDimension\tMnemonic\n0x181\t8\tSpeed, left\n386\t2\t\n",
         '\t',
         {2, 3}},
        {"CR line ends, empty lines", "\r0x181,8,\"Speed, left\"\r\r386,2,,,\r", ',', {2, 4}},
        {"quoted everything", "\"0x181\",\"8\",\"Speed, left\"\n\"386\",\"2\",\"\"\n", ',', {1, 2}},
    };
    for (const Case& c : cases) {
        const PdoCsvTable table = parsePdoCsv(c.text);
        EXPECT_EQ(table.rows, expected) << c.name;
        EXPECT_EQ(table.separator, c.separator) << c.name;
        EXPECT_EQ(table.lines, c.lines) << c.name;
    }
}

TEST(PdoCsvTest, AFieldOverSeveralLinesKeepsItsLineEndsAndTheLineCount) {
    const PdoCsvTable table = parsePdoCsv("0x181,8,\"one\r\ntwo\nthree\"\n0x182,1,x\n");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].mnemonic, "one\r\ntwo\nthree");
    EXPECT_EQ(table.lines, (std::vector<std::size_t>{1, 4}));
}

TEST(PdoCsvTest, TextThatIsNotATableNamesItsLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"0x181,8,a\n0x182,1,\"open\n\n", "line 2: a quoted field is not closed"},
        {"0x181,8,\"a\"b\n", "line 1: text after the closing quotation mark of a field"},
        {"COB-ID\n0x181\n", "line 2: only one field; a row holds COB-ID, Dimension and Mnemonic"},
        {"0x181,8,a,,\n0x182,1,b,c\n",
         "line 2: field 4 \"c\": a row holds only COB-ID, Dimension and Mnemonic"},
    };
    for (const Case& c : cases) {
        try {
            parsePdoCsv(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const PdoCsvError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(PdoCsvTest, TheEditorsRulesAreCheckedOnEveryRowNamingTheLine) {
    const std::string text = "COB-ID,Dimension,Mnemonic\n"
                             "0,8,a\n"
                             "\n"
                             "5000,9,b\n"
                             "0x7FF,0,c\n";
    const PdoCsvTable table = parsePdoCsv(text);
    EXPECT_EQ(pdoCsvProblems(PdoTableKind::Receive, table),
              (std::vector<std::string>{
                  "line 4: COB-ID \"5000\": The COB-ID must be between 0x000 and 0x7FF",
                  "line 4: Dimension \"9\": The Dimension must be between 1 and 8",
                  "line 5: Dimension \"0\": The Dimension must be between 1 and 8",
              }));
    EXPECT_EQ(pdoCsvProblems(PdoTableKind::Transmit, table),
              (std::vector<std::string>{
                  "line 2: COB-ID \"0\": Cob-id must be between 0x001 and 0x7FF",
                  "line 4: COB-ID \"5000\": Cob-id must be between 0x001 and 0x7FF",
                  "line 4: Dimension \"9\": Dimension must be between 1 and 8",
                  "line 5: Dimension \"0\": Dimension must be between 1 and 8",
              }));
    EXPECT_TRUE(pdoCsvProblems(PdoTableKind::Transmit, parsePdoCsv("0x7FF,8,\n$1,1,x\n")).empty());
}

TEST(PdoCsvTest, AGapTooManyRowsAndTextsXmlCannotHoldAreRefused) {
    EXPECT_EQ(pdoCsvProblems(PdoTableKind::Receive, parsePdoCsv("0x181,8,a\n,,\n,,\n0x182,1,b\n")),
              (std::vector<std::string>{
                  "line 2: the COB-ID is empty, so the table would end here, but line 4 holds text"}));
    // Empty rows at the end are no gap: the table ends before them.
    EXPECT_TRUE(pdoCsvProblems(PdoTableKind::Receive, parsePdoCsv("0x181,8,a\n,,\n,,,\n")).empty());

    std::string many;
    for (int i = 0; i < 256; ++i)
        many += std::to_string(i + 1) + ",8,\n";
    const std::vector<std::string> tooMany = pdoCsvProblems(PdoTableKind::Receive, parsePdoCsv(many));
    ASSERT_EQ(tooMany.size(), 1u);
    EXPECT_EQ(tooMany[0], "line 256: row 256 of 256: a table holds at most 255 rows (the image counts them "
                          "in one byte)");
    many.erase(many.rfind("256,8,"));
    EXPECT_TRUE(pdoCsvProblems(PdoTableKind::Receive, parsePdoCsv(many)).empty());

    const std::vector<std::string> bad =
        pdoCsvProblems(PdoTableKind::Receive, parsePdoCsv("0x181,8,caf\xE9\n0x182,1,bell\a\n"));
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].rfind("line 1: ", 0), 0u) << bad[0];
    EXPECT_NE(bad[0].find("not UTF-8"), std::string::npos) << bad[0];
    EXPECT_EQ(bad[1].rfind("line 2: ", 0), 0u) << bad[1];
    EXPECT_NE(bad[1].find("control character"), std::string::npos) << bad[1];
}

} // namespace
