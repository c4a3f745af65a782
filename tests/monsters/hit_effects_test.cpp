/*
 * Drives the effect that follows a monster's hit, with the random numbers fixed in advance. The
 * usual course is to place a monster of one ability near the player, queue the answers for the
 * coming draws, call applyHitEffect, and compare the limits asked for, the message, the flash and
 * the state of player, monster and map. An effect draws its chance first, then looks for reasons
 * to refuse, and only then draws its strength, so a miss or a refusal shows up as missing
 * requests. Loops over cases call SetUp and TearDown for each row, so that no row sees another's
 * changes.
 */
#include "monsters/hit_effects.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/monsters/monster_action_fixture.h"

namespace {

class HitEffects : public MonsterActionTest {
protected:
    void SetUp() override {
        MonsterActionTest::SetUp();
        player.hitPoints = 100;
        player.maxHitPoints = 100;
    }

    // A monster of the ability beside the player, east of him.
    static Monster* hitter(int ability, int x = 11, int y = 10) {
        // The player stands at (10, 10), so with the default spot a push sends him west, to (9,
        // 10).
        Monster* m = fighter("rat", x, y);
        m->ability = ability;
        return m;
    }

    static void wearArmourWithPrefix(int prefix) {
        ItemData item;
        item.type = 0;
        // This field holds a prefix for armour but a wetness for clothes. The refusal cases use 2
        // for hygienic, 3 for poison-proof and 4 for stanching armour.
        item.prefixOrWetness = prefix;
        player.carriedItems.push_back(item);
        // Worn things are indices into carriedItems, so the item must be pushed first; the last
        // index is then the size less one.
        player.chestArmour = static_cast<int>(player.carriedItems.size()) - 1;
    }

    // A worn linen shirt of the wetness (-1 dry).
    static void wearShirt(int wetness) {
        // The name matters to the warm touch, whose message quotes it.
        std::strcpy(itemTypes[5].name, "linen shirt");
        itemTypes[5].inUse = 1;
        itemTypes[5].itemClass = ClassCloth;
        itemTypes[5].subKind = WearChest;
        ItemData shirt;
        shirt.type = 5;
        shirt.prefixOrWetness = wetness;
        player.carriedItems.push_back(shirt);
        player.clothShirt = static_cast<int>(player.carriedItems.size()) - 1;
    }

    static bool anyStarPrinted() {
        return std::any_of(memterm::printLog().begin(), memterm::printLog().end(),
                           [](const memterm::Print& p) { return p.text == "*"; });
    }

