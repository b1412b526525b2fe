/*
 * Checks that a design state comes back unchanged from the three forms it can take outside memory:
 * JSON text, the flat lists of values built into the program, and a file on disk. States start
 * empty, from the sample or from literal JSON, go through writer and reader, and are then compared
 * field by field with the expectSame helpers. Where a reader or writer has to refuse, messageOf
 * and errorOf turn the HandoverError into its text, so that a test can compare the message itself.
 * The tests of files share the fixture HandoverFile, which gives each one a directory of its own
 * and lists what a write left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/layout_values.h"
#include "platform/cp437.h"
#include "platform/host_names.h"
#include "platform/other_user.h"
#include "handover/sample_state.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// A failed comparison prints these whole numbers and not the floats: 1.0f shows as 1065353216,
// which is 0x3F800000, and -0.0f as 0x80000000 in decimal.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The sample catalogues' data file, which the build compiles into the programs.
std::string sampleDataText() {
    // PD_SOURCE_DIR has to come from the build as a string literal. If the file cannot be opened
    // the stream gives an empty text, which stateFromJson refuses as not valid JSON, so a missing
    // file fails the test and does not pass as an empty catalogue.
    std::ifstream in(std::string(PD_SOURCE_DIR) + "/data/sample_state.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Singles compare bit for bit (so -0 differs from 0, and NaN equals NaN).
#define EXPECT_SAME_SINGLE(a, b, where) EXPECT_EQ(bits(a), bits(b)) << (where)

// The size check guards the index into b. ASSERT_EQ only leaves this function, so the calling test
// goes on and can report differences in further fields.
void expectSameSingles(const std::vector<float>& a, const std::vector<float>& b, const std::string& where) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_SAME_SINGLE(a[i], b[i], where + "[" + std::to_string(i) + "]");
}

// Rows are compared one by one with their own lengths, so a table whose rows differ in length is
// compared correctly. A difference is reported with both indexes, as in groundCrew[2][1].
void expectSameTable(const Table& a, const Table& b, const std::string& where) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) expectSameSingles(a[i], b[i], where + "[" + std::to_string(i) + "]");
}

// Compares the figures by number through field(0) to field(valueCount - 1), so a figure that
// field() reaches is covered here without being named. The texts and the kept unknown keys have to
// be listed by hand.
void expectSameComponents(const std::vector<Component>& a, const std::vector<Component>& b, const std::string& where) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        EXPECT_EQ(a[i].name, b[i].name) << at;
        EXPECT_EQ(a[i].code, b[i].code) << at;
        for (int f = 0; f < Component::valueCount; ++f)
            EXPECT_SAME_SINGLE(*a[i].field(f), *b[i].field(f), at + " field " + std::to_string(f));
        // Unknown keys hold the JSON text of their values, so this compares spelling: 2.50 and 2.5
        // would count as different.
        EXPECT_EQ(a[i].unknown, b[i].unknown) << at;
    }
}

// Weapon has no numbered fields as Component has, so its members are named one at a time. A member
// added to Weapon goes unchecked until it is added here.
void expectSameWeapons(const std::vector<Weapon>& a, const std::vector<Weapon>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::string at = "weaponList[" + std::to_string(i) + "]";
        const Weapon& x = a[i];
        const Weapon& y = b[i];
        EXPECT_EQ(x.name, y.name) << at;
        EXPECT_EQ(x.damage, y.damage) << at;
        EXPECT_EQ(x.maxRange, y.maxRange) << at;
        EXPECT_EQ(x.rateOfFire, y.rateOfFire) << at;
        EXPECT_EQ(x.signature, y.signature) << at;
        // The first entry spells out std::pair so that the type of the list can be deduced; the
        // braced ones after it convert to that type. A failure names the weapon but not which of
        // these figures differs.
        for (auto [p, q] : {std::pair{x.number, y.number}, {x.kl, y.kl}, {x.tons, y.tons}, {x.cost, y.cost},
                            {x.mw, y.mw}, {x.pen, y.pen}, {x.att, y.att}, {x.maxTargets, y.maxTargets},
                            {x.danger, y.danger}, {x.extra, y.extra}})
            EXPECT_SAME_SINGLE(p, q, at);
        // The options are a fixed array of six singles in both weapons, so no size check is needed
        // before indexing.
        for (std::size_t k = 0; k < x.option.size(); ++k) EXPECT_SAME_SINGLE(x.option[k], y.option[k], at + ".option");
        EXPECT_EQ(x.unknown, y.unknown) << at;
    }
}

// The round trip tests rest on this list: a field of DesignState that is missing here could be
// lost on the way without this function noticing. Singles go through the bit comparison, texts and
// whole numbers through plain equality.
void expectSameState(const DesignState& a, const DesignState& b) {
    EXPECT_SAME_SINGLE(a.optionNumber, b.optionNumber, "optionNumber");
    EXPECT_EQ(a.resultText, b.resultText);
    EXPECT_EQ(a.standardDirectory, b.standardDirectory);
    EXPECT_EQ(a.lineBuffer, b.lineBuffer);
    EXPECT_EQ(a.displayMode, b.displayMode);
    EXPECT_SAME_SINGLE(a.listForeground, b.listForeground, "listForeground");
    EXPECT_SAME_SINGLE(a.listBackground, b.listBackground, "listBackground");
    EXPECT_SAME_SINGLE(a.suiteVersion, b.suiteVersion, "suiteVersion");
    EXPECT_EQ(a.lastKey, b.lastKey);
    EXPECT_SAME_SINGLE(a.armourFactorLimit, b.armourFactorLimit, "armourFactorLimit");
    EXPECT_EQ(a.designFileName, b.designFileName);
    EXPECT_SAME_SINGLE(a.hullCapacity, b.hullCapacity, "hullCapacity");
    EXPECT_SAME_SINGLE(a.liftTons, b.liftTons, "liftTons");
    EXPECT_SAME_SINGLE(a.powerOutput, b.powerOutput, "powerOutput");
    EXPECT_EQ(a.designName, b.designName);
    EXPECT_SAME_SINGLE(a.totalKL, b.totalKL, "totalKL");
    EXPECT_SAME_SINGLE(a.totalTons, b.totalTons, "totalTons");
    EXPECT_SAME_SINGLE(a.totalMW, b.totalMW, "totalMW");
    EXPECT_SAME_SINGLE(a.totalCost, b.totalCost, "totalCost");
    for (std::size_t i = 0; i < a.controlValues.size(); ++i)
        EXPECT_SAME_SINGLE(a.controlValues[i], b.controlValues[i], "controlValues");
    EXPECT_EQ(a.techLevel, b.techLevel);
    EXPECT_EQ(a.designValid, b.designValid);
    EXPECT_EQ(a.autoRecalc, b.autoRecalc);
    EXPECT_EQ(a.designChanged, b.designChanged);
    EXPECT_EQ(a.qhRootDirectory, b.qhRootDirectory);

    // The path handed down becomes the start of the failure message, so a wrong figure is reported
    // as, say, "driveCatalogue[3] field 2".
    expectSameComponents(a.designTable, b.designTable, "designTable");
    expectSameComponents(a.configurationTable, b.configurationTable, "configurationTable");
    expectSameComponents(a.techBandTable, b.techBandTable, "techBandTable");
    expectSameComponents(a.powerPlantCatalogue, b.powerPlantCatalogue, "powerPlantCatalogue");
    expectSameComponents(a.driveCatalogue, b.driveCatalogue, "driveCatalogue");
    expectSameComponents(a.sensorCatalogue, b.sensorCatalogue, "sensorCatalogue");
    expectSameComponents(a.communicatorCatalogue, b.communicatorCatalogue, "communicatorCatalogue");
    expectSameWeapons(a.weaponList, b.weaponList);
    expectSameComponents(a.environmentCatalogue, b.environmentCatalogue, "environmentCatalogue");
    expectSameComponents(a.computerCatalogue, b.computerCatalogue, "computerCatalogue");
    expectSameComponents(a.panelCatalogue, b.panelCatalogue, "panelCatalogue");
    expectSameComponents(a.defenceCatalogue, b.defenceCatalogue, "defenceCatalogue");
    expectSameComponents(a.ammunitionCatalogue, b.ammunitionCatalogue, "ammunitionCatalogue");
    expectSameComponents(a.customFeatureCatalogue, b.customFeatureCatalogue, "customFeatureCatalogue");
    expectSameComponents(a.stationCatalogue, b.stationCatalogue, "stationCatalogue");

    expectSameSingles(a.armourFactors, b.armourFactors, "armourFactors");
    EXPECT_EQ(a.extraNames, b.extraNames);
    expectSameTable(a.groundCrew, b.groundCrew, "groundCrew");
    EXPECT_EQ(a.groundCrewNames, b.groundCrewNames);
    EXPECT_EQ(a.extraNameGridA, b.extraNameGridA);
    EXPECT_EQ(a.extraNameGridB, b.extraNameGridB);
    expectSameTable(a.laserGuideTable, b.laserGuideTable, "laserGuideTable");
    expectSameTable(a.stabilizerTable, b.stabilizerTable, "stabilizerTable");
    EXPECT_EQ(a.featureNames, b.featureNames);
    EXPECT_EQ(a.craftKindNames, b.craftKindNames);
    EXPECT_EQ(a.exclusionNames, b.exclusionNames);
    expectSameTable(a.craftCrew, b.craftCrew, "craftCrew");
    EXPECT_EQ(a.craftCrewNames, b.craftCrewNames);
    expectSameSingles(a.faceArmour, b.faceArmour, "faceArmour");
    EXPECT_EQ(a.faceNames, b.faceNames);
    expectSameSingles(a.sensorScans, b.sensorScans, "sensorScans");
    EXPECT_EQ(a.scanLevelNames, b.scanLevelNames);
    // Only the unknown keys of the top level are compared here; those inside records are compared
    // with their component or weapon.
    EXPECT_EQ(a.unknown, b.unknown);
}

// Works in memory alone: "handover.json" is no file that is opened, but the name with which the
// reader starts its error messages.
DesignState roundTrip(const DesignState& s) { return stateFromJson(stateToJson(s), "handover.json"); }

// Gives the refusal's text, or "(accepted)" when the reader takes the JSON, so that a wrong
// acceptance shows up as a readable mismatch. Only HandoverError is caught; another exception
// leaves the function and fails the test.
std::string messageOf(std::string_view json) {
    try {
        stateFromJson(json, "handover.json");
    } catch (const HandoverError& e) {
        return e.what();
    }
    return "(accepted)";
}

// A sample state with a design in it: figures, texts, crew and weapons in use.
DesignState busySample() {
    DesignState s = sampleState();
    s.designFileName = "A:\\FLEET\\RANGER.VHD";
    // The literal is split after \x8e because a hex escape takes in all hex digits that follow,
    // and the b and e of "ber" are hex digits. Byte 8E is the letter Ä in code page 437.
    s.designName = fixedText("Ranger \x8e" "ber-Scout", designNameWidth);
    s.lastKey = "AUTOSAVE";
    s.standardDirectory = "A:\\FLEET\\";
    s.lineBuffer[3] = "B:\\DESIGNS\\ARMOUR";
    s.totalCost = 1234567.5f;
    s.totalTons = 12.375f;
    s.hullCapacity = 270;
    s.techLevel = 12;
    s.designChanged = 1;
    s.row(7).name = fixedText("Heavy tracks", componentNameWidth);
    s.row(7).p3 = 84.5f;
    s.row(9).p2 = 7;
    s.weaponList[2].number = 2;
    s.groundCrew[2][2] = 3;
    // 36.2 has no exact binary form, unlike 84.5 or 12.375 above, so it comes back right only if
    // the writer gives enough digits and the reader rounds to the same single.
    s.controlValues[0] = 36.2f;
    s.sensorScans[4] = 3;
    return s;
}

// Compares twice: by fields, and by writing the state again. The second text would also show a
// field that the writer knows but expectSameState does not list.
TEST(HandoverRoundTrip, SampleStateComesBackFieldByField) {
    DesignState s = busySample();
    std::string text = stateToJson(s);
    DesignState back = stateFromJson(text, "handover.json");
    expectSameState(s, back);
    EXPECT_EQ(stateToJson(back), text) << "writing what was read gives the same text";

    // The raw data file (before the reset) as well.
    DesignState raw = stateFromJson(sampleDataText(), "sample");
    expectSameState(raw, roundTrip(raw));
}

// The values of a state in the layout's tables, as the build tool collects them.
DesignState throughLayoutValues(const DesignState& s, std::size_t textsKept = SIZE_MAX) {
    // Splits the state into lists of single bits, whole numbers, texts and lengths, and builds a
    // new state from them. With textsKept the list of texts is cut short, to test a layout that
    // ends too early; the default SIZE_MAX is brought down to the full size by std::min.
    const handover::LayoutValueLists lists = handover::layoutValuesOf(s);
    const std::vector<std::string_view> texts(lists.texts.begin(),
                                              lists.texts.begin() + std::min(textsKept, lists.texts.size()));
    // The view holds just pointers and counts into lists and texts. Both have to stay alive and
    // unchanged until stateFromLayoutValues has returned.
    const handover::LayoutValues view{lists.singleBits.data(), lists.singleBits.size(), lists.wholes.data(),
                                      lists.wholes.size(),     texts.data(),            texts.size(),
                                      lists.lengths.data(),    lists.lengths.size()};
    return handover::stateFromLayoutValues(view);
}

// The file is read from the source tree while the test runs, the other state from the tables
// compiled into the program. The test therefore fails when the two hold different data, for
// example when the tables were not built again after an edit.
TEST(BuiltInCatalogues, HoldWhatTheDataFileHolds) {
    const DesignState fromFile = stateFromJson(sampleDataText(), "sample_state.json");
    const DesignState builtIn = handover::stateFromLayoutValues(handover::builtInSampleValues());
    expectSameState(fromFile, builtIn);
    EXPECT_EQ(stateToJson(builtIn), stateToJson(fromFile));
}

// Gathers values that a careless conversion would alter: kept JSON texts at all three places, a
// negative zero, NaN, an infinity, a NUL within a text, and rows of odd lengths.
TEST(BuiltInCatalogues, LayoutValuesKeepEveryValueBitForBit) {
    DesignState s = busySample();
    // Kept values are spelled as a parsed number would not come back: 1.50 would turn into 1.5 if
    // it were read and written again.
    s.unknown["futureKey"] = R"({"a": [1.50, "x"]})";
    s.designTable[4].unknown["extra"] = "2.50";
    s.weaponList[3].unknown["note"] = R"("a\u0000b")";
    s.totalMW = -0.0f;
    s.liftTons = std::numeric_limits<float>::quiet_NaN();
    s.powerOutput = -std::numeric_limits<float>::infinity();
    // The length 10 has to be given, since a plain literal would end at its NUL after "nul". With
    // the 20 blanks the text has the 30 characters of a design name.
    s.designName = std::string("nul\0inside", 10) + std::string(20, ' ');
    // A row of two figures, and below a row with no names at all: the tables come back right only
    // if the length of each row travels with the values.
    s.groundCrew.push_back({1, 2});
    s.extraNameGridB.push_back({});
    const DesignState back = throughLayoutValues(s);
    expectSameState(s, back);
    EXPECT_EQ(back.unknown, s.unknown);
    EXPECT_EQ(back.designTable[4].unknown, s.designTable[4].unknown);
    EXPECT_EQ(back.weaponList[3].unknown, s.weaponList[3].unknown);
    EXPECT_EQ(stateToJson(back), stateToJson(s));

    // Tables that end before their layout are refused, not read past.
    EXPECT_THROW(throughLayoutValues(s, 100), std::out_of_range);
}

// The fixed texts of an empty state are NULs, not blanks, and have to come back as NULs.
TEST(HandoverRoundTrip, EmptyStateComesBack) {
    DesignState s = createEmptyState();
    expectSameState(s, roundTrip(s));
}

// A single and the exact JSON text the writer must give for it. For infinities and NaN the text
// includes the quotes, since JSON has no number for them.
struct OddSingle {
    float value;
    const char* text;
};

// Puts each value in five places, because a top-level key, a field of a record, a flat array, a
// table of rows and a weapon's options may each take their own path through writer and reader.
TEST(HandoverSingles, OddValuesAreWrittenShortAndReadBackBitForBit) {
    // The text is the shortest that still reads back as the same single. 100000 becomes 1e+05,
    // five characters against six, while 123456 keeps its digits as 1.23456e+05 would be longer.
    // 16777217 lies halfway between two singles and goes to the even one, 16777216. Negative zero
    // needs its fraction: a bare -0 is read as an integer and loses the sign.
    const OddSingle cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {16777217.0f, "16777216"},  // the single nearest 16777217
        {1e-40f, "1e-40"},          // subnormal
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0f, "-0.0"},
        {3.4e38f, "3.4e+38"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {-2.5f, "-2.5"},
        // Whole numbers below 100000 are their digits; from there on the
        // shortest text, which may be the exponent form.
        {0.0f, "0"},
        {7.0f, "7"},
        {-1.0f, "-1"},
        {99999.0f, "99999"},
        {-99999.0f, "-99999"},
        {99999.5f, "99999.5"},
        {100000.0f, "1e+05"},
        {123456.0f, "123456"},
        {-16777216.0f, "-16777216"},
        {0.5f, "0.5"},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DesignState s = createEmptyState();
        s.totalCost = c.value;
        s.designTable[5].p3 = c.value;
        s.armourFactors[7] = c.value;
        s.groundCrew[2][1] = c.value;
        s.weaponList[3].option[4] = c.value;
        std::string text = stateToJson(s);
        // The comma and line end belong to the search, so that a longer number starting with the
        // same digits is not taken for a match: 0.1 must not be found in 0.10000000149. Inside a
        // record a comma alone follows p3.
        EXPECT_NE(text.find(std::string("\"totalCost\": ") + c.text + ",\n"), std::string::npos);
        EXPECT_NE(text.find(std::string("\"p3\": ") + c.text + ","), std::string::npos);
        DesignState back = stateFromJson(text, "handover.json");
        // NaN passes too, as the reader has to build the very bit pattern of quiet_NaN from the
        // word.
        EXPECT_SAME_SINGLE(back.totalCost, c.value, "totalCost");
        EXPECT_SAME_SINGLE(back.designTable[5].p3, c.value, "designTable[5].p3");
        EXPECT_SAME_SINGLE(back.armourFactors[7], c.value, "armourFactors[7]");
        EXPECT_SAME_SINGLE(back.groundCrew[2][1], c.value, "groundCrew[2][1]");
        EXPECT_SAME_SINGLE(back.weaponList[3].option[4], c.value, "weaponList[3].option[4]");
    }
}

TEST(HandoverSingles, DecimalsAreRoundedOnceToTheNearestSingle) {
    // The next single after 1 is 1 + 2^-23, about 1.00000012. The midpoint is 1 + 2^-24, and the
    // long decimal below lies above it by only 1e-32, far less than a double can hold beside 1.
    const float above1 = std::nextafter(1.0f, 2.0f);
    // Numbers too small for a single become zero and keep their sign, even -1e-400, which is too
    // small for a double as well. Integers are taken up to the limits of 64 bits and beyond:
    // 18446744073709551615 is 2^64 - 1 and rounds to 2^64, and the 39 digits of 1e38 fit no 64-bit
    // integer.
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"16777217", 16777216.0f},
        {"0.1", 0.1f},
        {"1E2", 100.0f},
        // Just above the midpoint between 1 and the next single: through a
        // double it would land on the midpoint and round to 1.
        {"1.00000005960464477539062500000001", above1},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"-1e-400", -0.0f},
        {"-0", 0.0f},  // an integer: no sign
        {"18446744073709551615", 18446744073709551615.0f},
        {"-9223372036854775808", -9223372036854775808.0f},
        {"100000000000000000000000000000000000000", 1e38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DesignState s = stateFromJson(std::string("{\"totalKL\": ") + c.text + "}", "handover.json");
        EXPECT_SAME_SINGLE(s.totalKL, c.expected, c.text);
    }
}

// These three words are the only strings a single is shown to take. Other strings are refused,
// even "12", as the refusals further down show.
TEST(HandoverSingles, NotANumberAndInfinitiesReadFromTheirWords) {
    DesignState s = stateFromJson(R"({"totalKL": "NaN", "totalTons": "Infinity", "totalMW": "-Infinity"})", "h");
    EXPECT_TRUE(std::isnan(s.totalKL));
    EXPECT_EQ(s.totalTons, std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.totalMW, -std::numeric_limits<float>::infinity());
}

// Uses both ends of the 16-bit range, -32768 and 32767. One step further, -32769, is among the
// refusals.
TEST(HandoverIntegers, WrittenAsIntegersAndReadFromWholeNumbers) {
    DesignState s = createEmptyState();
    s.techLevel = -32768;
    s.designValid = 32767;
    s.autoRecalc = 1;
    s.designChanged = 0;
    std::string text = stateToJson(s);
    EXPECT_NE(text.find("\"techLevel\": -32768,"), std::string::npos);
    EXPECT_NE(text.find("\"designValid\": 32767,"), std::string::npos);
    DesignState back = stateFromJson(text, "h");
    EXPECT_EQ(back.techLevel, -32768);
    EXPECT_EQ(back.designValid, 32767);

    // What counts is the value, not the spelling: 15.0 and 1e0 are whole numbers and -0.0 is 0,
    // whereas 1.5 is refused.
    DesignState fraction = stateFromJson(R"({"techLevel": 15.0, "designValid": 1e0, "autoRecalc": -0.0})", "h");
    EXPECT_EQ(fraction.techLevel, 15);
    EXPECT_EQ(fraction.designValid, 1);
    EXPECT_EQ(fraction.autoRecalc, 0);
}

TEST(HandoverTexts, Cp437BytesTravelAsTheirUnicodeCharacters) {
    DesignState s = createEmptyState();
    std::string every;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    s.resultText = every;
    // Split after \xe1 for the same reason as in busySample: the e that follows is a hex digit and
    // would become part of the escape.
    s.designName = fixedText("Gro\xe1" "e Panzerwagen \xab", designNameWidth);  // ß and ½
    s.faceNames[1] = "Front \xb0\xb1\xb2";                                  // shades
    std::string text = stateToJson(s);
    // No closing quote is looked for, because the name is written at its full width of 30: blanks
    // follow these 19 characters. The face name in the next check has no fixed width, so there the
    // quote comes at once.
    EXPECT_NE(text.find("\"designName\": \"Große Panzerwagen ½"), std::string::npos);
    EXPECT_NE(text.find("\"Front ░▒▓\""), std::string::npos);
    EXPECT_NE(text.find("\\u0000\\u0001"), std::string::npos);
    // Every byte exactly as a JSON library writes the text of its character.
    EXPECT_NE(text.find("\"resultText\": " + nlohmann::json(cp437ToUtf8(every)).dump() + ",\n"), std::string::npos);
    DesignState back = stateFromJson(text, "h");
    EXPECT_EQ(back.resultText, every);
    EXPECT_EQ(back.designName, s.designName);
    EXPECT_EQ(back.faceNames[1], s.faceNames[1]);

    DesignState typed = stateFromJson(R"({"lastKey": "√", "displayMode": "MONO", "extraNames": ["Ü\u00e9"]})", "h");
    EXPECT_EQ(typed.lastKey, "\xfb");
    EXPECT_EQ(typed.displayMode, "MONO");
    EXPECT_EQ(typed.extraNames, std::vector<std::string>{"\x9a\x82"});
}

// The writer takes texts several bytes at a time: each byte at each place,
// and texts of code 0 of each length, come out as their characters would.
TEST(HandoverTexts, EveryByteAtEveryPlaceIsWrittenAsItsCharacter) {
    auto literal = [](const std::string& cp437) {
        // putCp437JsonString gets a bare pointer and no size, so cp437JsonRoom has to give room
        // for the longest form the text can take. The function returns the end of what it wrote,
        // and the string is then cut to that length.
        std::string out(handover::cp437JsonRoom(cp437.size()), '\0');
        out.resize(static_cast<std::size_t>(handover::putCp437JsonString(out.data(), cp437) - out.data()));
        return out;
    };
    // The expected text takes another route, through UTF-8 and the JSON library, so that an error
    // in the fast writer does not appear on both sides.
    auto expected = [](const std::string& cp437) { return nlohmann::json(cp437ToUtf8(cp437)).dump(); };
    // The lengths lie on both sides of 8 and 16, so that the byte under test falls into full
    // groups as well as into the rest at the end. ASSERT stops at the first difference; otherwise
    // one error could be reported for thousands of combinations.
    for (std::size_t length : {1, 7, 8, 9, 15, 17, 22})
        for (int b = 0; b < 256; ++b)
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(b);
                ASSERT_EQ(literal(text), expected(text)) << "byte " << b << " at " << at << " of " << length;
            }
    for (std::size_t length = 0; length < 34; ++length) {
        const std::string nuls(length, '\0'), blanks(length, ' ');
        EXPECT_EQ(literal(nuls), expected(nuls)) << length;
        EXPECT_EQ(literal(blanks), expected(blanks)) << length;
    }
}

TEST(HandoverTexts, Utf8TextsBecomeValidJsonStrings) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Whole characters of two to four bytes go through unescaped, and so does 7F; control
    // characters below 20 are escaped. ED A0 80 gives three marks: ED may not be followed by A0,
    // and neither A0 nor 80 can begin a character, so each of the three is replaced by itself.
    const struct {
        std::string utf8;
        std::string literal;
    } cases[] = {
        {"", "\"\""},
        {"A:\\FLEET\\", "\"A:\\\\FLEET\\\\\""},
        {std::string("q\"\b\f\n\r\t\x01\x1f\x7f", 10) + '\0', "\"q\\\"\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000\""},
        {"\xC3\x9C \xE2\x88\x9A \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", "\"\xC3\x9C \xE2\x88\x9A \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\""},
        // A byte that begins no whole character is one U+FFFD each.
        {"\x80x", "\"" + fffd + "x\""},
        {"\xC0\xAF", "\"" + fffd + fffd + "\""},                  // overlong
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},        // a surrogate
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},  // above U+10FFFF
        {"ab\xE2\x82", "\"ab" + fffd + fffd + "\""},               // cut short
        {"\xF5\n", "\"" + fffd + "\\n\""},
    };
    for (const auto& c : cases) EXPECT_EQ(handover::jsonString(c.utf8), c.literal) << c.literal;
}

TEST(HandoverTexts, NeverSetFixedTextsTravelAsNulCharacters) {
    DesignState s = createEmptyState();
    std::string text = stateToJson(s);
    std::string twentyNuls;
    for (int i = 0; i < 20; ++i) twentyNuls += "\\u0000";
    // The search includes the quote and the next key, so it matches only if the name has exactly
    // 20 NULs and nothing after them.
    EXPECT_NE(text.find("{\"name\": \"" + twentyNuls + "\", \"code\": \"\\u0000\""), std::string::npos);
    DesignState back = stateFromJson(text, "h");
    EXPECT_EQ(back.designTable[4].name, std::string(20, '\0'));
    EXPECT_EQ(back.weaponList[1].damage, std::string(5, '\0'));
    EXPECT_EQ(back.designName, std::string(30, '\0'));
}

TEST(HandoverTexts, FixedTextsTakeTheirWidth) {
    // The design table is filled up with empty records because the reader refuses one with fewer
    // than 38 rows. The weapon list has no such minimum here, and one weapon is enough.
    DesignState s = stateFromJson(
        R"({"designName": "Ranger", "designTable": [{"name": "Hull", "code": ""}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}],
            "weaponList": [{"name": "Gun", "damage": "3", "maxRange": "1200", "signature": "L"}]})",
        "h");
    // A text that is given but short is filled with blanks: 6 + 24 = 30 characters for the design
    // name, and even an empty code becomes one blank. That keeps it apart from a key that is
    // absent, which leaves NULs.
    EXPECT_EQ(s.designName, "Ranger" + std::string(24, ' '));
    EXPECT_EQ(s.designTable[0].name, "Hull" + std::string(16, ' '));
    EXPECT_EQ(s.designTable[0].code, " ");
    EXPECT_EQ(s.weaponList[0].name, "Gun" + std::string(22, ' '));
    EXPECT_EQ(s.weaponList[0].damage, "3    ");
    EXPECT_EQ(s.weaponList[0].maxRange, "1200");
    EXPECT_EQ(s.weaponList[0].rateOfFire, std::string(4, '\0'));  // not in the file: never set

    // A fixed text held at the wrong width is written at its width.
    DesignState wrong = createEmptyState();
    // The writer fills or cuts a text to its width without complaint, so 25 characters become 20.
    // The reader is stricter: a text in the file that is too long is refused.
    wrong.designName = "Short";
    wrong.designTable[1].name = std::string(25, 'x');
    DesignState back = roundTrip(wrong);
    EXPECT_EQ(back.designName, "Short" + std::string(25, ' '));
    EXPECT_EQ(back.designTable[1].name, std::string(20, 'x'));
}

// Texts without a fixed width must be neither filled, trimmed nor cut: an empty one stays empty,
// 300 characters stay 300, and blanks at either end remain. Tab, quotes and backslashes check that
// escaping is undone on reading.
TEST(HandoverTexts, VariableTextsKeepTheirLength) {
    DesignState s = createEmptyState();
    s.designFileName = "";
    s.qhRootDirectory = std::string(300, 'Q');
    s.lineBuffer = {"", "  indented line  ", "tab\there \"quoted\" back\\slash"};
    DesignState back = roundTrip(s);
    EXPECT_EQ(back.designFileName, "");
    EXPECT_EQ(back.qhRootDirectory, s.qhRootDirectory);
    EXPECT_EQ(back.lineBuffer, s.lineBuffer);
}

// A file may hold keys this program does not know. The reader keeps the value of such a key as
// JSON text beside the known fields, and the writer puts it back at the same level.
TEST(HandoverUnknownKeys, KeptAtTheTopAndInsideRecordsAndWrittenBack) {
    const char* file = R"({
      "suiteVersion": 3.1,
      "zeta": {"b": [1.50, 2e3, "x\u00e9"], "a": null, "deep": {"z": 1e-400}},
      "alpha": true,
      "designTable": [{}, {"name": "Hull", "mainOnly": 0.30000000000000004}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}],
      "weaponList": [{}, {"name": "Gun", "mount": "turret", "ammo": [40, 12]}]
    })";
    DesignState s = stateFromJson(file, "h");
    EXPECT_EQ(s.unknown.size(), 2u);
    EXPECT_EQ(s.unknown.at("zeta"), R"({"b": [1.50, 2e3, "xé"], "a": null, "deep": {"z": 1e-400}})");
    EXPECT_EQ(s.unknown.at("alpha"), "true");
    EXPECT_EQ(s.designTable[1].unknown, (UnknownKeys{{"mainOnly", "0.30000000000000004"}}));
    EXPECT_TRUE(s.designTable[0].unknown.empty());
    EXPECT_EQ(s.weaponList[1].unknown, (UnknownKeys{{"ammo", "[40, 12]"}, {"mount", "\"turret\""}}));

    std::string text = stateToJson(s);
    // The closing brace in the search shows that the kept key is written last in its record.
    EXPECT_NE(text.find(R"("mainOnly": 0.30000000000000004})"), std::string::npos);
    EXPECT_NE(text.find(R"("zeta": {"b": [1.50, 2e3, "xé"], "a": null, "deep": {"z": 1e-400}})"), std::string::npos);
    DesignState back = stateFromJson(text, "h");
    expectSameState(s, back);
}

TEST(HandoverUnknownKeys, WriterRefusesKeptValuesThatWouldSpoilTheFile) {
    DesignState broken = createEmptyState();
    broken.unknown["notes"] = "{\"open\": ";
    EXPECT_THROW(
        {
            try {
                stateToJson(broken);
            } catch (const HandoverError& e) {
                EXPECT_STREQ(e.what(), "key \"notes\": kept value is not valid JSON");
                // Thrown on so that EXPECT_THROW still sees the exception; the inner catch is
                // there only to look at the message. That message has no file name, since
                // stateToJson knows none; writeHandoverFile puts the path in front.
                throw;
            }
        },
        HandoverError);

    DesignState clash = createEmptyState();
    // The value 5 is valid JSON, but kl is a field of the record. Written out, the key would stand
    // there twice, and the reader refuses a key that appears twice.
    clash.driveCatalogue[3].unknown["kl"] = "5";
    try {
        stateToJson(clash);
        // Without this line the test would pass if nothing were thrown.
        ADD_FAILURE() << "a kept key with a known name was written";
    } catch (const HandoverError& e) {
        EXPECT_STREQ(e.what(), "key \"driveCatalogue[3].kl\": kept as unknown but is a known key");
    }
}

TEST(HandoverMissingKeys, ReadAsTheEmptyStateAndArraysTakeTheFileLengths) {
    DesignState empty = stateFromJson("{}", "h");
    expectSameState(createEmptyState(), empty);

    // Three rows are written out and the loop adds those from 3 to 39, 40 in all. That is more
    // than the 38 required, which shows that 38 is a minimum and not a fixed size.
    std::string longTable = R"([{"p1": 2}, {}, {"kl": 1})";
    for (int i = 3; i < 40; ++i) longTable += ", {}";
    longTable += "]";
    DesignState s = stateFromJson(
        R"({"designTable": )" + longTable + R"(, "armourFactors": [1, 1.5],
            "groundCrew": [[1], [2, 3, 4, 5, 6, 7]], "lineBuffer": [], "extraNameGridB": [["a"]],
            "weaponList": [{"number": 1}]})",
        "h");
    ASSERT_EQ(s.designTable.size(), 40u);
    EXPECT_EQ(s.designTable[0].p1, 2);
    EXPECT_EQ(s.designTable[0].name, std::string(20, '\0'));
    EXPECT_EQ(s.designTable[2].kl, 1);
    EXPECT_EQ(s.armourFactors, (std::vector<float>{1, 1.5f}));
    // Rows of one table may differ in length: the first has one figure, the second six, and both
    // are taken as they stand.
    ASSERT_EQ(s.groundCrew.size(), 2u);
    EXPECT_EQ(s.groundCrew[1].size(), 6u);
    EXPECT_TRUE(s.lineBuffer.empty());
    EXPECT_EQ(s.extraNameGridB, (NameGrid{{"a"}}));
    ASSERT_EQ(s.weaponList.size(), 1u);
    // A weapon without the key has six options of zero. An array that is given must have exactly
    // six, or it is refused.
    EXPECT_EQ(s.weaponList[0].option, (std::array<float, 6>{}));
    // Arrays that the file leaves out keep the empty state's dimensions.
    EXPECT_EQ(s.sensorCatalogue.size(), 78u);
    EXPECT_EQ(s.craftCrew.size(), 6u);

    DesignState back = roundTrip(s);
    expectSameState(s, back);
}

// A JSON text and the whole message its refusal must give, starting with the file name.
struct Refusal {
    std::string json;
    std::string message;
};

TEST(HandoverRefusals, WrongFilesAreRefusedWithOneLineNamingTheKey) {
    // Most messages name the place as a path with indexes counted from 0, so designTable[3].kl is
    // in the fourth row.
    const std::string k = "handover.json: key ";
    // Also fixes which fault is reported when there are two. A table of four rows with a bad kl in
    // the last is too short as well, yet the message names kl: the fields of the rows are looked
    // at before the number of rows. The limit of nesting holds for unknown keys too, as the 300
    // brackets stand under the key x.
    const Refusal cases[] = {
        {"[1, 2]", "handover.json: expected a JSON object at the top level"},
        {"3.5", "handover.json: expected a JSON object at the top level"},
        {R"({"suiteVersion": "3.1"})", k + "\"suiteVersion\": expected a number"},
        {R"({"suiteVersion": null})", k + "\"suiteVersion\": expected a number"},
        {R"({"designTable": [{}, {}, {}, {"kl": "x"}]})", k + "\"designTable[3].kl\": expected a number"},
        {R"({"designTable": [{}, 5]})", k + "\"designTable[1]\": expected an object"},
        {R"({"designTable": {}})", k + "\"designTable\": expected an array"},
        {R"({"designTable": [{}, {}]})",
         k + "\"designTable\": expected at least 38 rows (row 0 and the design items 1 to 37)"},
        {R"({"designTable": [{"name": 7}]})", k + "\"designTable[0].name\": expected a string"},
        {R"({"weaponList": [{"option": [0, 0, "a", 0, 0, 0]}]})", k + "\"weaponList[0].option[2]\": expected a number"},
        {R"({"weaponList": [{"option": [0, 0]}]})", k + "\"weaponList[0].option\": expected an array of 6 numbers"},
        {R"({"controlValues": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]})", k + "\"controlValues\": expected an array of 9 numbers"},
        {R"({"groundCrew": [[0], [0, null]]})", k + "\"groundCrew[1][1]\": expected a number"},
        {R"({"groundCrew": [0]})", k + "\"groundCrew[0]\": expected an array"},
        {R"({"extraNameGridA": [["a", 1]]})", k + "\"extraNameGridA[0][1]\": expected a string"},
        {R"({"lineBuffer": ["ok", 3]})", k + "\"lineBuffer[1]\": expected a string"},
        {R"({"lastKey": 5})", k + "\"lastKey\": expected a string"},
        {R"({"totalCost": 1e39})", k + "\"totalCost\": number out of the range of a single"},
        {R"({"totalCost": -3.5e38})", k + "\"totalCost\": number out of the range of a single"},
        {R"({"totalCost": "12"})", k + "\"totalCost\": expected a number"},
        {R"({"designName": "Tank €"})", k + "\"designName\": text holds a character that code page 437 does not have"},
        {R"({"faceNames": ["", "日本"]})", k + "\"faceNames[1]\": text holds a character that code page 437 does not have"},
        // A line end in a text, as an escape or as the code page glyph of the byte.
        {R"({"designName": "Kes\ntrel"})", k + "\"designName\": text holds a line end (CR or LF)"},
        {R"({"designName": "Kes\rtrel"})", k + "\"designName\": text holds a line end (CR or LF)"},
        {R"({"designTable": [{}, {"name": "Ar\u000amour"}]})",
         k + "\"designTable[1].name\": text holds a line end (CR or LF)"},
        {R"({"faceNames": ["", "Front\r"]})", k + "\"faceNames[1]\": text holds a line end (CR or LF)"},
        {R"({"designFileName": "A:\\NEW\nLINE.VHD"})", k + "\"designFileName\": text holds a line end (CR or LF)"},
        // The glyphs of those bytes are no characters of a text.
        {R"({"designName": "Kes◙trel"})",
         k + "\"designName\": text holds a character that code page 437 does not have"},
        {R"({"designName": "1234567890123456789012345678901"})", k + "\"designName\": text longer than 30 characters"},
        {R"({"driveCatalogue": [{"code": "AB"}]})", k + "\"driveCatalogue[0].code\": text longer than 1 characters"},
        {R"({"weaponList": [{"damage": "123456"}]})", k + "\"weaponList[0].damage\": text longer than 5 characters"},
        {R"({"techLevel": 40000})", k + "\"techLevel\": expected a whole number from -32768 to 32767"},
        {R"({"techLevel": -32769})", k + "\"techLevel\": expected a whole number from -32768 to 32767"},
        {R"({"designValid": 1.5})", k + "\"designValid\": expected a whole number from -32768 to 32767"},
        {R"({"autoRecalc": true})", k + "\"autoRecalc\": expected a whole number from -32768 to 32767"},
        {R"({"designChanged": 18446744073709551615})", k + "\"designChanged\": expected a whole number from -32768 to 32767"},
        {R"({"suiteVersion": 1, "suiteVersion": 2})", k + "\"suiteVersion\" appears twice"},
        {R"({"designTable": [{}, {"kl": 1, "kl": 2}]})", k + "\"designTable[1].kl\" appears twice"},
        {"{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}",
         "handover.json: values nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters, as the case with the nested brackets is over 600 long.
        SCOPED_TRACE(c.json.substr(0, 80));
        EXPECT_EQ(messageOf(c.json), c.message);
    }
}

TEST(HandoverRefusals, TextThatIsNotJsonIsRefusedWithTheParsersReason) {
    // Some of these look like JSON: a comma before the closing brace, a second value after the
    // first, the byte FF that is not UTF-8, half of a surrogate pair. 1e400 is too large for a
    // double and fails in the parser, whereas 1e39 is parsed and then refused by name as too large
    // for a single.
    const std::string notJson[] = {"", "not json", "{\"a\": 1,}", "{\"a\": 1} {}", "{\"a\": \"\xff\"}", "{\"a\": 1e400}",
                                   "{\"a\": \"\\ud800\"}"};
    for (const auto& text : notJson) {
        SCOPED_TRACE(text);
        std::string m = messageOf(text);
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(m.rfind("handover.json: not valid JSON: ", 0), 0u) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
        // The JSON library starts its messages with a tag such as
        // [json.exception.parse_error.101]; it must not reach the user.
        EXPECT_EQ(m.find("[json.exception"), std::string::npos) << m;
    }
    // Lines and columns count from 1. In the second line the blank, the three characters of "b"
    // and another blank fill columns 1 to 5, so the unexpected 2 is at column 6.
    EXPECT_EQ(messageOf("{\"a\": 1,\n \"b\" 2}"),
              "handover.json: not valid JSON: parse error at line 2, column 6: syntax error while parsing object "
              "separator - unexpected number literal; expected ':'");
}

// Gives each test an empty directory and removes it afterwards. Since entries() lists all that is
// in it, a test can show that a write left nothing behind except the file itself.
class HandoverFile : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // Process number and test name together keep tests apart that run at the same time. A
        // directory left by an earlier run with the same number is removed first.
        dir = fs::temp_directory_path() / ("handover_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // A test that takes away the write permission may stop before it gives it back, and then
        // the contents could not be deleted. The calls with an error code do not throw file system
        // errors, so cleaning up does not hide the result of the test.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to be compared
        // with a fixed list. Entries of subdirectories are not included.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Gives the bytes as they are on disk. A file that cannot be opened gives an empty text, so
    // comparing with a text that is not empty also shows that the file is there.
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Replaces what the file held. The stream is a temporary that closes at the end of the
    // statement, so the bytes are written out before put returns.
    static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

// The counterpart of messageOf for reading and writing files: it runs the action and gives the
// text of its HandoverError, or "(no error)" if it went through.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const HandoverError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(HandoverFile, WrittenFileReadsBackAndLeavesNoTemporaryFile) {
    DesignState s = busySample();
    std::string path = (dir / "handover.json").string();
    // A temporary file that a killed run left behind goes with the write.
    const std::string left = temporaryNameOf("handover.json");
    // The leftover must carry the name that temporaryNameOf gives, since that is how the writer
    // can recognise it; its content is a JSON text broken off in the middle.
    put(dir / left, "{\"suiteVer");
    writeHandoverFile(path, s);
    EXPECT_EQ(entries(), std::vector<std::string>{"handover.json"});
    EXPECT_EQ(contents(path), stateToJson(s));
    expectSameState(s, readHandoverFile(path));

    // Writing again replaces the file whole and keeps its permissions.
    ::chmod(path.c_str(), 0640);
    // The mode was changed to 0640 just before. A new file renamed over the old one would not
    // inherit that, so the writer has to carry the permissions over itself.
    s.designChanged = 0;
    writeHandoverFile(path, s);
    EXPECT_EQ(entries(), std::vector<std::string>{"handover.json"});
    EXPECT_EQ(readHandoverFile(path).designChanged, 0);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type, which st_mode holds beside the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Renaming a new file onto the link's own name would replace the link with a plain file and leave
// the target as it was. The writer therefore has to follow the link first; the two checks at the
// end look at both sides of this.
TEST_F(HandoverFile, WritingThroughALinkReplacesItsTarget) {
    fs::create_directories(dir / "real");
    put(dir / "real" / "state.json", "{}");
    fs::create_symlink(dir / "real" / "state.json", dir / "link.json");
    DesignState s = createEmptyState();
    s.suiteVersion = 2;
    writeHandoverFile((dir / "link.json").string(), s);
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(readHandoverFile((dir / "real" / "state.json").string()).suiteVersion, 2);
}

TEST_F(HandoverFile, ReadingRefusesMissingAndUnreadableFiles) {
    std::string missing = (dir / "nothing.json").string();
    // The end of the message is the system's own text for the error, so these comparisons expect
    // it in English.
    EXPECT_EQ(errorOf([&] { readHandoverFile(missing); }), missing + ": cannot read: No such file or directory");
    EXPECT_EQ(errorOf([&] { readHandoverFile(dir.string()); }), dir.string() + ": cannot read: Is a directory");

    std::string bad = (dir / "bad.json").string();
    put(bad, R"({"designTable": [{}, {}, {}, {"kl": "x"}]})");
    // A fault in the content is reported just as for a JSON text in memory, with the path in the
    // place of the file name.
    EXPECT_EQ(errorOf([&] { readHandoverFile(bad); }), bad + ": key \"designTable[3].kl\": expected a number");
}

TEST_F(HandoverFile, ReadingTakesRegularFilesOfAtMostTheLimitOnly) {
    // A device never ends; a FIFO without a writer would block the open.
    EXPECT_EQ(errorOf([&] { readHandoverFile("/dev/zero"); }), "/dev/zero: cannot read: not a regular file");
    std::string fifo = (dir / "fifo.json").string();
    // Checked with ASSERT because without the FIFO the next line would meet a missing file and
    // fail for another reason.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(errorOf([&] { readHandoverFile(fifo); }), fifo + ": cannot read: not a regular file");

    // A sparse file one byte over the limit.
    std::string large = (dir / "large.json").string();
    put(large, "{}");
    // Changes the size without writing data, so the test needs no 64 MiB of disk on a file system
    // with sparse files. The size is 67108864 + 1 bytes.
    fs::resize_file(large, handoverSizeLimit + 1);
    EXPECT_EQ(errorOf([&] { readHandoverFile(large); }), large + ": cannot read: larger than 64 MiB");
    // Cut back to two bytes the file is "{}" again and is accepted, which shows that only the size
    // was the reason for the refusal.
    fs::resize_file(large, 2);
    EXPECT_EQ(readHandoverFile(large).suiteVersion, 0);
}

TEST_F(HandoverFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    std::string path = (dir / "handover.json").string();
    // The old content is not JSON on purpose: the writer does not need to understand what it
    // replaces, and the check afterwards shows that these bytes were not touched.
    put(path, "old block");

    DesignState broken = createEmptyState();
    // This write fails while the state is turned into text, the two below fail at the file system.
    // In each case the old entries must stay and no temporary file may be added.
    broken.unknown["notes"] = "not json";
    EXPECT_EQ(errorOf([&] { writeHandoverFile(path, broken); }),
              path + ": key \"notes\": kept value is not valid JSON");
    EXPECT_EQ(contents(path), "old block");
    EXPECT_EQ(entries(), std::vector<std::string>{"handover.json"});

    // The rename fails when the target is a directory.
    fs::create_directories(dir / "taken");
    put(dir / "taken" / "inside", "x");
    std::string taken = (dir / "taken").string();
    std::string m = errorOf([&] { writeHandoverFile(taken, createEmptyState()); });
    // Only the start is compared here, as the reason that follows comes from the system.
    EXPECT_EQ(m.rfind(taken + ": cannot write: ", 0), 0u) << m;
    EXPECT_EQ(entries(), (std::vector<std::string>{"handover.json", "taken"}));

    // A directory that does not exist.
    std::string nowhere = (dir / "no" / "such" / "handover.json").string();
    EXPECT_EQ(errorOf([&] { writeHandoverFile(nowhere, createEmptyState()); }),
              nowhere + ": cannot write: No such file or directory");
    // The writer must not create the directories that are missing on the path.
    EXPECT_FALSE(fs::exists(dir / "no"));
}

// Run as an unprivileged user, so that the mode stops the superuser too.
TEST_F(HandoverFile, AReadOnlyDirectoryRefusesTheWrite) {
    std::string path = (dir / "handover.json").string();
    put(path, "old block");
    // Everyone may still list and enter the directory, but nobody may write, which is mode 0555.
    // The other user can thus reach the file by its path, and what fails is creating a new one
    // beside it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    // asUnprivilegedUser runs the action as another user and gives back the error text, to be
    // compared as with errorOf. For the superuser the mode bits would not stop the write.
    EXPECT_EQ(test::asUnprivilegedUser([&] { writeHandoverFile(path, createEmptyState()); }),
              path + ": cannot write: Permission denied");
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(contents(path), "old block");
    EXPECT_EQ(entries(), std::vector<std::string>{"handover.json"});
}

}  // namespace
}  // namespace pd
