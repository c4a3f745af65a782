/*
 * Tests how monsters change cells: walking towards a target, single steps, wandering, stepping
 * aside for a queued monster, swapping places and following the player by stairs. Most tests build
 * a small scene of glyphs, place monsters in it, make one call and then compare positions,
 * lastDirection and the occupied flags. Random choices are scripted beforehand, so the number and
 * order of draws are part of what is tested. Tables that need a fresh scene call SetUp and
 * TearDown themselves for each case. The direction codes used are 2 for north, 3 for south, 4 for
 * west and 5 for east.
 */
#include "monsters/monster_movement.h"

#include <map>
#include <sstream>
#include <vector>

#include "core/tick_loop.h"
#include "tests/monsters/monster_action_fixture.h"
#include "world/sage.h"

namespace {

class MonsterMovement : public MonsterActionTest {};

// Maps a compass name to its column and row change; rows grow southwards, so north is -1. Looking
// up with at() throws on a misspelt name instead of adding a zero offset.
const std::map<std::string, std::pair<int, int>>& offsets() {
    static const std::map<std::string, std::pair<int, int>> table = {
        {"N", {0, -1}}, {"S", {0, 1}},  {"W", {-1, 0}}, {"E", {1, 0}},
        {"NW", {-1, -1}}, {"NE", {1, -1}}, {"SW", {-1, 1}}, {"SE", {1, 1}},
    };
    return table;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// For position i the first i directions of a row are walled off and the monster must take the next
// one. For "south-east after west" with i = 2, SE and S are walls, so the monster at (20,10) goes
// SW to (19,11). With i = 8 nothing is open and it must stay.
TEST_F(MonsterMovement, EveryRowOfTheOrderTableFallsBackInItsOrder) {
    struct Row {
        const char* what;
        int targetDx;
        int targetDy;
        int lastDirection;
        int lean;  // the below(2) answer for a straight target, -1 none
        const char* order;
    };
    // A diagonal target after a step against one of its halves goes round the compass in one
    // sense: the last direction comes fourth and the opposed half last. South-east after west runs
    // SE S SW W and ends with E. The other rows alternate between the two sides and end directly
    // opposite the target. For a straight target the draw says which side of each pair comes
    // first: south with 1 tries SE before SW, with 0 SW before SE.
    const std::vector<Row> rows = {
        {"south-east after west", 5, 5, 4, -1, "SE S SW W NW N NE E"},
        {"south-east after north", 5, 5, 2, -1, "SE E NE N NW W SW S"},
        {"south-east", 5, 5, 0, -1, "SE S E SW NE W N NW"},
        {"north-west after east", -5, -5, 5, -1, "NW N NE E SE S SW W"},
        {"north-west after south", -5, -5, 3, -1, "NW W SW S SE E NE N"},
        {"north-west", -5, -5, 9, -1, "NW N W NE SW S E SE"},
        {"north-east after south", 5, -5, 3, -1, "NE E SE S SW W NW N"},
        {"north-east after west", 5, -5, 4, -1, "NE N NW W SW S SE E"},
        {"north-east", 5, -5, 0, -1, "NE N E NW SE W S SW"},
        {"south-west after north", -5, 5, 2, -1, "SW W NW N NE E SE S"},
        {"south-west after east", -5, 5, 5, -1, "SW S SE E NE N NW W"},
        {"south-west", -5, 5, 0, -1, "SW S W SE NW E N NE"},
        {"south, draw 1", 0, 5, 0, 1, "S SE SW E W NE NW N"},
        {"south, draw 0", 0, 5, 0, 0, "S SW SE W E NW NE N"},
        {"north, draw 1", 0, -5, 0, 1, "N NW NE W E SW SE S"},
        {"north, draw 0", 0, -5, 0, 0, "N NE NW E W SE SW S"},
        {"east, draw 1", 5, 0, 0, 1, "E NE SE N S NW SW W"},
        {"east, draw 0", 5, 0, 0, 0, "E SE NE S N SW NW W"},
        {"west, draw 1", -5, 0, 0, 1, "W SW NW S N SE NE E"},
        {"west, draw 0", -5, 0, 0, 0, "W NW SW N S NE SE E"},
    };
    for (const Row& row : rows) {
        const std::vector<std::string> order = words(row.order);
        ASSERT_EQ(order.size(), 8u);
        for (int i = 0; i <= 8; ++i) {
            SCOPED_TRACE(std::string(row.what) + ", position " + std::to_string(i));
            // Rebuilt for every position, as the walls and the moved monster of the previous one
            // would otherwise remain.
            SetUp();
            // Keeps the player far from the monster's eight neighbours, so only the walls set
            // below can refuse a step.
            player.x = 60;
            player.y = 3;
            Monster* m = fighter("rat", 20, 10);
            m->lastDirection = row.lastDirection;
            for (int k = 0; k < i; ++k) {
                const auto [dx, dy] = offsets().at(order[k]);
                dungeon[0].at(20 + dx, 10 + dy).glyph = '#';
            }
            // Only straight targets ask for a draw, so a diagonal row scripts none.
            if (row.lean >= 0) scriptRandomAnswers({row.lean});
            const bool moved = m->moveToward(20 + row.targetDx, 10 + row.targetDy);
            if (i == 8) {
                EXPECT_FALSE(moved);
                EXPECT_EQ(m->x, 20);
                EXPECT_EQ(m->y, 10);
                // A failed move must leave the last direction alone, because the next call chooses
                // its order of tries from it.
                EXPECT_EQ(m->lastDirection, row.lastDirection);
            } else {
                const auto [dx, dy] = offsets().at(order[i]);
                EXPECT_TRUE(moved);
                EXPECT_EQ(m->x, 20 + dx);
                EXPECT_EQ(m->y, 10 + dy);
                EXPECT_EQ(m->previousX, 20);
                EXPECT_EQ(m->previousY, 10);
                EXPECT_EQ(dungeon[0].at(20, 10).occupied, 0);
                EXPECT_EQ(dungeon[0].at(m->x, m->y).occupied, 1);
            }
            if (row.lean < 0) {
                EXPECT_TRUE(scriptedDrawRequests().empty()) << "a diagonal target draws nothing";
            }
            TearDown();
        }
    }
}

TEST_F(MonsterMovement, TargetOnItsOwnCellIsNoMove) {
    Monster* m = fighter("rat", 20, 10);
    EXPECT_FALSE(m->moveToward(20, 10));
    EXPECT_EQ(m->lastDirection, 0);
}

// One step east, from (20,10) to (21,10), with a single obstacle per case. Stairs can be entered
// on the player's floor only. The player's column and row refuse the step even with the player on
// floor 3 and the monster on floor 1. A refused step leaves both position and lastDirection
// unchanged.
TEST_F(MonsterMovement, SingleStepRefusals) {
    struct Case {
        const char* what;
        char glyph;
        int monsterFloor;
        bool playerThere;  // the player's column and row, on floor 3
        bool monsterThere;
        bool sageThere;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"ground", '.', 0, false, false, false, true},
        {"deep smith", '@', 0, false, false, false, false},
        {"wall", '#', 0, false, false, false, false},
        {"ice wall", '\'', 0, false, false, false, false},
        {"player's column and row on another floor", '.', 1, true, false, false, false},
        {"monster", '.', 0, false, true, false, false},
        {"sage", '.', 0, false, false, true, false},
        {"up stairs on the player's floor", '<', 0, false, false, false, true},
        {"down stairs on the player's floor", '>', 0, false, false, false, true},
        {"up stairs off the player's floor", '<', 1, false, false, false, false},
        {"down stairs off the player's floor", '>', 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Opens floor 1 first, so a refusal there comes from what the case adds and not from
        // missing ground.
        carve(1, 1, 1, 30, 17);
        if (c.playerThere) player.floorIndex = 3;
        Monster* m = fighter("rat", 20, 10, 10, c.monsterFloor);
        dungeon[c.monsterFloor].at(21, 10).glyph = c.glyph;
        if (c.playerThere) {
            player.x = 21;
            player.y = 10;
        }
        if (c.monsterThere) fighter("bat", 21, 10, 10, c.monsterFloor);
        if (c.sageThere) {
            cSage sage;
            sage.x = 21;
            sage.y = 10;
            sage.floor = c.monsterFloor;
            sages.push_back(sage);
        }
        EXPECT_EQ(m->stepEast(), c.moves);
        EXPECT_EQ(m->x, c.moves ? 21 : 20);
        EXPECT_EQ(m->lastDirection, c.moves ? 5 : 0);
        TearDown();
    }
}

// A terrain-bound monster of colour 11 or 15 may not enter a cell of the other colour. Every other
// colour value goes unhindered: 7 enters both, and 11 with 64 added is 75, which no longer counts
// as 11 and so may step onto 15.
TEST_F(MonsterMovement, TerrainSpecificKindsKeepToTheirSnow) {
    struct Case {
        std::uint16_t monsterColour;
        std::uint16_t cellColour;
        bool moves;
    };
    const std::vector<Case> cases = {
        {11, 15, false}, {15, 11, false}, {11, 11, true}, {15, 15, true},
        {11 | 64, 15, true}, {7, 15, true}, {7, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.monsterColour) + " onto " + std::to_string(c.cellColour));
        SetUp();
        Monster* m = fighter("frost worm", 20, 10);
        m->ability = MonsterAbility::TerrainSpecific;
        m->colour = c.monsterColour;
        dungeon[0].at(20, 9).colour = c.cellColour;
        EXPECT_EQ(m->stepNorth(), c.moves);
        TearDown();
    }
}

TEST_F(MonsterMovement, WanderTriesThirtyNineTimesWhenAwareAndOnceWhenNot) {
    // Only the west cell is open; below(8) answer 3 is west.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) dungeon[0].at(20 + dx, 10 + dy).glyph = '#';
    dungeon[0].at(20, 10).glyph = '.';
    dungeon[0].at(19, 10).glyph = '.';
    Monster* m = fighter("rat", 20, 10);

    // Unaware, it gets one draw. Answer 0 leads into a wall and it gives up, so exactly one
    // request, with bound 8, is recorded.
    scriptRandomAnswers({0});
    EXPECT_FALSE(m->wander());
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{8});
    clearScriptedAnswers();

