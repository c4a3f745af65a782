/*
 * Checks what the player's ailments and cursed gear do in one call of their tick or check method.
 * Each test puts the shared player, dungeon and monster list into a known state, scripts the
 * random answers in the order the code draws them, makes the call and reads back counters, hit
 * points and messages. Where a message waits for a key, the key must be queued before the call,
 * since the wait happens inside it. The simple timers share one table, while the mask's rage and
 * the possessed weapon, which also depend on the surroundings, have tests of their own.
 */
#include "core/ailments.h"

#include <vector>

#include "tests/core/upkeep_fixture.h"

namespace ailments_tests {

using namespace upkeep;

class Ailments : public UpkeepTest {};

using Tick = void (Player::*)();

TEST_F(Ailments, EveryTimerCountsDownAndEndsWithItsMessage) {
    // The two member pointers let one loop drive every timer: tick is the method to call and
    // counter the field it should change. A new ailment therefore needs only a new row.
    struct Case {
        const char* what;
        Tick tick;
        int Player::*counter;
        int start;
        int ring;    // effect on the right ring, or 0
        int amulet;  // effect of the amulet, or 0
        std::vector<int> draws;
        int after;
        int hpAfter;
        const char* shown;
    };
    // The player starts each row with 28 hit points, so any other hpAfter is damage. An answer of
    // 0 makes poison and sickness strike, whereas bleeding strikes on 1 and then draws a shade for
    // the stain. Accessories take off turns beyond the usual one: clear mind brings confusion from
    // 4 to 2, nimbleness brings clumsiness from 9 to 5. A counter that would fall below 0 is held
    // there, as with slowness 3 under the same amulet.
    const std::vector<Case> cases = {
        {"poison runs", &Player::tickPoison, &Player::poisonTurns, 5, 0, 0, {1}, 4, 28, ""},
        {"poison burns", &Player::tickPoison, &Player::poisonTurns, 5, 0, 0, {0}, 4, 27,
         "The poison burns in your veins."},
        {"poison ends", &Player::tickPoison, &Player::poisonTurns, 1, 0, 0, {}, 0, 28, "You aren't poisoned anymore."},
        {"poison cure ring ends it below 0", &Player::tickPoison, &Player::poisonTurns, 2, 24, 0, {}, 0, 28,
         "You aren't poisoned anymore."},
        {"bleeding hurts", &Player::tickBleeding, &Player::bleedingTurns, 3, 0, 0, {1, 0}, 2, 27, "You are bleeding."},
        {"bleeding stops without a last roll", &Player::tickBleeding, &Player::bleedingTurns, 1, 0, 0, {}, 0, 28,
         "The bleeding stops."},
        {"fever runs", &Player::tickFever, &Player::feverTurns, 3, 0, 0, {1}, 2, 28, ""},
        {"fever ends", &Player::tickFever, &Player::feverTurns, 1, 0, 0, {}, 0, 28,
         "You are no longer feverish and feel your core temperature again."},
        {"illness cure shortens fever", &Player::tickFever, &Player::feverTurns, 6, 23, 0, {}, 0, 28,
         "You are no longer feverish and feel your core temperature again."},
        {"sickness strikes", &Player::tickSickness, &Player::sicknessTurns, 9, 0, 0, {0, 1}, 8, 25,
         "You feel very sick."},
        {"sickness ends", &Player::tickSickness, &Player::sicknessTurns, 1, 0, 0, {}, 0, 28, "You feel healthier."},
        {"confusion ends", &Player::tickConfusion, &Player::confusionTurns, 1, 0, 0, {}, 0, 28,
         "Your head is clear again."},
        {"clear mind shortens confusion", &Player::tickConfusion, &Player::confusionTurns, 4, 0, 1, {}, 2, 28,
         "Your amulet glows."},
        {"sleep ends", &Player::tickSleep, &Player::sleepTurns, 1, 0, 0, {}, 0, 28, "You wake up."},
        {"paralysis runs", &Player::tickParalysis, &Player::paralysisTurns, 3, 0, 0, {}, 2, 28, ""},
        {"free action ends paralysis", &Player::tickParalysis, &Player::paralysisTurns, 9, 0, 3, {}, 0, 28,
         "Your amulet glows. You aren't paralyzed anymore."},
        {"clumsiness ends", &Player::tickClumsiness, &Player::clumsinessTurns, 1, 0, 0, {}, 0, 28,
         "Your attacks are accurate again, you are no longer clumsy."},
        {"nimbleness shortens clumsiness", &Player::tickClumsiness, &Player::clumsinessTurns, 9, 0, 2, {}, 5, 28,
         "Your amulet glows."},
        {"slowness ends", &Player::tickSlowness, &Player::slownessTurns, 1, 0, 0, {}, 0, 28,
         "Your movements aren't slow anymore."},
        {"nimbleness ends slowness", &Player::tickSlowness, &Player::slownessTurns, 3, 0, 2, {}, 0, 28,
         "Your amulet glows. Your movements aren't slow anymore."},
        {"immobilised struggles", &Player::tickImmobilisation, &Player::immobilisedTurns, 3, 0, 0, {}, 2, 28,
         "You struggle to free yourself."},
        {"immobilisation ends", &Player::tickImmobilisation, &Player::immobilisedTurns, 1, 0, 0, {}, 0, 28,
         "You struggle to free yourself. You aren't immobilized anymore."},
        {"horror ends", &Player::tickHorror, &Player::horrorTurns, 1, 0, 0, {}, 0, 28, "You aren't horrified anymore."},
        {"horror runs", &Player::tickHorror, &Player::horrorTurns, 4, 0, 0, {}, 3, 28, ""},
        {"nothing without the ailment", &Player::tickPoison, &Player::poisonTurns, 0, 0, 0, {}, 0, 28, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh player for each row, so that worn accessories, counters and messages of one row
        // cannot reach the next.
        SetUp();
        player.*c.counter = c.start;
        // Slot 2 is the right ring and slot 1 the amulet; 0 in the table leaves the slot empty.
        if (c.ring) wearAccessory(2, c.ring);
        if (c.amulet) wearAccessory(1, c.amulet);
        scriptRandomAnswers(c.draws);
        (player.*c.tick)();
        EXPECT_EQ(player.*c.counter, c.after);
        EXPECT_EQ(player.hitPoints, c.hpAfter);
        // The whole text is compared, so an empty string demands silence, and a row with two
        // messages also fixes their order: the amulet glows before the ailment ends.
        EXPECT_EQ(pendingText(), c.shown);
        TearDown();
    }
}

TEST_F(Ailments, HarmIsAtLeastOneWithTenHitPoints) {
    player.maxHitPoints = 10;
    player.hitPoints = 10;
    player.sicknessTurns = 5;
    // k = 1: the loss trunc(1 / 1.5) + below(1) = 0 is raised to 1.
    scriptRandomAnswers({0});
    // The scripted 0 is the roll that lets the sickness strike. The second roll, below(1), has 0
    // as its one possible result and needs no script.
    player.tickSickness();
    EXPECT_EQ(player.hitPoints, 9);
}

TEST_F(Ailments, BleedingStainsTheFloor) {
    player.bleedingTurns = 4;
    scriptRandomAnswers({1, 1});  // the chance, then the shade
    player.tickBleeding();
    // The stain goes on the player's own cell, and the second answer picks its colour: 1 gives 12.
    EXPECT_EQ(dungeon[0].at(player.x, player.y).colour, 12);
}

// The ring starts the confusion by itself: no turns are set beforehand. The first answer, 0, sets
// it off and the second adds to its length.
TEST_F(Ailments, ConfusionRingMakesThePlayerDizzy) {
    wearAccessory(2, 9);
    memterm::pushKeys(" ");
    scriptRandomAnswers({0, 4});
    player.tickConfusion();
    EXPECT_EQ(player.confusionTurns, 13);  // 10 + 4, counted down at once
    // The message has already been shown and dismissed with the queued space, so the search goes
    // through all the output instead of the pending text.
    EXPECT_NE(allText().find("For some reason you feel dizzy. Very dizzy. Press space."), std::string::npos);
}

TEST_F(Ailments, SleepAmuletPutsThePlayerToSleep) {
    wearAccessory(1, 8);
    memterm::pushKeys(" ");
    // The 0 lets the amulet strike and the 10 goes into the length of the sleep.
    scriptRandomAnswers({0, 10});
    player.tickSleep();
    EXPECT_EQ(player.sleepTurns, 59);
    EXPECT_NE(allText().find("You feel very tired and drowsy. You slowly fall asleep. Press space."),
              std::string::npos);
    // With the amulet, no sleep and a paralysis, nothing happens.
    player.sleepTurns = 0;
    player.paralysisTurns = 3;
    player.tickSleep();
}

// Follows the mask through its states: absorbed and waiting, raging once a monster that counts is
// in view, then over, with slowness as the price. The steps build on each other, so their order
// matters.
TEST_F(Ailments, MaskRageStartsOnAVisibleMonsterAndEndsInSlowness) {
    player.berserkState = MaskAbsorbed;
    player.tickBerserk();  // nothing in view: the mask waits
    EXPECT_EQ(player.berserkState, MaskAbsorbed);

    Monster* stalker = addMonster("stalker", 12, 10);
    stalker->ability = 24;
    // The stalker stands on a visible cell, so being unnoticed is the one thing that keeps it from
    // starting the rage.
    dungeon[0].at(12, 10).visible = 1;
    player.tickBerserk();  // an unaware stalker does not count
    EXPECT_EQ(player.berserkState, MaskAbsorbed);

    addMonster("rat", 13, 11);
    dungeon[0].at(13, 11).visible = 1;
    memterm::pushKeys("x ");  // the long text passes a "-More-"
    // Turns and boost are both 24 plus their answer: 24 + 1 = 25 turns, and 24 + 7 = 31 for the
    // boost before the limit.
    scriptRandomAnswers({2, 1, 7});  // Faster, 25 turns, boost 31 held at 25
    player.tickBerserk();
    EXPECT_EQ(player.berserkState, BerserkFaster);
    // Still the full 25: the call that starts the rage does not count a turn off, unlike the one
    // that starts confusion.
    EXPECT_EQ(player.berserkTurns, 25);
    EXPECT_EQ(player.speedBoost, 25);
    EXPECT_NE(allText().find("You cannot retreat, but you feel faster! Press space."),
              std::string::npos)
        << allText();

    // Cut short so that two calls reach the end: the first goes from 2 to 1 and keeps the rage,
    // the second reaches 0 and ends it.
    player.berserkTurns = 2;
    player.tickBerserk();
    EXPECT_EQ(player.berserkTurns, 1);
    memterm::pushKeys(" ");
    scriptRandomAnswers({1, 3});  // no sweat, slowness 6 + 3
    player.tickBerserk();
    EXPECT_EQ(player.berserkState, BerserkNone);
    EXPECT_EQ(player.berserkTurns, 0);
    // The full 6 + 3 remain, because tickBerserk() sets the slowness but leaves counting it down
    // to tickSlowness().
    EXPECT_EQ(player.slownessTurns, 9);
    EXPECT_NE(allText().find("You aren't berserking anymore. You feel exhausted and slow after the raging. Press "
                             "space."),
              std::string::npos);
}

TEST_F(Ailments, ImprovedRageBoostsThreeAttributes) {
    player.berserkState = MaskAbsorbed;
    addMonster("rat", 11, 10);
    dungeon[0].at(11, 10).visible = 1;
    memterm::pushKeys("x ");
    scriptRandomAnswers({6, 7, 2});  // Improved, 31 turns, boost 26
    player.tickBerserk();
    EXPECT_EQ(player.berserkState, BerserkImproved);
    // The boost is 24 + 2 = 26 for all three attributes from a single draw. It passes 25, so the
    // limit that holds the speed boost does not apply here.
    EXPECT_EQ(player.strengthBoost, 26);
    EXPECT_EQ(player.dexterityBoost, 26);
    EXPECT_EQ(player.agilityBoost, 26);
}

TEST_F(Ailments, PossessedWeaponSummonsOnTheFirstFreeNeighbour) {
    // Fills in the first monster kind so that the weapon has something to summon.
    MonsterType& kind = monsterTypes[0];
    std::strcpy(kind.name, "imp");
    kind.glyph = 'i';
    kind.level = 1;
    kind.hitPoints = 5;
    kind.speed = 1000;
    kind.actionCost = 1000;
    equip(player.mainWeapon, Sword, 23);
    // Neighbours are tried column by column from the west, top to bottom: (9, 9) is a wall, (9,
    // 10) holds the rat, so (9, 11) is the first free one.
    dungeon[0].at(9, 9).glyph = '#';  // the first neighbour is a wall
    addMonster("rat", 9, 10);        // the second holds a monster
    scriptRandomAnswers({0});
    player.checkPossessedWeapon(false);
    // The rat heads the list and the summoned monster follows it. ASSERT stops the test here if
    // nothing came, before the null pointer is read.
    ASSERT_NE(monsterList->next, nullptr);
    EXPECT_EQ(monsterList->next->x, 9);
    EXPECT_EQ(monsterList->next->y, 11);
    EXPECT_EQ(pendingText(), "Your possessed weapon summons a monster!");
}

TEST_F(Ailments, PossessedWeaponWithNoRoomSummonsNothing) {
    equip(player.mainWeapon, Sword, 23);
    // Walls in all eight neighbours; the player's own cell is left alone. The answer 0 is the one
    // that summons in the test above, so the lack of room alone must prevent it, and without a
    // message.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) dungeon[0].at(player.x + dx, player.y + dy).glyph = '#';
    scriptRandomAnswers({0});
    player.checkPossessedWeapon(false);
    EXPECT_EQ(monsterList, nullptr);
    EXPECT_EQ(pendingText(), "");
    // Any other weapon only draws.
    player.carriedItems[0].prefixOrWetness = -1;
    scriptRandomAnswers({0});
    player.checkPossessedWeapon(false);
}

}  // namespace ailments_tests
