/*
 * Brings monsters to zero hit points, calls handleDeath and checks what follows: the kill message,
 * experience, loot, explosions, demon flags and piety. Blood stains and the health remark are
 * tested through their own methods. Many tests set livingBeing to 0, since blood takes draws of
 * its own and would push the scripted answers out of step. In the scripts the experience draw
 * comes before those for loot, and a pack creature or a reincarnating monster takes a draw ahead
 * of it. Table tests rebuild the whole state with SetUp for each row.
 */
#include "monsters/monster_death.h"

#include <vector>

#include "tests/monsters/monster_action_fixture.h"

namespace {

class MonsterDeath : public MonsterActionTest {
protected:
    void SetUp() override {
        MonsterActionTest::SetUp();
        player.hitPoints = 1000;
    }
};

TEST_F(MonsterDeath, HealthRemarkBands) {
    struct Case {
        int hp;
        const char* remark;
    };
    // The bands are tried at their edges out of 10 hit points. Plain "injured" covers just the 5,
    // so a limit that is off by one shows at once. Full, overfull and spent monsters give no
    // remark.
    const std::vector<Case> cases = {
        {10, ""}, {11, ""}, {0, ""}, {-3, ""},
        {9, "The rat is barely injured."}, {6, "The rat is barely injured."},
        {5, "The rat is injured."}, {4, "The rat is badly injured."}, {3, "The rat is badly injured."},
        {2, "The rat is almost dead."}, {1, "The rat is almost dead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        SetUp();
        Monster* rat = fighter("rat", 20, 10);
        rat->hitPoints = c.hp;
        rat->reportHealth();
        EXPECT_EQ(shown(), c.remark);
        TearDown();
    }
    // The two remarks gather in the log and come out together in the order of the calls. At 2 of
    // 10 a thing that does not live is "almost destroyed" instead of "almost dead", and the demon
    // is named without an article.
    Monster* golem = fighter("ice golem", 20, 10);
    golem->livingBeing = 0;
    golem->hitPoints = 2;
    golem->reportHealth();
    Monster* demon = fighter("Ikuazz", 22, 10);
    demon->hitPoints = 4;
    demon->reportHealth();
    EXPECT_EQ(shown(), "The ice golem is almost destroyed. Ikuazz is badly injured.");
}

TEST_F(MonsterDeath, BloodSpraysAwayFromThePlayer) {
    struct Case {
        const char* where;
        int px;
        int py;
        std::vector<std::pair<int, int>> cells;
    };
    // Offsets from the monster at (20, 10), in the order in which the cells are stained: the
    // neighbour opposite the player, the cell beyond it, then two cells beside that neighbour.
    // With the player at (21, 11) these are (19, 9), (18, 8), (20, 9) and (19, 10).
    const std::vector<Case> cases = {
        {"south-east", 21, 11, {{-1, -1}, {-2, -2}, {0, -1}, {-1, 0}}},
        {"north-east", 21, 9, {{-1, 1}, {-2, 2}, {0, 1}, {-1, 0}}},
        {"north-west", 19, 9, {{1, 1}, {2, 2}, {0, 1}, {1, 0}}},
        {"south-west", 19, 11, {{1, -1}, {2, -2}, {0, -1}, {1, 0}}},
        {"north", 20, 9, {{0, 1}, {0, 2}, {-1, 1}, {1, 1}}},
        {"south", 20, 11, {{0, -1}, {0, -2}, {1, -1}, {-1, -1}}},
        {"east", 21, 10, {{-1, 0}, {-2, 0}, {-1, -1}, {-1, 1}}},
        {"west", 19, 10, {{1, 0}, {2, 0}, {1, 1}, {1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SetUp();
        // This block reaches three cells each way from the monster, one past the farthest stain,
        // so the count below also catches blood in a wrong cell nearby.
        for (int x = 17; x <= 23; ++x)
            for (int y = 7; y <= 13; ++y) see(x, y);
        dungeon[0].at(c.cells[1].first + 20, c.cells[1].second + 10).glyph = '#';  // walls stain too
        player.x = c.px;
        player.y = c.py;
        Monster* m = fighter("rat", 20, 10);
        scriptRandomAnswers({1, 0, 2, 1, 1, 0, 1, 0});
        m->splatterBlood(1);
        int stained = 0;
        for (int x = 17; x <= 23; ++x)
            for (int y = 7; y <= 13; ++y)
                if (dungeon[0].at(x, y).colour != 0) ++stained;
        EXPECT_EQ(stained, 4);
        const std::uint16_t expected[4] = {Red, LightRed, Red, Red};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dungeon[0].at(20 + c.cells[i].first, 10 + c.cells[i].second).colour, expected[i]) << i;
        TearDown();
    }
}

TEST_F(MonsterDeath, StainSparesTheWallColourCellMagentaAndTheMapEdge) {
    // The first cell is (0,0): the whole stain ends there.
    player.x = 2;
    player.y = 2;
    Monster* corner = fighter("rat", 1, 1);
    setWallColour(0, 7);
    scriptRandomAnswers({1});
    corner->splatterBlood(1);
    EXPECT_EQ(dungeon[0].at(0, 0).colour, 7);
    // (1, 0) would be the third cell of this pattern. That it keeps 0 shows that the stain stopped
    // at the corner and did not merely skip it.
    EXPECT_EQ(dungeon[0].at(1, 0).colour, 0);

    // Column 1 with the player east: the second cell lies off the map and
    // is skipped; the rest still stain.
    player.x = 2;
    player.y = 5;
    Monster* edge = fighter("bat", 1, 5);
    // With the player to the east the cells are (0, 5), (-1, 5), (0, 4) and (0, 6). The second is
    // passed over, being off the map, but the magenta one in third place stops the stain before it
    // gets to the fourth.
    dungeon[0].at(0, 4).colour = Magenta;
    scriptRandomAnswers({1, 0, 1});
    edge->splatterBlood(1);
    EXPECT_EQ(dungeon[0].at(0, 5).colour, Red);
    EXPECT_EQ(dungeon[0].at(0, 4).colour, Magenta);
    EXPECT_EQ(dungeon[0].at(0, 6).colour, 0) << "the magenta cell ended the stain";
}

TEST_F(MonsterDeath, KillMessages) {
    struct Case {
        const char* name;
        int living;
        bool visible;
        int bleedDamage;
        const char* shown;
    };
    // The last two rows stay silent for different reasons: one rat dies out of sight, the other is
    // in view but has a bleedDamage of -1.
    const std::vector<Case> cases = {
        {"rat", 1, true, 0, "You kill the rat!"},
        {"ice golem", 0, true, 0, "You destroy the ice golem!"},
        {"Ikuazz", 0, true, 0, "You kill Ikuazz!"},
        {"rat", 1, false, 0, ""},
        {"rat", 1, true, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SetUp();
        Monster* m = fighter(c.name, 20, 10);
        m->livingBeing = c.living;
        if (std::string(c.name) == "Ikuazz") m->livingBeing = 1;
        m->hitPoints = 0;
        m->bleedDamage = c.bleedDamage;
        if (c.visible) see(20, 10);
        EXPECT_EQ(m->handleDeath(), 1);
        std::string text = shown();
        // Keeps the text up to the first exclamation mark, so that later lines, such as a demon's
        // announcement, are not compared. Text without that mark becomes empty, so a silent row
        // proves that no kill was shouted, not that nothing was printed.
        text = text.substr(0, text.find('!') == std::string::npos ? 0 : text.find('!') + 1);
        EXPECT_EQ(text, c.shown);
        if (*c.shown) {
            EXPECT_EQ(colourOfText("You "), LightRed);
        }
        // A dead monster has to leave both places: the list and the mark on its cell. A mark left
        // behind would make the empty cell look taken.
        EXPECT_EQ(listLength(), 0);
        EXPECT_EQ(dungeon[0].at(20, 10).occupied, 0);
        TearDown();
    }
}

TEST_F(MonsterDeath, LivingMonsterAboveZeroIsNotDead) {
    Monster* m = fighter("rat", 20, 10);
    // handleDeath may be called on a healthy monster: it returns 0 and leaves the list and the
    // count of kills as they were.
    EXPECT_EQ(m->handleDeath(), 0);
    EXPECT_EQ(listLength(), 1);
    EXPECT_EQ(player.monstersSlain, 0);
}

TEST_F(MonsterDeath, ExperienceBonusAndPacks) {
    struct Case {
        const char* what;
        int ability;
        std::vector<int> draws;
        long long experience;
    };
    // For a pack creature the first answer decides whether it pays at all: 0 gives nothing and the
    // bonus is not drawn, 1 goes on to the bonus draw, where 0 doubles the 10 to 20.
    const std::vector<Case> cases = {
        {"bonus", 0, {0}, 20},
        {"no bonus", 0, {1}, 10},
        {"pack pays", MonsterAbility::PackCreature, {1, 0}, 20},
        {"pack pays nothing", MonsterAbility::PackCreature, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Monster* m = fighter("rat", 20, 10);
        m->livingBeing = 0;  // no blood draws
        m->ability = c.ability;
        m->experience = 10;
        m->hitPoints = 0;
        scriptRandomAnswers(c.draws);
        m->handleDeath();
        EXPECT_EQ(player.experience, c.experience);
        TearDown();
    }
    // The value is a chance out of 100. A chance of 1 fits the rows above, where the answer 0
    // earns the bonus and 1 does not.
    EXPECT_EQ(bonusExperienceChance(0), 1);
    EXPECT_EQ(bonusExperienceChance(13), 6);
    EXPECT_EQ(bonusExperienceChance(34), 35);
}

TEST_F(MonsterDeath, LootChancesShrinkWithEachDrop) {
    Monster* m = fighter("orc", 20, 10);
    m->livingBeing = 0;
    m->dangerRating = 10;
    m->hitPoints = 0;
    // Experience, then: drop (2 of 11), no shift, the item choice (its
    // window and its one-in-15 draw, then no item kinds) turns into gold
    // 0 + 36; drop (2 of 22), shift draw 2 then -3, the choice again, gold
    // 5 + 36, stop (3 of 33).
    scriptRandomAnswers({50, 2, 0, 1, 1, 1, 1, 1, 0, 0, 2, 2, 0, 1, 1, 1, 1, 1, 0, 5, 3});
    m->handleDeath();
    // Coins add up on the cell: the first drop is 0 + 36 and the second 5 + 36.
    EXPECT_EQ(dungeon[0].at(20, 10).coins, 36 + 41);
    // The bound of the drop draw grows by 11 each time, 11, 22, 33, so each further drop is less
    // likely. The second line is otherwise one request longer because its shift answer, 2, calls
    // for the extra draw out of 3. Any change to the number or order of draws breaks this list.
    const std::vector<int> asked = {100, 11, 20, 5000, 5000, 40, 20, 7, 15, 31,
                                    22,  20, 3,  5000, 5000, 40, 20, 7,  15, 31, 33};
    EXPECT_EQ(scriptedDrawRequests(), asked);
}

TEST_F(MonsterDeath, NoLootWithoutDangerAndGreedTurnsDropsIntoGold) {
    Monster* harmless = fighter("rat", 20, 10);
    harmless->livingBeing = 0;
    harmless->hitPoints = 0;
    scriptRandomAnswers({50});
    harmless->handleDeath();
    // The experience draw is the sole request: without danger the loot is not even rolled for.
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{100});
    clearScriptedAnswers();

    for (bool greed : {false, true}) {
        SCOPED_TRACE(greed ? "greed" : "no ring");
        SetUp();
        itemTypes[5].inUse = 1;
        itemTypes[5].level = 10;
        itemTypes[5].itemClass = ClassFood;
        // This must come after SetUp, which empties the item tables and would wipe the ring's
        // kind.
        if (greed) wearAccessory(2, 30);
        Monster* m = fighter("orc", 20, 10);
        m->livingBeing = 0;
        m->dangerRating = 10;
        m->hitPoints = 0;
        // Experience, drop, no shift; the item choice: its window, an item,
        // food (70 of 101), kind 5; with greed then gold (0 of 3) worth 36;
        // stop.
        if (greed) {
            // Two answers more than without the ring: the first 0 turns the chosen food into gold
            // and the second adds nothing to the base of 36. The closing 5 ends the drops in both
            // scripts.
            scriptRandomAnswers({50, 0, 0, 1, 1, 1, 1, 1, 0, 70, 5, 0, 0, 5});
        } else {
            scriptRandomAnswers({50, 0, 0, 1, 1, 1, 1, 1, 0, 70, 5, 5});
        }
        m->handleDeath();
        const Cell& cell = dungeon[0].at(20, 10);
        // The drop is either the item or the gold, so the ring leaves no food behind.
        EXPECT_EQ(cell.items.size(), greed ? 0u : 1u);
        EXPECT_EQ(cell.coins, greed ? 36 : 0);
        TearDown();
    }
}

TEST_F(MonsterDeath, ReincarnationPaysAndRises) {
    Monster* m = fighter("lich", 20, 10);
    m->livingBeing = 0;
    m->ability = MonsterAbility::Reincarnates;
    m->experience = 7;
    m->hitPoints = -5;
    see(20, 10);
    scriptRandomAnswers({0, 50});
    // The result is 1 although the monster lives again, so 1 means that a death was dealt with,
    // not that the monster is gone. The kill and its 7 experience are counted, and the hit points
    // go from -5 back to the full 10.
    EXPECT_EQ(m->handleDeath(), 1);
    EXPECT_EQ(m->alive, 1);
    EXPECT_EQ(m->hitPoints, 10);
    EXPECT_EQ(player.monstersSlain, 1);
    EXPECT_EQ(player.experience, 7);
    EXPECT_EQ(shown(),
              "You destroy the lich! The monster's previously dead corpse starts to heal and reform! The "
              "monster reincarnates.");
}

TEST_F(MonsterDeath, ExplodersChainAndHurtThePlayerTwice) {
    Monster* first = fighter("blast spore", 11, 10);
    // With 1 hit point the second spore dies in the first blast and explodes in turn, which is why
    // the list ends up empty and two kills are counted. (11, 11) also touches the player at (10,
    // 10), who loses 12 in all at level 3.
    Monster* second = fighter("blast spore", 11, 11, 1);
    for (Monster* m : {first, second}) {
        m->ability = MonsterAbility::Explodes;
        m->livingBeing = 0;
    }
    first->hitPoints = 0;
    player.level = 3;
    first->handleDeath();
    EXPECT_EQ(listLength(), 0);
    EXPECT_EQ(player.hitPoints, 1000 - 12);
    EXPECT_EQ(player.warmth, 6100);
    EXPECT_EQ(player.monstersSlain, 2);
    const std::string text = shown();
    // Searched for and not compared whole, since the second explosion adds text of its own.
    EXPECT_NE(text.find("The corpse explodes! You are hurt by the explosion. The explosion burns the blast spore."),
              std::string::npos)
        << text;
}

// Every message line so far, oldest first, colour codes removed and runs of
// blanks made one.
std::string loggedText() {
    std::string all;
    // Index 0 holds the newest line of the history, so counting down gives the oldest first. Text
    // that has already left the message rows can still be found here.
    for (int i = MessageHistorySize - 1; i >= 0; --i) all += messageLog.history[i] + " ";
    for (const std::string& line : messageLog.lines) all += line + " ";
    std::string out;
    for (char c : stripColourCodes(all)) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    return out;
}

TEST_F(MonsterDeath, UramesielEndsTheGameOnlyForReal) {
    // The experience tells the two apart: with 5000 the flag, the ending and the closing text must
    // come, and with 0 none of them may, though the name is the same.
    for (long long experience : {5000LL, 0LL}) {
        SCOPED_TRACE(experience);
        SetUp();
        memterm::pushKeys("xxxxxxxx");  // the long warming text fills the lines more than once
        // Player and monster have to share floor 34, which the fixture does not carve; it opens
        // floor 0.
        player.floorIndex = 34;
        carve(34, 1, 1, 30, 17);
        Monster* m = fighter("Uramesiel", 20, 10, 10, 34);
        m->livingBeing = 0;
        m->experience = experience;
        m->hitPoints = 0;
        m->handleDeath();
        EXPECT_EQ(player.demonSlain[4], experience ? 1 : 0);
        EXPECT_EQ(player.bestEnding, experience ? 1 : 0);
        EXPECT_EQ(loggedText().find("You're going to get deep fried") != std::string::npos, experience != 0);
        TearDown();
    }
}

TEST_F(MonsterDeath, DemonsSetTheirFlagsAndAnnounce) {
    Monster* m = fighter("Ikuazz", 20, 10);
    m->hitPoints = 0;
    see(20, 10);
    m->handleDeath();
    EXPECT_EQ(player.demonSlain[1], 1);
    // "You kill Ikuazz!" is 16 characters long; what follows on the rows is left out. The
    // announcement is looked up in the whole log, as it may have moved off the rows.
    EXPECT_EQ(shown().substr(0, 16), "You kill Ikuazz!");
    EXPECT_NE(loggedText().find("The demon's magic no longer blocks the way down."), std::string::npos);
}

TEST_F(MonsterDeath, PietyRingTouches) {
    struct Case {
        int piety;
        int slainBefore;
        const char* shown;
        int after;
    };
    // Piety rises by one when the count after the kill is even: 1 before makes 2, so 219 becomes
    // 220. The touch is felt on reaching 220 and 440, while going from 100 to 101 passes without a
    // word.
    const std::vector<Case> cases = {
        {219, 1, "You can almost feel Her touching your shoulder.", 220},
        {439, 1, "You feel a firm godly touch on your shoulder.", 440},
        {100, 1, "", 101},
        {219, 0, "", 219},  // an odd count after the kill: no piety
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piety);
        SetUp();
        wearAccessory(3, 25);
        player.piety = c.piety;
        player.monstersSlain = c.slainBefore;
        // The rat's cell is not marked as seen, so the kill itself prints nothing and the rows
        // hold the touch alone.
        Monster* m = fighter("rat", 20, 10);
        m->livingBeing = 0;
        m->hitPoints = 0;
        m->handleDeath();
        EXPECT_EQ(player.piety, c.after);
        EXPECT_EQ(shown(), c.shown);
        TearDown();
    }
}

}  // namespace
