// The acid potion: the splash in the drinker's face while its kind is
// unknown, and the bomb thrown at a chosen monster once it is known.
#include "items/acid_potion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/key_bindings.h"
#include "tests/items/potion_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"

namespace {

// Drinks the potion with scripted keys and compares messages, hit points and the terminal's log
// with what the splash should do. The last argument of drink chooses the path: false for a kind
// still unknown, which bursts over the drinker, true for a known one, which asks for a target
// first. The keys must be queued before drink is called, since it reads them while it runs. Both
// paths end in the same sweep over three by three cells, and the counts of marks and pauses show
// how far it got.
class AcidPotion : public PotionTest {
protected:
    // Counts prints and not cells, so a cell marked twice would count twice.
    int splashMarks() {
        int count = 0;
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == "*" && print.attr == colourAttribute(LightGreen)) ++count;
        return count;
    }
    int pauses() { return static_cast<int>(memterm::sleeps().size()); }
};

TEST_F(AcidPotion, UnknownItSplashesTheDrinkerAndHisNeighbours) {
    // The neighbours stand in different columns on purpose. The sweep goes column by column from
    // the left, so the messages name the rat at x 9, the player at x 10 and the archer at x 11, in
    // that order.
    Monster* kobold = addMonster(11, 10, "kobold archer", 10);
    Monster* hidden = addMonster(9, 11, "rat", 8);
    see();
    memterm::pushKeys(" x");  // the warning of low hit points, "-More-"
    drink(PotionAcid, false);
    EXPECT_EQ(memterm::pendingKeys(), 0u);

    EXPECT_EQ(player.hitPoints, 2) << "20 - 15, then 3 x level 1";
    EXPECT_TRUE(flushed("You take the " + potionAppearanceName(potionKind(PotionAcid)) + ". "))
        << "the refresh before the text";
    EXPECT_NE(allMessages().find("You open the unknown bottle's top rather carelessly as always, but this time it's a "
                                 "mistake. The potion explodes and acidic fluids splash all over you. The acid burns "
                                 "the rat too! The acid burns you. The acid burns the kobold archer too! Next time "
                                 "you'll know that this potion is actually a throwing weapon. "),
              std::string::npos);
    // An ordinary monster loses half of the hit points given to addMonster: 10 falls to 5, and the
    // rat's 8 to 4.
    EXPECT_EQ(kobold->hitPoints, 5);
    EXPECT_EQ(hidden->hitPoints, 4);
    EXPECT_EQ(splashMarks(), 9);
    EXPECT_EQ(pauses(), 9);
}

TEST_F(AcidPotion, AtHalfTheHitPointsItKillsBeforeTheSplash) {
    Monster* kobold = addMonster(11, 10, "kobold archer", 10);
    see();
    // The explosion costs 15 before any splash, so 15 - 15 leaves 0 and the player dies at once.
    player.hitPoints = 15;
    player.resurrectionInsured = 1;
    memterm::pushKeys("  ");
    drink(PotionAcid, false);
    EXPECT_NE(allMessages().find("You open the bottle top rather carelessly as always, but this time it's a mistake. "
                                 "The potion explodes and acidic fluids splash all over you. You die... "),
              std::string::npos);
    // The unhurt neighbour and the missing pauses show that the sweep never began, even though the
    // insurance brought the player back.
    EXPECT_EQ(kobold->hitPoints, 10);
    EXPECT_EQ(pauses(), 0);
    EXPECT_EQ(player.hitPoints, 15) << "the insurance gives half back";
}

