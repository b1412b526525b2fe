// The broken limits as text: the note of a resave line, the check command's
// block for an 80-column terminal and its JSON object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "actions/limit_texts.h"
#include "design/reset.h"

namespace pd {
namespace {

// A design of the issue's figures: 112 KL of 100, 3.1 MW of 2.5, within its lift.
DesignState overDesign() {
    // The totals are set by hand to agree with the rows: 60 + 40 + 12 = 112 KL, 0.1 + 3.0 = 3.1 MW
    // and 40 tons. A test that changes a row has to set the total itself.
    DesignState s = createEmptyState();
    s.designName = fixedText("Heavy hauler", designNameWidth);
    s.hullCapacity = 100;
    s.totalKL = 112;
    s.liftTons = 50;
    s.totalTons = 40;
    s.powerOutput = 2.5f;
    s.totalMW = 3.1f;
    s.row(1).name = fixedText("Hull", componentNameWidth);
    s.row(5).kl = 60;
    s.row(5).name = fixedText("Fusion plant", componentNameWidth);
    s.row(5).mw = 0.1f;
    // Rows 7 and 9 get no name here, yet the report is expected to label them "Drives" and
    // "Weapons & ammunition".
    s.row(7).kl = 40;
    s.row(7).mw = 3.0f;
    s.row(9).kl = 12;
    s.row(1).tons = 40;
    return s;
}

TEST(LimitTexts, ResaveNoteNamesEachBrokenLimitShort) {
    DesignState s = overDesign();
    EXPECT_EQ(brokenLimitsNote(s), ": KL 112.0 > 100.0 (+12.0); MW 3.1 > 2.5 (+0.6)");
    // Tons now exceed the lift, and their part goes between KL and MW. The "%" marks a figure too
    // wide for the mask: 1,000.0 still fits, 12,345.6 does not.
    s.totalTons = 12345.6f;
    s.liftTons = 1000;
    EXPECT_EQ(brokenLimitsNote(s), ": KL 112.0 > 100.0 (+12.0); TONS %12,345.6 > 1,000.0 (+%11,345.6); MW 3.1 > 2.5 (+0.6)");
    s = overDesign();
    // A limit that is just reached is not broken: 112 of 112 and 3.1 of 3.1 give an empty note,
    // without even the leading colon.
    s.hullCapacity = 112;
    s.powerOutput = 3.1f;
    EXPECT_EQ(brokenLimitsNote(s), "");
}

TEST(LimitTexts, CheckBlockFitsEightyColumns) {
    DesignState s = overDesign();
    // Tons are within the lift and get no block. Contributors run from largest to smallest, so row
    // 7 precedes row 5 under MW, and shares are of the used total: 60 / 112 = 53.6%.
    EXPECT_EQ(limitReportLines("designs/HAULER.VHD", s, brokenLimits(s)),
              (std::vector<std::string>{
                  "designs/HAULER.VHD",
                  "  Heavy hauler                    not ok",
                  "  KL    used   112.0  available   100.0  over    12.0",
                  "         row  5  Fusion plant             60.0   53.6%",
                  "         row  7  Drives                   40.0   35.7%",
                  "         row  9  Weapons & ammunition     12.0   10.7%",
                  "  MW    used     3.1  available     2.5  over     0.6",
                  "         row  7  Drives                    3.0   96.8%",
                  "         row  5  Fusion plant              0.1    3.2%",
              }));

    // The widest block: a full-width design name, full-width row names, more
    // than five rows and figures beyond the mask.
    s.designName = fixedText(std::string(designNameWidth, 'W'), designNameWidth);
    for (int r = 1; r <= 12; ++r) {
        s.row(r).name = fixedText(std::string(componentNameWidth, 'N'), componentNameWidth);
        s.row(r).kl = 99999;
    }
    s.totalKL = 12 * 99999;
    // With 3.1 MW of 10 the KL block comes last, so lines.back() is its summary row: 12 - 5 = 7
    // rows, 7 * 99,999 = 699,993 and 7 / 12 = 58.3%.
    s.powerOutput = 10;
    std::vector<std::string> lines = limitReportLines("A.VHD", s, brokenLimits(s));
    EXPECT_EQ(lines.back(), "                 7 other rows          %699,993.0   58.3%");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;

    s.totalKL = 1;
    s.totalMW = 1;
    EXPECT_EQ(limitReportLines("A.VHD", s, brokenLimits(s))[1],
              "  " + std::string(designNameWidth, 'W') + "  ok");
}

TEST(LimitTexts, ControlCharactersNeverReachTheTerminal) {
    DesignState s = overDesign();
    s.designName = fixedText("Bad\x1b[2Jname\x07", designNameWidth);
    s.row(5).name = fixedText("Plant\x1b]0;x\x07", componentNameWidth);
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20 without
    // the cast.
    for (const std::string& line : limitReportLines("A.VHD", s, brokenLimits(s)))
        for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line;
    // JSON can carry control characters as escapes, so here the name must come back unchanged.
    nlohmann::json j = nlohmann::json::parse(limitReportJson("A.VHD", s, brokenLimits(s)));
    EXPECT_EQ(j["name"], "Bad\x1b[2Jname\x07");
}

TEST(LimitTexts, JsonObjectForScripts) {
    DesignState s = overDesign();
    // Rows 5, 7, 9, 10 and 11 are the five listed; rows 12, 13 and 14 remain, with 0.5 + 0.5 - 1.0
    // = 0. The total stays 112, the base of the shares.
    for (int r = 10; r <= 13; ++r) s.row(r).kl = 0.5f;
    s.row(14).kl = -1.0f;
    s.designName = fixedText("Hauler \x81", designNameWidth);  // u with diaeresis
    nlohmann::json j = nlohmann::json::parse(limitReportJson("d/HAULER.VHD", s, brokenLimits(s)));
    EXPECT_EQ(j["file"], "d/HAULER.VHD");
    EXPECT_EQ(j["name"], "Hauler \u00fc");
    EXPECT_EQ(j["valid"], false);
    ASSERT_EQ(j["limits"].size(), 2u);
    const nlohmann::json& kl = j["limits"][0];
    EXPECT_EQ(kl["name"], "KL");
    EXPECT_EQ(kl["used"].get<float>(), 112.0f);
    EXPECT_EQ(kl["available"].get<float>(), 100.0f);
    EXPECT_EQ(kl["excess"].get<float>(), 12.0f);
    ASSERT_EQ(kl["contributors"].size(), 5u);
    // Comparing parsed values makes key order and 60 against 60.0 irrelevant.
    EXPECT_EQ(kl["contributors"][0], nlohmann::json::parse(
                                         R"({"row": 5, "name": "Fusion plant", "amount": 60, "share": 53.571430})"));
    EXPECT_EQ(kl["contributors"][4]["row"], 11);  // equal figures keep the order of the rows
    EXPECT_EQ(kl["others"]["rows"], 3);            // rows 12, 13 and the one that takes volume away
    EXPECT_EQ(kl["others"]["amount"].get<float>(), 0.0f);
    EXPECT_EQ(j["limits"][1]["name"], "MW");

    s.totalKL = 1;
    s.totalMW = 1;
    j = nlohmann::json::parse(limitReportJson("x", s, brokenLimits(s)));
    EXPECT_EQ(j["valid"], true);
    EXPECT_TRUE(j["limits"].empty());
}

}  // namespace
}  // namespace pd
