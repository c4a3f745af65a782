// Bow combat: the shoot command's refusals, one shot's outcomes, double and
// prepared shots, and where spent arrows go. Draws are scripted in the order
// the game makes them; for a plain hit: to-hit (1000), damage, critical
// (100), the possessed-weapon check (40), the arrow's break (10).
#include <gtest/gtest.h>

#include <utility>

#include "core/status_panel.h"
#include "tests/core/play_fixture.h"

namespace {

constexpr int HitDraws = 5;

class BowCombatTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        std::swap(player.mainWeapon, player.mainHandSwap);  // the kit's bow
    }
    // A monster in view, two cells east, with room for its hit points.
    Monster* foe(const char* name = "rat", int hitPoints = 18) {
        Monster* m = addMonster(12, 10, name, hitPoints);
        see();
        return m;
    }
    // Aims at the monster and shoots once with the scripted draws.
    int shootAt(Monster* m, std::vector<int> draws) {
        player.target = m;
        scriptRandomAnswers(draws);
        return press("f");
    }
    // A hit: to-hit, damage, critical, the possessed roll, no wear of the
    // bow, and the spent arrow's fate.
    static std::vector<int> hit(int critical = 99) { return {999, 0, critical, 1, 1, 5}; }
    int arrowsOn(int x, int y) {
        int count = 0;
        for (const ItemData& item : dungeon[0].at(x, y).items)
            if (item.type == arrowItemType) count += item.quantity;
        return count;
    }
public:
    // An item kind with the given accessory effect, put on in the slot.
    void wearAccessory(std::int32_t& slot, int effect) {
        ItemType& kind = itemTypes[ItemTypeCount - 1];
        kind.itemClass = ClassAccessory;
        kind.primaryValue = effect;
        ItemData item;
        item.type = ItemTypeCount - 1;
        player.carriedItems.push_back(item);
        slot = static_cast<int>(player.carriedItems.size()) - 1;
    }
};

TEST_F(BowCombatTest, OneShotHitsMissesOrIsDodged) {
    struct Case {
        const char* name;
        int maxHitPoints;
        std::vector<int> draws;
        const char* message;
        bool hits;
    } cases[] = {
        {"rat", 18, hit(), "You shoot the rat. ", true},
        {"rat", 1000, hit(), "You shoot, but it merely scratches the rat. The rat is barely injured. ", true},
        {"rat", 18, hit(0), "You critically shoot the rat. ", true},
        {"rat", 18, {0, 5}, "You miss the rat. ", false},
        {"rat", 18, {600, 5}, "The rat dodges your attack. ", false},
        {"Ikuazz", 18, hit(), "You shoot Ikuazz. ", true},
        {"Ikuazz", 18, {0, 5}, "You miss Ikuazz. ", false},
        {"Ikuazz", 18, {600, 5}, "Ikuazz dodges your attack. ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message);
        openFloor(0, 10, 10);
        messageLog = MessageLog{};
        Monster* m = foe(c.name, 1000);
        m->maxHitPoints = c.maxHitPoints;
        m->dodge = 300;
        const int arrows = player.countArrows();
        EXPECT_EQ(shootAt(m, c.draws), 1);
        EXPECT_EQ(scriptedAnswersLeft(), 0u);
        EXPECT_EQ(messages(), c.message);
        EXPECT_EQ(m->hitPoints < 1000, c.hits);
        EXPECT_EQ(player.countArrows(), arrows - 1);
        EXPECT_EQ(arrowsOn(12, 10), 1) << "the spent arrow lands under the monster";
        clearScriptedAnswers();
    }
    drawStatusPanel();
    EXPECT_TRUE(memterm::findText("Arw: 67 "));
}

TEST_F(BowCombatTest, RefusalsTakeNoTime) {
    struct Case {
        const char* what;
        void (*setUp)(BowCombatTest&);
        const char* message;
    } cases[] = {
        {"a ring of melee only", [](BowCombatTest& t) { t.wearAccessory(player.rightRing, 31); },
         "Your ring glows. Only melee combat feels like an option!"},
        {"a sword in hand", [](BowCombatTest&) { std::swap(player.mainWeapon, player.mainHandSwap); },
         "Equip a ranged weapon."},
        {"no arrows",
         [](BowCombatTest&) {
             for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i) {
                 if (player.carriedItems[i].type != arrowItemType) continue;
                 player.carriedItems.erase(player.carriedItems.begin() + i);
                 player.shiftSlotsAfterErase(i);
                 return;
             }
         },
         "You need more arrows."},
    };
    const Player kit = player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player = kit;
        c.setUp(*this);
        const auto arrows = player.countArrows();
        EXPECT_EQ(press("f"), 0);
        EXPECT_TRUE(shown(c.message));
        EXPECT_EQ(player.countArrows(), arrows);
    }
    // A horrified player will not shoot at a monster that causes fear; the
    // chosen target stays chosen.
    player = kit;
    Monster* ghost = foe("ghost");
    ghost->ability = 31;
    player.horrorTurns = 2;
    EXPECT_EQ(press("f\n"), 0);
    EXPECT_TRUE(shown("You're too horrified to shoot at that monster!"));
    EXPECT_EQ(player.target, ghost);
    EXPECT_EQ(player.countArrows(), 75);
}

