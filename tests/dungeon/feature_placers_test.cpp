// The feature placers with scripted draws on small fixture floors.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/globals.h"
#include "dungeon/feature_placers.h"
#include "tests/dungeon/layout_fixture.h"
#include "world/weather.h"

namespace feature_placers_tests {

using layout_test::ScriptedDraws;

// Open ground inside a wall frame; the walls, the frame included, in the
// colour, the floor in 15.
std::unique_ptr<Floor> openGround(std::uint16_t wallColour) {
    // This relies on a new Floor being solid '#', so the cells the loops skip remain as a one-cell
    // wall frame around 78 x 17 open cells.
    auto floor = std::make_unique<Floor>();
    // Every cell gets the wall colour first, and the loop below then repaints the interior. The
    // order matters: painting afterwards would also overwrite the floor's 15.
    for (Cell& cell : floor->cells) cell.colour = wallColour;
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y) {
            floor->at(x, y).glyph = '.';
            floor->at(x, y).colour = 15;
        }
    return floor;
}

// The first list is taken by value, so the caller's own vector stays as it was until the result is
// assigned back to it.
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The placers read and write globals (the dungeon, the sages, the altar count, the player, the
// monster list, the scripted answers), so each test starts and ends with a reset. Without it an
// altar or sage left by one test would change the distances and start rules seen by the next.
class FeaturePlacerTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Static and free of test state, so tests that loop over rows also call it between rows to
    // give each row an untouched world.
    static void reset() {
        clearScriptedAnswers();
        if (monsterList) freeMonsterList();
        for (Floor& floor : dungeon) floor = Floor{};
        sages.clear();
        altarsPlaced = 0;
        player = Player{};
    }
};