    m->aware = 1;
    // Aware, it keeps drawing after each refusal; fewer than 39 tries would leave answers unused.
    scriptRandomAnswers(std::vector<int>(39, 0));
    EXPECT_FALSE(m->wander());
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    clearScriptedAnswers();

    // The first three answers hit walls and the fourth, 3, is west. The answer and the stored
    // direction are numbered differently: 3 drawn becomes lastDirection 4.
    scriptRandomAnswers({0, 1, 2, 3});
    EXPECT_TRUE(m->wander());
    EXPECT_EQ(m->x, 19);
    EXPECT_EQ(m->lastDirection, 4);
}

// A corridor-mouth fixture: the player at (10,10), the monster at (11,10)
// with five open cells around it, the queued monster at (12,10).
class Reposition : public MonsterMovement {
protected:
    // The base scene has to be set up first, since these walls replace its ground. What stays open
    // is a column of three cells at x = 10 and a corridor along row 10 to x = 13.
    void SetUp() override {
        MonsterMovement::SetUp();
        for (int x = 1; x < MapWidth - 1; ++x)
            for (int y = 1; y < MapHeight - 1; ++y) dungeon[0].at(x, y).glyph = '#';
        carve(0, 10, 9, 10, 11);
        carve(0, 11, 10, 13, 10);
    }
};

