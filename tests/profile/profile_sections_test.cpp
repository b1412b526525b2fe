// The profile's sections, each run on its own over a hand-made state.
#include <gtest/gtest.h>

#include "format/numbers.h"
#include "profile_fixture.h"

namespace pd {
namespace {

using test::indent;
using test::label;
using test::profileState;
using test::sectionLines;
using Lines = std::vector<std::string>;

// The hull figures are a 15th and a 6th of the capacity, rounded down: 540 gives 36/90 and 100
// gives 6/16. Plant and drives take their share of the first hull figure: a plant of 60 is a ninth
// of 540, so 4, and a drive of 45 is a twelfth, so 3. The second figure is twice the first in
// these cases.
TEST(ProfileHitFigures, SharesOfTheHull) {
    struct Case {
        float hull, plant, drive;
        HitFigures expected;
    };
    // The order of the expected figures is hull, power, drives, with the first and second of each
    // side by side. The last row has a drive of 0 in a real hull, which still counts 1/2.
    const Case cases[] = {
        // No hull capacity: no hull figures, and plant and drives still at least 1/2.
        {0, 60, 45, {0, 0, 1, 2, 1, 2}},
        {540, 60, 45, {36, 90, 4, 8, 3, 6}},
        // A small plant whose share rounds down to 0 still counts 1.
        {540, 4, 20, {36, 90, 1, 2, 1, 2}},
        {100, 50, 0, {6, 16, 3, 6, 1, 2}},
    };
    for (const Case& c : cases) {
        DesignState s = profileState();
        s.hullCapacity = c.hull;
        // The plant's share is read from p2 of its row but the drive's from kl, so the two are set
        // through different fields.
        s.row(5).p2 = c.plant;
        s.row(7).kl = c.drive;
        HitFigures h = hitFigures(s);
        SCOPED_TRACE(testing::Message() << "hull " << c.hull);
        EXPECT_EQ(h.hullFirst, c.expected.hullFirst);
        EXPECT_EQ(h.hullSecond, c.expected.hullSecond);
        EXPECT_EQ(h.powerFirst, c.expected.powerFirst);
        EXPECT_EQ(h.powerSecond, c.expected.powerSecond);
        EXPECT_EQ(h.drivesFirst, c.expected.drivesFirst);
        EXPECT_EQ(h.drivesSecond, c.expected.drivesSecond);
    }
}

// The label is the kind's name and " ID:" in a field of 16, so "GROUND VEHICLE ID:" loses its last
// two characters while "AIRCRAFT ID:" gets four blanks. Tech level 12 is shown as the letter C.
// The cost changes its unit with its size: 123456 becomes KCr 123.5, and 5 stays in Cr.
TEST(ProfileTitleLine, KindLabelCutToItsFieldAndMoneyText) {
    DesignState s = profileState();
    const std::string name = fixedText("Test Tank", 30);
    EXPECT_EQ(sectionLines(s, writeTitleLine), Lines{"GROUND VEHICLE I" + name + "  TL C  KCr  123.5"});
    s.row(22).p1 = 2;
    s.totalCost = 5;
    EXPECT_EQ(sectionLines(s, writeTitleLine), Lines{"AIRCRAFT ID:    " + name + "  TL C  Cr    5.0"});
    // A negative total has no money text, and the line ends all the same.
    s.totalCost = -1;
    EXPECT_EQ(sectionLines(s, writeTitleLine), Lines{"AIRCRAFT ID:    " + name + "  TL C  "});
}

// The armour text joins p1 and the code of row 3, here 6 and C, and adds "+Rflc" when p2 is set.
// The unloaded weight is the total of 30 less the 2 tons in row 6. The suffix after the
// configuration name comes from row 2: 1 gives US and 3 gives AF.
TEST(ProfileHull, ConfigurationArmourAndWeights) {
    DesignState s = profileState();
    const std::string armour = indent + "Armour=6C  Unloaded=   28.00 tons, Loaded=   30.00 tons";
    EXPECT_EQ(sectionLines(s, writeHullSection),
              (Lines{label("HULL:") + "36/90, Displacement=40, Config=Box US", armour}));
    s.row(2).p1 = 3;
    s.row(3).p2 = 1;
    EXPECT_EQ(sectionLines(s, writeHullSection),
              (Lines{label("HULL:") + "36/90, Displacement=40, Config=Box AF",
                     indent + "Armour=6C+Rflc  Unloaded=   28.00 tons, Loaded=   30.00 tons"}));
    // Another configuration code has no suffix, and the armour keeps its own line.
    s.row(2).p1 = 4;
    s.row(3).p2 = 0;
    EXPECT_EQ(sectionLines(s, writeHullSection),
              (Lines{label("HULL:") + "36/90, Displacement=40, Config=Box", armour}));
}

TEST(ProfileHull, BodyStyleTakeOffAndFaces) {
    DesignState s = profileState();
    s.row(4).p1 = 3;
    s.row(4).p2 = 25;
    s.row(3).p3 = 1;
    // Indexed like faceNames, so entry 0 is unused and the turret's 8 stands last. The label and
    // "Armour on" end at column 25, and the next zone starts at column 29, which is index 28 in
    // the string.
    s.faceArmour = {0, 10, 5, 4, 4, 3, 8};
    s.row(34).p2 = 1;
    s.row(34).p3 = 1;
    s.row(35).p1 = 20;
    // A ground vehicle shows no take-off options; the face line goes on at column 29.
    Lines lines = sectionLines(s, writeHullSection);
    // Fatal, because the checks below index up to lines[4]. The STOL, seaplane and maneuver values
    // are already set at this point, so the count of five also shows that a ground vehicle leaves
    // them out.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], indent + "Turreted=25%");
    EXPECT_EQ(lines[3], indent + "Armour on   Front=10 Rear=5 Left=4 ");
    EXPECT_EQ(lines[3].find("Front"), 28u);
    EXPECT_EQ(lines[4], indent + "Right=4 Top=3 Turret=8 ");

    s.row(22).p1 = 2;
    s.row(4).p1 = 2;
    lines = sectionLines(s, writeHullSection);
    // The first two lines are compared with themselves, since the test before this one covers
    // them; only the lines from the body style on are really checked. faceArmour still holds 8 for
    // the turret, but the face lines stop at Top once the craft is an open-topped aircraft.
    EXPECT_EQ(lines, (Lines{lines[0], lines[1], indent + "Open-topped=25%", indent + "STOL capability",
                            indent + "Seaplane", indent + "Maneuver enhancement=20%",
                            indent + "Armour on   Front=10 Rear=5 Left=4 ", indent + "Right=4 Top=3 "}));
    s.row(34).p2 = 2;
    s.row(34).p3 = 0;
    s.row(35).p1 = 0;
    // Switches the face line off, although faceArmour keeps its values, so that the take-off
    // option becomes the last line and back() can check it.
    s.row(3).p3 = 0;
    lines = sectionLines(s, writeHullSection);
    EXPECT_EQ(lines.back(), indent + "VTOL capability");
}

TEST(ProfilePower, GroundPlantAndExtendedEndurance) {
    DesignState s = profileState();
    EXPECT_EQ(sectionLines(s, writePowerSection), Lines{label("POWER:") + "1/2 Diesel Engine=12 MW, Duration=24 hrs"});
    s.row(36).p5 = 1;
    s.row(6).p2 = 36;
    s.row(36).p1 = 1;
    s.row(36).p3 = 1;
    EXPECT_EQ(sectionLines(s, writePowerSection),
              (Lines{label("POWER:") + "1/2 Diesel Engine=12 MW, Duration=24 hrs",
                     indent + "Extended Endurance:     36.00 hrs /   1.5 dys", indent + "(Excludes Weapons Comms )"}));
    s.row(36).p1 = 0;
    s.row(36).p3 = 0;
    EXPECT_EQ(sectionLines(s, writePowerSection).back(), indent + "(Excludes )");
    // Aircraft and helicopters show neither hit figures nor plant name nor endurance.
    s.row(22).p1 = 3;
    EXPECT_EQ(sectionLines(s, writePowerSection), Lines{label("POWER:") + "12 MW, Duration=24 hrs"});
}

// The expected figures follow from the inputs. The range is the maximum speed times the 24 hours
// of duration, so 80 Kph gives 1,920 Km, and miles are 0.625 of kilometres. Cruise is three
// quarters of the maximum: 800 gives 600. The g figure is thrust or lift over weight, less 1: 60
// tons on 30 give 1.00g. A helicopter's thrust is a quarter of its lift, 10 for 40.
TEST(ProfileDrives, EveryCraftKind) {
    struct Case {
        const char* what;
        float kind, type, thrust, units, speed, lift, tons;
        const char* driveName;
        Lines expected;
    };
    const std::string range = indent + "Effective range= 1,920.0Km/ 1,200.0m";
    const std::string agility = indent + "Agility= 0 ";
    const Case cases[] = {
        {"ground vehicle on tracks", 1, 6, 0, 1, 80, 0, 30, "Tracks",
         {label("DRIVES:") + "1/2 Tracks  Max speed=   80.0 Kph/   50.0 Mph", range, agility}},
        {"ground vehicle on thrusters", 1, 2, 60, 1, 80, 0, 30, "Thruster",
         {label("DRIVES:") + "1/2 Thruster  Thrust=60 tons 1.00g",
          indent + "Atmosphere  Max speed=   80.0 Kph/   50.0 Mph", range, agility}},
        {"ground vehicle on a drive with a bracketed figure", 1, 12, 3, 1, 80, 0, 30, "Hover",
         {label("DRIVES:") + "1/2 Hover(3)  Max speed=   80.0 Kph/   50.0 Mph", range, agility}},
        {"aircraft", 2, 20, 0, 2, 800, 60, 30, "Turbojet",
         {label("DRIVES:") + "1/2 Turbojet x 2 Min speed=300kph Cruise=  600.0 Kph/  375.0 Mph",
          indent + "Thrust=60 tons 1.00g", indent + "Atmosphere  Max speed=  800.0 Kph/  500.0 Mph",
          indent + "Effective range=19,200.0Km/12,000.0m Engine armour= 0 ", agility}},
        {"helicopter", 3, 20, 0, 1, 240, 40, 20, "Turboshaft",
         {label("DRIVES:") + "1/2 Turboshaft x 1 Main and tail rotor ", indent + "Cruise=  180.0 Kph/  112.5 Mph",
          indent + "Thrust=10 tons Lift=40 tons 1.00g", indent + "Atmosphere  Max speed=  240.0 Kph/  150.0 Mph",
          indent + "Effective range= 5,760.0Km/ 3,600.0m Engine armour= 0 ", agility}},
        {"another kind: no label", 4, 6, 0, 1, 80, 0, 30, "Tracks",
         {"  Max speed=   80.0 Kph/   50.0 Mph", range + " Engine armour= 0 ", agility}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignState s = profileState();
        s.row(22).p1 = c.kind;
        // Replaces the whole row, which clears the speed, the volume and the other figures of the
        // fixture's tracks, so the case's values have to be set after it.
        s.row(7) = test::named(c.driveName, c.type);
        s.row(7).p2 = c.thrust;
        s.row(7).p5 = c.units;
        s.row(7).p3 = c.speed;
        s.row(7).kl = 20;
        // Set for each kind, but the name shows up only in the helicopter's lines.
        s.row(32) = test::named("Main and tail rotor");
        s.liftTons = c.lift;
        s.totalTons = c.tons;
        EXPECT_EQ(sectionLines(s, writeDrivesSection), c.expected);
    }
}

TEST(ProfileDrives, AfterburnersOfAnAircraftAndWeightlessCraft) {
    DesignState s = profileState();
    s.row(22).p1 = 2;
    s.row(7) = test::named("Turbojet", 20);
    s.row(7).p3 = 800;
    s.row(35).p2 = 1;
    s.row(35).p3 = 1000;
    s.liftTons = 60;
    Lines lines = sectionLines(s, writeDrivesSection);
    ASSERT_EQ(lines.size(), 6u);
    // Afterburners add one line between the atmosphere speed and the range, which makes six. The
    // Mph figure is again 0.625 of the Kph.
    EXPECT_EQ(lines[3], indent + "Afterburners=1,000.0 Kph/  625.0 Mph  Double use of duration");
    // A craft that weighs nothing gets a g figure of 0 less 1 instead of a division by zero.
    s.totalTons = 0;
    // The sign takes the place of the blank in front of the figure, so "tons" and "-1.00g" touch
    // while a positive figure stays apart.
    EXPECT_EQ(sectionLines(s, writeDrivesSection)[1], indent + "Thrust=60 tons-1.00g");
}

// The first fitted item shares the line of the label and later ones are indented. Items may stand
// anywhere in the catalogue: entries 2 and 5 are listed without a trace of the gap, and entry 6 is
// left out because its count is 0. With nothing fitted the label still gets its line, and the
// sensor scans follow on a line of their own.
TEST(ProfileItemLists, CommunicationsAndSensors) {
    DesignState s = profileState();
    EXPECT_EQ(sectionLines(s, writeCommunicationsSection), Lines{label("COMMUNICATIONS:")});
    s.communicatorCatalogue[2] = test::named("Radio", 1);
    s.communicatorCatalogue[5] = test::named("Laser link", 2);
    s.communicatorCatalogue[6] = test::named("Not fitted", 0);
    EXPECT_EQ(sectionLines(s, writeCommunicationsSection),
              (Lines{label("COMMUNICATIONS:") + "Radio               x 1 ", indent + "Laser link          x 2 "}));
    EXPECT_EQ(sectionLines(s, writeSensorsSection),
              (Lines{label("SENSORS:"), indent + "Sensor scans: AOS/AOP=B  POS=G  POP=N  PES=N  PEP=X"}));
}

// The weapon table is framed by a blank indented line before the header and another after the last
// weapon. The gun has no volume from the start, yet a ground vehicle shows no mark for that; the
// same gun is marked once the craft is an aircraft.
TEST(ProfileWeapons, ColumnsMarksAndExtras) {
    DesignState s = profileState();
    Weapon w;
    w.name = fixedText("Gun", 25);
    w.number = 1;
    w.kl = 0;
    w.pen = 12;
    w.att = 3;
    w.damage = "4    ";
    w.maxRange = "800 ";
    w.maxTargets = 1;
    w.danger = 2;
    w.signature = "H";
    w.rateOfFire = "1/2 ";
    s.weaponList[3] = w;
    const std::string header = "Name                      Number Pen/Att Damage M-Range M-Tgt Danger Sig ROF";
    const std::string gun = "Gun                        1      12/3    4      800      1     2     H   1/2 ";
    EXPECT_EQ(sectionLines(s, writeWeaponsSection), (Lines{label("WEAPONS:"), indent, header, gun, indent}));

    // Aircraft weapons without volume are external; the options follow on a line of their own.
    s.row(22).p1 = 2;
    s.ammunitionCatalogue[2] = test::named("HEAT");
    s.laserGuideTable[1][1] = 9;
    s.stabilizerTable[1][1] = 8;
    s.stabilizerTable[1][4] = 40;
    // The 2 picks HEAT from the ammunition catalogue, and the two entries of 1 bring in the guide
    // and the stabilizer set up in row 1 of their tables. Column 1 there is the tech level, and
    // column 4 of the stabilizer its speed.
    s.weaponList[3].option = {0, 2, 1, 1, 0, 0};
    std::string external = gun;
    // Index 25 is the blank right behind the name field of 25 characters, so the mark moves none
    // of the later columns.
    external[25] = 'E';
    const std::string extras = indent + "          " + " HEAT Laser CPR guide TL 9 TL 8 stabilizer (40Kph)";
    EXPECT_EQ(extras.find(" HEAT"), 26u);
    EXPECT_EQ(sectionLines(s, writeWeaponsSection),
              (Lines{label("WEAPONS:"), indent, header, external, extras, indent}));
}

// Pen/Att starts at column 35 and the damage belongs at column 43. tabTo adds nothing when the
// position is already 43, which happens after 8 characters, but breaks the line when the position
// is past it. The short text "12/3" of the test above is padded instead.
TEST(ProfileWeapons, LongPenAttPushesTheDamageOntoANewLine) {
    DesignState s = profileState();
    Weapon w;
    w.name = fixedText("Gun", 25);
    w.number = 1;
    w.kl = 1;
    w.att = 678;
    w.damage = "4    ";
    w.maxRange = "800 ";
    w.maxTargets = 1;
    w.danger = 2;
    w.signature = "H";
    w.rateOfFire = "1/2 ";
    // 8 characters end at column 42 and the damage follows at column 43 on the same line.
    w.pen = 1234;
    s.weaponList[1] = w;
    Lines lines = sectionLines(s, writeWeaponsSection);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "Gun                        1      1234/6784      800      1     2     H   1/2 ");
    // 9 characters reach column 43: the damage starts a new line at column 43.
    s.weaponList[1].pen = 12345;
    lines = sectionLines(s, writeWeaponsSection);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "Gun                        1      12345/678");
    EXPECT_EQ(lines[4], std::string(42, ' ') + "4      800      1     2     H   1/2 ");
}

// DefDM uses the label's line while no defence is listed and moves to an indented line of its own
// as soon as one is. EM Mask is a plain flag in row 20 and follows it.
TEST(ProfileDefences, DefDMPlacementAndEMMask) {
    DesignState s = profileState();
    s.row(9).p2 = 3;
    EXPECT_EQ(sectionLines(s, writeDefencesSection), Lines{label("DEFENCES:") + "DefDM= 3 "});
    s.defenceCatalogue[1] = test::named("Smoke", 2);
    s.row(20).p1 = 1;
    EXPECT_EQ(sectionLines(s, writeDefencesSection),
              (Lines{label("DEFENCES:") + "Smoke               x 2 ", indent + "DefDM= 3 ", indent + "EM Mask"}));
}

// Rows 11 and 12 of the fixture hold type and count, so the computer is shown x 1 and the panel x
// 2. An environment item with p2 set is listed without a count, as Life support is, while Air
// filter has p2 at 0 and shows x 3.
TEST(ProfileControl, ComputerPanelsDisplaysAndEnvironment) {
    DesignState s = profileState();
    s.row(13).p1 = 2;
    s.row(15).p1 = 1;
    s.environmentCatalogue[1] = test::named("Life support", 1);
    s.environmentCatalogue[1].p2 = 1;
    s.environmentCatalogue[3] = test::named("Air filter", 3);
    EXPECT_EQ(sectionLines(s, writeControlSection),
              (Lines{label("CONTROL:") + "Computer=Model 1 x 1   Panel=Electronic          x 2 ",
                     indent + "Heads-up display x 2 ", indent + "Heads-up holodisplay x 1 ",
                     indent + "Life support        ", indent + "Air filter          x 3 "}));
}

TEST(ProfileCrew, PositionsPerCraftKind) {
    DesignState s = profileState();
    s.groundCrew[3][2] = 2;
    // The total is printed as stored: it stays 1 although one driver and two commanders are
    // listed. Gunner and Loader have a count of 0 and are left out.
    EXPECT_EQ(sectionLines(s, writeCrewSection), Lines{label("CREW:") + "Crew= 1 Driver=1 Commander=2 "});
    // Aircraft and helicopters count five positions of their own table.
    for (float kind : {2.0f, 3.0f}) {
        s.row(22).p1 = kind;
        EXPECT_EQ(sectionLines(s, writeCrewSection), Lines{label("CREW:") + "Crew= 2 Pilot=1 Engineer=1 "});
    }
}

// A ground vehicle reads rows 17 and 19, the others here rows 24 and 25, whose names come from
// stationCatalogue. All four rows are filled from the start, so each half also shows that the
// other kind's places are ignored. Cockpit armour takes a line of its own.
TEST(ProfileAccommodation, PlacesPerCraftKind) {
    DesignState s = profileState();
    s.row(17).p1 = 2;
    s.row(19).p1 = 1;
    s.row(24).p1 = 1;
    s.row(25).p1 = 2;
    EXPECT_EQ(sectionLines(s, writeAccommodationSection), Lines{label("ACCOMMODATION:") + "Cramped=2 Roomy=1 "});
    s.row(22).p1 = 2;
    s.row(31).p1 = 4;
    EXPECT_EQ(sectionLines(s, writeAccommodationSection),
              (Lines{label("ACCOMMODATION:") + "Seat=1 Bunk=2 ", indent + "Cockpit armour= 4 "}));
}

// The plant's fuel kind is checked before the drive's. Kind 4 ends the section's first line at the
// label even when the drive has a fuel of its own, as the last case shows. Volume and price come
// from row 6: 3 Kl and Cr50.
TEST(ProfileOther, FuelWords) {
    struct Case {
        float plantFuel, driveType, driveFuel;
        std::string expected;
    };
    const Case cases[] = {
        {1, 6, 3, label("OTHER:") + "Fuel=Hydrocarbons 3 Kl  Full tank Cr50"},
        {2, 16, 3, label("OTHER:") + "Fuel=Plutonium 3 Kl  Full tank Cr50"},
        // Drive types above 16 burn their own fuel.
        {1, 17, 3, label("OTHER:") + "Fuel=Hydrogen 3 Kl  Full tank Cr50"},
        {1, 17, 4, label("OTHER:") + "Fuel= 3 Kl  Full tank Cr50"},
        // An unknown fuel kind writes no word.
        {7, 6, 0, label("OTHER:") + "Fuel= 3 Kl  Full tank Cr50"},
        // A plant without fuel leaves the label alone on its line.
        {4, 17, 1, label("OTHER:")},
    };
    for (const Case& c : cases) {
        DesignState s = profileState();
        s.powerPlantCatalogue[1].p3 = c.plantFuel;
        s.row(7).p1 = c.driveType;
        // Entry 17 is filled in all cases, so the rows with drive types 6 and 16 also show that it
        // is not used for them.
        s.driveCatalogue[17].p4 = c.driveFuel;
        EXPECT_EQ(sectionLines(s, writeOtherSection).front(), c.expected) << c.plantFuel << " " << c.driveType;
    }
}

// The level starts from a base set by the power: 1 below 1,000 MW, 2 up to 100,000 and 3 above. A
// hull smaller than the base's limit, 270, 1350 or 13500, adds 1, and the mask takes 1 off. So
// 1,000 MW in a hull of 1349 is 2 + 1, Strong. The words run from None at 0 to Strong at 3.
TEST(ProfileOther, EmissionLevelBounds) {
    struct Case {
        float power, hull;
        bool mask;
        std::string_view word;
    };
    const Case cases[] = {
        {100000, 1350, false, "Moderate"},   // exactly 100,000 MW is base 2
        {100001, 13500, false, "Strong"},
        {100001, 13499, false, ""},          // level 4 has no word
        {100001, 13499, true, "Strong"},
        {1000, 1350, false, "Moderate"},     // exactly 1,000 MW is base 2
        {1000, 1349, false, "Strong"},
        {999, 270, false, "Faint"},
        {999, 269, false, "Moderate"},
        {999, 270, true, "None"},            // the mask brings it below 1
    };
    for (const Case& c : cases) {
        DesignState s = profileState();
        s.powerOutput = c.power;
        s.hullCapacity = c.hull;
        s.row(20).p1 = c.mask ? 1 : 0;
        // The object size stays Small while the hull goes up to 13500, so it is not taken from
        // hullCapacity.
        EXPECT_EQ(sectionLines(s, writeOtherSection)[1],
                  indent + "EMLevel=" + std::string(c.word) + "    ObjSize=Small")
            << c.power << " MW, hull " << c.hull;
    }
    // Both limits belong to Medium: 100 and 10000 are still inside it.
    EXPECT_EQ(objectSizeWord(10001), "Large");
    EXPECT_EQ(objectSizeWord(10000), "Medium");
    EXPECT_EQ(objectSizeWord(100), "Medium");
    EXPECT_EQ(objectSizeWord(99.9f), "Small");
}

TEST(ProfileOther, CargoWaterPropulsionAndCustomFeatures) {
    DesignState s = profileState();
    s.customFeatureCatalogue[4] = test::named("Winch", 1);
    // Cargo is the capacity less the volume used, 540 - 400 = 140 Kl, and its weight is that
    // divided by 13.5, or 10.37 tons. Custom features come last, after the cargo line.
    EXPECT_EQ(sectionLines(s, writeOtherSection),
              (Lines{label("OTHER:") + "Fuel=Hydrocarbons 3 Kl  Full tank Cr50",
                     indent + "EMLevel=Faint    ObjSize=Small", indent + "Cargo=  140.00Kl/   10.37 tons",
                     indent + "Winch               x 1 "}));

    struct Case {
        float type, speed, tons;
        std::string expected;  // "" = no water line
    };
    // The speed on water is a tenth of the maximum, 80 giving 8. A maximum of 5 would give 0.5 and
    // is raised to 1. The weight is compared with the hull capacity of 540, and equal still
    // floats.
    const Case cases[] = {
        {6, 80, 30, indent + "Auxiliary water propulsion; Speed= 8 Kph/ 5 Mph"},
        {6, 5, 30, indent + "Auxiliary water propulsion; Speed= 1 Kph/ .625 Mph"},  // never below 1 Kph
        {5, 80, 540, indent + "Auxiliary water propulsion; Speed= 8 Kph/ 5 Mph"},  // as heavy as its hull
        {6, 80, 541, ""},                                                          // too heavy to float
        {4, 80, 30, ""},                                                           // a drive that cannot swim
    };
    for (const Case& c : cases) {
        // A fresh state drops the Winch of the first half, so three lines remain without water
        // propulsion and the water line, when there is one, is the fourth.
        s = profileState();
        s.row(34).p1 = 1;
        s.row(7).p1 = c.type;
        s.row(7).p3 = c.speed;
        s.totalTons = c.tons;
        Lines lines = sectionLines(s, writeOtherSection);
        if (c.expected.empty()) {
            EXPECT_EQ(lines.size(), 3u) << c.type << " " << c.tons;
        } else {
            ASSERT_EQ(lines.size(), 4u) << c.type << " " << c.tons;
            EXPECT_EQ(lines[3], c.expected);
        }
    }
}

}  // namespace
}  // namespace pd