// Pins the loop these placers share: roll below(n), where 0 brings a feature and anything else
// stops; draw x and y until the cell is open; draw a state if the feature has one; then raise n by
// the step. Hovering lights therefore ask for 10, 76, 15, 76, 15, 20, 76, 15, 30.
TEST_F(FeaturePlacerTest, GeometricPlacersDrawTheirCellsAndWriteTheirFeature) {
    struct Row {
        const char* name;
        void (Floor::*place)();
        std::uint16_t walls;
        int start, step;
        bool inner;      // x 2..77, y 2..16 rather than the whole floor
        int stateRange;  // the n of the state draw, 0 for none
        char glyph;
        std::uint16_t colour;
        int state;  // with the state draw answered 1
    } rows[] = {
        {"hovering lights", &Floor::placeHoveringLights, 7, 10, 10, true, 0, '`', 13, 0},
        {"rotating masks", &Floor::placeRotatingMasks, 3, 4, 4, true, 0, ';', 4, 0},
        {"abandoned camps", &Floor::placeAbandonedCamps, 7, 4, 4, false, 100, '~', 14, 251},
        {"ice mirrors", &Floor::placeIceMirrors, 3, 4, 4, false, 0, '+', 9, 1},
        {"ice holes", &Floor::placeIceHoles, 3, 4, 4, false, 3, '0', 11, 6},
        {"snowmen", &Floor::placeSnowmen, 15, 4, 4, false, 0, ':', 8, 1},
        {"scroll pedestals", &Floor::placeScrollPedestals, 15, 6, 6, false, 0, '?', 15, 1},
        {"spirit veils", &Floor::placeSpiritVeils, 3, 6, 6, false, 0, '-', 5, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto floor = openGround(row.walls);
        // Two features: the first search hits rock once, then (7, 5); the
        // second lands on (20, 9); then the third roll stops.
        int left = row.inner ? 2 : 0;
        // The only closed cell off the frame. The first search is sent here and must draw a fresh
        // x and y without a new roll in between.
        floor->at(30, 10).glyph = '#';
        // An answer is the raw draw, not the map position. Inner placers add 2 to it, so reaching
        // x = 30 takes the answer 28, while whole-floor placers take 30 itself.
        std::vector<int> answers = {0, 30 - left, 10 - left, 7 - left, 5 - left};
        // The state draw comes after the spot is found, once per feature. The answer 1 gives the
        // state in the table, such as 251 for a camp or 6 for an ice hole.
        if (row.stateRange) answers.push_back(1);
        answers = joined(answers, {0, 20 - left, 9 - left});
        if (row.stateRange) answers.push_back(0);
        answers.push_back(1);
        ScriptedDraws draws({});
        scriptRandomAnswers(answers);
        (floor.get()->*row.place)();
        EXPECT_TRUE(draws.drawsUsedUp());
        int width = row.inner ? 76 : 80;
        int height = row.inner ? 15 : 19;
        std::vector<int> expected = {row.start, width, height, width, height};
        if (row.stateRange) expected.push_back(row.stateRange);
        expected = joined(expected, {row.start + row.step, width, height});
        if (row.stateRange) expected.push_back(row.stateRange);
        expected.push_back(row.start + 2 * row.step);
        // Using up the answers only proves how many draws were made. Comparing the requested
        // ranges also proves their order and bounds, which decide what a seeded floor looks like.
        EXPECT_EQ(scriptedDrawRequests(), expected);
        const Cell& first = floor->at(7, 5);
        EXPECT_EQ(first.glyph, row.glyph);
        EXPECT_EQ(first.colour, row.colour);
        EXPECT_EQ(first.featureState, row.state);
        EXPECT_EQ(floor->at(20, 9).glyph, row.glyph);
        // Exactly two, so neither the rejected rock cell nor the final non-zero roll left a
        // feature behind.
        EXPECT_EQ(layout_test::countGlyph(*floor, row.glyph), 2);
    }
}

TEST_F(FeaturePlacerTest, WallColourGatesCampsMirrorsHolesAndSnowmen) {
    struct Row {
        const char* name;
        void (Floor::*place)();
        std::uint16_t walls;
    } refused[] = {
        {"camps on icy walls", &Floor::placeAbandonedCamps, 3},
        {"mirrors on grey walls", &Floor::placeIceMirrors, 7},
        {"holes on snowy walls", &Floor::placeIceHoles, 15},
        {"snowmen on grey walls", &Floor::placeSnowmen, 7},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.name);
        auto floor = openGround(row.walls);
        // The leading 0 would start a feature if the wall colour let the placer get as far as
        // rolling. All four answers must remain, so the colour test has to come before the first
        // draw.
        ScriptedDraws draws({0, 10, 5, 1});
        (floor.get()->*row.place)();
        EXPECT_EQ(scriptedAnswersLeft(), 4u) << "no draw at all";
        EXPECT_EQ(layout_test::countGlyph(*floor, '.'), 78 * 17);
    }
    // The holes read (0, 0) only; the mirrors want the topmost wall of
    // every column icy.
    auto floor = openGround(3);
    // One wrong column top among eighty is enough to refuse the mirrors, while the corner at (0,
    // 0) keeps its 3 and still admits the holes.
    floor->at(40, 0).colour = 15;
    {
        // One script serves both calls. The mirrors must leave it whole; the holes then use it as
        // roll 0, spot (10, 5), state 1 and a closing 1.
        ScriptedDraws draws({0, 10, 5, 1, 1});
        floor->placeIceMirrors();
        EXPECT_EQ(scriptedAnswersLeft(), 5u);
        floor->placeIceHoles();
        EXPECT_TRUE(draws.drawsUsedUp());
        EXPECT_EQ(floor->at(10, 5).glyph, '0');
    }
    // A column whose top cells are open still counts its first wall.
    floor->at(40, 0).glyph = '.';
    // The open cell keeps the refusing colour 15 on purpose. The column is now open down to (40,
    // 18), whose colour is 3, so the mirrors are placed only if the scan skips open cells instead
    // of reading row 0.
    floor->at(40, 0).colour = 15;
    ScriptedDraws draws({0, 12, 5, 1});
    floor->placeIceMirrors();
    EXPECT_TRUE(draws.drawsUsedUp());
    EXPECT_EQ(floor->at(12, 5).glyph, '+');
}