// The orc leaves the corridor cell (11,10) for (10,9), which still touches the player at (10,10),
// so the goblin behind gains a way forward. Unlike a normal step, this move does not change
// lastDirection.
TEST_F(Reposition, FrontMonsterStepsAsideForOneQueuedBehind) {
    Monster* front = fighter("orc", 11, 10);
    front->lastDirection = 4;
    fighter("goblin", 12, 10);
    EXPECT_TRUE(front->repositionBesidePlayer());
    EXPECT_EQ(front->x, 10);
    EXPECT_EQ(front->y, 9);
    EXPECT_EQ(front->lastDirection, 4);
    EXPECT_EQ(dungeon[0].at(11, 10).occupied, 0);
    EXPECT_EQ(dungeon[0].at(10, 9).occupied, 1);
}

// Three calls on one scene: with nobody behind there is no reason to move, with a shooter behind
// whose cell is in view the orc stays put, and once that cell is out of view the shooter counts as
// queued like any other.
TEST_F(Reposition, NobodyQueuedOrAShooterInViewKeepsItInPlace) {
    Monster* front = fighter("orc", 11, 10);
    EXPECT_FALSE(front->repositionBesidePlayer());
    Monster* archer = fighter("kobold archer", 12, 10);
    archer->hasRangedAttack = 1;
    dungeon[0].at(12, 10).inView = 1;
    EXPECT_FALSE(front->repositionBesidePlayer());
    dungeon[0].at(12, 10).inView = 0;
    EXPECT_TRUE(front->repositionBesidePlayer());
}

