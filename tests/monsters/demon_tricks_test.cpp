/*
 * Exercises performDemonTrick, where a demon is recognised by its exact name, keeps its trick
 * state in ability and picks between two tricks with trickVariant. Hit points or visibility decide
 * whether a call acts, and the trick then works on the shared player, dungeon[0], monsterList,
 * sages and messageLog. Random draws are often scripted, so their order and number belong to the
 * expected behaviour as much as the results do. Since the globals outlive a loop pass,
 * table-driven tests put back what the previous case changed before they build the next demon. The
 * last tests reach the tricks through rangedAttack and act, and check the cause of death a killing
 * trick records.
 */
#include "monsters/demon_tricks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "monsters/named_demons.h"
#include "tests/monsters/monster_action_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"
#include "world/sage.h"

namespace {

// Shared setup and helpers for the trick tests. The helpers work on the global game state, so the
// order of calls matters: free the monsters and clear the log first, then lay out the floor, and
// create the demon before reading the list.
class DemonTricks : public MonsterActionTest {
protected:
    // The base setup has to run first, so that it cannot overwrite the round 100 hit points.
    // Expected damage can then be read as 100 minus what is left.
    void SetUp() override {
        MonsterActionTest::SetUp();
        player.hitPoints = 100;
        player.maxHitPoints = 100;
    }

    // A named demon in the given trick state and variant.
    static Monster* demon(const char* name, int x, int y, int hitPoints, int maxHitPoints, int state, int variant) {
        // fighter sets the current hit points alone, so the maximum is given separately:
        // thresholds and re-arming depend on both. Experience is set to a nonzero 1000 so that the
        // copies of a split, which must be worth 0, can be told from their original.
        Monster* m = fighter(name, x, y, hitPoints);
        m->maxHitPoints = maxHitPoints;
        m->glyph = '&';
        m->ability = state;
        m->trickVariant = static_cast<std::uint8_t>(variant);
        m->experience = 1000;
        return m;
    }

    // A sage goes into its own list and leaves no mark on the dungeon cell, neither glyph nor
    // occupied flag. Tricks that look for a free cell therefore have to consult sages as well, and
    // freeing the monster list does not remove one.
    static void addSage(int x, int y, int floor = 0) {
        cSage sage;
        sage.x = x;
        sage.y = y;
        sage.floor = floor;
        sages.push_back(sage);
    }

    // Kinds of level 0..highest, so that a spawn's danger rating tells the
    // level it was made for.
    static void kindLadder(int highest) {
        // Index and level are the same number, and the tests expect a plain spawn's danger rating
        // to be its level plus one: level 1 gives 2, level 21 gives 22. The range includes highest
        // itself.
        for (int r = 0; r <= highest; ++r) {
            MonsterType& k = monsterTypes[r];
            // The copy stops one byte short of the field. strncpy fills the rest of that span with
            // zeros, so a short name such as "imp" is terminated whatever the last byte held.
            std::strncpy(k.name, "imp", sizeof k.name - 1);
            k.glyph = 'i';
            k.level = r;
            k.hitPoints = 10;
            k.damageMin = 1;
            k.damageMax = 2;
            k.speed = 1000;
            k.actionCost = 1000;
            k.colour = 2;
            k.experience = 5;
        }
    }

    // Every message printed or pending, as the player reads it.
    static std::string said() {
        // The history is read from its highest index down to 0 and followed by the pending lines,
        // giving one text in reading order. A blank after each piece keeps words apart where a
        // long message was wrapped over several lines.
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i)
            if (!messageLog.history[i].empty()) all += messageLog.history[i] + " ";
        for (const std::string& line : messageLog.lines) all += line + " ";
        std::string out;
        // Colour codes go before blanks are collapsed, since a code between two blanks would
        // otherwise hide the double blank. Leading blanks are dropped here and trailing ones
        // below, so silence yields exactly "" and tests can compare whole sentences.
        for (char c : stripColourCodes(all)) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    static char glyphAt(int x, int y) { return dungeon[0].at(x, y).glyph; }

    // The glyphs of a rectangle, one string per row.
    static std::vector<std::string> picture(int x0, int y0, int x1, int y1) {
        // Both corners are included, so (17, 8) to (22, 12) gives five strings of six characters.
        // Creatures, items and coins are not part of the glyph, so their cells show the floor
        // beneath them.
        std::vector<std::string> rows;
        for (int y = y0; y <= y1; ++y) {
            std::string row;
            for (int x = x0; x <= x1; ++x) row += glyphAt(x, y);
            rows.push_back(row);
        }
        return rows;
    }