TEST_F(FeaturePlacerTest, SpotSearchGivesUpAfterFiftyThousandDraws) {
    auto floor = std::make_unique<Floor>();  // solid rock
    std::vector<int> answers = {0};
    // Each try takes two draws, x and y, hence twice the bound. The answers 3 and 3 point at the
    // same rock cell each time, so the search can only end by running out of tries.
    answers.insert(answers.end(), 2 * FeatureSpotTries, 3);
    answers.push_back(1);
    ScriptedDraws draws({});
    scriptRandomAnswers(answers);
    floor->placeHoveringLights();
    EXPECT_TRUE(draws.drawsUsedUp());
    // A failed search does not end the placer. It goes on to the next roll with n raised from 10
    // to 20, and the closing 1 answers that one.
    EXPECT_EQ(scriptedDrawRequests().back(), 20);
    EXPECT_EQ(layout_test::countGlyph(*floor, '#'), MapWidth * MapHeight);
}

// Fixes the draw order of a stand: the roll, the spot, nine shades for the 3 x 3 block, then
// twenty ring draws. A ring draw of 0 hits, and a hit on an open cell takes one further draw for
// the shade, 0 for colour 4 and 1 for colour 12.
TEST_F(FeaturePlacerTest, BloodyStandStainsItsBlockAndRingInOrder) {
    auto floor = openGround(7);
    floor->at(8, 9).glyph = '#';  // a ring cell that stays unstained
    const int x = 10, y = 8;
    std::vector<int> answers = {0, x - 2, y - 2};
    // Shades are drawn with x as the outer loop, so answer i belongs to dx = i / 3 - 1 and dy = i
    // % 3 - 1. The centre uses up answer 4 as well, although the stand then covers it.
    for (int i = 0; i < 9; ++i) answers.push_back(i % 2);  // 3 x 3 shades
    // Twenty ring draws, j = 0..4, four cells each; only three hit.
    for (int i = 0; i < 20; ++i) {
        // The index splits into j = i / 4 and the cell i % 4, so 5 is j = 1, second cell. The pair
        // 0, 1 is a hit followed by the shade 12.
        if (i == 5) {  // j = 1, second cell: (x - 1, y + 2)
            answers = joined(answers, {0, 1});
        } else if (i == 10) {  // j = 2, third cell: (x + 2, y)
            answers = joined(answers, {0, 0});
        } else if (i == 15) {  // j = 3, fourth cell: (x - 2, y + 1), a wall
            // A hit on a wall takes no shade draw. A second answer here would shift every later
            // one.
            answers.push_back(0);
        } else {
            answers.push_back(2);
        }
    }
    answers.push_back(1);  // no second stand
    ScriptedDraws draws({});
    scriptRandomAnswers(answers);
    floor->placeBloodyStands();
    EXPECT_TRUE(draws.drawsUsedUp());
    int i = 0;
    // The counter advances at the centre too, otherwise the expected shades after it would be off
    // by one from the order in which they were drawn.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy, ++i)
            if (dx || dy) {
                EXPECT_EQ(floor->at(x + dx, y + dy).colour, i % 2 ? 12 : 4) << dx << "," << dy;
            }
    EXPECT_EQ(floor->at(x, y).glyph, '+');
    // Answer 4 was 0, which would have been shade 4, so the 12 here shows that the stand's own
    // colour is written over the stain.
    EXPECT_EQ(floor->at(x, y).colour, 12);
    EXPECT_EQ(floor->at(x - 1, y + 2).colour, 12);
    EXPECT_EQ(floor->at(x + 2, y).colour, 4);
    // Still 15 from openGround: the ring cell was hit, but being closed it kept its colour.
    EXPECT_EQ(floor->at(x - 2, y + 1).colour, 15);
    EXPECT_EQ(floor->at(x - 2, y - 2).colour, 15);
    EXPECT_EQ(floor->at(x + 2, y + 2).colour, 15);
}