TEST_F(AcidPotion, AFaceFullOfAcidCanKill) {
    ScratchDirectory scratch;  // the scores and the post-mortem go there
    // The block runs in a child process, so the player's death and the changed globals do not
    // reach the other tests. The report is hooked to the exit beforehand because drink does not
    // return when the player dies. The pattern is matched against stderr, and surviving would end
    // in exit code 0, which fails the test.
    EXPECT_EXIT(
        {
            player.hitPoints = 3;
            memterm::pushKeys(" xzzzlzabcdefgh");
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            drink(PotionAcid, false);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "post-mortem: A potion exploded on his face\\.");
}

TEST_F(AcidPotion, TheBombBurnsTheThreeByThreeAroundTheTarget) {
    // The rat stands beyond the player's sight: burnt, but not marked.
    player.sightRadius = 3;
    // The target at (13, 10) covers x 12 to 14 and y 9 to 11. The rat at (14, 11) is on the corner
    // and the bat at (15, 10) is one column outside.
    Monster* kobold = addMonster(13, 10, "kobold archer", 10);
    Monster* rat = addMonster(14, 11, "rat", 8);
    Monster* far = addMonster(15, 10, "bat", 8);
    see();
    memterm::pushKeys("\n");  // the cursor starts on the nearest monster
    drink(PotionAcid, true);

    EXPECT_TRUE(flushed(taken(PotionAcid) + "This potion is actually a bomb. "));
    EXPECT_TRUE(memterm::printed("Select a target, Z = exit, f or t = throw", 0, 21, LightCyan));
    // The prompt's rows have to be blank again once the target is chosen.
    for (int row = 19; row <= 21; ++row) EXPECT_EQ(memterm::rowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(memterm::cursorVisibility(), 0);
    EXPECT_EQ(messages(), "The acid burns the kobold archer. The acid burns the rat. ");
    EXPECT_EQ(kobold->hitPoints, 5);
    EXPECT_EQ(rat->hitPoints, 4);
    EXPECT_EQ(far->hitPoints, 8);
    EXPECT_EQ(player.hitPoints, 20);
    // All nine cells pause, including the rat's, which is out of sight and gets no mark.
    EXPECT_EQ(pauses(), 9);
    EXPECT_FALSE(dungeon[0].at(14, 11).visible);
    EXPECT_FALSE(memterm::printed("*", 14, 11, LightGreen));
    EXPECT_TRUE(memterm::printed("*", 13, 10, LightGreen));
}

TEST_F(AcidPotion, ANamedDemonLosesFourTimesTheLevel) {
    player.level = 3;
    Monster* demon = addMonster(13, 10, "Vir've", 100);
    see();
    memterm::pushKeys("\n");
    drink(PotionAcid, true);
    EXPECT_EQ(messages(), "The acid burns Vir've. ");
    // Half of 100 would leave 50; the demon loses only 4 x level 3 = 12.
    EXPECT_EQ(demon->hitPoints, 88);
}

TEST_F(AcidPotion, ABombNextToThePlayerBurnsHimToo) {
    player.level = 2;
    // The target stands on the border wall, so that the splash reaches off
    // the map: those cells are skipped, the walls get no mark.
    player.x = 1;
    player.y = 5;
    Monster* m = addMonster(0, 5, "rock worm", 10);
    see();
    memterm::pushKeys("t");
    drink(PotionAcid, true);
    EXPECT_EQ(messages(), "The acid burns the rock worm. The acid burns you. ");
    // The player's own loss is 3 x level 2 = 6, taken from 20.
    EXPECT_EQ(player.hitPoints, 14);
    EXPECT_EQ(m->hitPoints, 5);
    // Of the nine cells around (0, 5), the three at x -1 are off the map, which leaves six pauses.
    // The three at x 0 are wall, so only those at x 1 are marked.
    EXPECT_EQ(pauses(), 6);
    EXPECT_EQ(splashMarks(), 3);
}

TEST_F(AcidPotion, ACancelledBombIsWastedSilently) {
    Monster* m = addMonster(13, 10, "kobold archer", 10);
    see();
    // Confirming on the player's own cell does nothing; 'z' leaves.
    memterm::pushKeys("4\n6z");
    drink(PotionAcid, true);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // The potion is used up although nothing was thrown.
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(m->hitPoints, 10);
    EXPECT_EQ(pauses(), 0);
}

TEST_F(AcidPotion, ABombThatKillsItsTargetAndANeighbour) {
    Monster* target = addMonster(13, 10, "kobold archer", 4);
    // The loss follows the value given to addMonster, not what is left: half of 4 is 2, which
    // kills the archer, while half of the remaining 2 would not.
    target->hitPoints = 2;
    Monster* neighbour = addMonster(13, 11, "rat", 2);
    neighbour->hitPoints = 1;
    see();
    memterm::pushKeys("\n");
    drink(PotionAcid, true);
    // The pointers serve only to look the monsters up; after the kill this test does not read
    // through them.
    EXPECT_FALSE(listed(target));
    EXPECT_FALSE(listed(neighbour));
    EXPECT_TRUE(said("The acid burns the kobold archer. "));
    EXPECT_TRUE(said("The acid burns the rat. "));
    // Nine pauses show that the sweep goes on to its end after monsters have been taken off the
    // list on the way.
    EXPECT_EQ(pauses(), 9);
}

}  // namespace