    // The monsters of the list other than the given one, as "x,y" texts.
    static std::vector<std::string> othersAt(const Monster* except) {
        // List order is kept, not sorted. New monsters join at the end, so comparing with an
        // expected vector also checks the order in which a trick created them.
        std::vector<std::string> where;
        for (const Monster* m = monsterList; m; m = m->next)
            if (m != except) where.push_back(std::to_string(m->x) + "," + std::to_string(m->y));
        return where;
    }
};

// ---- The entry ----

TEST_F(DemonTricks, NoTrickOnAStupidFloorNorForOtherNames) {
    struct Case {
        const char* name;
        int state;
        int variant;
        int hitPoints;
        int maxHitPoints;
        int floorKind;
    };
    // On kind 17 nothing may happen even when the hit points call for a trick: Ikuazz at 10 of 240
    // in state 0 would stomp elsewhere. The last two rows use kind 0 but spoil the name with a
    // trailing blank or a prefix, which shows that the whole name must match.
    const std::vector<Case> cases = {
        {"Vir've", -5, 1, 100, 100, 17},   {"Ikuazz", 0, 0, 10, 240, 17},     {"Omuerp", -1, 1, 10, 400, 17},
        {"Nonehes", 0, 0, 600, 600, 17},   {"Uramesiel", 0, 0, 10, 800, 17}, {"Vir've ", -5, 1, 100, 100, 0},
        {"imp Ikuazz", 0, 0, 10, 240, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on kind " + std::to_string(c.floorKind));
        freeMonsterList();
        messageLog = MessageLog{};
        dungeon[0].kind = c.floorKind;
        // These give the tricks something to change: a '>' that Vir've's portal could lead to, and
        // a wall one column from the demon that Ikuazz's stomp would crumble.
        dungeon[0].at(30, 5).glyph = '>';
        dungeon[0].at(12, 10).glyph = '#';
        see(12, 10);
        Monster* m = demon(c.name, 11, 10, c.hitPoints, c.maxHitPoints, c.state, c.variant);
        // Uramesiel's trick wipes ailments, so bleeding that still stands at 3 is further proof
        // that it did not run.
        m->bleedTurns = 3;
        m->performDemonTrick();
        EXPECT_EQ(m->ability, c.state);
        EXPECT_EQ(m->hitPoints, c.hitPoints);
        EXPECT_EQ(m->bleedTurns, 3);
        EXPECT_EQ(m->x, 11);
        EXPECT_EQ(player.x, 10);
        EXPECT_EQ(player.hitPoints, 100);
        EXPECT_EQ(glyphAt(12, 10), '#');
        EXPECT_EQ(listLength(), 1);
        EXPECT_EQ(said(), "");
    }
}

TEST_F(DemonTricks, VirveReArmsOutOfSightEvenOnAStupidFloor) {
    dungeon[0].kind = 17;
    Monster* m = demon("Vir've", 30, 5, 100, 100, -4, 1);
    // The step from -4 to -3 belongs to act, not to the trick: performDemonTrick leaves -4 alone,
    // as the state table of the next test shows. Kind 17 bars tricks but not this re-arming.
    m->act();
    EXPECT_EQ(m->ability, -3);
}

// ---- Vir've ----

TEST_F(DemonTricks, VirveStatesRunFromMinusFiveToZero) {
    struct Case {
        int state;
        bool visible;
        int after;
    };
    // The trick fires from the odd states and moves each up by one: -5 to -4, -3 to -2, -1 to 0.
    // The even states wait, and 0 is the end. The last trick, from -1, also needs the demon to be
    // in sight.
    const std::vector<Case> cases = {
        {-5, false, -4}, {-4, true, -4}, {-4, false, -4}, {-3, false, -2}, {-2, true, -2},
        {-1, false, -1}, {-1, true, 0},  {0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.visible ? " seen" : " unseen"));
        freeMonsterList();
        messageLog = MessageLog{};
        Monster* m = demon("Vir've", 30, 5, 100, 100, c.state, 0);
        // Set in both directions for each case, because the floor is not rebuilt between passes
        // and the flag of the case before would otherwise remain.
        dungeon[0].at(30, 5).visible = c.visible ? 1 : 0;
        m->performDemonTrick();
        EXPECT_EQ(m->ability, c.after);
        // The summons speaks even with no cell for a minion.
        const bool tricked = c.after != c.state;
        EXPECT_EQ(said(), tricked ? "The demon opens its huge maw and screams to summons its minions!" : "");
        EXPECT_EQ(listLength(), 1) << "only the demon's own cell is visible";
    }
}

TEST_F(DemonTricks, VirveSummonsLevelOneMinionsOnFreeVisibleFloorInScanOrder) {
    // Kinds up to level 10 exist so that a minion made for a wrong level would show in its danger
    // rating. With a single kind the check below could not fail.
    kindLadder(10);
    Monster* m = demon("Vir've", 30, 5, 100, 100, -5, 0);
    // Free: (12, 10), (12, 11), (13, 4). Refused: the player's cell, a wall,
    // a sage, another monster, an unseen cell.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {13, 4}, {12, 11}, {12, 10}, {10, 10}, {14, 4}, {15, 4}, {16, 4}, {30, 5}})
        see(x, y);
    dungeon[0].at(14, 4).glyph = '#';
    addSage(15, 4);
    fighter("rat", 16, 4);
    m->performDemonTrick();
    EXPECT_EQ(said(), "The demon opens its huge maw and screams to summons its minions!");
    // The scan goes column by column, and by row within a column: (12, 10), (12, 11), then (13,
    // 4), whereas a scan by rows would begin with (13, 4). The cells were made visible in another
    // order, so that order cannot be what is measured. The rat leads because it was on the list
    // before the summons.
    std::vector<std::string> expected = {"16,4", "12,10", "12,11", "13,4"};
    EXPECT_EQ(othersAt(m), expected);
    for (const Monster* minion = monsterList; minion; minion = minion->next) {
        if (minion == m || std::strcmp(minion->name, "rat") == 0) continue;
        EXPECT_STREQ(minion->name, "imp") << "never a variant";
        EXPECT_EQ(minion->dangerRating, 2) << "made for level 1";
        EXPECT_EQ(minion->floor, 0);
        EXPECT_EQ(dungeon[0].at(minion->x, minion->y).occupied, 1);
    }
}

TEST_F(DemonTricks, VirvesPortalSucksThePlayerOntoTheDownStairs) {
    dungeon[0].at(30, 5).glyph = '>';
    Monster* m = demon("Vir've", 40, 12, 100, 100, -5, 1);
    // With a sight radius of 3 the cell (32, 5) can be seen from the stairs at (30, 5), two
    // columns away, but not from the start at (10, 10). Its inView flag thus proves that the view
    // was computed after the move.
    player.sightRadius = 3;
    // Marked by hand so that the clearing of the cell the player leaves can be observed.
    dungeon[0].at(10, 10).occupied = 1;
    m->performDemonTrick();
    EXPECT_EQ(said(),
              "The demon draws a glowing one-way portal in the air, sucks you through it and shoots after you!");
    EXPECT_EQ(player.x, 30);
    EXPECT_EQ(player.y, 5);
    EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
    EXPECT_EQ(dungeon[0].at(30, 5).occupied, 1);
    EXPECT_EQ(dungeon[0].at(32, 5).inView, 1) << "the view is computed at the stairs";
    // Despite its message, the trick moves the player alone; the demon is still in its old column
    // when the call returns.
    EXPECT_EQ(m->x, 40);
    EXPECT_EQ(m->ability, -4);
}

TEST_F(DemonTricks, VirvesPortalIsUsedUpWhenTheStairsAreTakenOrMissing) {
    struct Case {
        const char* what;
        int stairsX;
        int stairsY;
        bool monsterOnStairs;
    };
    // In all three cases the portal fails without a word, yet the state goes from -5 to -4. The
    // attempt is spent and not repeated on the next call.
    const std::vector<Case> cases = {
        {"the player already on '>'", 10, 10, false},
        {"a monster on '>'", 30, 5, true},
        {"no '>' at all", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        // Carving the whole interior again turns the '>' of the previous case back into floor.
        // Without it the case with no stairs would still find the one at (30, 5).
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        if (c.stairsX >= 0) dungeon[0].at(c.stairsX, c.stairsY).glyph = '>';
        if (c.monsterOnStairs) fighter("rat", c.stairsX, c.stairsY);
        Monster* m = demon("Vir've", 40, 12, 100, 100, -5, 1);
        m->performDemonTrick();
        EXPECT_EQ(m->ability, -4);
        EXPECT_EQ(said(), "");
        EXPECT_EQ(player.x, 10);
        EXPECT_EQ(player.y, 10);
    }
}

// ---- Ikuazz ----

TEST_F(DemonTricks, IkuazzTricksBelowHalfHealthAndReArmsAtFullHealth) {
    struct Case {
        int state;
        int hitPoints;
        int after;
        int playerHitPoints;
    };
    // Half of 240 is 120 and the comparison is strict: 119 tricks, 120 does not. Once spent, state
    // -1 holds at 50 hit points and returns to 0 at the full 240. The stomp costs the player 7,
    // hence 93; state 1 does nothing at all.
    const std::vector<Case> cases = {
        {0, 119, -1, 93}, {0, 120, 0, 100}, {-1, 50, -1, 100}, {-1, 240, 0, 100}, {1, 10, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " at " + std::to_string(c.hitPoints));
        freeMonsterList();
        messageLog = MessageLog{};
        player.hitPoints = 100;
        Monster* m = demon("Ikuazz", 30, 5, c.hitPoints, 240, c.state, 0);
        m->performDemonTrick();
        EXPECT_EQ(m->ability, c.after);
        EXPECT_EQ(player.hitPoints, c.playerHitPoints);
    }
}

TEST_F(DemonTricks, IkuazzStompCrumblesWallsInsideTheFrameAndAlertsTheFloor) {
    // The stomp reaches six cells each way, so from (4, 4) it would run from -2 to 10. The demon
    // stands this close to the corner to test that the reach is cut off inside the map's frame.
    Monster* m = demon("Ikuazz", 4, 4, 100, 240, 0, 0);
    dungeon[0].at(10, 4).glyph = '#';    // six columns east: crumbles
    dungeon[0].at(4, 10).glyph = '\'';   // six rows south: melts
    dungeon[0].at(10, 4).colour = 7;
    dungeon[0].at(11, 4).glyph = '#';    // seven columns east: stands
    dungeon[0].at(8, 8).glyph = '>';     // stairs are no wall
    // Set so that its clearing shows that the walls have to be drawn afresh after the stomp.
    dungeon[0].at(3, 3).wallDrawn = 1;
    Monster* near = fighter("rat", 18, 18 - 1);   // within 9 of the player
    Monster* far = fighter("bat", 40, 15);        // 30 columns off
    // The last argument is the floor. The orc has the player's own coordinates, so the floor
    // number alone can keep it from being alerted.
    Monster* elsewhere = fighter("orc", 10, 10, 10, 1);
    m->performDemonTrick();

    EXPECT_EQ(said(), "The demon stomps the ground in fury, shaking and crumbling everything in the vicinity, "
                      "including you.");
    EXPECT_EQ(player.hitPoints, 93);
    EXPECT_EQ(glyphAt(10, 4), '.');
    EXPECT_EQ(dungeon[0].at(10, 4).colour, 7) << "the colour stays";
    EXPECT_EQ(glyphAt(4, 10), '.');
    EXPECT_EQ(glyphAt(11, 4), '#');
    EXPECT_EQ(glyphAt(8, 8), '>');
    // Ten is the last row and column within reach (4 + 6), so the loop covers the whole stretch of
    // frame that the stomp could have touched.
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(glyphAt(0, i), '#') << "west frame, row " << i;
        EXPECT_EQ(glyphAt(i, 0), '#') << "north frame, column " << i;
    }
    EXPECT_EQ(dungeon[0].at(3, 3).wallDrawn, 0);
    EXPECT_EQ(dungeon[0].at(10, 10).inView, 1) << "the view is computed anew";
    // Alerting has two degrees. Monsters on the demon's floor become aware however far off they
    // are, but the bat, 30 columns from the player, is not marked as having seen him, while the
    // rat nearby and the demon itself are.
    EXPECT_EQ(m->aware, 1);
    EXPECT_EQ(m->seenPlayer, 1);
    EXPECT_EQ(near->aware, 1);
    EXPECT_EQ(near->seenPlayer, 1);
    EXPECT_EQ(far->aware, 1);
    EXPECT_EQ(far->seenPlayer, 0);
    EXPECT_EQ(elsewhere->aware, 0);
}

TEST_F(DemonTricks, IkuazzCallsASuperiorBodyguardToTheUpStairs) {
    // The bodyguard is made for level 21, so the ladder has to reach past it; 30 also leaves room
    // for a wrong, higher level to show.
    kindLadder(30);
    struct Case {
        const char* what;
        bool stairs;
        bool monsterOnStairs;
        bool playerOnStairs;
        std::vector<std::pair<int, int>> walls;  // around the stairs at (20, 5)
        int guardX;                               // -1: nobody comes
        int guardY;
        int after;
    };
    // When the stairs are taken, the guard gets the last free neighbour in column order: (21, 6),
    // or (21, 5) if that is a wall. A floor without '<' spends the trick, whereas stairs with no
    // free cell around them leave the state at 0, so a later call can try again.
    const std::vector<Case> cases = {
        {"free stairs", true, false, false, {}, 20, 5, -1},
        {"a monster on the stairs: the last free cell", true, true, false, {{21, 6}}, 21, 5, -1},
        {"the player on the stairs", true, false, true, {}, 21, 6, -1},
        {"stairs walled in", true, true, false,
         {{19, 4}, {19, 5}, {19, 6}, {20, 4}, {20, 6}, {21, 4}, {21, 5}, {21, 6}}, -1, -1, 0},
        {"no stairs", false, false, false, {}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        // Removes the walls and the '<' of the previous case, which would otherwise crowd the
        // stairs of the next one.
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        if (c.stairs) dungeon[0].at(20, 5).glyph = '<';
        for (auto [x, y] : c.walls) dungeon[0].at(x, y).glyph = '#';
        if (c.monsterOnStairs) fighter("rat", 20, 5);
        player.x = c.playerOnStairs ? 20 : 10;
        player.y = c.playerOnStairs ? 5 : 10;
        Monster* m = demon("Ikuazz", 40, 12, 100, 240, 0, 1);
        m->performDemonTrick();
        EXPECT_EQ(m->ability, c.after);
        // The rat, if there is one, was added before the demon, so whatever follows the demon in
        // the list can only come from the trick.
        Monster* guard = m->next;
        if (c.guardX < 0) {
            EXPECT_EQ(guard, nullptr);
            EXPECT_EQ(said(), "");
            continue;
        }
        EXPECT_EQ(said(), "The demon looks panicked. It takes a bone whistle and calls for his upstairs bodyguard!");
        ASSERT_NE(guard, nullptr);
        EXPECT_EQ(guard->x, c.guardX);
        EXPECT_EQ(guard->y, c.guardY);
        EXPECT_STREQ(guard->name, "superior imp");
        // Level 21 rates 22 and the superior variant adds 10, which makes 32.
        EXPECT_EQ(guard->dangerRating, 22 + 10) << "made for level 21, superior";
    }
}

// ---- Omuerp ----

TEST_F(DemonTricks, OmuerpThresholds) {
    struct Case {
        int state;
        int hitPoints;
        std::vector<int> draws;
        int after;
    };
    // With a maximum of 400 the limits are 300, 200 and 80, all strict: 299 tricks, 300 does not.
    // From state -2 down a draw of 0 is needed as well, and the state keeps falling with each
    // trick, as -5 to -6 shows. Full health brings a negative state back to 0.
    const std::vector<Case> cases = {
        {0, 299, {}, -1},  {0, 300, {}, 0},    {-1, 199, {}, -2},  {-1, 200, {}, -1}, {-2, 79, {0}, -3},
        {-2, 79, {1}, -2}, {-2, 80, {}, -2},   {-5, 79, {0}, -6},  {-3, 400, {}, 0},  {1, 10, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " at " + std::to_string(c.hitPoints));
        freeMonsterList();
        messageLog = MessageLog{};
        player.hitPoints = 100;
        // With a wall directly behind him the player cannot fly, so he stays at (10, 10) through
        // all the cases and a gust always costs 10. Lost hit points thus tell whether the trick
        // ran.
        dungeon[0].at(9, 10).glyph = '#';  // right behind the player
        Monster* m = demon("Omuerp", 11, 10, c.hitPoints, 400, c.state, 1);
        scriptRandomAnswers(c.draws);
        m->performDemonTrick();
        // An answer left over would mean that the chance was never rolled, which the state alone
        // would not reveal for a case such as {-2, 79, {1}}.
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(m->ability, c.after);
        EXPECT_EQ(player.hitPoints, c.after < c.state ? 90 : 100);
    }
}

TEST_F(DemonTricks, OmuerpTeleportsToAFreeCellInView) {
    Monster* m = demon("Omuerp", 11, 10, 100, 400, 0, 0);
    see(30, 5);
    see(31, 5);
    see(10, 10);  // the player's cell
    // Column and row drawn in turn until the cell fits: the player's cell
    // and an unseen cell are drawn again.
    scriptRandomAnswers({10, 10, 40, 5, 31, 5});
    m->performDemonTrick();
    EXPECT_EQ(m->x, 31);
    EXPECT_EQ(m->y, 5);
    EXPECT_EQ(dungeon[0].at(11, 10).occupied, 0);
    EXPECT_EQ(dungeon[0].at(31, 5).occupied, 1);
    EXPECT_EQ(said(), "The demon teleports elsewhere.");
    // At 100 of 400 the demon is already below the second limit of 200, but one call takes one
    // step only.
    EXPECT_EQ(m->ability, -1);
}

TEST_F(DemonTricks, OmuerpsTeleportWithoutRoomOrLuckDoesNothingMore) {
    Monster* m = demon("Omuerp", 11, 10, 100, 400, 0, 0);
    m->performDemonTrick();  // no cell in view
    // The state is spent although the teleport found no cell, so a lack of room does not keep the
    // trick armed.
    EXPECT_EQ(m->ability, -1);
    EXPECT_EQ(m->x, 11);
    EXPECT_EQ(said(), "");

    // A search that keeps missing gives up instead of hanging.
    see(30, 5);
    // Re-armed by hand, since the failed attempt above has used the state up.
    m->ability = 0;
    // A try takes two draws, one for the column and one for the row, hence twice the limit. The
    // zeros name the unseen corner (0, 0) each time. That no answer is left shows the search does
    // not give up before MaxCellDraws tries.
    scriptRandomAnswers(std::vector<int>(2 * demon_tricks::MaxCellDraws, 0));
    m->performDemonTrick();
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(m->ability, -1);
    EXPECT_EQ(m->x, 11);
    EXPECT_EQ(m->y, 10);
    EXPECT_EQ(said(), "");
}

TEST_F(DemonTricks, OmuerpsGustBlowsThePlayerUntilSomethingStopsHim) {
    const std::string slam =
        "The demon conjures a strong gust of wind out of thin air to slam you violently against the dungeon floor!";
    const std::string balance =
        "The demon conjures a strong gust of wind out of thin air and tries to slam you against the floor, but you "
        "manage to keep your balance as nothing obstructs your path.";
    // What stands in the first cell the player cannot enter. The first three are glyphs, while a
    // sage or a creature is found through its list, so the cases cover both ways of being blocked.
    // Nothing means that the flight runs its full four cells.
    enum Blocker { Wall, Ice, Smith, Sage, Creature, Nothing };
    struct Case {
        const char* what;
        int demonX;
        int demonY;
        Blocker blocker;
        int steps;  // cells the player flies before the blocker
        int endX;
        int endY;
        int damage;
    };
    // The longer the flight, the softer the slam: 10, 7, 5 and 2 hit points after 0, 1, 2 and 3
    // cells. Four free cells end the flight unharmed with the other message. A diagonal step
    // counts as one cell, like a straight one.
    const std::vector<Case> cases = {
        {"wall right behind", 11, 10, Wall, 0, 10, 10, 10},
        {"iceblock after one", 11, 10, Ice, 1, 9, 10, 7},
        {"deep smith after two", 11, 10, Smith, 2, 8, 10, 5},
        {"sage after three", 11, 10, Sage, 3, 7, 10, 2},
        {"monster after three", 11, 10, Creature, 3, 7, 10, 2},
        {"four free cells", 11, 10, Nothing, 4, 6, 10, 0},
        {"diagonal, four free cells", 11, 11, Nothing, 4, 6, 6, 0},
        {"diagonal into a wall after two", 11, 11, Wall, 2, 8, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        // Sages are not on the monster list, so the one from an earlier case must be removed
        // separately or it would block a later flight.
        sages.clear();
        messageLog = MessageLog{};
        // A new Floor drops the glyphs, occupied flags and view of the previous case; the cells
        // checked below must have been set by this one.
        dungeon[0] = Floor{};
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        player.x = 10;
        player.y = 10;
        player.hitPoints = 100;
        dungeon[0].at(10, 10).occupied = 1;
        // The flight leads straight away from the demon. From (11, 11) both steps are -1, so a
        // wall after two cells goes to 10 - 3 = 7 on both axes and the player stops at (8, 8).
        const int dx = c.demonX > 10 ? -1 : 1;
        const int dy = c.demonY > 10 ? -1 : (c.demonY < 10 ? 1 : 0);
        const int bx = 10 + dx * (c.steps + 1);
        const int by = 10 + dy * (c.steps + 1);
        if (c.blocker == Wall) dungeon[0].at(bx, by).glyph = '#';
        if (c.blocker == Ice) dungeon[0].at(bx, by).glyph = '\'';
        if (c.blocker == Smith) dungeon[0].at(bx, by).glyph = '@';
        if (c.blocker == Sage) addSage(bx, by);
        if (c.blocker == Creature) fighter("rat", bx, by);
        Monster* m = demon("Omuerp", c.demonX, c.demonY, 100, 400, 0, 1);
        m->performDemonTrick();
        EXPECT_EQ(player.x, c.endX);
        EXPECT_EQ(player.y, c.endY);
        EXPECT_EQ(player.hitPoints, 100 - c.damage);
        EXPECT_EQ(said(), c.blocker == Nothing ? balance : slam);
        EXPECT_EQ(dungeon[0].at(c.endX, c.endY).occupied, 1);
        // With no step the start is also the end, where the player still stands, so its occupied
        // flag must not be expected to clear.
        if (c.steps > 0) {
            EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
        }
        EXPECT_EQ(dungeon[0].at(c.endX, c.endY).inView, 1) << "the view is computed where he lands";
        EXPECT_EQ(m->x, c.demonX) << "the demon stays";
    }
}

TEST_F(DemonTricks, OmuerpsGustNearTheEdgeOfTheMapStaysOnIt) {
    // A map with no frame: the edge stops the player like a wall.
    carve(0, 0, 0, MapWidth - 1, MapHeight - 1);
    player.x = 1;
    player.y = 1;
    Monster* m = demon("Omuerp", 2, 2, 100, 400, 0, 1);
    m->performDemonTrick();
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    // One step takes him from (1, 1) to the corner (0, 0). The next cell, (-1, -1), is off the map
    // and counts as an obstacle, so he pays the price of a slam after one cell.
    EXPECT_EQ(player.hitPoints, 100 - 7);
}

// ---- Nonehes ----

TEST_F(DemonTricks, NonehesTricksWhenFirstSeenThenWhenUnseen) {
    struct Case {
        int state;
        bool visible;
        bool tricks;
    };
    // State 0 waits until the demon is seen and state -1 until it is out of sight. Both leave -1
    // behind, so the second trick can repeat, unlike the spent states of the other demons. State
    // -2 is idle.
    const std::vector<Case> cases = {
        {0, false, false}, {0, true, true}, {-1, true, false}, {-1, false, true}, {-2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.visible ? " seen" : " unseen"));
        freeMonsterList();
        messageLog = MessageLog{};
        // Clears the ice that an earlier pull left around (30, 5), and the player is put back for
        // the same reason.
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        player.x = 10;
        player.y = 10;
        Monster* m = demon("Nonehes", 30, 5, 600, 600, c.state, 0);
        dungeon[0].at(30, 5).visible = c.visible ? 1 : 0;
        // A pull takes one draw, for the length of the confusion. It is scripted just for the
        // cases that trick, so that no answer is carried into the next one.
        if (c.tricks) scriptRandomAnswers({0});
        m->performDemonTrick();
        EXPECT_EQ(m->ability, c.tricks ? -1 : c.state);
        EXPECT_EQ(player.x, c.tricks ? 29 : 10);
    }
}

TEST_F(DemonTricks, NonehesPullsThePlayerBesideItAndWallsThemInWithIce) {
    Monster* m = demon("Nonehes", 20, 10, 600, 600, 0, 0);
    see(20, 10);
    dungeon[0].at(10, 10).occupied = 1;
    // This and the next lines spoil some of the cells around the pair in different ways, because
    // ice may replace plain, empty and unoccupied floor only. Ice over the item or the coins would
    // bury them.
    dungeon[0].at(21, 9).glyph = '^';                 // not plain floor
    dungeon[0].at(21, 11).items.push_back(ItemData{}); // something lies there
    dungeon[0].at(19, 11).coins = 5;
    addSage(20, 9);
    fighter("rat", 18, 9);
    player.confusionTurns = 1;
    scriptRandomAnswers({3});
    m->performDemonTrick();

    EXPECT_EQ(said(), "The demon teleports you next to him, shoots at the roof and grins menacingly. You feel dizzy "
                      "after the sudden teleport.");
    EXPECT_EQ(player.x, 19);
    EXPECT_EQ(player.y, 10);
    EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
    EXPECT_EQ(dungeon[0].at(19, 10).occupied, 1);
    // The pull adds 4 plus the draw to confusion already there: 1 + (4 + 3) = 8.
    EXPECT_EQ(player.confusionTurns, 1 + 7);
    // Columns 17..22, rows 8..12. Ice on every free plain cell around the
    // two; the rat (18, 9), the sage (20, 9), the trap (21, 9), the coins
    // (19, 11), the item (21, 11) and the two themselves keep their cells.
    const std::vector<std::string> expected = {
        "......",
        "..'.^.",
        ".'..'.",
        ".'.'..",
        "......",
    };
    // The ring covers columns 18 to 21 and rows 9 to 11. The picture is one cell wider on every
    // side, so ice placed too far out would show as well.
    EXPECT_EQ(picture(17, 8, 22, 12), expected);
    EXPECT_EQ(m->ability, -1);
    EXPECT_EQ(m->x, 20);
}

TEST_F(DemonTricks, NonehesPullTakesTheFirstFreeSideOrNone) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> walls;  // around Nonehes at (20, 10)
        int playerX;                             // where the player starts
        int endX;
        int endY;
    };
    // The sides are tried in the order west, east, north, south. The player's own cell counts as
    // free, so in the first case he stays where he is but is dizzy all the same.
    const std::vector<Case> cases = {
        {"already on the west side", {}, 19, 19, 10},
        {"west walled: east", {{19, 10}}, 10, 21, 10},
        {"west and east walled: north", {{19, 10}, {21, 10}}, 10, 20, 9},
        {"only south left", {{19, 10}, {21, 10}, {20, 9}}, 10, 20, 11},
        {"walled in", {{19, 10}, {21, 10}, {20, 9}, {20, 11}}, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        dungeon[0] = Floor{};
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        for (auto [x, y] : c.walls) dungeon[0].at(x, y).glyph = '#';
        player.x = c.playerX;
        player.y = 10;
        player.confusionTurns = 0;
        Monster* m = demon("Nonehes", 20, 10, 600, 600, 0, 0);
        see(20, 10);
        // Four walls close all four sides. No draw is then made and nothing is said, but the state
        // still goes to -1.
        const bool pulled = c.walls.size() < 4;
        if (pulled) scriptRandomAnswers({0});
        m->performDemonTrick();
        EXPECT_EQ(m->ability, -1);
        EXPECT_EQ(player.x, c.endX);
        EXPECT_EQ(player.y, c.endY);
        // A draw of 0 gives the shortest confusion, 4 turns.
        EXPECT_EQ(player.confusionTurns, pulled ? 4 : 0);
        if (!pulled) {
            EXPECT_EQ(said(), "");
        }
    }
}

TEST_F(DemonTricks, NonehesChargeHurtsByDistanceAndPinsThePlayer) {
    const std::string charge =
        "The demon charges at you by jumping high and landing next to you with a thundering crash that makes you "
        "sink in the snow! ";
    struct Case {
        int distance;
        int damage;
        const char* sentence;
    };
    // Damage is 21 less 3 for each cell of distance: 15 from 2 cells, 12 from 3, 0 from 7. From 12
    // cells the sum would be -15, which must be cut to 0 or the charge would heal. The wording
    // changes at 3 and again at 6 cells.
    const std::vector<Case> cases = {
        {2, 15, "You don't have time to react and thus take a heavy hit."},
        {3, 12, "Thanks to the distance, you manage to dodge the full hit of the charge."},
        {5, 6, "Thanks to the distance, you manage to dodge the full hit of the charge."},
        {6, 3, "You have enough time to dodge almost the whole charge."},
        {7, 0, "You have enough time to dodge almost the whole charge."},
        // From afar the charge is spent before it arrives, and never heals.
        {12, 0, "You have enough time to dodge almost the whole charge."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.distance) + " cells");
        freeMonsterList();
        messageLog = MessageLog{};
        player.hitPoints = 100;
        // A nonzero start shows that the pinning is added to earlier turns, not put in their
        // place.
        player.immobilisedTurns = 2;
        dungeon[0].at(10, 10).occupied = 1;
        // Unseen by the player; only (11, 10) and (9, 9) beside him are in view.
        Monster* m = demon("Nonehes", 10 + c.distance, 10 + c.distance / 2, 600, 600, -1, 1);
        dungeon[0].at(m->x, m->y).visible = 0;
        see(11, 10);
        see(9, 9);
        dungeon[0].at(9, 9).glyph = '^';
        fighter("rat", 9, 9);  // seen, but taken
        // (0, 0) is drawn again; (-1, -1) holds the rat and (1, 1) is out of
        // view; (1, 0) lands. Then the pinning draw.
        scriptRandomAnswers({1, 1, 0, 0, 2, 2, 2, 1, 9});
        // Kept because the charge moves the demon, and its old cell is checked afterwards. In the
        // script above, draws 0, 1 and 2 stand for offsets -1, 0 and 1 from the player: {2, 1} is
        // one column east, (11, 10).
        const int fromX = m->x;
        const int fromY = m->y;
        m->performDemonTrick();
        EXPECT_EQ(m->x, 11);
        EXPECT_EQ(m->y, 10);
        EXPECT_EQ(dungeon[0].at(fromX, fromY).occupied, 0);
        EXPECT_EQ(dungeon[0].at(11, 10).occupied, 1);
        EXPECT_EQ(player.hitPoints, 100 - c.damage);
        // The last scripted draw, 9, is added to a base of 10, which makes 19 turns on top of the
        // 2 he had.
        EXPECT_EQ(player.immobilisedTurns, 2 + 19);
        EXPECT_EQ(said(), charge + c.sentence);
        EXPECT_EQ(m->ability, -1);
    }
}