// The count starts at one. Each 0 in the first series of rolls adds a body and widens the range
// (3, 4, 6), and a non-zero roll ends the series. A separate roll below 5000 follows, and a 0
// there adds five, which gives the six of the last row.
TEST_F(FeaturePlacerTest, AdventurersBodiesComeAtLeastOnce) {
    struct Row {
        std::vector<int> countDraws;
        std::vector<int> requests;
        int bodies;
    } rows[] = {
        {{1, 1}, {3, 5000}, 1},
        {{0, 0, 2, 1}, {3, 4, 6, 5000}, 3},
        {{1, 0}, {3, 5000}, 6},
    };
    for (const Row& row : rows) {
        auto floor = openGround(7);
        std::vector<int> answers = row.countDraws;
        answers = joined(answers, {0, 0});  // the first body's search hits rock once
        // Bodies use their draws as map positions with no offset. Each gets its own x on row 3, so
        // none can land on another and spoil the count.
        for (int b = 0; b < row.bodies; ++b) answers = joined(answers, {1 + b, 3});
        ScriptedDraws draws({});
        scriptRandomAnswers(answers);
        floor->placeAdventurerBodies();
        EXPECT_TRUE(draws.drawsUsedUp());
        // Only the count rolls are compared. The coordinate requests that follow differ in number
        // from row to row.
        std::vector<int> head(scriptedDrawRequests().begin(), scriptedDrawRequests().begin() + row.requests.size());
        EXPECT_EQ(head, row.requests);
        EXPECT_EQ(layout_test::countGlyph(*floor, '|'), row.bodies);
        EXPECT_EQ(floor->at(1, 3).colour, 3);
        EXPECT_EQ(floor->at(1, 3).featureState, 1);
    }
    // On a floor without open ground each search stops after its bound.
    auto rock = std::make_unique<Floor>();
    std::vector<int> answers = {1, 1};
    // Both draws of a try are 0, which is the corner rock cell. The single body uses up the whole
    // bound, and no roll follows, unlike the feature search that goes on with a larger n.
    answers.insert(answers.end(), 2 * OpenCellTries, 0);
    ScriptedDraws draws({});
    scriptRandomAnswers(answers);
    rock->placeAdventurerBodies();
    EXPECT_TRUE(draws.drawsUsedUp());
}

// The first draw is the base count and the later ones can change it. A 0 on the second gives 20
// traps; a 0 on the fourth draws an amount to take off, so 3 - 2 leaves 1, and 3 - 7 is held at 0
// rather than going negative.
TEST_F(FeaturePlacerTest, TrapCountFollowsItsRuleAndHidesUnderTheFloor) {
    struct Row {
        std::vector<int> countDraws;
        int traps;
    } rows[] = {
        {{2, 1, 1, 1}, 2},
        {{0, 0, 1, 1}, 20},
        {{1, 1, 0, 5, 1}, 6},
        {{3, 1, 1, 0, 2}, 1},
        {{3, 1, 1, 0, 7}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.traps);
        auto floor = openGround(7);
        std::vector<int> answers = row.countDraws;
        // Each trap takes three draws: x, y and kind. The positions walk along the open rows from
        // (1, 1), so no two traps share a cell and the final count equals the number placed.
        for (int t = 0; t < row.traps; ++t) answers = joined(answers, {1 + t % 78, 1 + t / 78, t % 18});
        ScriptedDraws draws({});
        scriptRandomAnswers(answers);
        floor->placeTraps();
        EXPECT_TRUE(draws.drawsUsedUp());
        int traps = 0;
        // A trapKind of 0 means no trap, which is why the kind stored is the draw plus one, 1 to
        // 18. The glyph has to stay '.', or the trap would show.
        for (const Cell& cell : floor->cells)
            if (cell.trapKind) {
                ++traps;
                EXPECT_EQ(cell.glyph, '.');
                EXPECT_GE(cell.trapKind, 1);
                EXPECT_LE(cell.trapKind, 18);
            }
        EXPECT_EQ(traps, row.traps);
    }
    auto floor = openGround(7);
    // The kind is drawn only once an open cell is found: the rejected (0, 4) is followed directly
    // by 5 and 6, and the last answer 17 becomes kind 18.
    ScriptedDraws draws({1, 1, 1, 1, 0, 4, 5, 6, 17});  // rock first, then (5, 6)
    floor->placeTraps();
    EXPECT_TRUE(draws.drawsUsedUp());
    EXPECT_EQ(floor->at(5, 6).trapKind, 18);
}