    static bool rngUntouched(const RandomGenerator& before) {
        // A draw changes the generator's state, so an equal state proves that none was made. This
        // needs no scripted answers.
        return std::equal(std::begin(before.state), std::end(before.state), std::begin(rng.state));
    }
};

// Every ability with an effect, landing: the draws it asks for in order, its
// message, its flash and what it changed.
TEST_F(HitEffects, EveryEffectLandsWithItsDrawsMessageAndFlash) {
    struct Case {
        const char* what;
        int ability;
        // Answers are handed out in order, and requests are the limits asked for with them. The
        // two lists match entry by entry, so an added, dropped or swapped draw fails the row.
        std::vector<int> answers;
        std::vector<int> requests;
        const char* message;
        int flash;  // -1 none
        std::function<void()> prepare;
        std::function<void(const Monster&)> check;
    };
    // The first answer passes the chance: 0 everywhere but for the knock-back, which lands on 1.
    // For effects that last, the next answer is added to a fixed base: confusion 2 + 3 = 5 turns,
    // poison 20 + 7 = 27, immobilisation 10 + 4 = 14.
    const std::vector<Case> cases = {
        {"confusion", MonsterAbility::CausesConfusion, {0, 3}, {7, 4}, "You feel dizzy.", Red, [] {},
         [](const Monster&) { EXPECT_EQ(player.confusionTurns, 5); }},
        {"drain", MonsterAbility::DrainsLife, {0}, {5}, "It drains your blood.", Red, [] {},
         [](const Monster& m) { EXPECT_EQ(m.hitPoints, 7); }},
        {"blink", MonsterAbility::Blinks, {0, 30, 5}, {7, 80, 19},
         "Immediately after attacking the rat blinks elsewhere.",
         -1, [] { see(30, 5); },
         [](const Monster& m) {
             EXPECT_EQ(m.x, 30);
             EXPECT_EQ(m.y, 5);
             // The two draws after the chance were the column, out of 80, and the row, out of 19.
             // The occupied marks have to move with the monster, or the cell it left would stay
             // blocked and its new one would count as free.
             EXPECT_EQ(dungeon[0].at(30, 5).occupied, 1);
             EXPECT_EQ(dungeon[0].at(11, 10).occupied, 0);
         }},
        {"sickness, both", MonsterAbility::ContagiousSickness, {0, 0, 10, 5}, {15, 3, 125, 50},
         "You sneeze and feel sick.", Red, [] {},
         [](const Monster&) {
             // The draw out of 3 answered 0, which brings both illnesses. The fever's length is
             // drawn first, 125 + 10, and then the sickness's, 40 + 5.
             EXPECT_EQ(player.feverTurns, 135);
             EXPECT_EQ(player.sicknessTurns, 45);
         }},
        {"poison", MonsterAbility::Poisonous, {0, 7}, {12, 20}, "You feel poisoned.", Red, [] {},
         [](const Monster&) { EXPECT_EQ(player.poisonTurns, 27); }},
        {"cold touch", MonsterAbility::ColdTouch, {0, 25}, {6, 150}, "You shiver.", Red, [] {},
         [](const Monster&) { EXPECT_EQ(player.warmth, 5900); }},
        {"warm touch", MonsterAbility::WarmTouch, {0, 25}, {6, 150},
         "A wave of warmth flows through you. The wave of warmth dries out your linen shirt.", Red,
         [] { wearShirt(30); },
         [](const Monster&) {
             EXPECT_EQ(player.warmth, 6100);
             // The shirt goes from 30 straight to -1, which means dry, and does not just lose some
             // of its wetness.
             EXPECT_EQ(player.carriedItems[0].prefixOrWetness, -1);
         }},
        {"knock-back", MonsterAbility::Knockbacks, {1}, {5}, "The powerful strike knocks you back a bit.", -1, [] {},
         [](const Monster&) {
             EXPECT_EQ(player.x, 9);
             EXPECT_EQ(player.y, 10);
             EXPECT_EQ(dungeon[0].at(10, 10).occupied, 0);
             EXPECT_EQ(dungeon[0].at(9, 10).occupied, 1);
             EXPECT_EQ(dungeon[0].at(5, 10).inView, 1) << "the view follows the player";
         }},
        {"bleeding", MonsterAbility::CausesBleeding, {0, 1, 2}, {9, 4, 6}, "You start to bleed.", Red, [] {},
         [](const Monster&) { EXPECT_EQ(player.bleedingTurns, 7); }},
        {"paralysis", MonsterAbility::Paralyzes, {0, 1}, {8, 4}, "You are paralyzed.", -1, [] {},
         [](const Monster&) { EXPECT_EQ(player.paralysisTurns, 3); }},
        {"energy burn", MonsterAbility::BurnsEnergy, {0, 2}, {5, 3}, "The monster's attack sucks energy out of you!",
         Red, [] {}, [](const Monster&) { EXPECT_EQ(player.specialPoints, 7); }},
        {"slowing", MonsterAbility::SlowingTouch, {0, 3}, {12, 7},
         "The monster's magically enhanced attack slows you down!", Red, [] {},
         [](const Monster&) { EXPECT_EQ(player.slownessTurns, 9); }},
        {"frostbite at 50 of 60", MonsterAbility::Frostbites, {0, 10, 20}, {15, 50, 100},
         "You get a frostbite from the monster's chilly attack! You feel weak.", Red,
         [] {
             player.hitPoints = 50;
             player.maxHitPoints = 60;
         },
         [](const Monster&) {
             EXPECT_EQ(player.warmth, 5940);
             EXPECT_EQ(player.frostbite, 220);
             // The two losses are worked out apart: 12 is a fifth of the maximum of 60, and 5 is a
             // tenth of the current 50. Both are also recorded in fields of their own.
             EXPECT_EQ(player.maxHitPoints, 48);
             EXPECT_EQ(player.hitPoints, 45);
             EXPECT_EQ(player.frostbiteMaxHpLoss, 12);
             EXPECT_EQ(player.frostbiteHpLoss, 5);
         }},
        {"immobilisation", MonsterAbility::Immobilizes, {0, 4}, {6, 10},
         "The monster firmly grasps and immobilizes you!",
         Red, [] {}, [](const Monster&) { EXPECT_EQ(player.immobilisedTurns, 14); }},
        {"clumsiness", MonsterAbility::CausesClumsiness, {0, 4}, {9, 8},
         "The strike was targeted at your eyes and weakens the accuracy of your motions considerably! You feel clumsy.",
         Red, [] {}, [](const Monster&) { EXPECT_EQ(player.clumsinessTurns, 10); }},
        {"three walls collapse on 100 hit points", MonsterAbility::CrumblesWalls, {0}, {9},
         "The monster stomps the ground to collapse the nearby walls on you!", Red,
         [] {
             // Three walls stand in the column west of the player, each in its own colour. Once
             // collapsed, LightGrey has become White and Cyan LightCyan, while White stays as it
             // is. The cell at (6, 10), checked last, lies behind the middle wall.
             const int colours[] = {LightGrey, White, Cyan};
             for (int y = 9; y <= 11; ++y) {
                 Cell& wall = dungeon[0].at(9, y);
                 wall.glyph = '#';
                 wall.wallDrawn = 1;
                 wall.colour = static_cast<std::uint16_t>(colours[y - 9]);
             }
         },
         [](const Monster&) {
             EXPECT_EQ(player.hitPoints, 88);
             const int colours[] = {White, White, LightCyan};
             for (int y = 9; y <= 11; ++y) {
                 const Cell& cell = dungeon[0].at(9, y);
                 EXPECT_EQ(cell.glyph, '.');
                 EXPECT_EQ(cell.wallDrawn, 0);
                 EXPECT_EQ(cell.colour, colours[y - 9]);
             }
             EXPECT_EQ(dungeon[0].at(6, 10).inView, 1) << "the view is computed again";
         }},
        {"fear", MonsterAbility::CausesFear, {0, 2}, {9, 4},
         "The monster's visage twists into your worst nightmare! You cannot look at the horror, for fear grips you "
         "hard.",
         Magenta, [] {}, [](const Monster&) { EXPECT_EQ(player.horrorTurns, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Monster* m = hitter(c.ability);
        // These two figures serve the drain row: the monster gains its damageMin, so 3 + 4 gives
        // the 7 expected there.
        m->hitPoints = 3;
        m->damageMin = 4;
        c.prepare();
        // The answers are queued last, after the world is ready, so that the script serves just
        // the draws of the effect itself.
        scriptRandomAnswers(c.answers);
        m->applyHitEffect();
        EXPECT_EQ(scriptedDrawRequests(), c.requests);
        EXPECT_EQ(shown(), c.message);
        if (c.flash >= 0) {
            // The star has to be on the player, with exactly one pause. An effect without a flash
            // may neither print a star nor pause.
            EXPECT_TRUE(memterm::printed("*", player.x, player.y, c.flash));
            EXPECT_EQ(memterm::sleeps(), std::vector<std::uint32_t>{50000});
        } else {
            EXPECT_FALSE(anyStarPrinted());
            EXPECT_TRUE(memterm::sleeps().empty());
        }
        c.check(*m);
        TearDown();
    }
}

// A chance draw that misses ends the effect: nothing more is drawn or shown.
TEST_F(HitEffects, AMissedChanceDrawsNothingMore) {
    const std::vector<std::pair<int, int>> chances = {{1, 7},  {2, 5},  {3, 7},  {4, 15}, {5, 12}, {6, 6},
                                                      {7, 6},  {8, 5},  {9, 9},  {10, 8}, {15, 5}, {16, 12},
                                                      {17, 15}, {18, 6}, {19, 9}, {21, 9}, {31, 9}};
    for (const auto& [ability, chance] : chances) {
        SCOPED_TRACE(ability);
        SetUp();
        Monster* m = hitter(ability);
        // The visible cell gives a blink somewhere to go, and the wall on the next line gives a
        // collapse something to bring down, so for those two it is the missed chance alone that
        // stops them.
        see(30, 5);
        dungeon[0].at(9, 10).glyph = '#';
        // Knock-backs land on 1; every other effect on 0.
        scriptRandomAnswers({ability == MonsterAbility::Knockbacks ? 0 : 1});
        m->applyHitEffect();
        EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{chance});
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(player.hitPoints, 100);
        EXPECT_EQ(player.x, 10);
        TearDown();
    }
}

TEST_F(HitEffects, NothingHappensOnAStupidFloorOrWithoutAnEffect) {
    struct Case {
        const char* what;
        int ability;
        int floorKind;
    };
    // On a floor of kind 17 even a working ability ends before its chance is drawn. Codes that are
    // negative or too high must be ignored in the same way, without a draw.
    std::vector<Case> cases = {
        {"confusion on a floor of kind 17", MonsterAbility::CausesConfusion, 17},
        {"fear on a floor of kind 17", MonsterAbility::CausesFear, 17},
        {"no ability", 0, 0},
        {"soaking is part of the blow", MonsterAbility::SoaksClothes, 0},
        {"a demon's trick state", -3, 0},
        {"an unknown code", 40, 0},
    };
    // Together with the codes in the missed-chance table, these fill 1 to 31 without a gap.
    for (int ability : {11, 12, 13, 14, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30})
        cases.push_back({"an ability that acts elsewhere", ability, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.ability));
        SetUp();
        dungeon[0].kind = c.floorKind;
        Monster* m = hitter(c.ability);
        // Copied right before the call, so that draws made while setting up do not count.
        const RandomGenerator before = rng;
        m->applyHitEffect();
        EXPECT_TRUE(rngUntouched(before));
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(player.confusionTurns, 0);
        EXPECT_EQ(player.horrorTurns, 0);
        TearDown();
    }
}

// A refused effect is silent and draws nothing after its chance.
TEST_F(HitEffects, RefusalsAreSilent) {
    struct Case {
        const char* what;
        int ability;
        std::function<void()> prepare;
        std::vector<int> answers;
    };
    // The first answer of each row passes the chance, so it is the prepared state that refuses the
    // effect. The row that is already bleeding has a second answer: its 1 misses the further
    // chance to get worse.
    const std::vector<Case> cases = {
        {"already confused", MonsterAbility::CausesConfusion, [] { player.confusionTurns = 1; }, {0}},
        {"already sick", MonsterAbility::ContagiousSickness, [] { player.sicknessTurns = 1; }, {0}},
        {"hygienic armour", MonsterAbility::ContagiousSickness, [] { wearArmourWithPrefix(2); }, {0}},
        {"already poisoned", MonsterAbility::Poisonous, [] { player.poisonTurns = 1; }, {0}},
        {"poison-proof armour", MonsterAbility::Poisonous, [] { wearArmourWithPrefix(3); }, {0}},
        {"cold immunity on the left hand", MonsterAbility::ColdTouch, [] { wearAccessory(3, 15); }, {0}},
        {"heat immunity on the right hand", MonsterAbility::WarmTouch, [] { wearAccessory(2, 16); }, {0}},
        {"stanching armour", MonsterAbility::CausesBleeding, [] { wearArmourWithPrefix(4); }, {0}},
        {"already bleeding, no worse", MonsterAbility::CausesBleeding, [] { player.bleedingTurns = 3; }, {0, 1}},
        {"already paralysed", MonsterAbility::Paralyzes, [] { player.paralysisTurns = 1; }, {0}},
        {"no energy to burn", MonsterAbility::BurnsEnergy, [] { player.specialPoints = 0; }, {0}},
        {"already slow", MonsterAbility::SlowingTouch, [] { player.slownessTurns = 1; }, {0}},
        {"hasted", MonsterAbility::SlowingTouch, [] { player.speedBoost = 1; }, {0}},
        {"already frostbitten", MonsterAbility::Frostbites, [] { player.frostbite = 1; }, {0}},
        {"already held", MonsterAbility::Immobilizes, [] { player.immobilisedTurns = 1; }, {0}},
        {"already clumsy", MonsterAbility::CausesClumsiness, [] { player.clumsinessTurns = 1; }, {0}},
        {"already afraid", MonsterAbility::CausesFear, [] { player.horrorTurns = 1; }, {0}},
        {"no wall to collapse", MonsterAbility::CrumblesWalls, [] {}, {0}},
        {"no visible free cell to blink to", MonsterAbility::Blinks, [] { see(10, 10); }, {0}},
        {"knocked into a wall", MonsterAbility::Knockbacks, [] { dungeon[0].at(9, 10).glyph = '#'; }, {1}},
        {"knocked into an iceblock", MonsterAbility::Knockbacks, [] { dungeon[0].at(9, 10).glyph = '\''; }, {1}},
        {"knocked into stairs", MonsterAbility::Knockbacks, [] { dungeon[0].at(9, 10).glyph = '<'; }, {1}},
        {"knocked into a monster", MonsterAbility::Knockbacks, [] { fighter("bat", 9, 10); }, {1}},
        {"knocked into a sage", MonsterAbility::Knockbacks,
         [] {
             // Sages are kept in a list of their own, so the push has to look there as well as at
             // the monsters. Floor 0 and (9, 10) put this one right where the player would land.
             cSage sage;
             sage.x = 9;
             sage.y = 10;
             sage.floor = 0;
             sages.push_back(sage);
         },
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Monster* m = hitter(c.ability);
        c.prepare();
        // Copied after prepare, so that what it set counts as the starting point and not as a
        // change.
        const Player before = player;
        scriptRandomAnswers(c.answers);
        m->applyHitEffect();
        EXPECT_EQ(scriptedDrawRequests().size(), c.answers.size());
        EXPECT_EQ(shown(), "");
        EXPECT_FALSE(anyStarPrinted());
        EXPECT_EQ(player.x, before.x);
        EXPECT_EQ(player.y, before.y);
        EXPECT_EQ(player.warmth, before.warmth);
        EXPECT_EQ(player.bleedingTurns, before.bleedingTurns);
        EXPECT_EQ(player.hitPoints, before.hitPoints);
        EXPECT_EQ(m->x, 11);
        TearDown();
    }
}

TEST_F(HitEffects, WallsNeverCollapseNextToTheFrame) {
    // At columns 1 and 78 and rows 1 and 17 the player touches the frame, which is drawn with the
    // same '#' as an ordinary wall. The chance lands, yet nothing may collapse, or the edge of the
    // map would be opened.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 9}, {78, 9}, {40, 1}, {40, 17}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        SetUp();
        player.x = x;
        player.y = y;
        // East of column 78 lies the frame, so there the monster stands to the west instead.
        Monster* m = hitter(MonsterAbility::CrumblesWalls, x == 78 ? 77 : x + 1, y);
        scriptRandomAnswers({0});
        m->applyHitEffect();
        EXPECT_EQ(shown(), "");
        EXPECT_EQ(dungeon[0].at(0, 0).glyph, '#');
        EXPECT_EQ(player.hitPoints, 100);
        TearDown();
    }
}

TEST_F(HitEffects, SicknessDrawPicksFeverSicknessOrBoth) {
    struct Case {
        int kind;
        std::vector<int> answers;
        int fever;
        int sickness;
    };
    // An answer of 1 brings fever alone and 2 sickness alone. Only the length that is needed gets
    // drawn, so these scripts have three answers where both illnesses together take four.
    for (const Case& c : std::vector<Case>{{1, {0, 1, 10}, 135, 0}, {2, {0, 2, 5}, 0, 45}}) {
        SCOPED_TRACE(c.kind);
        SetUp();
        Monster* m = hitter(MonsterAbility::ContagiousSickness);
        scriptRandomAnswers(c.answers);
        m->applyHitEffect();
        EXPECT_EQ(player.feverTurns, c.fever);
        EXPECT_EQ(player.sicknessTurns, c.sickness);
        EXPECT_EQ(shown(), "You sneeze and feel sick.");
        TearDown();
    }
}

TEST_F(HitEffects, BleedingGetsWorseOnAFurtherChanceAndMayWetTheClothes) {
    Monster* m = hitter(MonsterAbility::CausesBleeding);
    wearShirt(-1);
    player.bleedingTurns = 3;
    // Chance, further chance, clothes roll, the order of the five cloth
    // slots (the shirt first), the wetting itself, length.
    scriptRandomAnswers({0, 0, 0, 0, 1, 2, 3, 4, 10, 5});
    m->applyHitEffect();
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{9, 10, 4, 5, 5, 5, 5, 5, 100, 6}));
    EXPECT_EQ(shown(), "The bleeding gets worse. Your clothes get wet from the blood.");
    // New turns are added to those left: 3 + 5 + the drawn 5 = 13. The same base of 5 gives 7
    // turns for a fresh wound with an answer of 2.
    EXPECT_EQ(player.bleedingTurns, 13);
    // Dry (-1) + 50 + 10.
    EXPECT_EQ(player.carriedItems[0].prefixOrWetness, 59);
}