TEST_F(DemonTricks, NonehesChargeWithNoCellInViewBesideThePlayerDoesNothing) {
    struct Case {
        const char* what;
        bool walledIn;
    };
    const std::vector<Case> cases = {
        {"walled in", true},
        {"free cells, none in view", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        // The rebuilt floor also makes the demon's cell unseen, which state -1 needs before a
        // charge is attempted. The quiet outcome is thus due to the missing landing cell.
        dungeon[0] = Floor{};
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        if (c.walledIn) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0) dungeon[0].at(10 + dx, 10 + dy).glyph = '#';
        }
        see(12, 10);  // in view, but not beside the player
        Monster* m = demon("Nonehes", 14, 10, 600, 600, -1, 1);
        m->performDemonTrick();
        EXPECT_EQ(m->x, 14);
        EXPECT_EQ(player.hitPoints, 100);
        EXPECT_EQ(player.immobilisedTurns, 0);
        // The charge starts and ends in state -1, so this cannot show whether it took place. The
        // unmoved demon and the unhurt player do.
        EXPECT_EQ(m->ability, -1);
        EXPECT_EQ(said(), "");
    }
}

// ---- Uramesiel ----

TEST_F(DemonTricks, UramesielTricksAtFiveHundredAndTwoFiftyAndReArmsAtFullHealth) {
    struct Case {
        int state;
        int hitPoints;
        int after;
        int hitPointsAfter;
    };
    // With no split cell the trick ends one short of the maximum.
    const std::vector<Case> cases = {
        {0, 501, 0, 501}, {0, 500, -1, 799}, {-1, 251, -1, 251}, {-1, 250, -2, 799},
        {-2, 10, -2, 10}, {-2, 800, 0, 800},  {-1, 800, 0, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " at " + std::to_string(c.hitPoints));
        freeMonsterList();
        messageLog = MessageLog{};
        Monster* m = demon("Uramesiel", 30, 5, c.hitPoints, 800, c.state, 0);
        m->performDemonTrick();
        EXPECT_EQ(m->ability, c.after);
        EXPECT_EQ(m->hitPoints, c.hitPointsAfter);
        // A trick lowers the state and re-arming raises it, so the comparison keeps the silent
        // return to 0 from being taken for a split.
        const bool tricked = c.after < c.state;
        EXPECT_EQ(said(), tricked ? "The demon is about to split in four, but there's no room! Uramesiel absorbs "
                                    "the parts back into itself and looks perfectly healthy again!"
                                  : "");
    }
}