// First the player's own cell is stairs instead of '.', which refuses the move. Then the ground is
// restored and the orc is put three columns away, so that distance alone is the reason.
TEST_F(Reposition, PlayerOffOpenGroundOrFarAwayRefuses) {
    Monster* front = fighter("orc", 11, 10);
    fighter("goblin", 12, 10);
    dungeon[0].at(10, 10).glyph = '<';
    EXPECT_FALSE(front->repositionBesidePlayer());
    dungeon[0].at(10, 10).glyph = '.';
    player.x = 10;
    player.y = 9;
    front->x = 13;  // not beside the player
    EXPECT_FALSE(front->repositionBesidePlayer());
}

// The archer stands next to the player and the duelist behind it, so the swap brings the melee
// fighter to the front. Both cells must stay occupied, since each monster leaves its cell to the
// other.
TEST_F(MonsterMovement, ShooterSwapsWithTheFighterBehindEvenUnseen) {
    Monster* archer = fighter("kobold archer", 11, 10);
    archer->hasRangedAttack = 1;
    Monster* duelist = fighter("goblin duelist", 12, 10);
    // Through a whole action: in the open room it does not step aside, it swaps.
    EXPECT_EQ(archer->act(), 1);
    EXPECT_EQ(archer->x, 12);
    EXPECT_EQ(duelist->x, 11);
    EXPECT_EQ(dungeon[0].at(11, 10).occupied, 1);
    EXPECT_EQ(dungeon[0].at(12, 10).occupied, 1);
    EXPECT_EQ(shown(), "The kobold archer and the goblin duelist swap places.");
}

// Swapping works diagonally as well, from (11,10) to (12,11). With 5 hit points the orc is hurt
// enough to give way; at 6 the troll, now in front, is not.
TEST_F(MonsterMovement, HurtMonsterSwapsWithAFreshOne) {
    Monster* hurt = fighter("orc", 11, 10);
    hurt->hitPoints = 5;
    Monster* fresh = fighter("troll", 12, 11);
    EXPECT_TRUE(hurt->trySwapPlaces());
    EXPECT_EQ(hurt->x, 12);
    EXPECT_EQ(hurt->y, 11);
    EXPECT_EQ(fresh->x, 11);
    // Above half health, or with only a hurt one behind, nobody swaps.
    fresh->hitPoints = 6;
    hurt->hitPoints = 6;
    EXPECT_FALSE(fresh->trySwapPlaces());
}