TEST_F(FeaturePlacerTest, BuriedThingsAtGenerationAndInTheSnowfall) {
    // Generation: snowy walls, no snow falling; n = 2, 4, 6.
    auto snowy = openGround(15);
    // A trapped cell is refused, so the first search draws (5, 5), leaves it alone and goes on to
    // (6, 6) without a new roll.
    snowy->at(5, 5).trapKind = 3;
    {
        ScriptedDraws draws({0, 5, 5, 6, 6, 0, 7, 7, 1});
        snowy->buryItemsInSnow();
        EXPECT_TRUE(draws.drawsUsedUp());
        EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{2, 80, 19, 80, 19, 4, 80, 19, 6}));
        EXPECT_EQ(snowy->at(5, 5).featureState, 0);
        EXPECT_EQ(snowy->at(6, 6).featureState, BuriedInSnow);
        EXPECT_EQ(snowy->at(7, 7).featureState, BuriedInSnow);
    }
    // Other walls get nothing and draw nothing.
    auto grey = openGround(7);
    {
        ScriptedDraws draws({0, 5, 5, 1});
        grey->buryItemsInSnow();
        EXPECT_EQ(scriptedAnswersLeft(), 4u);
    }
    // Snowfall: n = 1, 3, ...; fresh snow only; 1000 failed draws end it.
    grey->weather = WeatherSnowing;
    // A cell counts as fresh snow while remembered is 0, so setting it everywhere leaves nowhere
    // to bury anything.
    for (Cell& cell : grey->cells) cell.remembered = 1;
    {
        ScriptedDraws draws({0, 5, 5, 1});
        grey->buryItemsInSnow();
        EXPECT_EQ(scriptedAnswersLeft(), 4u) << "no fresh snow: nothing happens";
    }
    grey->at(9, 9).remembered = 0;
    // No answer is supplied for the opening below(1). The first two are the spot (9, 9), and the 0
    // wins the next roll, at n = 3, which starts a search that cannot succeed.
    std::vector<int> answers = {9, 9, 0};
    // (1, 1) is not fresh, so each pair is one failed try. When they run out the whole placement
    // ends, without another roll.
    for (int i = 0; i < SnowfallBuryTries; ++i) answers = joined(answers, {1, 1});
    ScriptedDraws draws({});
    scriptRandomAnswers(answers);
    grey->buryItemsInSnow();
    EXPECT_TRUE(draws.drawsUsedUp());
    EXPECT_EQ(grey->at(9, 9).featureState, BuriedInSnow);
    EXPECT_EQ(scriptedDrawRequests().front(), 80) << "the first roll is below(1), always 0";
}

// Below 10 floors nothing is forced, and from 14 on it is certain, both without a draw. In
// between, a roll below(10) must be under 2 * (d - 9): at 12 floors the limit is 6, so 5 forces
// and 6 does not.
TEST_F(FeaturePlacerTest, DistanceForcesAfterTenFloors) {
    struct Row {
        int d;
        int roll;  // -1: no draw
        bool forced;
    } rows[] = {
        {0, -1, false}, {9, -1, false}, {10, 1, true},  {10, 2, false}, {11, 3, true},  {11, 4, false},
        {12, 5, true},  {12, 6, false}, {13, 7, true},  {13, 8, false}, {14, -1, true}, {30, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.d);
        ScriptedDraws draws({});
        if (row.roll >= 0) scriptRandomAnswers({row.roll});
        EXPECT_EQ(forcedByDistance(row.d), row.forced);
        EXPECT_TRUE(draws.drawsUsedUp());
        if (row.roll >= 0) {
            EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{10});
        }
    }
}