TEST_F(DemonTricks, UramesielSplitsInFourAndShedsItsAilments) {
    Monster* m = demon("Uramesiel", 20, 12, 320, 800, 0, 0);
    m->regenCounter = 4;
    m->bleedDamage = 3;
    m->bleedTurns = 5;
    m->stunTurns = 2;
    m->tauntTurns = 6;
    // The split must drop the player's aim, since the demon has moved away among look-alikes. The
    // mirror trick, tested further down, keeps it.
    player.target = m;
    for (int x = 30; x <= 33; ++x) see(x, 5);
    // A trap is good enough as a landing cell for a split: (33, 5) is drawn last and receives the
    // third part.
    dungeon[0].at(33, 5).glyph = '^';
    // The demon's cell, then three parts; (40, 5) is out of view.
    scriptRandomAnswers({30, 5, 40, 5, 31, 5, 32, 5, 33, 5});
    m->performDemonTrick();
    // The first split sets the demon to 500 from 320. Its parts get half of that, 250, out of a
    // maximum of 400.
    EXPECT_EQ(m->hitPoints, 500);
    EXPECT_EQ(m->ability, -1);
    EXPECT_EQ(m->regenCounter + m->bleedDamage + m->bleedTurns + m->stunTurns + m->tauntTurns, 0);
    EXPECT_EQ(m->x, 30);
    EXPECT_EQ(m->y, 5);
    EXPECT_EQ(dungeon[0].at(20, 12).occupied, 0);
    EXPECT_EQ(othersAt(m), (std::vector<std::string>{"31,5", "32,5", "33,5"}));
    for (const Monster* copy = m->next; copy; copy = copy->next) {
        EXPECT_STREQ(copy->name, "Uramesiel");
        EXPECT_EQ(copy->experience, 0);
        EXPECT_EQ(copy->hitPoints, 250) << "a first split";
        EXPECT_EQ(copy->maxHitPoints, 400);
        EXPECT_EQ(dungeon[0].at(copy->x, copy->y).occupied, 1);
    }
    EXPECT_EQ(said(), "The demon splits in four and teleports!");
    EXPECT_EQ(player.target, nullptr);
}