// Floor 1 below the player's floor 0: its up stairs at (20,5).
class Follow : public MonsterMovement {
protected:
    void SetUp() override {
        MonsterMovement::SetUp();
        carve(1, 1, 1, 30, 10);
        dungeon[1].at(20, 5).glyph = '<';
        dungeon[0].at(10, 10).glyph = '>';
    }
};

// Landing cells around the stairs at (20,5) are tried column by column, top to bottom. In column
// 19, row 4 is a wall and row 5 holds the bat, so the rat lands on row 6, trap or not.
TEST_F(Follow, HealthyNeighbourLandsOnTheFirstFreeGroundByColumn) {
    dungeon[1].at(19, 4).glyph = '#';
    fighter("bat", 19, 5, 10, 1);
    dungeon[1].at(19, 6).trapKind = 3;  // hidden traps are not avoided
    Monster* rat = fighter("rat", 11, 11);
    letMonstersFollow(1);
    EXPECT_EQ(rat->floor, 1);
    EXPECT_EQ(rat->x, 19);
    EXPECT_EQ(rat->y, 6);
    EXPECT_EQ(dungeon[0].at(11, 11).occupied, 0);
    EXPECT_EQ(dungeon[1].at(19, 6).occupied, 1);
    EXPECT_EQ(shown(), "The rat follows you.");
}

// The '>' at (19,5) would come before (21,6) in column order, so landing on the latter shows that
// stairs are passed over and that the search goes on to the last neighbour.
TEST_F(Follow, NeverOntoStairsOrWalls) {
    // Everything around the arrival stairs is wall or stairs but one cell.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) dungeon[1].at(20 + dx, 5 + dy).glyph = '#';
    dungeon[1].at(20, 5).glyph = '<';
    dungeon[1].at(19, 5).glyph = '>';
    dungeon[1].at(21, 6).glyph = '.';
    Monster* rat = fighter("rat", 11, 11);
    letMonstersFollow(1);
    EXPECT_EQ(rat->x, 21);
    EXPECT_EQ(rat->y, 6);
}

// Following needs at least half the hit points, a cell next to the player and a kind not bound to
// its terrain. Of 10 hit points, 5 is enough and 4 is not.
TEST_F(Follow, WhoStaysBehind) {
    struct Case {
        const char* what;
        int hitPoints;  // of 10
        int x;
        int ability;
        bool follows;
    };
    const std::vector<Case> cases = {
        {"exactly half", 5, 11, 0, true},
        {"below half", 4, 11, 0, false},
        {"two cells away", 10, 12, 0, false},
        {"terrain-bound kind", 10, 11, MonsterAbility::TerrainSpecific, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Monster* rat = fighter("rat", c.x, 10);
        rat->hitPoints = c.hitPoints;
        rat->ability = c.ability;
        letMonstersFollow(1);
        EXPECT_EQ(rat->floor, c.follows ? 1 : 0);
        TearDown();
    }
}

// findStairs answers (-1,-1) when the floor has no such stairs; the follower must then stay where
// it is, and no message appears.
TEST_F(Follow, FloorWithoutArrivalStairsTakesNobody) {
    dungeon[1].at(20, 5).glyph = '.';
    EXPECT_EQ(findStairs(1, false), std::make_pair(-1, -1));
    Monster* rat = fighter("rat", 11, 11);
    letMonstersFollow(1);
    EXPECT_EQ(rat->floor, 0);
    EXPECT_EQ(shown(), "");
}

// The second argument picks the glyph: true looks for '>', false for '<'. Column 5 is searched
// before column 30, so (5,17) wins although (30,2) lies in a higher row of the map.
TEST_F(Follow, FindStairsScansColumnsFirst) {
    dungeon[2].at(30, 2).glyph = '>';
    dungeon[2].at(5, 17).glyph = '>';
    EXPECT_EQ(findStairs(2, true), std::make_pair(5, 17));
    EXPECT_EQ(findStairs(2, false), std::make_pair(-1, -1));
    EXPECT_EQ(findStairs(35, true), std::make_pair(-1, -1));
}

}  // namespace
