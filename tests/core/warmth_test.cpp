/*
 * Drives the player's warmth one update at a time and checks the new value, the message and the
 * harm done. Each test sets warmth, floor, clothes or a camp on the fixture's fresh player, acts
 * on it and reads the result from the global player and message log. Frostbite spans several
 * calls: an update in the cold starts it, ticks grow or shrink it, and its end gives hit points
 * back. Crossing into freezing or boiling waits for a key, so that key has to be queued before the
 * update.
 */
#include "core/warmth.h"

#include <vector>

#include "tests/core/upkeep_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"

namespace warmth_tests {

using namespace upkeep;

class Warmth : public UpkeepTest {};

// Each row makes one update from a fresh state, so before and after differ by one drift: floor 10
// with clothing 4 gives 6000 - 10 + 4 = 5994. The message depends on the border crossed and on the
// direction: 5999 to 6001 says "You feel warm.", 6001 to 5999 says nothing.
TEST_F(Warmth, DriftByDepthClothesCampsAmuletsAndThaw) {
    struct Case {
        const char* what;
        int floor;
        int clothing;  // 0 none, 1 socks, 3 shirt, 4 both
        int amulet;    // accessory effect or 0
        int floorKind;
        bool camp;
        bool thaw;
        int before;
        int after;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"floor 0 without clothes", 0, 0, 0, 0, false, false, 6000, 5998, ""},
        {"floor 0 with clothes", 0, 1, 0, 0, false, false, 6000, 5999, ""},
        {"floor 10 without clothes", 10, 0, 0, 0, false, false, 6000, 5990, ""},
        {"floor 10 with clothing 4", 10, 4, 0, 0, false, false, 6000, 5994, ""},
        {"chill amulet", 0, 0, 5, 0, false, false, 6000, 5995, ""},
        {"warmth amulet", 0, 0, 6, 0, false, false, 5000, 5002, ""},
        {"tropical floor 10", 10, 0, 0, 2, false, false, 5000, 5006, ""},
        {"cold walls floor 10", 10, 0, 0, 3, false, false, 6000, 5983, ""},
        {"thaw on floor 10", 10, 0, 0, 0, false, true, 5000, 5008, ""},
        {"thaw on floor 0 is never still", 0, 0, 0, 0, false, true, 5000, 5001, ""},
        {"rising into warm", 0, 0, 6, 0, false, false, 5999, 6001, "You feel warm."},
        {"burning camp", 0, 0, 0, 0, true, false, 6000, 6009, "You feel warm."},
        {"cold band", 0, 0, 0, 0, false, false, 2001, 1999, "You feel cold."},
        {"cool band", 0, 0, 0, 0, false, false, 4001, 3999, "You feel cool."},
        {"back out of the freeze", 0, 0, 6, 0, false, false, -1, 1, "You feel cold."},
        {"out of cold", 0, 0, 0, 0, true, false, 1995, 2004, "You feel cool."},
        {"hot band", 0, 0, 0, 0, true, false, 7995, 8004, "You feel hot."},
        {"cooling out of hot", 0, 0, 0, 0, false, false, 8001, 7999, "You feel warm."},
        {"falling into normal says nothing", 0, 0, 0, 0, false, false, 6001, 5999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand so that no clothes, camp or message of the previous row remains.
        SetUp();
        player.floorIndex = c.floor;
        dungeon[c.floor].kind = c.floorKind;
        // Code 4 meets both conditions, so socks (1) and shirt (3) are worn together and the code
        // equals their summed warmth.
        if (c.clothing == 1 || c.clothing == 4) equip(player.clothSocks, Socks);
        if (c.clothing >= 3) equip(player.clothShirt, Shirt);
        // The effect is written into the shared Amulet kind, not into the item, so only the next
        // SetUp() removes it.
        if (c.amulet) wearAccessory(1, c.amulet);
        if (c.camp) {
            // The camp lies on the player's own square and turns the bare floor 0 drift of -2 into
            // +9.
            dungeon[c.floor].at(player.x, player.y).glyph = '~';
            dungeon[c.floor].at(player.x, player.y).featureState = 5;
        }
        player.demonSlain[4] = c.thaw;
        player.warmth = c.before;
        player.updateWarmth();
        EXPECT_EQ(player.warmth, c.after);
        EXPECT_EQ(pendingText(), c.shown);
        dungeon[c.floor].kind = 0;
        TearDown();
    }
}

// A drift of exactly 0 is settled by a draw from two: answer 0 costs one point, answer 1 costs
// nothing, so warmth reads 5999 after both updates.
TEST_F(Warmth, StillDriftLosesOneHalfTheTime) {
    // Floor 2 (F 2) with an amulet of warmth: 3 - 2 - 0 = 1; cold walls - 1 = 0.
    player.floorIndex = 2;
    // The chill of cold walls grows with depth: 1 here, but 7 on floor 10, where the table above
    // has 5983 instead of 5990.
    dungeon[2].kind = 3;
    wearAccessory(1, 6);
    scriptRandomAnswers({0, 1});
    player.updateWarmth();
    EXPECT_EQ(player.warmth, 5999);
    player.updateWarmth();
    EXPECT_EQ(player.warmth, 5999);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{2, 2}));
}