TEST_F(DemonTricks, UramesielMakesAsManyPartsAsFit) {
    const std::string cramped =
        "The demon teleports and tries to split in four, but there's no room! Uramesiel absorbs some of the parts "
        "back into itself and looks healthier!";
    struct Case {
        const char* what;
        bool demonCellFree;  // its own cell in view on plain floor
        std::vector<int> draws;
        std::vector<std::string> parts;
        // A split wants three parts besides the demon, and each part that finds no cell returns
        // 100 hit points to it. One part placed leaves two missing, 500 + 200; two parts leave one
        // missing, 500 + 100.
        int hitPoints;
    };
    const std::vector<Case> cases = {
        // Two cells counted, but the demon takes one and its own cell is
        // dark: room for one part only.
        {"two cells, one left", false, {30, 5, 31, 5}, {"31,5"}, 500 + 200},
        // Its own cell frees up for the second part.
        {"two cells and its own", true, {30, 5, 31, 5, 20, 12}, {"31,5", "20,12"}, 500 + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        dungeon[0] = Floor{};
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        Monster* m = demon("Uramesiel", 20, 12, 480, 800, 0, 0);
        player.target = m;
        see(30, 5);
        see(31, 5);
        // The demon's own cell becomes free only once it has teleported away, so it can take a
        // part later in the same trick.
        if (c.demonCellFree) see(20, 12);
        scriptRandomAnswers(c.draws);
        m->performDemonTrick();
        EXPECT_EQ(othersAt(m), c.parts);
        EXPECT_EQ(m->hitPoints, c.hitPoints);
        EXPECT_EQ(said(), cramped);
        EXPECT_EQ(player.target, nullptr);
    }
}

TEST_F(DemonTricks, UramesielsSecondSplitMakesSecondSplitParts) {
    Monster* m = demon("Uramesiel", 20, 12, 100, 800, -1, 0);
    for (int x = 30; x <= 33; ++x) see(x, 5);
    scriptRandomAnswers({30, 5, 31, 5, 32, 5, 33, 5});
    m->performDemonTrick();
    // The second split is weaker throughout: the demon rises to 250 instead of 500, and its parts
    // have 50 of 160 hit points instead of 250 of 400.
    EXPECT_EQ(m->hitPoints, 250);
    EXPECT_EQ(m->ability, -2);
    // Asserted, not just expected, because with no copies the loop below would check nothing and
    // pass.
    ASSERT_EQ(listLength(), 4);
    for (const Monster* copy = m->next; copy; copy = copy->next) {
        EXPECT_EQ(copy->hitPoints, 50);
        EXPECT_EQ(copy->maxHitPoints, 160);
    }
}

TEST_F(DemonTricks, UramesielHidesAmongMirrorImagesAroundThePlayer) {
    struct Case {
        const char* what;
        int demonX;
        int demonY;
        std::vector<std::pair<int, int>> open;  // seen plain cells near the player
        std::vector<int> draws;
        int endX;
        int endY;
        std::vector<std::string> images;
        const char* message;
    };
    // The message follows the number of images, one in the first case and two in the second. The
    // cells (8, 8) and (12, 12) show that the swarm may stand up to two cells from the player
    // diagonally. In the second case the demon keeps its own cell, and images take the other two.
    const std::vector<Case> cases = {
        {"exactly two cells", 30, 5, {{9, 10}, {11, 11}}, {5, 1}, 11, 11, {"9,10"},
         "The demon teleports and tries to confuse you by creating a mirror image!"},
        {"its own cell beside the player counts", 11, 9, {{11, 9}, {8, 8}, {12, 12}}, {0}, 11, 9,
         {"8,8", "12,12"}, "The demon teleports and creates mirror images to swarm you!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        dungeon[0] = Floor{};
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        // Everything around the player is in view; the walls leave only
        // the open cells of the case.
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                see(10 + dx, 10 + dy);
                if (dx != 0 || dy != 0) dungeon[0].at(10 + dx, 10 + dy).glyph = '#';
            }
        }
        // Opened after the loop, which has just written walls over all the cells around the
        // player.
        for (auto [x, y] : c.open) dungeon[0].at(x, y).glyph = '.';
        Monster* m = demon("Uramesiel", c.demonX, c.demonY, 450, 800, 0, 1);
        player.target = m;
        scriptRandomAnswers(c.draws);
        m->performDemonTrick();
        EXPECT_EQ(m->x, c.endX);
        EXPECT_EQ(m->y, c.endY);
        EXPECT_EQ(othersAt(m), c.images);
        for (const Monster* image = m->next; image; image = image->next) {
            EXPECT_EQ(image->hitPoints, 125) << "a first mirror image";
            // An image is half as strong as a part of the first split: 125 of 200 against 250 of
            // 400.
            EXPECT_EQ(image->maxHitPoints, 200);
        }
        EXPECT_EQ(said(), c.message);
        EXPECT_EQ(player.target, m) << "the aim stays";
        EXPECT_EQ(m->hitPoints, 500);
    }
}