TEST_F(BowCombatTest, SpentArrowsBreakLandOrAreLost) {
    struct Case {
        int draw;
        bool keepAlways;
        bool lands;
    } cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {9, false, true}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << " keep " << c.keepAlways);
        dungeon[0].at(5, 5).items.clear();
        scriptRandomAnswers({c.draw});
        player.dropSpentArrow(5, 5, arrowItemType, c.keepAlways);
        EXPECT_EQ(arrowsOn(5, 5), c.lands ? 1 : 0);
        EXPECT_EQ(scriptedDrawRequests().back(), 10);
        clearScriptedAnswers();
    }

    // Over many drops 2 in 10 break; with the amulet of arrow keeping 2 in 15.
    rng.seed(77);
    const int drops = 6000;
    auto brokenShare = [&] {
        dungeon[0].at(6, 6).items.clear();
        for (int i = 0; i < drops; ++i) player.dropSpentArrow(6, 6, arrowItemType, false);
        return 1.0 - static_cast<double>(arrowsOn(6, 6)) / drops;
    };
    EXPECT_NEAR(brokenShare(), 0.2, 0.02);
    wearAccessory(player.amulet, 32);
    EXPECT_NEAR(brokenShare(), 2.0 / 15, 0.02);

    // A missile joins the first stack of its kind; a full cell takes none.
    Cell& cell = dungeon[0].at(7, 7);
    const int dart = kindNamed("dart");
    ItemData other;
    other.type = dart;
    cell.items = {other, other};
    scriptRandomAnswers({5});
    player.dropSpentArrow(7, 7, dart, false);
    EXPECT_EQ(cell.items[0].quantity, 2);
    EXPECT_EQ(cell.items[1].quantity, 1);
    cell.items.assign(22, other);
    cell.items[0].type = arrowItemType;
    cell.items[21].type = arrowItemType + 1;
    scriptRandomAnswers({5});
    player.dropSpentArrow(7, 7, dart, false);
    EXPECT_EQ(cell.items.size(), 22u);
    EXPECT_EQ(cell.items[1].quantity, 1) << "lost, not stacked";
}

TEST_F(BowCombatTest, ALandedMissileLosesItsOwnQualities) {
    const int dart = kindNamed("dart");
    scriptRandomAnswers({5});
    player.dropSpentArrow(8, 8, dart, false);
    ASSERT_EQ(dungeon[0].at(8, 8).items.size(), 1u);
    const ItemData& landed = dungeon[0].at(8, 8).items[0];
    EXPECT_EQ(landed.type, dart);
    EXPECT_EQ(landed.durability, -1);
    EXPECT_EQ(landed.blessState, 0);
    EXPECT_EQ(landed.quantity, 1);
    EXPECT_EQ(landed.identified, 0);
    EXPECT_EQ(landed.prefixOrWetness, -1);
}

TEST_F(BowCombatTest, ADoubleShotStopsWhenTheFirstArrowKills) {
    Monster* rat = foe("rat", 1);
    player.preparedAttack = 6;
    EXPECT_EQ(shootAt(rat, hit()), 1);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_FALSE(listed(rat));
    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(player.countArrows(), 74);
    EXPECT_EQ(player.preparedAttack, 0);
    EXPECT_EQ(player.monstersSlain, 1);

    // A monster that lives through the first arrow takes the second.
    Monster* bear = foe("bear", 1000);
    player.preparedAttack = 6;
    std::vector<int> both = hit();
    for (int draw : hit()) both.push_back(draw);
    EXPECT_EQ(shootAt(bear, both), 1);
    EXPECT_EQ(player.countArrows(), 72);
    EXPECT_EQ(player.target, bear);
    EXPECT_EQ(player.preparedAttack, 0);
}

