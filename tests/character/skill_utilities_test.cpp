// The utility skills: Dash, Yell, Knockback, Create iceballs, Listen,
// Destroy walls, Disarm traps and Taunt.
#include <gtest/gtest.h>

#include <vector>

#include "tests/character/skill_fixture.h"

namespace {

// The number passed to use() is the skill's effect, not its row in the skill table: Yell is row 32
// but effect 24. The string after it holds the keys the skill will read, such as a direction.
class UtilitySkillsTest : public SkillTest {
protected:
    void addSage(int x, int y) {
        cSage sage;
        sage.x = x;
        sage.y = y;
        sage.floor = 0;
        sages.push_back(sage);
        // Listing the sage isn't enough: the cell's occupied flag has to be set by hand to match,
        // and the Dash test compares that flag cell by cell.
        dungeon[0].at(x, y).occupied = 1;
    }
    // What stands on a cell of the test: '#' wall, '\'' iceblock, '@' deep
    // smith, '^' revealed trap, 'S' sage, 'm' monster, '.' floor.
    void put(char what, int x, int y) {
        // Sages and monsters stand on a cell without changing its glyph, while the other
        // characters become the glyph itself.
        switch (what) {
            case 'S': addSage(x, y); break;
            case 'm': addMonster(x, y); break;
            case '^':
                // A revealed trap needs both the glyph and a trap kind. A cell with only the kind
                // is a hidden trap, as the disarming test sets up.
                dungeon[0].at(x, y).glyph = '^';
                dungeon[0].at(x, y).trapKind = 5;
                break;
            default: dungeon[0].at(x, y).glyph = what; break;
        }
    }
};

// A dash covers up to two cells, checked one at a time: the player stops before the first blocked
// one, and the opening message appears only if at least one cell was covered. Smiths and revealed
// traps don't block.
TEST_F(UtilitySkillsTest, Dash) {
    struct Case {
        const char* what;
        char first;
        char second;
        int cellsMoved;
        const char* message;
    } cases[] = {
        {"free, then a wall", '.', '#', 1, "You sprint with blazing speed. The way is blocked! "},
        {"two free cells", '.', '.', 2, "You sprint with blazing speed. "},
        {"a wall", '#', '.', 0, "The way is blocked! "},
        {"an iceblock", '\'', '.', 0, "The way is blocked! "},
        {"a sage", 'S', '.', 0, "The way is blocked! "},
        {"a monster", 'm', '.', 0, "The way is blocked! "},
        {"a monster behind", '.', 'm', 1, "You sprint with blazing speed. The way is blocked! "},
        {"a deep smith", '@', '.', 2, "You sprint with blazing speed. "},
        {"a revealed trap", '^', '^', 2, "You sprint with blazing speed. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFloor(0, 10, 10);
        sages.clear();
        // The whole log is compared below, so text from the previous case would make this one
        // fail.
        messageLog = MessageLog{};
        player.cellTrapHandled = 1;
        put(c.first, 11, 10);
        put(c.second, 12, 10);
        // Key 5 is pressed first and must not decide the direction; 6 leads towards higher
        // columns. The result is 1 even when the very first cell is blocked.
        EXPECT_EQ(use(23, "56"), 1);
        EXPECT_EQ(player.x, 10 + c.cellsMoved);
        EXPECT_EQ(player.y, 10);
        EXPECT_EQ(messages(), c.message);
        for (int x = 10; x <= 12; ++x) {
            // Only the player's final cell and the cells of a sage or monster may be occupied. In
            // the first case the player ends on 11, so both 10, which was left, and 12, the wall,
            // must read 0.
            const bool someone = x == player.x || (x == 11 && (c.first == 'S' || c.first == 'm')) ||
                                 (x == 12 && (c.second == 'S' || c.second == 'm'));
            EXPECT_EQ(dungeon[0].at(x, 10).occupied, someone ? 1 : 0) << x;
        }
        // The flag was set before the dash and has to survive it, also when the player ends on a
        // trap.
        EXPECT_EQ(player.cellTrapHandled, 1);
        if (c.first == '^') {
            EXPECT_EQ(dungeon[0].at(12, 10).glyph, '^');
            // Full hit points show that neither the trap run over nor the one under the player's
            // feet did harm.
            EXPECT_EQ(player.hitPoints, player.maxHitPoints);
        }
    }
}

TEST_F(UtilitySkillsTest, DashStopsAtTheEdgeOfTheMap) {
    // The player starts one diagonal step from a corner, so the dash covers one cell and is then
    // stopped by the map's limit, without a wall. The second half does the same at the opposite
    // corner, (79, 18).
    openToTheEdge(1, 1);
    EXPECT_EQ(use(23, "7"), 1);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(messages(), "You sprint with blazing speed. The way is blocked! ");
    openToTheEdge(78, 17);
    EXPECT_EQ(use(23, "3"), 1);
    EXPECT_EQ(player.x, 79);
    EXPECT_EQ(player.y, 18);
}

TEST_F(UtilitySkillsTest, YellWakesTheFloorAndDropsIceblocks) {
    Monster* near = addMonster(11, 10);
    Monster* far = addMonster(70, 3);
    Monster* elsewhere = addMonster(11, 10);
    // Same coordinates as the near monster but another floor, to show that the cry is bound to the
    // player's floor and not just to positions.
    elsewhere->floor = 1;
    // Set outright, so that the near monster's cell counts as taken whatever placing the second
    // monster there did to the flag.
    dungeon[0].at(11, 10).occupied = 1;
    addSage(9, 11);
    dungeon[0].at(10, 11).items.push_back(ItemData{});
    dungeon[0].at(9, 9).glyph = '#';
    // The colour of the ice is derived from the floor's corner cell: 7 here becomes 15 on the new
    // iceblocks.
    dungeon[0].at(0, 0).colour = 7;
    // Column by column: (9,9) (9,10) (9,11) (10,9) (10,10) (10,11) (11,9) ...
    scriptRandomAnswers({0, 0, 0, 1, 0, 0, 0, 0, 2});
    // A drawn 0 drops an iceblock if the cell is free. The zeros fall on the wall, (9,10), the
    // sage, the player, the item, (11,9) and the near monster, which leaves just the two free
    // cells.
    EXPECT_EQ(use(24), 1);
    // Nine draws, each out of 3: a number is drawn even for cells that can't take an iceblock, the
    // player's own included. Skipping those cells before the draw would shift the later answers.
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>(9, 3));
    EXPECT_EQ(messages(),
              "You scream as hard as you can to loosen the stalactites. The cry echoes for many seconds before you "
              "hear a growling response. ");
    for (const Monster* m : {near, far}) {
        EXPECT_EQ(m->aware, 1);
        EXPECT_EQ(m->seenPlayer, 1);
    }
    EXPECT_EQ(elsewhere->aware, 0);
    EXPECT_EQ(elsewhere->seenPlayer, 0);
    std::vector<Spot> iceblocks;
    // Walks the columns first, so the spots come out in the order the expected list uses.
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            if (dungeon[0].at(x, y).glyph == '\'') iceblocks.emplace_back(x, y);
    // Not the wall, the player, the item, the sage, the monster or a cell
    // drawn non-zero.
    EXPECT_EQ(iceblocks, (std::vector<Spot>{{9, 10}, {11, 9}}));
    EXPECT_EQ(dungeon[0].at(9, 10).colour, 15);
}

TEST_F(UtilitySkillsTest, YellOnStalactitesSurroundsThePlayer) {
    struct Case {
        int wallColour;
        // The expected colour is the wall's with 8 added when it is below 8: 7 gives 15 and 3
        // gives 11, while 15 stays.
        int iceColour;
    } cases[] = {{7, 15}, {15, 15}, {3, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallColour);
        openFloor(0, 10, 10);
        messageLog = MessageLog{};
        // On this kind of floor chance plays no part: no draws are scripted, and all eight
        // neighbours must turn to ice whatever is drawn.
        dungeon[0].kind = 1;
        dungeon[0].at(0, 0).colour = static_cast<std::uint16_t>(c.wallColour);
        EXPECT_EQ(use(24), 1);
        for (int x = 9; x <= 11; ++x) {
            for (int y = 9; y <= 11; ++y) {
                const bool own = x == 10 && y == 10;
                EXPECT_EQ(dungeon[0].at(x, y).glyph, own ? '.' : '\'');
                if (!own) {
                    EXPECT_EQ(dungeon[0].at(x, y).colour, c.iceColour);
                }
            }
        }
    }
}

// The player stands at column 10 and the monster at 11; the shove moves it up to two cells. Unlike
// a dash, it is stopped by a deep smith. A shove that gains just one cell counts as a full success
// and doesn't mention the obstacle.
TEST_F(UtilitySkillsTest, Knockback) {
    struct Case {
        const char* what;
        char behind1;
        char behind2;
        int landsAt;  // column; 11 stays
        int result;
        const char* message;
    } cases[] = {
        {"a wall right behind", '#', '.', 11, 1, "The way is blocked! "},
        {"free, then a wall", '.', '#', 12, 1, "The monster is momentarily disoriented by your powerful shove. "},
        {"two free cells", '.', '.', 13, 1, "The monster is momentarily disoriented by your powerful shove. "},
        {"a sage behind", 'S', '.', 11, 1, "The way is blocked! "},
        {"a deep smith behind", '@', '.', 11, 1, "The way is blocked! "},
        {"an iceblock two behind", '.', '\'', 12, 1,
         "The monster is momentarily disoriented by your powerful shove. "},
        {"a monster two behind", '.', 'm', 12, 1, "The monster is momentarily disoriented by your powerful shove. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFloor(0, 10, 10);
        sages.clear();
        messageLog = MessageLog{};
        // Clears the marks drawn in the previous case, which would otherwise be found again by the
        // check for brown stars.
        memterm::reset();
        Monster* m = addMonster(11, 10, "Ikuazz");
        m->speed = 900;
        m->actionCost = 1000;
        m->energy = 5000;
        put(c.behind1, 12, 10);
        put(c.behind2, 13, 10);
        EXPECT_EQ(use(25, "6"), c.result);
        EXPECT_EQ(messages(), c.message);
        // The star marks the cell where the monster was hit, not where it lands, and appears even
        // if the monster can't be moved.
        EXPECT_EQ(marks('*', Brown), (std::vector<Spot>{{11, 10}}));
        EXPECT_EQ(m->x, c.landsAt);
        if (c.landsAt != 11) {
            EXPECT_EQ(dungeon[0].at(11, 10).occupied, 0);
            EXPECT_EQ(dungeon[0].at(c.landsAt, 10).occupied, 1);
            // A monster that was moved loses its stored energy: 5000 becomes 100, which equals the
            // action cost less the speed, 1000 - 900. One that stayed put keeps all of it.
            EXPECT_EQ(m->energy, 100);
        } else {
            EXPECT_EQ(m->energy, 5000);
        }
    }
    openFloor(0, 10, 10);
    messageLog = MessageLog{};
    // With no monster to shove the result is 0, whereas a shove against a blocked cell still gives
    // 1.
    EXPECT_EQ(use(25, "6"), 0);
    EXPECT_EQ(messages(), "There's nothing to knock there! ");

    // Past the edge of the map nothing is free.
    openToTheEdge(2, 5);
    // The monster stands one cell from the map's edge, so of the two possible cells it gets one
    // and stops at column 0.
    Monster* m = addMonster(1, 5);
    EXPECT_EQ(use(25, "4"), 1);
    EXPECT_EQ(m->x, 0);
    openToTheEdge(2, 5);
    m = addMonster(1, 5);
    // Now the edge cell itself is a wall, and the monster can't move at all.
    dungeon[0].at(0, 5).glyph = '#';
    EXPECT_EQ(use(25, "4"), 1);
    EXPECT_EQ(m->x, 1);
}

TEST_F(UtilitySkillsTest, CreateIceballs) {
    const int iceball = findItemType("iceball");
    // The type number is used as an index further down, so the test has to stop here if the lookup
    // fails.
    ASSERT_GE(iceball, 0);
    // The floor as the fixture leaves it has no ice to use, which gives 0 and no iceballs.
    EXPECT_EQ(use(26), 0);
    EXPECT_EQ(messages(), "There's not enough ice here. ");

    struct Case {
        int floorIndex;
        // The cost grows with the floor index: 26 on floor 0 and 57 on floor 34.
        int warmthLost;
    } cases[] = {{0, 26}, {34, 57}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floorIndex);
        openFloor(c.floorIndex, 10, 10);
        messageLog = MessageLog{};
        // Colour 11 is what makes the cell icy enough. The skill turns it to 15, so a second use
        // on the same cell is refused.
        dungeon[c.floorIndex].at(10, 10).colour = 11;
        player.warmth = 6000;
        EXPECT_EQ(use(26), 1);
        EXPECT_EQ(messages(), "You create some hard iceballs. That was cold work. You shiver. ");
        EXPECT_EQ(player.warmth, 6000 - c.warmthLost);
        const Cell& cell = dungeon[c.floorIndex].at(10, 10);
        EXPECT_EQ(cell.colour, 15);
        // Stops the test before items[0] is read from an empty list.
        ASSERT_FALSE(cell.items.empty());
        EXPECT_EQ(cell.items[0].type, iceball);
        messageLog = MessageLog{};
        EXPECT_EQ(use(26), 0);
        EXPECT_EQ(messages(), "There's not enough ice here. ");
    }

    // Without the kind, or on a full cell, the warmth is spent for nothing.
    for (bool fullCell : {false, true}) {
        openFloor(0, 10, 10);
        Cell& cell = dungeon[0].at(10, 10);
        cell.colour = 11;
        if (fullCell) {
            cell.items.assign(22, ItemData{});
        } else {
            // With the type renamed, a search for "iceball" finds nothing, so there is no item to
            // create.
            std::strcpy(itemTypes[iceball].name, "snowball");
        }
        player.warmth = 6000;
        EXPECT_EQ(use(26), 1);
        EXPECT_EQ(player.warmth, 6000 - 26);
        EXPECT_EQ(cell.items.size(), fullCell ? 22u : 0u);
    }
}

TEST_F(UtilitySkillsTest, ListenShowsRoughlyWhereMonstersAre) {
    addMonster(30, 5);
    addMonster(20, 12);
    addMonster(20, 3);
    addMonster(79, 0);  // its mark may fall outside the screen
    addMonster(40, 7)->floor = 1;
    // In column order: (20,3) heard at +1,+1; (20,12) not heard; (30,5) at
    // -1,-1; (79,0) at +1,-1, off the screen.
    scriptRandomAnswers({1, 2, 2, 0, 4, 0, 0, 3, 0, 2});
    memterm::pushKeys("x ");
    EXPECT_EQ(use(29), 1);
    // Each monster on the floor costs one draw out of 5, where 0 means unheard, and a heard one
    // costs two more out of 3 for the offset, less 1. The row's offset is drawn first: the last
    // pair, 0 and 2, puts the mark at (80, -1). The unheard monster takes no offset draws, and the
    // one on floor 1 takes none at all.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5, 3, 3, 5, 5, 3, 3, 5, 3, 3}));
    // The prompt is looked up among what was printed during the skill, since it is gone from the
    // screen by now; the findText check below confirms that.
    EXPECT_TRUE(memterm::printed("You listen intently. Press space to continue.", 17, 23, LightCyan));
    EXPECT_EQ(marks('?', LightGreen), (std::vector<Spot>{{21, 4}, {29, 4}}));
    // Both keys were read: x didn't end the listening, the space did.
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // Once the space is pressed the map is drawn again, without the prompt and with the player
    // back in place.
    EXPECT_FALSE(memterm::findText("You listen intently."));
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
}

TEST_F(UtilitySkillsTest, DestroyWalls) {
    // Corner colour 3 means the rubble must get colour 11, as for the iceblocks that a yell brings
    // down.
    dungeon[0].at(0, 0).colour = 3;
    struct Case {
        const char* what;
        int x;
        int y;
        char glyph;
        const char* message;
    } cases[] = {
        {"a wall", 11, 10, '#', "The wall collapses into a heap of stone and ice. "},
        {"empty floor", 11, 12, '.', "There's nothing to destroy there! "},
        {"the border", 1, 1, '#', "The wall is way too hard. You'd break your leg before destroying the wall. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.x = c.x;
        player.y = c.y;
        messageLog = MessageLog{};
        memterm::reset();
        dungeon[0].at(c.x + 1, c.y).glyph = c.glyph;
        dungeon[0].at(c.x + 1, c.y).wallDrawn = 1;
        dungeon[0].at(c.x, c.y - 1).glyph = c.glyph;
        // Both neighbours were given the glyph, and the key picks one. The border case kicks
        // upwards at (1, 0), on the map's outer row; the others kick to the right. All three
        // return 1, even with nothing to destroy.
        EXPECT_EQ(use(30, c.x == 1 ? "8" : "6"), 1);
        EXPECT_EQ(messages(), c.message);
    }
    const Cell& broken = dungeon[0].at(12, 10);
    EXPECT_EQ(broken.glyph, '\'');
    EXPECT_EQ(broken.colour, 11);
    // The flag was set to 1 beforehand and must be cleared along with the wall.
    EXPECT_EQ(broken.wallDrawn, 0);
    EXPECT_EQ(dungeon[0].at(1, 0).glyph, '#');

    // A wall-like monster takes 3 x level and may die of it.
    player.x = 10;
    player.y = 10;
    // Level 4 makes the damage 12: a monster with 20 hit points is left with 8, and one with 12
    // dies.
    player.level = 4;
    for (int hitPoints : {20, 12}) {
        SCOPED_TRACE(hitPoints);
        messageLog = MessageLog{};
        memterm::reset();
        Monster* m = addMonster(10, 11, "living wall", hitPoints);
        // The glyph is what makes the skill treat this monster as a wall.
        m->glyph = '#';
        EXPECT_EQ(use(30, "2"), 1);
        // Position 0 means the log starts with this text; more may follow, for instance when the
        // monster dies.
        EXPECT_EQ(messages().find("The wall writhes in pain! "), 0u);
        EXPECT_EQ(marks('*', LightGrey), (std::vector<Spot>{{10, 11}}));
        if (hitPoints == 20) {
            EXPECT_EQ(m->hitPoints, 8);
            // The survivor is removed by hand to free the cell for the monster of the next round.
            m->hitPoints = 0;
            m->handleDeath();
        } else {
            EXPECT_TRUE(monsterGone(m));
        }
    }
}

TEST_F(UtilitySkillsTest, DisarmTraps) {
    // Finding no trap still returns 1, like a successful disarming.
    EXPECT_EQ(use(32), 1);
    EXPECT_EQ(messages(), "You can't see anything to disarm around you. ");
    for (int wallColour : {3, 7}) {
        SCOPED_TRACE(wallColour);
        openFloor(0, 10, 10);
        messageLog = MessageLog{};
        memterm::reset();
        dungeon[0].at(0, 0).colour = static_cast<std::uint16_t>(wallColour);
        put('^', 9, 11);
        put('^', 10, 9);
        put('^', 12, 10);                  // out of reach
        // Within reach, but it lacks the trap glyph, so it must stay armed and the message speaks
        // only of traps the player can see.
        dungeon[0].at(11, 11).trapKind = 3;  // hidden
        EXPECT_EQ(use(32), 1);
        EXPECT_EQ(messages(), "You disarm all the traps you can see around you. ");
        EXPECT_EQ(marks('*', LightGreen), (std::vector<Spot>{{9, 11}, {10, 9}}));
        for (const Spot& s : std::vector<Spot>{{9, 11}, {10, 9}}) {
            const Cell& cell = dungeon[0].at(s.first, s.second);
            EXPECT_EQ(cell.glyph, '.');
            EXPECT_EQ(cell.trapKind, 0);
            // Cells that held a disarmed trap take the brightened wall colour, 3 to 11 and 7 to
            // 15.
            EXPECT_EQ(cell.colour, wallColour == 3 ? 11 : 15);
        }
        EXPECT_EQ(dungeon[0].at(12, 10).glyph, '^');
        EXPECT_EQ(dungeon[0].at(11, 11).trapKind, 3);
    }
}

TEST_F(UtilitySkillsTest, Taunt) {
    Monster* archer = addMonster(13, 10, "archer");
    archer->hasRangedAttack = 1;
    Monster* brute = addMonster(10, 7, "brute");
    Monster* hidden = addMonster(8, 10, "archer");
    hidden->hasRangedAttack = 1;
    addMonster(11, 11, "Ikuazz")->hasRangedAttack = 1;
    addMonster(12, 12, "Omuerp");
    see();
    // Has to come after see(), which works out what is visible and would overwrite this.
    dungeon[0].at(8, 10).visible = 0;
    EXPECT_EQ(use(45), 1);
    EXPECT_EQ(messages(),
              "You provoke and insult everyone around you, and their mothers. The demon laughs at you. The demon "
              "laughs at you. ");
    // The brute is marked as well, though it has no ranged attack to lose. The two demons, who
    // laughed, and the monster out of sight are not.
    EXPECT_EQ(marks('*', LightRed), (std::vector<Spot>{{10, 7}, {13, 10}}));
    EXPECT_EQ(archer->hasRangedAttack, 0);
    // The countdown starts only for a monster that really lost a ranged attack; the brute's stays
    // at 0, so it isn't given one when a taunt ends.
    EXPECT_EQ(archer->tauntTurns, 6);
    EXPECT_EQ(brute->hasRangedAttack, 0);
    EXPECT_EQ(brute->tauntTurns, 0);
    EXPECT_EQ(hidden->hasRangedAttack, 1);
    // Unlike a yell, a taunt wakes nobody.
    for (const Monster* m = monsterList; m; m = m->next) EXPECT_EQ(m->aware, 0);

    // The monster's own countdown gives the attack back.
    messageLog = MessageLog{};
    // Speed equal to the action cost gives the archer enough energy for one action with each
    // takeTurn call.
    archer->speed = archer->actionCost = 1000;
    for (int turn = 0; turn < 6; ++turn) {
        // Checked before each of the six turns, so the attack must come back during the sixth and
        // no earlier.
        EXPECT_EQ(archer->hasRangedAttack, 0);
        archer->takeTurn();
    }
    EXPECT_EQ(archer->hasRangedAttack, 1);
    EXPECT_TRUE(shown("The archer isn't taunted anymore."));
}

}  // namespace