TEST_F(DemonTricks, UramesielsMirrorTrickWithOneCellOnlyHeals) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            see(10 + dx, 10 + dy);
            if (dx != 0 || dy != 0) dungeon[0].at(10 + dx, 10 + dy).glyph = '#';
        }
    // One open cell is too few, as the trick needs one for the demon and at least one for an
    // image. It stays put without a message, yet is still healed to 500, rid of its stun and moved
    // on to state -1.
    dungeon[0].at(9, 9).glyph = '.';
    Monster* m = demon("Uramesiel", 30, 5, 300, 800, 0, 1);
    m->stunTurns = 4;
    m->performDemonTrick();
    EXPECT_EQ(m->x, 30);
    EXPECT_EQ(m->hitPoints, 500);
    EXPECT_EQ(m->stunTurns, 0);
    EXPECT_EQ(m->ability, -1);
    EXPECT_EQ(listLength(), 1);
    EXPECT_EQ(said(), "");
}

TEST_F(DemonTricks, UramesielsCopiesNeverTrick) {
    // There is room for a full split, so the copies cannot stay idle for want of cells.
    for (int x = 30; x <= 33; ++x) see(x, 5);
    for (int form = 1; form <= 4; ++form) {
        SCOPED_TRACE("form " + std::to_string(form));
        freeMonsterList();
        createNamedDemon(20, 12, 0, static_cast<NamedDemonForm>(form));
        // The list was emptied just before, so its head is the new copy.
        Monster* copy = monsterList;
        // With 5 hit points in state 0 the real Uramesiel would trick at once. The copies carry
        // the same name, so something beyond the name has to hold them back.
        copy->hitPoints = 5;
        copy->ability = 0;
        // Odd forms get variant 1 and even ones variant 0, so both kinds of trick are covered.
        copy->trickVariant = static_cast<std::uint8_t>(form % 2);
        copy->performDemonTrick();
        EXPECT_EQ(copy->hitPoints, 5);
        EXPECT_EQ(copy->ability, 0);
        EXPECT_EQ(listLength(), 1);
        EXPECT_EQ(said(), "");
    }
}