// The update that crosses 9999 (9995 + 9 = 10004) only warns and waits for a key. Damage starts
// with the next one, which begins above the limit and gains 1 instead of 9.
TEST_F(Warmth, CampAtTheEdgeStartsBoilingThenBoils) {
    dungeon[0].at(player.x, player.y).glyph = '~';
    dungeon[0].at(player.x, player.y).featureState = 3;
    player.warmth = 9995;
    memterm::pushKeys(" ");
    player.updateWarmth();
    EXPECT_EQ(player.warmth, 10004);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // The prompt has already been printed, so it is looked for in the history as well as in the
    // pending lines.
    EXPECT_NE(allText().find("You start boiling. Press space."), std::string::npos);
    EXPECT_EQ(memterm::rowText(19), messageLog.blankLine);
    EXPECT_EQ(player.hitPoints, 28);

    player.updateWarmth();  // above 9999: + h + 2 - 1
    EXPECT_EQ(player.warmth, 10005);
    EXPECT_EQ(player.hitPoints, 27);
    EXPECT_EQ(pendingText(), "It's way too hot in here!");
}

// As with boiling, the crossing update (0 - 2) does no harm; the second one, starting below 0,
// bites and brings on the frostbite.
TEST_F(Warmth, FreezingThenFrostbiteThenRecovery) {
    player.warmth = 0;
    memterm::pushKeys(" ");
    player.updateWarmth();
    EXPECT_EQ(player.warmth, -2);
    EXPECT_NE(allText().find("You start freezing. Press space."), std::string::npos);
    EXPECT_EQ(player.hitPoints, 28);
    EXPECT_EQ(player.frostbite, 0);

    player.updateWarmth();
    // 28 - 1 = 27; frostbite: maximum 28 - 5 = 23, hit points 27 - 2 = 25 -> 23.
    EXPECT_EQ(shownText(), "The freezing cold air bites you! You get a frostbite.");
    EXPECT_EQ(player.frostbite, 125);
    EXPECT_EQ(player.frostbiteMaxHpLoss, 5);
    EXPECT_EQ(player.frostbiteHpLoss, 2);
    EXPECT_EQ(player.maxHitPoints, 23);
    EXPECT_EQ(player.hitPoints, 23);

    player.updateWarmth();  // a running frostbite is not started again
    EXPECT_EQ(pendingText(), "The freezing cold air bites you!");
    // Updates leave the counter alone while a frostbite runs; only the ticks below move it. The
    // bite still costs its point, 23 - 1 = 22.
    EXPECT_EQ(player.frostbite, 125);
    EXPECT_EQ(player.hitPoints, 22);
    // Empties the pending lines, so that the recovery message is later compared alone.
    messageLog.flush(true);

    player.warmth = -5000;  // deep cold makes it grow
    player.tickFrostbite();
    EXPECT_EQ(player.frostbite, 130);
    player.warmth = 500;  // too little warmth to shrink it
    player.tickFrostbite();
    EXPECT_EQ(player.frostbite, 130);
    player.warmth = 6000;
    player.frostbite = 6;
    player.tickFrostbite();
    EXPECT_EQ(player.frostbite, 0);
    EXPECT_EQ(pendingText(), "You recover from the frostbite.");
    // Recovery returns the recorded losses, 23 + 5 = 28 and 22 + 2 = 24. The points lost to the
    // bites themselves stay lost.
    EXPECT_EQ(player.maxHitPoints, 28);
    EXPECT_EQ(player.hitPoints, 24);
}

