#include "project/cob_id_rules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace strovane::project;

std::vector<PdoRow> rows(std::initializer_list<const char*> cobIds) {
    std::vector<PdoRow> out;
    for (const char* id : cobIds)
        out.push_back({id, "8", ""});
    return out;
}

std::vector<std::string> messages(const std::vector<CobIdWarning>& warnings) {
    std::vector<std::string> out;
    for (const CobIdWarning& w : warnings)
        out.push_back(w.message);
    return out;
}

TEST(CobIdRulesTest, EachRuleWarnsWithItsText) {
    struct Case {
        const char* name;
        std::vector<PdoRow> receive, transmit;
        std::optional<std::int32_t> nodeId;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"clean", rows({"0x181", "0x201"}), rows({"0x281", "0x381"}), 5, {}},
        {"twice in the receive table",
         rows({"0x201", "0x181", "0x201"}),
         {},
         std::nullopt,
         {"RPDOs.xml, row 3: COB-ID 0x201 is also row 1's"}},
        {"twice in the transmit table, third time too",
         {},
         rows({"0x281", "641", "$281"}),
         std::nullopt,
         {"TPDOs.xml, row 2: COB-ID 0x281 is also row 1's",
          "TPDOs.xml, row 3: COB-ID 0x281 is also row 1's"}},
        {"in both tables",
         rows({"0x201"}),
         rows({"0x181", "0x201"}),
         std::nullopt,
         {"RPDOs.xml, row 1: COB-ID 0x201 is also TPDOs.xml row 2's; the gateway would receive its own "
          "transmission"}},
        {"NMT and reserved",
         rows({"0", "0x050", "0x07F", "0x080"}),
         {},
         std::nullopt,
         {"RPDOs.xml, row 1: COB-ID 0x000 lies in 0x000-0x07F, restricted by CiA 301 (NMT and reserved)",
          "RPDOs.xml, row 2: COB-ID 0x050 lies in 0x000-0x07F, restricted by CiA 301 (NMT and reserved)",
          "RPDOs.xml, row 3: COB-ID 0x07F lies in 0x000-0x07F, restricted by CiA 301 (NMT and reserved)"}},
        {"reserved below the first PDO",
         rows({"0x100", "0x101", "0x180", "0x181"}),
         {},
         std::nullopt,
         {"RPDOs.xml, row 2: COB-ID 0x101 lies in 0x101-0x180, restricted by CiA 301 (reserved)",
          "RPDOs.xml, row 3: COB-ID 0x180 lies in 0x101-0x180, restricted by CiA 301 (reserved)"}},
        {"SDO ranges",
         {},
         rows({"0x580", "0x581", "0x5FF", "0x600", "0x601", "0x67F", "0x680"}),
         std::nullopt,
         {"TPDOs.xml, row 2: COB-ID 0x581 lies in 0x581-0x5FF, restricted by CiA 301 (SDO)",
          "TPDOs.xml, row 3: COB-ID 0x5FF lies in 0x581-0x5FF, restricted by CiA 301 (SDO)",
          "TPDOs.xml, row 5: COB-ID 0x601 lies in 0x601-0x67F, restricted by CiA 301 (SDO)",
          "TPDOs.xml, row 6: COB-ID 0x67F lies in 0x601-0x67F, restricted by CiA 301 (SDO)"}},
        {"reserved and NMT error control",
         rows({"0x6DF", "0x6E0", "0x6FF", "0x700", "0x701", "0x7FF"}),
         {},
         std::nullopt,
         {"RPDOs.xml, row 2: COB-ID 0x6E0 lies in 0x6E0-0x6FF, restricted by CiA 301 (reserved)",
          "RPDOs.xml, row 3: COB-ID 0x6FF lies in 0x6E0-0x6FF, restricted by CiA 301 (reserved)",
          "RPDOs.xml, row 5: COB-ID 0x701 lies in 0x701-0x7FF, restricted by CiA 301 (NMT error control, "
          "LSS)",
          "RPDOs.xml, row 6: COB-ID 0x7FF lies in 0x701-0x7FF, restricted by CiA 301 (NMT error control, "
          "LSS)"}},
        {"the gateway's own objects",
         rows({"0x085", "0x585", "0x605", "0x705", "0x586"}),
         {},
         5,
         {"RPDOs.xml, row 1: COB-ID 0x085 is the gateway's own EMCY identifier (0x080 + node ID 5)",
          "RPDOs.xml, row 2: COB-ID 0x585 is the gateway's own SDO response identifier (0x580 + node ID 5)",
          "RPDOs.xml, row 3: COB-ID 0x605 is the gateway's own SDO request identifier (0x600 + node ID 5)",
          "RPDOs.xml, row 4: COB-ID 0x705 is the gateway's own heartbeat identifier (0x700 + node ID 5)",
          "RPDOs.xml, row 5: COB-ID 0x586 lies in 0x581-0x5FF, restricted by CiA 301 (SDO)"}},
        {"no node ID, or one out of range: ranges only",
         rows({"0x085", "0x585"}),
         {},
         0,
         {"RPDOs.xml, row 2: COB-ID 0x585 lies in 0x581-0x5FF, restricted by CiA 301 (SDO)"}},
        {"a clash and a range on one row",
         rows({"0x050", "0x050"}),
         {},
         std::nullopt,
         {"RPDOs.xml, row 1: COB-ID 0x050 lies in 0x000-0x07F, restricted by CiA 301 (NMT and reserved)",
          "RPDOs.xml, row 2: COB-ID 0x050 is also row 1's",
          "RPDOs.xml, row 2: COB-ID 0x050 lies in 0x000-0x07F, restricted by CiA 301 (NMT and reserved)"}},
        // Values the range checks refuse, and rows past the first empty COB-ID, are not warned about.
        {"only the table's valid entries",
         rows({"0x201", "70000", "zz", "-1", "", "0x201", "0x050"}),
         {},
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messages(cobIdWarnings(c.receive, c.transmit, c.nodeId)), c.expected);
    }
}

TEST(CobIdRulesTest, WarningsCarryWhereTheyAreAndWhatTheyClashWith) {
    const std::vector<CobIdWarning> w =
        cobIdWarnings(rows({"0x181", "0x201"}), rows({"0x201"}), std::nullopt);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].file, "RPDOs.xml");
    EXPECT_EQ(w[0].row, 2u);
    EXPECT_EQ(w[0].cobId, 0x201);
    EXPECT_EQ(w[0].kind, CobIdRuleKind::BothTables);
    EXPECT_EQ(w[0].otherFile, "TPDOs.xml");
    EXPECT_EQ(w[0].otherRow, 1u);
}

TEST(CobIdRulesTest, TheRestrictedRangesAreTheTablesOwn) {
    // Every identifier is tried against the one table: the warned ones are exactly its ranges.
    int warned = 0;
    for (std::int32_t id = 0; id <= 0x7FF; ++id) {
        bool inRange = false;
        for (const CobIdRule& rule : cobIdRules())
            inRange =
                inRange || (rule.kind == CobIdRuleKind::Restricted && id >= rule.low && id <= rule.high);
        const std::vector<PdoRow> one{{std::to_string(id), "1", ""}};
        EXPECT_EQ(!cobIdWarnings(one, {}, std::nullopt).empty(), inRange) << id;
        warned += inRange;
    }
    EXPECT_EQ(warned, 0x80 + 0x80 + 0x7F + 0x7F + 0x20 + 0xFF);
}

} // namespace