// ---- The callers ----

TEST_F(DemonTricks, ShotsAndNonehesActionsSetOffTheTricks) {
    // Enough hit points to outlast real shots, whose damage is not scripted here.
    player.hitPoints = 1000;
    player.maxHitPoints = 1000;
    // Blanks for any prompt that a run of messages raises while the attacks are carried out.
    memterm::pushKeys("     ");
    Monster* ikuazz = demon("Ikuazz", 14, 10, 100, 240, 0, 0);
    see(14, 10);
    ikuazz->rangedAttack();
    // Searching backwards from position 0 can match at the very start alone, so this checks that
    // the stomp's message comes first, ahead of the shot.
    EXPECT_EQ(said().rfind("The demon stomps the ground in fury", 0), 0u) << said();
    // The stomp takes exactly 7; the shot may take more or miss, so this is an upper bound.
    EXPECT_LE(player.hitPoints, 993) << "the stomp, then the shot";
    EXPECT_EQ(ikuazz->ability, -1);

    // Nonehes never tricks before a shot, but at the start of its action.
    freeMonsterList();
    messageLog = MessageLog{};
    Monster* nonehes = demon("Nonehes", 16, 10, 600, 600, 0, 0);
    see(16, 10);
    nonehes->rangedAttack();
    // The demon is in sight in state 0, so its pull is due. The unchanged state and player show
    // that rangedAttack passes it by, and act then brings him from column 10 to 15, the west side
    // of column 16.
    EXPECT_EQ(nonehes->ability, 0);
    EXPECT_EQ(player.x, 10);
    nonehes->aware = 1;
    nonehes->act();
    EXPECT_EQ(nonehes->ability, -1);
    EXPECT_EQ(player.x, 15);
    EXPECT_NE(said().find("The demon teleports you next to him"), std::string::npos) << said();
}

