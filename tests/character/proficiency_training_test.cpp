// Weapon proficiency training: the chance of a rise, its message, and which
// kinds the landed blows, shots and throws train.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "character/progression.h"
#include "core/item_type.h"
#include "core/output.h"
#include "tests/core/upkeep_fixture.h"

namespace proficiency_training_tests {

using namespace upkeep;

// Checks how weapon, shield and two-weapon proficiencies rise through use. The first tests call
// trainProficiency directly and look at the size of its draw, the new value and the message; the
// later ones run whole attacks and work out from the recorded draw sizes which kinds were trained.
// All of them work on the global player and the scripted random answers, which must be cleared
// between cases so that one case's draws are not counted in the next.
class ProficiencyTest : public UpkeepTest {
protected:
    // Returns a reference, so a test can both set and read the proficiency that belongs to a kind.
    // Any value without its own case falls to the two-weapon field, so pass only the six named
    // kinds.
    static std::int32_t& field(int kind) {
        switch (kind) {
            case OneHandedKind: return player.oneHandedProficiency;
            case TwoHandedKind: return player.twoHandedProficiency;
            case ShieldKind: return player.shieldProficiency;
            case ThrowingKind: return player.throwingProficiency;
            case RangedKind: return player.rangedProficiency;
            default: return player.twoWeaponProficiency;
        }
    }
};

// Reads the chance from the n of the draw, where a rise is one answer in n. For most kinds n is 56
// times the proficiency, for throwing 40 times, and it doubles at 10: 9 gives 504, but 10 gives
// 560 * 2 = 1120. A fast learning ring halves n, and a second ring does not halve it again: ranged
// 2 with two rings is 112 / 2 = 56.
TEST_F(ProficiencyTest, TheChanceShrinksAsTheProficiencyGrows) {
    struct Case {
        const char* what;
        int kind;
        int proficiency;
        std::vector<int> rings;  // ring slots holding AccessoryFastLearning
        int n;
    };
    const std::vector<Case> cases = {
        {"one-handed 1", OneHandedKind, 1, {}, 56},
        {"one-handed 9", OneHandedKind, 9, {}, 504},
        {"one-handed 10 doubles", OneHandedKind, 10, {}, 1120},
        {"throwing 3, right ring", ThrowingKind, 3, {2}, 60},
        {"throwing 3", ThrowingKind, 3, {}, 120},
        {"ranged 2, two rings halve once", RangedKind, 2, {2, 3}, 56},
        {"two-weapon 10, left ring", TwoWeaponKind, 10, {3}, 560},
        {"two-handed 4", TwoHandedKind, 4, {}, 224},
        {"shield 2", ShieldKind, 2, {}, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = Player{};
        for (int ring : c.rings) wearAccessory(ring, AccessoryFastLearning);
        field(c.kind) = c.proficiency;
        // Any answer but 0 means no rise, so the proficiency and the message line must stay as
        // they were.
        scriptRandomAnswers({1});
        player.trainProficiency(c.kind);
        // Comparing the whole list also proves that training makes exactly one draw.
        EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{c.n});
        EXPECT_EQ(field(c.kind), c.proficiency);
        EXPECT_EQ(pendingText(), "");
        clearScriptedAnswers();
    }
}

TEST_F(ProficiencyTest, ARiseIsReportedInYellow) {
    struct Case {
        int kind;
        const char* line;
    };
    const std::vector<Case> cases = {
        {OneHandedKind, "@YYou are now better with one-handed weapons.@C "},
        {TwoHandedKind, "@YYou are now better with two-handed weapons.@C "},
        {ShieldKind, "@YYou are now better with shields.@C "},
        {ThrowingKind, "@YYou are now better with thrown weapons.@C "},
        {RangedKind, "@YYou are now better with ranged weapons.@C "},
        {TwoWeaponKind, "@YYou are now better at two-weapon combat.@C "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        player = Player{};
        messageLog = MessageLog{};
        field(c.kind) = 3;
        // 0 is the winning answer, and the proficiency goes from 3 to 4, a step of one.
        scriptRandomAnswers({0});
        player.trainProficiency(c.kind);
        EXPECT_EQ(field(c.kind), 4);
        EXPECT_NE(messageLog.lines[0].find(c.line), std::string::npos) << messageLog.lines[0];
        // The log keeps the colour codes and the blank after the sentence, but the screen shows
        // neither, so the codes are stripped and the last character is cut from the expected text.
        EXPECT_EQ(shownText(), stripColourCodes(c.line).substr(0, stripColourCodes(c.line).size() - 1));
        EXPECT_EQ(memterm::colourAt(0, 19), Yellow);
    }
}

// A proficiency of zero or below and a kind outside the six must return before any draw. An extra
// draw would shift the answers of every scripted attack that follows it. The negative value also
// has to stay as it is and not be reset to zero.
TEST_F(ProficiencyTest, NothingToTrainDrawsNothing) {
    player.shieldProficiency = 0;
    player.trainProficiency(ShieldKind);
    player.twoWeaponProficiency = -3;
    player.trainProficiency(TwoWeaponKind);
    for (int kind : {0, 7, -1}) player.trainProficiency(kind);
    EXPECT_TRUE(scriptedDrawRequests().empty());
    EXPECT_EQ(player.shieldProficiency, 0);
    EXPECT_EQ(player.twoWeaponProficiency, -3);
    EXPECT_EQ(pendingText(), "");
}

// Each proficiency gets its own value, so the n of a training draw names the
// kind: one-handed 56, two-handed 112, shield 168, throwing 160, ranged 280,
// two-weapon 336.
std::vector<int> kindsDrawn() {
    // The sizes follow from the values 1 to 6 that LandedAttacksTrainTheirKinds sets: throwing is
    // 4 * 40 = 160 and the others are 56 times their value. If those values or the training
    // formula change, this table must change with them.
    static const std::vector<std::pair<int, int>> kindOfN = {
        {56, OneHandedKind}, {112, TwoHandedKind}, {168, ShieldKind},
        {160, ThrowingKind}, {280, RangedKind},    {336, TwoWeaponKind},
    };
    std::vector<int> kinds;
    // Draw sizes not in the table, such as those of to-hit or damage, are skipped. Order and
    // repeats are kept, so a shield trained by two blows appears twice.
    for (int n : scriptedDrawRequests()) {
        for (auto [want, kind] : kindOfN) {
            if (n == want) kinds.push_back(kind);
        }
    }
    return kinds;
}

// Runs whole attacks and compares the trained kinds in the order they were drawn. With two weapons
// the first blow trains two-weapon combat and the shield, the second only the shield. A bow swung
// as a club trains nothing, and neither does a miss.
TEST_F(ProficiencyTest, LandedAttacksTrainTheirKinds) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int attack;  // 0 blow, 1 shot, 2 throw
        std::vector<int> draws;
        std::vector<int> kinds;
    };
    // Draws of a landed blow: to-hit, training, damage, critical, possessed
    // check, wear of the weapon. Training and wear draws are answered 1: no
    // rise, no wear.
    const std::vector<Case> cases = {
        {"one-handed with a shield",
         [] { equip(player.mainWeapon, Sword), equip(player.shield, Shield); }, 0,
         {999, 1, 1, 0, 99, 1, 1}, {OneHandedKind, ShieldKind}},
        {"two-handed", [] { equip(player.mainWeapon, Greatsword); }, 0, {999, 1, 0, 99, 1, 1}, {TwoHandedKind}},
        {"two weapons and a shield",
         [] {
             equip(player.mainWeapon, Sword);
             equip(player.secondWeapon, Dagger);
             equip(player.shield, Shield);
         },
         0, {999, 1, 1, 0, 99, 1, 1, 999, 1, 0, 99, 1, 1}, {TwoWeaponKind, ShieldKind, ShieldKind}},
        {"bare hands with a shield", [] { equip(player.shield, Shield); }, 0, {999, 1, 0, 99}, {ShieldKind}},
        {"a bow in the weapon hand", [] { equip(player.mainWeapon, Bow); }, 0, {999, 0, 99, 1, 1}, {}},
        {"a miss", [] { equip(player.mainWeapon, Sword), equip(player.shield, Shield); }, 0, {0}, {}},
        {"a hitting shot", [] { equip(player.mainWeapon, Bow); }, 1, {999, 1, 0, 99, 1, 1}, {RangedKind}},
        {"a hitting throw", [] { equip(player.thrownWeapon, Dagger), player.carriedItems.back().quantity = 3; }, 2,
         {999, 1, 0, 99}, {ThrowingKind}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up and torn down by hand around every case, because gear, monsters
        // and proficiencies from one attack would change the draws of the next.
        SetUp();
        player.oneHandedProficiency = 1;
        player.twoHandedProficiency = 2;
        player.shieldProficiency = 3;
        player.throwingProficiency = 4;
        player.rangedProficiency = 5;
        player.twoWeaponProficiency = 6;
        c.setUp();
        Monster* rat = addMonster("rat", 11, 10, 500);
        scriptRandomAnswers(c.draws);
        if (c.attack == 0) player.meleeStrike(rat, false);
        if (c.attack == 1) player.shootAt(*rat);
        if (c.attack == 2) player.throwAt(*rat);
        EXPECT_EQ(kindsDrawn(), c.kinds);
        clearScriptedAnswers();
        TearDown();
    }
}

// Both proficiencies are above zero, so training would draw if it were reached; at zero the test
// would pass without proving anything.
TEST_F(ProficiencyTest, ADodgedBlowTrainsNothing) {
    equip(player.mainWeapon, Sword);
    equip(player.shield, Shield);
    player.oneHandedProficiency = 1;
    player.shieldProficiency = 3;
    Monster* rat = addMonster("rat", 11, 10, 500);
    rat->dodge = 300;
    // One draw settles hit and dodge together. 600 is no plain miss, but with a dodge of 300 the
    // rat still escapes it, as the message at the end confirms.
    scriptRandomAnswers({600});
    player.meleeStrike(rat, false);
    EXPECT_TRUE(kindsDrawn().empty());
    EXPECT_NE(pendingText().find("dodges your attack"), std::string::npos);
}

}  // namespace proficiency_training_tests