TEST_F(FeaturePlacerTest, LastFloorScansFromTheStartModesFirstFloor) {
    dungeon[3].at(5, 5).glyph = '@';
    EXPECT_EQ(lastFloorWithGlyph('@', 20), 3);
    EXPECT_EQ(lastFloorWithGlyph('@', 3), 0) << "only floors above";
    player.startMode = Shortcut;
    // The smith on floor 3 is now ignored, and the answer for none found is still 0, not the floor
    // where the shortcut scan begins.
    EXPECT_EQ(lastFloorWithGlyph('@', 20), 0);
    dungeon[9].at(5, 5).glyph = '@';
    EXPECT_EQ(lastFloorWithGlyph('@', 20), 9);
}

// Checks the shorter test against the plain scan plus distance rule, for the result and for the
// random numbers used. A difference in draws alone would change everything generated afterwards
// from the same seed.
TEST_F(FeaturePlacerTest, ForcedSinceLastGlyphAgreesWithTheFullScan) {
    for (StartMode mode : {MainEntrance, Shortcut}) {
        for (int smith : {-1, 0, 2, 7, 9, 15, 20}) {
            if (smith >= 0) dungeon[smith].at(5, 5).glyph = '@';
            player.startMode = mode;
            for (int f = 0; f < FloorCount; ++f) {
                SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(smith) + " " + std::to_string(f));
                rng.seed(static_cast<std::uint32_t>(100 + f));
                RandomGenerator before = rng;
                bool full = forcedByDistance(f - lastFloorWithGlyph('@', f));
                RandomGenerator afterFull = rng;
                // Rewinding the generator gives the second call the same starting point, so its
                // end state can be compared with the one saved after the full scan.
                rng = before;
                EXPECT_EQ(forcedSinceLastGlyph('@', f), full);
                EXPECT_TRUE(std::equal(rng.state, rng.state + 5, afterFull.state)) << "the same draws";
            }
            // The cell goes back to rock so that the next smith position is the only one in the
            // dungeon.
            if (smith >= 0) dungeon[smith].at(5, 5).glyph = '#';
        }
    }
}

TEST_F(FeaturePlacerTest, DeepSmithByDistanceAndAttempts) {
    // Nine floors below the last smith: only a roll of 0 brings one.
    dungeon[11].at(5, 5).glyph = '@';
    dungeon[20] = *openGround(7);
    {
        ScriptedDraws draws({3});
        dungeon[20].placeDeepSmith(20);
        EXPECT_TRUE(draws.drawsUsedUp());
        EXPECT_EQ(layout_test::countGlyph(dungeon[20], '@'), 0);
    }
    // Fourteen floors: the first attempt places one whatever its roll.
    dungeon[11].at(5, 5).glyph = '#';
    dungeon[6].at(5, 5).glyph = '@';
    {
        // The roll of 3 would fail by itself, but 20 - 6 = 14 forces it. The spot is 8 + 2 and 4 +
        // 2, and no closing roll is scripted because a placed smith ends the attempts.
        ScriptedDraws draws({3, 8, 4});
        dungeon[20].placeDeepSmith(20);
        EXPECT_TRUE(draws.drawsUsedUp());
        EXPECT_EQ(dungeon[20].at(10, 6).glyph, '@');
        EXPECT_EQ(dungeon[20].at(10, 6).colour, 4);
    }
    // A failed search goes on with the next attempt at n = 12.
    dungeon[20] = Floor{};
    std::vector<int> answers = {3};
    answers.insert(answers.end(), 2 * FeatureSpotTries, 5);
    // The distance force covers the first attempt only. The next one needs a roll of 0 again, so
    // this 1 ends the placement.
    answers.push_back(1);
    ScriptedDraws draws({});
    scriptRandomAnswers(answers);
    dungeon[20].placeDeepSmith(20);
    EXPECT_TRUE(draws.drawsUsedUp());
    EXPECT_EQ(scriptedDrawRequests().back(), 12);
}