TEST_F(BowCombatTest, TheLastArrowLeavesThePackAndEverySlotThatHeldIt) {
    // Pack: firemead 0, bow 1, sword 2, arrows 3, flintstones 4 (the kit in
    // its order), then an amulet at 5.
    player.carriedItems[3].quantity = 1;
    player.thrownWeapon = 3;
    wearAccessory(player.amulet, 0);
    Monster* bear = foe("bear", 1000);
    player.berserkState = BerserkSwifter;  // two shots without a prepared skill
    EXPECT_EQ(shootAt(bear, hit()), 1);
    EXPECT_TRUE(shown("Not enough arrows."));
    EXPECT_EQ(player.countArrows(), 0);
    EXPECT_EQ(player.carriedItems.size(), 5u);
    EXPECT_EQ(player.thrownWeapon, -1);
    // The pack is sorted again; every slot still names its item.
    EXPECT_EQ(player.carriedItems[player.amulet].type, ItemTypeCount - 1);
    EXPECT_EQ(itemTypes[player.carriedItems[player.mainWeapon].type].subKind, GripBow);
    EXPECT_EQ(itemTypes[player.carriedItems[player.mainHandSwap].type].subKind, GripOneHanded);
}

TEST_F(BowCombatTest, DeflectionIsOffOnFloorKindSeventeen) {
    Monster* m = foe("imp", 18);
    m->ability = 13;
    EXPECT_EQ(shootAt(m, {4, 5}), 1);
    EXPECT_EQ(messages(), "The monster deflects your arrow! ");
    EXPECT_EQ(m->hitPoints, 18);
    EXPECT_EQ(arrowsOn(12, 10), 1);
    clearScriptedAnswers();

    dungeon[0].kind = 17;
    messageLog = MessageLog{};
    EXPECT_EQ(shootAt(m, hit()), 1);
    EXPECT_EQ(scriptedDrawRequests().front(), 1000) << "no deflection draw";
    EXPECT_EQ(messages(), "You shoot the imp. The imp is barely injured. ");
}

TEST_F(BowCombatTest, PreparedShots) {
    // A penetrating shot spends no arrow and leaves none.
    Monster* m = foe("bear", 1000);
    messageLog = MessageLog{};
    player.preparedAttack = 18;
    EXPECT_EQ(shootAt(m, {999, 0, 99, 1}), 1);
    EXPECT_EQ(player.countArrows(), 75);
    EXPECT_EQ(arrowsOn(12, 10), 0);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    clearScriptedAnswers();

    // A desperate shot at full health deals the least damage, 1.
    messageLog = MessageLog{};
    player.preparedAttack = 14;
    const int beforeDesperate = m->hitPoints;
    EXPECT_EQ(shootAt(m, {100, 999, 5, 99, 1, 5}), 1);
    EXPECT_EQ(m->hitPoints, beforeDesperate - 1);
    EXPECT_EQ(player.preparedAttack, 0);
    clearScriptedAnswers();

    // At a third of the hit points it hits surely below 57 of 101 draws.
    player.maxHitPoints = 30;
    player.hitPoints = 10;
    for (auto [draw, hits] : {std::pair{56, true}, std::pair{57, false}}) {
        SCOPED_TRACE(draw);
        messageLog = MessageLog{};
        player.preparedAttack = 14;
        const int before = m->hitPoints;
        shootAt(m, {draw, 0, 0, 99, 1, 5});
        EXPECT_EQ(m->hitPoints < before, hits);
        EXPECT_EQ(player.preparedAttack, hits ? 0 : 14) << "kept until a hit";
        clearScriptedAnswers();
    }

    // A stunning shot does not stun a named demon but is used up.
    Monster* demon = foe("Omuerp", 1000);
    messageLog = MessageLog{};
    player.preparedAttack = 10;
    shootAt(demon, hit());
    EXPECT_EQ(demon->stunTurns, 0);
    EXPECT_EQ(player.preparedAttack, 0);
    EXPECT_NE(messages().find("The demon is immune to stun! "), std::string::npos);
    clearScriptedAnswers();
}

TEST_F(BowCombatTest, AMadShotFiresTwiceThenMayConfuse) {
    Monster* m = foe("bear", 1000);
    player.preparedAttack = 16;
    std::vector<int> draws = hit();
    for (int draw : hit()) draws.push_back(draw);
    draws.push_back(0);  // confused
    draws.push_back(2);  // for 2 + 2 turns
    EXPECT_EQ(shootAt(m, draws), 1);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(player.countArrows(), 73);
    EXPECT_EQ(player.confusionTurns, 4);
    EXPECT_EQ(player.preparedAttack, 0);
}

}  // namespace