// Both losses are whole numbers rounded down, and hit points are then cut to the new maximum. For
// 60 of 60: 60 / 5 = 12 leaves a maximum of 48, 60 / 10 = 6 leaves 54, and the cut makes it 48. At
// -25 the loss is held at 0, as a negative one would heal.
TEST_F(Warmth, StartingAFrostbiteTakesAFifthOfTheMaximumAndATenthOfTheHitPoints) {
    struct Case {
        const char* what;
        int hitPoints;
        int maxHitPoints;
        int maxLoss;
        int hpLoss;
        int hitPointsAfter;
    };
    const std::vector<Case> cases = {
        {"wounded", 50, 60, 12, 5, 45},
        {"unhurt: cut to the new maximum", 60, 60, 12, 6, 48},
        {"too few to lose a whole point", 9, 9, 1, 0, 8},
        {"already below 0: takes nothing", -25, 60, 12, 0, -25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player.hitPoints = c.hitPoints;
        player.maxHitPoints = c.maxHitPoints;
        player.frostbite = 0;
        player.startFrostbite(250);
        EXPECT_EQ(player.frostbite, 250);
        EXPECT_EQ(player.frostbiteMaxHpLoss, c.maxLoss);
        EXPECT_EQ(player.maxHitPoints, c.maxHitPoints - c.maxLoss);
        EXPECT_EQ(player.frostbiteHpLoss, c.hpLoss);
        EXPECT_EQ(player.hitPoints, c.hitPointsAfter);

        player.endFrostbite();  // everything taken comes back
        EXPECT_EQ(player.maxHitPoints, c.maxHitPoints);
        // The cut to the new maximum is not part of the recorded loss: the unhurt row ends at 48 +
        // 6 = 54, not 60.
        EXPECT_EQ(player.hitPoints, c.hitPointsAfter + c.hpLoss);
    }
}

// The drop from 2001 to 1999 would say "You feel cold." without the fever, as the cold band row
// above shows.
TEST_F(Warmth, FeverHidesFeelingsButNotTheFreeze) {
    player.feverTurns = 5;
    player.warmth = 2001;
    player.updateWarmth();
    EXPECT_EQ(pendingText(), "");
    player.warmth = 0;
    memterm::pushKeys(" ");
    player.updateWarmth();
    EXPECT_NE(allText().find("You start freezing."), std::string::npos);
}

TEST_F(Warmth, FreezingToDeathEndsTheGame) {
    ScratchDirectory scratch;  // the scores and the post-mortem go there
    // The statement runs in a child process, and the bite takes the last hit point. The report is
    // printed from an exit handler because the game ends the process itself, inside the update.
    // Should the player survive, exit code 0 fails the test.
    EXPECT_EXIT(
        {
            player.warmth = -100;
            player.hitPoints = 1;
            // "You die...", the hall of fame, the equipment, the message
            // history, then the three character pages.
            memterm::pushKeys(" xzz   ");
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            player.updateWarmth();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "hall of fame: He froze to death\\.; post-mortem: He froze to death\\.");
}

// Each worn piece adds its kind's warmth and its bless state, less a half if wet; the sum is then
// truncated and never goes below 0.
TEST_F(Warmth, ClothingWarmthOfTheWornPieces) {
    EXPECT_EQ(player.computeClothingWarmth(), 0);
    equip(player.clothShirt, Shirt, -1, 1);  // 3 + 1
    // For cloth the third argument is the wetness, not a prefix.
    equip(player.clothSocks, Socks, 40);     // 1 - 0.5, wet
    EXPECT_EQ(player.computeClothingWarmth(), 4);  // trunc(4.5)
    itemTypes[Socks].primaryValue = 0;
    player.carriedItems[player.clothShirt].blessState = -1;
    itemTypes[Shirt].primaryValue = 0;
    // Truncation alone would turn -1.5 into -1, so this checks the lower limit as well.
    EXPECT_EQ(player.computeClothingWarmth(), 0);  // -1.5 is held at 0
}

}  // namespace warmth_tests