TEST_F(FeaturePlacerTest, AltarStartRuleDistanceAndSpot) {
    struct Row {
        const char* name;
        int floorIndex;
        int startMode;
        int altarsBefore;
        bool sage;
        bool placed;
    } rows[] = {
        {"main entrance, floor 5", 5, MainEntrance, 0, false, true},
        {"main entrance, an altar before", 5, MainEntrance, 1, false, false},
        {"main entrance, a sage before", 5, MainEntrance, 0, true, false},
        {"shortcut, floor 12", 12, Shortcut, 0, false, true},
        {"shortcut, floor 5", 5, Shortcut, 0, false, false},
        {"main entrance, floor 4", 4, MainEntrance, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        player.startMode = row.startMode;
        altarsPlaced = row.altarsBefore;
        if (row.sage) sages.push_back(cSage{});
        int f = row.floorIndex;
        // With an altar one floor up the distance is 1, which neither forces nor draws. Any altar
        // placed below therefore comes from the start rule alone, since the roll of 3 also fails.
        dungeon[f - 1].at(3, 3).glyph = '_';  // no distance force
        dungeon[f] = *openGround(7);
        ScriptedDraws draws({3, 0, 3, 20, 5});  // a wall, then (20, 5)
        EXPECT_EQ(dungeon[f].placeAltar(f, false), row.placed ? 1 : 0);
        EXPECT_EQ(dungeon[f].at(20, 5).glyph, row.placed ? '_' : '.');
        EXPECT_EQ(altarsPlaced, row.altarsBefore + (row.placed ? 1 : 0));
        if (row.placed) {
            EXPECT_TRUE(draws.drawsUsedUp());
            // The floor was painted 15, so 7 shows that the altar writes its own colour.
            EXPECT_EQ(dungeon[f].at(20, 5).colour, 7);
        }
    }
    // Forced by the argument; a sage's cell is refused.
    reset();
    dungeon[9] = *openGround(7);
    cSage onSpot;
    onSpot.x = 10;
    onSpot.y = 5;
    onSpot.floor = 9;
    sages.push_back(onSpot);
    {
        // Even when forced, the roll is still drawn, here as 5. The sage stands at (10, 5) on this
        // floor, so that pair is rejected although the cell is open, and (30, 9) is taken.
        ScriptedDraws draws({5, 10, 5, 30, 9});
        EXPECT_EQ(dungeon[9].placeAltar(9, true), 1);
        EXPECT_TRUE(draws.drawsUsedUp());
        EXPECT_EQ(dungeon[9].at(30, 9).glyph, '_');
        EXPECT_EQ(altarsPlaced, 1);
    }
    // Forced by fourteen floors of distance.
    dungeon[9] = Floor{};
    dungeon[20] = *openGround(7);
    dungeon[6].at(3, 3).glyph = '_';
    ScriptedDraws draws({5, 30, 9});
    EXPECT_EQ(dungeon[20].placeAltar(20, false), 1);
    EXPECT_EQ(altarsPlaced, 2);
}

// The requests reveal the distance used, since a range of 10 appears only for 10 to 13 floors.
// Shortcut floor 17 with no sage gives 17 - 7 = 10 and draws, while the main entrance gives 17 and
// forces without one. In the last row, counting from floor 3 would also force, but 20 - 7 = 13
// draws, and 9 fails.
TEST_F(FeaturePlacerTest, SageDistanceStartsAtSevenWithTheShortcut) {
    struct Row {
        const char* name;
        int startMode;
        int floorIndex;
        int earlierSageFloor;  // -1 for none
        std::vector<int> answers;
        std::vector<int> requests;
        int placed;
    } rows[] = {
        {"main entrance counts from 0", MainEntrance, 5, -1, {3}, {6}, 0},
        {"main entrance, last sage on 3", MainEntrance, 13, 3, {7, 3}, {10, 6}, 0},
        {"main entrance, none: forced", MainEntrance, 17, -1, {3, 9, 4}, {6, 78, 17}, 1},
        {"shortcut counts from 7", Shortcut, 17, -1, {7, 3}, {10, 6}, 0},
        {"shortcut, last sage on 8", Shortcut, 18, 8, {7, 3}, {10, 6}, 0},
        {"shortcut, a sage above 7 does not count", Shortcut, 20, 3, {9, 3}, {10, 6}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        player.startMode = row.startMode;
        // Earlier sages are found through the sages list, not by a glyph on the map, so a list
        // entry with a floor number is enough here.
        if (row.earlierSageFloor >= 0) {
            cSage earlier;
            earlier.floor = row.earlierSageFloor;
            sages.push_back(earlier);
        }
        dungeon[row.floorIndex] = *openGround(7);
        ScriptedDraws draws({});
        scriptRandomAnswers(row.answers);
        EXPECT_EQ(dungeon[row.floorIndex].placeSage(row.floorIndex, false), row.placed);
        EXPECT_TRUE(draws.drawsUsedUp());
        EXPECT_EQ(scriptedDrawRequests(), row.requests);
    }
}

// The price rises by 100 every seven floors, with the first step at index 6: 100 * (1 + (f + 1) /
// 7) in whole numbers. Index 33 gives 34 / 7 = 4 and 500; index 34 gives 5 and 600.
TEST_F(FeaturePlacerTest, SagePlacementPriceAndOccupancy) {
    struct Row {
        int floorIndex;
        int price;
    } rows[] = {{0, 100}, {5, 100}, {6, 200}, {12, 200}, {13, 300}, {19, 300}, {20, 400}, {27, 500}, {33, 500}, {34, 600}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.floorIndex);
        reset();
        int f = row.floorIndex;
        dungeon[f] = *openGround(7);
        cSage previous;  // one floor up: no distance draw
        previous.floor = f - 1;
        sages.push_back(previous);
        // Sage spots are drawn from 78 x 17 and shifted by one, so 9 and 4 mean (10, 5) and the
        // frame can never be chosen.
        ScriptedDraws draws({0, 9, 4});
        EXPECT_EQ(dungeon[f].placeSage(f, true), 1);
        EXPECT_TRUE(draws.drawsUsedUp());
        ASSERT_EQ(sages.size(), 2u);
        const cSage& sage = sages.back();
        EXPECT_EQ(sage.x, 10);
        EXPECT_EQ(sage.y, 5);
        EXPECT_EQ(sage.floor, f);
        EXPECT_EQ(sage.price, row.price);
        EXPECT_EQ(sage.seen, 0);
        // A sage marks its cell as occupied and leaves the glyph alone, unlike an altar or smith,
        // which is written into the map.
        EXPECT_EQ(dungeon[f].at(10, 5).occupied, 1);
        EXPECT_EQ(dungeon[f].at(10, 5).glyph, '.');
    }
    // A monster's cell is refused.
    reset();
    dungeon[3] = *openGround(7);
    // The monster goes into the global list and is not deleted here; the fixture's reset clears
    // that list after the test.
    auto* rat = new Monster;
    rat->x = 10;
    rat->y = 5;
    rat->floor = 3;
    appendMonster(rat);
    // The pair 9, 4 is the rat's cell and is passed over without a new roll; 19, 4 then gives (20,
    // 5).
    ScriptedDraws draws({0, 9, 4, 19, 4});
    EXPECT_EQ(dungeon[3].placeSage(3, true), 1);
    EXPECT_EQ(sages.at(0).x, 20);
}

}  // namespace feature_placers_tests
