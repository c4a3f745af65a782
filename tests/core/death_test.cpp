#include "core/death.h"

#include <cstdio>
#include <vector>

#include "tests/core/upkeep_fixture.h"

namespace {

using namespace upkeep;

class Death : public UpkeepTest {};

TEST_F(Death, OneHitPointLeftIsNoDeath) {
    player.hitPoints = 1;
    player.checkDeath("He froze to death.", '#');
    EXPECT_EQ(player.hitPoints, 1);
    EXPECT_EQ(player.resurrections, 0);
    EXPECT_EQ(allText(), "");
}

TEST_F(Death, WonBetBringsThePlayerBackWhole) {
    player.resurrectionBet = 'o';
    player.warmth = 300;
    player.maxSpecialPoints = 12;
    player.specialPoints = 1;
    player.hitPoints = 0;
    memterm::pushKeys(" x ");
    player.checkDeath("He was killed by an orc.", 'o');
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_EQ(player.specialPoints, 12);
    EXPECT_EQ(player.warmth, 5000);
    EXPECT_EQ(player.resurrectionBet, '-');
    EXPECT_EQ(player.resurrections, 1);
    const std::string text = allText();
    EXPECT_EQ(text.rfind("You die... Press space. As you're fading into the darkness, a familiar mysterious voice "
                         "speaks again: \"Your prediction was accurate.",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("adventurer...\" Press space."), std::string::npos) << text;
}

TEST_F(Death, ResurrectionsAreTriedInTheirOrder) {
    struct Case {
        const char* what;
        int bet;
        int killer;
        bool amulet;
        bool insured;
        const char* used;  // start of the message
        int betAfter;
        bool amuletAfter;
        bool insuredAfter;
    };
    const std::vector<Case> cases = {
        {"bet before amulet", 'o', 'o', true, true, "As you're fading", '-', true, true},
        {"amulet before insurance", 'o', 'r', true, true, "But! Your amulet", 'o', false, true},
        {"a '#' death never matches a bet", 'o', '#', false, true, "Falling to the floor", 'o', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player.resurrectionBet = c.bet;
        equip(player.mainWeapon, Sword);
        if (c.amulet) wearAccessory(1, AccessoryResurrection);
        equip(player.clothShirt, Shirt);
        player.resurrectionInsured = c.insured;
        player.hitPoints = -3;
        memterm::pushKeys(" x ");
        player.checkDeath("He was killed by a thing.", c.killer);
        EXPECT_NE(allText().find(std::string("You die... Press space. ") + c.used), std::string::npos) << allText();
        EXPECT_EQ(player.resurrectionBet, c.betAfter);
        EXPECT_EQ(player.amulet >= 0, c.amuletAfter);
        EXPECT_EQ(player.resurrectionInsured != 0, c.insuredAfter);
        if (c.amulet && !c.amuletAfter) {
            // The amulet left the pack and the other slots followed their
            // items through the sort.
            EXPECT_EQ(player.carriedItems.size(), 2u);
            EXPECT_EQ(player.carriedItems[player.clothShirt].type, Shirt);
            EXPECT_EQ(player.carriedItems[player.mainWeapon].type, Sword);
        }
        EXPECT_EQ(player.resurrections, 1);
        TearDown();
    }
}

TEST_F(Death, InsuranceGivesHalfTheMaximumAndKeepsWarmthInBounds) {
    struct Case {
        int warmthBefore;
        int warmthAfter;
    };
    for (const Case& c : std::vector<Case>{{20, 500}, {-4000, 500}, {6000, 6000}, {9800, 9500}}) {
        SCOPED_TRACE(c.warmthBefore);
        SetUp();
        player.resurrectionInsured = 1;
        player.maxHitPoints = 31;
        player.warmth = c.warmthBefore;
        player.hitPoints = 0;
        memterm::pushKeys(" x ");
        player.checkDeath("He froze to death.", '#');
        EXPECT_EQ(player.hitPoints, 15);
        EXPECT_EQ(player.warmth, c.warmthAfter);
        EXPECT_EQ(player.resurrectionInsured, 0);
        TearDown();
    }
}

TEST_F(Death, ResurrectionCuresAilmentsButNotTheRage) {
    player.resurrectionInsured = 1;
    int* counters[] = {&player.poisonTurns,     &player.bleedingTurns,   &player.feverTurns,
                       &player.sicknessTurns,   &player.confusionTurns,  &player.sleepTurns,
                       &player.paralysisTurns,  &player.clumsinessTurns, &player.slownessTurns,
                       &player.immobilisedTurns, &player.horrorTurns};
    for (int* counter : counters) *counter = 9;
    player.berserkState = BerserkFaster;
    player.berserkTurns = 12;
    player.frostbite = 40;
    player.maxHitPoints = 24;
    player.frostbiteMaxHpLoss = 6;
    player.frostbiteHpLoss = 2;
    player.hitPoints = 0;
    // A sleeping player is asked for space at every printed message as well.
    memterm::pushKeys("      ");
    player.checkDeath("He was killed by a thing.", 'g');
    for (int* counter : counters) EXPECT_EQ(*counter, 0);
    EXPECT_EQ(player.berserkState, BerserkFaster);
    EXPECT_EQ(player.berserkTurns, 12);
    EXPECT_EQ(player.frostbite, 0);
    EXPECT_EQ(player.frostbiteMaxHpLoss, 0);
    EXPECT_EQ(player.frostbiteHpLoss, 0);
    EXPECT_EQ(player.maxHitPoints, 30);
    EXPECT_EQ(player.hitPoints, 15);
}

TEST_F(Death, FinalDeathShowsTheEndAndLeaves) {
    EXPECT_EXIT(
        {
            skills[3].known = 1;
            player.identifiedTypes[5] = 0;
            equip(player.mainWeapon, Sword);
            player.hitPoints = -2;
            // Space after "You die...", then 'z' leaves the message history.
            memterm::pushKeys(" z");
            std::atexit([] {
                std::string trace;
                for (const std::string& call : standInCalls()) trace += call + ";";
                std::fprintf(stderr, "%s identified %d/%d keys %zu\n", trace.c_str(), player.identifiedTypes[5],
                             player.carriedItems[0].identified, memterm::pendingKeys());
            });
            player.checkDeath("He was killed by a thing.", 't');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^enterHallOfFame;saveHallOfFame;showInventory;showEquipment;learnSkills;showCharacterInfo;"
        "writePostMortem: He was killed by a thing\\.; identified 0/1 keys 0");
}

TEST_F(Death, FinalDeathScreenSaysYouDie) {
    EXPECT_EXIT(
        {
            player.hitPoints = 0;
            memterm::pushKeys("ab z");
            std::atexit([] {
                bool ok = false;
                for (const std::string& line : messageLog.history) {
                    if (stripColourCodes(line).rfind("You die... Press space.", 0) == 0) ok = true;
                }
                std::fputs(ok ? "shown\n" : "missing\n", stderr);
            });
            player.checkDeath("He froze to death.", '#');
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "shown");
}

}  // namespace