// ---- Deaths by tricks ----

TEST_F(DemonTricks, TricksThatKillNameTheirOwnDeath) {
    struct Case {
        const char* demon;
        int variant;
        const char* text;
    };
    // The texts are regular expressions matched against the child's error output, hence the
    // escaped full stops.
    const std::vector<Case> cases = {
        {"Ikuazz", 0, "Ikuazz's powerful stomp broke his backbone\\."},
        {"Omuerp", 1, "Omuerp's gust of wind slammed his breath out\\."},
        {"Nonehes", 1, "Nonehes' surprise charge impaled him\\."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demon);
        ScratchDirectory scratch;  // the scores and the post-mortem go there
        // The statement runs in a child process, so the player's death ends that process and
        // leaves the globals here as they were. The report is registered with atexit before the
        // trick, because the trick does not return when it kills. Exit code 1 marks the death; the
        // closing exit(0) is reached when the player survives and fails the test.
        EXPECT_EXIT(
            {
                player.hitPoints = 1;
                dungeon[0].at(9, 10).glyph = '#';  // the gust slams at once
                see(11, 10);
                Monster* m = demon(c.demon, 12, 10, 10, 600, -1, c.variant);
                if (std::strcmp(c.demon, "Nonehes") != 0) m->ability = 0;
                if (std::strcmp(c.demon, "Nonehes") == 0) scriptRandomAnswers({2, 1, 0});
                // "You die...", the hall of fame, the equipment, the message
                // history, then the three character pages.
                memterm::pushKeys(" xzz   ");
                std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
                m->performDemonTrick();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1),
            std::string("hall of fame: ") + c.text + "; post-mortem: " + c.text);
    }
}

}  // namespace