TEST_F(HitEffects, DrainedLifeStopsAtTheMaximum) {
    Monster* m = hitter(MonsterAbility::DrainsLife);
    // 8 + 5 would be 13, which is cut to the monster's maximum of 10.
    m->hitPoints = 8;
    m->damageMin = 5;
    scriptRandomAnswers({0});
    m->applyHitEffect();
    EXPECT_EQ(m->hitPoints, 10);
}

// With fewer than 3 special points at most the one point burns; below(0)
// would answer the smallest int.
TEST_F(HitEffects, EnergyBurnWithATinyMaximum) {
    for (int maximum : {0, 1, 2}) {
        SCOPED_TRACE(maximum);
        SetUp();
        player.maxSpecialPoints = maximum;
        // The current points are set by hand, even above the maximum, so that there is one to
        // lose. The single request is the chance, which shows that the amount was not drawn.
        player.specialPoints = 2;
        Monster* m = hitter(MonsterAbility::BurnsEnergy);
        scriptRandomAnswers({0});
        m->applyHitEffect();
        EXPECT_EQ(scriptedDrawRequests(), std::vector<int>{5});
        EXPECT_EQ(player.specialPoints, 1);
        TearDown();
    }
}

// A shooter may hit from several cells away: the push is one cell along the
// direction of the shot, and never off the map.
TEST_F(HitEffects, KnockBackFromADistance) {
    struct Case {
        const char* what;
        int playerX, playerY, monsterX, monsterY;
        bool moves;
        int toX, toY;
    };
    // Only the sign of the distance counts on each axis. Seen from (15, 14) the player at (10, 10)
    // is 5 west and 4 north, so he moves by one on both, to (9, 9). In the first two rows the next
    // cell is the frame, so he stays.
    const std::vector<Case> cases = {
        {"from 5 cells east against the west frame", 1, 10, 6, 10, false, 1, 10},
        {"from 5 cells south against the north frame", 30, 1, 30, 6, false, 30, 1},
        {"diagonally from afar", 10, 10, 15, 14, true, 9, 9},
        {"from 5 cells west", 10, 10, 5, 10, true, 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        player.x = c.playerX;
        player.y = c.playerY;
        // The player was put here by hand, so his cell has to be marked by hand too. The last
        // check then expects the mark under him whether he moved or not.
        dungeon[0].at(c.playerX, c.playerY).occupied = 1;
        Monster* m = hitter(MonsterAbility::Knockbacks, c.monsterX, c.monsterY);
        scriptRandomAnswers({1});
        m->applyHitEffect();
        EXPECT_EQ(player.x, c.toX);
        EXPECT_EQ(player.y, c.toY);
        EXPECT_EQ(shown(), c.moves ? "The powerful strike knocks you back a bit." : "");
        EXPECT_EQ(dungeon[0].at(c.toX, c.toY).occupied, 1);
        TearDown();
    }
}

// A blink that keeps drawing cells that will not do gives up quietly.
TEST_F(HitEffects, ABlinkGivesUpAfterManyDraws) {
    Monster* m = hitter(MonsterAbility::Blinks);
    // One visible free cell is needed for the blink to start drawing at all; with none it refuses
    // right after its chance.
    see(30, 5);
    std::vector<int> answers = {0};
    answers.resize(1 + 2 * 100000, 0);  // every draw names the frame corner
    scriptRandomAnswers(answers);
    m->applyHitEffect();
    // The chance and 100000 pairs of column and row make 200001 answers, all of them used up.
    // Without such a limit a blink would go on for as long as its draws named unfit cells.
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(m->x, 11);
    EXPECT_EQ(m->y, 10);
    EXPECT_EQ(shown(), "");
}

TEST_F(HitEffects, ALandedBlowShowsItsEffect) {
    Monster* m = hitter(MonsterAbility::CausesConfusion);
    // With equal bounds the damage is fixed, and the script below holds no answer for it.
    m->damageMin = 2;
    m->damageMax = 2;
    // To-hit, critical, the two rare wounds, the effect's chance and length.
    scriptRandomAnswers({1000, 99, 1, 1, 0, 3});
    // The attack applies the effect itself once the blow has landed, so the effect's draws come
    // after those of the blow and its text follows the hit message.
    EXPECT_EQ(m->meleeAttack(), 1);
    EXPECT_EQ(shown(), "The rat hits you. You feel dizzy.");
    EXPECT_EQ(player.confusionTurns, 5);
}

}  // namespace
