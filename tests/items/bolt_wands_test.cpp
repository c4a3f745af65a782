// The bolt, ray, ring, touch and blood wands.
#include "items/bolt_wands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>

#include "core/key_bindings.h"
#include "core/tick_loop.h"
#include "items/wand_flights.h"
#include "tests/items/wand_fixture.h"
#include "tests/support/end_of_game_files.h"
#include "tests/support/scratch_directory.h"

namespace {

// The tests zap a wand with the keys that answer its prompts, then compare the messages, the
// printed cells, the hit points and whether the wand became known. The player stands at (10, 10)
// unless moved, so key 6 sends a flight to (11, 10) first and key 5 turns the wand on the player.
// Levels, monsters, floor colours and the message log live on between zaps of one test, so the
// tests that loop over cases set them again before the next zap. Where the order of random draws
// matters, the draws are scripted and the requested ranges compared.
class BoltWands : public WandTest {};

// The digits lie as on a numeric keypad, with 7 up and to the left. Opposite directions share a
// glyph, so the eight digits need only four.
TEST(WandFlightGlyphs, EachDigitFliesInItsGlyph) {
    const struct {
        char digit;
        char glyph;
    } cases[] = {{'7', '\\'}, {'8', '|'}, {'9', '/'}, {'4', '-'}, {'6', '-'}, {'1', '/'}, {'2', '|'}, {'3', '\\'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digit);
        int dx = 0;
        int dy = 0;
        // Asserted, since a refused digit would leave the step at (0, 0) and the glyph check below
        // would mean nothing.
        ASSERT_TRUE(digitStep(c.digit, dx, dy));
        EXPECT_EQ(flightGlyph(dx, dy), c.glyph);
    }
}

TEST_F(BoltWands, AStraightBoltFliesSixCellsThroughMonsters) {
    // Damage grows with the level, so tests that check exact hit points fix it first.
    player.level = 4;
    Monster* near = addMonster(12, 10, "orc", 100);
    Monster* far = addMonster(16, 10, "troll", 100);
    // The flight covers x = 11 to 16, so 17 is the first cell it must not touch.
    Monster* beyond = addMonster(17, 10, "ogre", 100);
    zap(WandFrost, "6");
    EXPECT_EQ(near->hitPoints, 86) << "3.5 x 4";
    EXPECT_EQ(far->hitPoints, 86);
    EXPECT_EQ(beyond->hitPoints, 100) << "7 cells away";
    EXPECT_NE(said().find("The wand shoots out an icy bolt. The bolt hits the orc. The bolt hits the troll. "),
              std::string::npos)
        << said();
    EXPECT_TRUE(known(WandFrost));
    // Cells with a monster in them are drawn too, and once each, so a hit neither hides nor
    // repeats the bolt.
    for (int x = 11; x <= 16; ++x) EXPECT_EQ(drawnAt('-', x, 10, Cyan), 1) << x;
    EXPECT_EQ(drawnAt('-', 17, 10, Cyan), 0);
    // Six cells, a 50 ms pause after each.
    EXPECT_EQ(pauses(), 6);
}

// The last cell drawn is the one before the block. The block keeps its glyph and colour, so even
// fire does not melt it, and the monster behind it is sheltered.
TEST_F(BoltWands, AStraightBoltStopsInFrontOfAnIceblock) {
    cell(13, 10).glyph = '\'';
    Monster* behind = addMonster(14, 10, "orc", 100);
    zap(WandFire, "6");
    EXPECT_EQ(behind->hitPoints, 100);
    EXPECT_EQ(cell(13, 10).glyph, '\'');
    EXPECT_EQ(cell(13, 10).colour, White);
    EXPECT_EQ(drawnAt('-', 12, 10, LightRed), 1);
    EXPECT_EQ(drawnAt('-', 13, 10, LightRed), 0);
}

TEST_F(BoltWands, FrostFreezesOnlyGreyFloorsAndFireMeltsEverywhereOutOfViewToo) {
    zap(WandFrost, "6");
    // The whole flight from 11 to 16 turns icy, and 17 keeps its white floor. Cell (0, 0) carries
    // the colour that tells the kind of floor, here still the grey one.
    EXPECT_EQ(cell(11, 10).colour, LightCyan);
    EXPECT_EQ(cell(16, 10).colour, LightCyan);
    EXPECT_EQ(cell(17, 10).colour, White);

    cell(0, 0).colour = White;  // a snowy floor
    // West is used because the cells to the east are frozen already and would show nothing.
    zap(WandFrost, "4");
    EXPECT_EQ(cell(9, 10).colour, White);

    cell(0, 0).colour = Cyan;  // an icy floor, seen only next to the player
    player.sightRadius = 1;
    // The whole row is icy but the diagonal crosses it only at (11, 11), the one cell of the row
    // that can melt.
    for (int x = 11; x <= 16; ++x) cell(x, 11).colour = LightCyan;
    zap(WandFire, "3");
    EXPECT_EQ(cell(11, 11).colour, White);
    EXPECT_EQ(drawnAt('\\', 11, 11, LightRed), 1);
    EXPECT_EQ(drawnAt('\\', 13, 13, LightRed), 0) << "out of view";
    EXPECT_EQ(cell(11, 11).colour, White);
    // The diagonal 3 passes (12,12), (13,13)...; the row-11 cells stay.
    cell(12, 12).colour = LightCyan;
    // With a sight radius of 1 this cell is out of view: the bolt must melt it although no glyph
    // is drawn there.
    cell(13, 13).colour = LightCyan;
    zap(WandFire, "3");
    EXPECT_EQ(cell(13, 13).colour, White) << "melted out of view";
}

// At level 4 an ordinary hit costs 3.5 x 4 = 14, the opposite element 24, the monster's own
// element nothing, and a named demon loses only 10. Acid has no opposite, so a demon with a cold
// touch still loses 10. The whole name must match: "Nonehes clone" takes the full 14 and is
// written with "the".
TEST_F(BoltWands, BoltsAndRingsByTheMonstersElement) {
    struct Case {
        const char* what;
        int kind;
        std::string keys;
        const char* name;
        int ability;
        const char* words;
        int hitPoints;  // of 100 at level 4
    };
    const std::vector<Case> cases = {
        {"frost on the cold", WandFrost, "6", "orc", MonsterAbility::ColdTouch,
         "The bolt hits the orc. Nothing happens to the monster. ", 100},
        {"frost on the warm", WandFrost, "6", "orc", MonsterAbility::WarmTouch,
         "The bolt hits the orc. The monster shrieks in pain. ", 76},
        {"fire on frostbite", WandFire, "6", "orc", MonsterAbility::Frostbites,
         "The bolt hits the orc. The monster shrieks in pain. ", 76},
        {"fire on the warm", WandFire, "6", "orc", MonsterAbility::WarmTouch,
         "The bolt hits the orc. Nothing happens to the monster. ", 100},
        {"a named demon", WandFire, "6", "Nonehes", 0, "The bolt hits Nonehes. ", 90},
        {"a name that only holds a demon's", WandFire, "6", "Nonehes clone", 0,
         "The bolt hits the Nonehes clone. ", 86},
        {"fireball on the cold", WandFireball, "", "orc", MonsterAbility::ColdTouch,
         "The wand summons a huge sea of fire around you. The fire engulfs the orc. The monster shrieks in pain. ",
         76},
        {"snowstorm", WandSnowstorm, "", "orc", 0,
         "The wand summons a blizzard with sharp icicles around you. The frost engulfs the orc. ", 86},
        {"acid rain on the cold", WandAcidRain, "", "Ikuazz", MonsterAbility::ColdTouch,
         "The wand summons a toxic acid rain around you. The acid burns Ikuazz. ", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        // A fresh log keeps the words of an earlier case from satisfying the search below.
        messageLog = MessageLog{};
        player.carriedItems.clear();
        player.level = 4;
        // The cell next to the player on the east lies both in the path of key 6 and in the ring,
        // so one place serves both sorts of wand.
        Monster* m = addMonster(11, 10, c.name, 100);
        m->ability = c.ability;
        zap(c.kind, c.keys);
        EXPECT_NE(said().find(c.words), std::string::npos) << said();
        EXPECT_EQ(m->hitPoints, c.hitPoints);
        EXPECT_TRUE(known(c.kind));
    }
}

// The order shows in the messages: (9, 11) belongs to the first column and comes before (10, 9). A
// walk row by row would name the bat first.
TEST_F(BoltWands, ARingVisitsTheEightNeighboursColumnByColumn) {
    Monster* west = addMonster(9, 11, "rat", 100);
    Monster* north = addMonster(10, 9, "bat", 100);
    wall(11, 11);
    zap(WandAcidRain);
    EXPECT_NE(said().find("The acid burns the rat. The acid burns the bat. "), std::string::npos) << said();
    EXPECT_LT(west->hitPoints, 100);
    EXPECT_LT(north->hitPoints, 100);
    EXPECT_EQ(drawnAt('*', 11, 11, LightGreen), 0) << "walls get no star";
    EXPECT_EQ(drawnAt('*', 11, 9, LightGreen), 1);
    EXPECT_EQ(drawnAt('*', 10, 10, LightGreen), 0) << "never the player's own cell";
}

// A kill removes the monster's record while the flight, ring or burst is still under way. Two
// monsters per zap make sure that the walk goes on properly after the first removal, and an empty
// list shows that both are gone.
TEST_F(BoltWands, BoltsAndRingsThatKillLeaveNoRecordBehind) {
    player.level = 10;
    // Spare keys for the full message lines.
    const std::string more(12, ' ');
    addMonster(11, 10, "rat", 5);
    addMonster(12, 10, "rat", 5);
    zap(WandFire, "6" + more);
    EXPECT_EQ(monsterList, nullptr);
    messageLog = MessageLog{};
    addMonster(9, 9, "rat", 5);
    addMonster(11, 11, "rat", 5);
    // A ring asks for no direction, so the keys here only page through the messages.
    zap(WandFireball, more);
    EXPECT_EQ(monsterList, nullptr);
    messageLog = MessageLog{};
    cell(11, 10).colour = Red;  // a pool next to two monsters
    addMonster(12, 10, "rat", 5);
    // Both rats touch the pool at (11, 10), so its single burst has to kill two.
    addMonster(12, 11, "rat", 5);
    zap(WandBloodIgnition, more);
    EXPECT_EQ(monsterList, nullptr);
}

// Each hit leaves two thirds of the speed: 10000 becomes 6667, and 6667 becomes 4445. The speed
// keeps shrinking with repeated hits, hit points are untouched and a named demon is immune.
TEST_F(BoltWands, SlowingBolts) {
    Monster* m = addMonster(12, 10, "orc", 100);
    m->speed = 10000;
    Monster* demon = addMonster(13, 10, "Omuerp", 100);
    demon->speed = 10000;
    zap(WandSlowing, "6");
    EXPECT_EQ(m->speed, 6667);
    EXPECT_EQ(demon->speed, 10000);
    EXPECT_NE(said().find("The wand shoots out a strange transparent bolt. The bolt hits the orc. The monster's "
                          "actions slow down. The bolt hits Omuerp. The demon seems to be immune to the bolt. "),
              std::string::npos)
        << said();
    zap(WandSlowing, "6");
    EXPECT_EQ(m->speed, 4445);
    EXPECT_EQ(m->hitPoints, 100);

    messageLog = MessageLog{};
    // While the player has a speed boost the bolt hits but slows nothing; the same zap without the
    // boost brings 30 turns of slowness.
    player.speedBoost = 3;
    zap(WandSlowing, "5");
    // The sentence is 35 characters long, so this compares the very end of the log: no message
    // about becoming slower may follow it.
    EXPECT_EQ(said().substr(said().size() - 35), "A strange vibrating bolt hits you. ");
    EXPECT_EQ(player.slownessTurns, 0);
    player.speedBoost = 0;
    zap(WandSlowing, "5");
    EXPECT_NE(said().find("Everything around you seems to become faster. Oh wait, it's you who became slower. "),
              std::string::npos);
    EXPECT_EQ(player.slownessTurns, 30);
}

// At level 3 a bolt on oneself costs 3 x 3 = 9 hit points, less than the 3.5 per level that
// monsters take. Frost also takes 300 warmth, fire adds 300 and lightning leaves it alone.
TEST_F(BoltWands, BoltsTurnedOnThePlayer) {
    struct Case {
        int kind;
        const char* words;
        int warmth;
    };
    const std::vector<Case> cases = {
        {WandLightning, "An electric bolt hits you. The surface of your nose is shocked. ", 6000},
        {WandFrost, "A bolt of ice and snow hits you. The surface of your nose freezes. ", 5700},
        {WandFire, "A fiery bolt of magma hits you. The surface of your nose burns. ", 6300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        messageLog = MessageLog{};
        player.hitPoints = 100;
        // Put back for each case, since frost and fire move it.
        player.warmth = 6000;
        player.level = 3;
        zap(c.kind, "5");
        EXPECT_NE(said().find(c.words), std::string::npos) << said();
        EXPECT_EQ(player.hitPoints, 91);
        EXPECT_EQ(player.warmth, c.warmth);
        EXPECT_TRUE(known(c.kind));
    }
}

// The wall stands right beside the player, so the bolt turns at once, passes through the player's
// own cell and flies on to the orc. Player and orc both take the full 3.5 x 4 = 14.
TEST_F(BoltWands, LightningBouncesBackOffAnAdjacentWall) {
    player.level = 4;
    wall(11, 10);
    Monster* west = addMonster(7, 10, "orc", 100);
    const int hp = player.hitPoints;
    zap(WandLightning, "6");
    EXPECT_NE(said().find("The wand shoots out an electric bolt. The bolt bounces. The bolt hits you. The bolt hits "
                          "the orc. "),
              std::string::npos)
        << said();
    EXPECT_EQ(player.hitPoints, hp - 14);
    EXPECT_EQ(west->hitPoints, 86);
    EXPECT_EQ(drawnAt('-', 9, 10, Yellow), 1) << "flies on westwards";
}

// The orc stands three cells away with a sight radius of 1. Lightning must neither hurt nor
// mention it, while frost does hurt it. Lightning goes first so that the hit points are still
// whole when checked.
TEST_F(BoltWands, LightningPassesAMonsterInTheDarkThatFrostHits) {
    player.sightRadius = 1;
    Monster* m = addMonster(13, 10, "orc", 100);
    zap(WandLightning, "6");
    EXPECT_EQ(m->hitPoints, 100);
    EXPECT_EQ(said().find("The bolt hits"), std::string::npos);
    zap(WandFrost, "6");
    EXPECT_LT(m->hitPoints, 100);
}

TEST_F(BoltWands, DiagonalLightningBouncesOffTheWallItMeets) {
    // Fired north-east with a wall row above: the bolt turns south-east.
    for (int x = 5; x < 20; ++x) wall(x, 9);
    // The first step would enter the wall at (11, 9). Only the vertical direction turns, and the
    // flight goes on from (11, 10), the cell below that wall, to (12, 11) with the glyph of the
    // new diagonal.
    zap(WandLightning, "9");
    EXPECT_NE(said().find("The bolt bounces. "), std::string::npos);
    EXPECT_EQ(drawnAt('\\', 11, 10, Yellow), 1);
    EXPECT_EQ(drawnAt('\\', 12, 11, Yellow), 1);
}

// The eastern ray meets the wall at once and comes back through the player, who loses 1 x 3 hit
// points. The southern ray hits a demon two cells away, out of view with a sight radius of 1, so
// unlike lightning the rays do strike in the dark.
TEST_F(BoltWands, FourRaysBounceAndHitThePlayer) {
    player.level = 3;
    wall(11, 10);
    Monster* south = addMonster(10, 12, "Uramesiel", 100);
    const int hp = player.hitPoints;
    player.sightRadius = 1;
    zap(WandRays);
    EXPECT_NE(said().find("The wand shoots out four magical rays. The ray bounces. The bolt hits you! Ouch. "),
              std::string::npos)
        << said();
    EXPECT_NE(said().find("The bolt hits the Uramesiel. "), std::string::npos) << "rays always write the";
    EXPECT_EQ(south->hitPoints, 94) << "2 x 3 for a named demon";
    EXPECT_EQ(player.hitPoints, hp - 3);
    EXPECT_TRUE(known(WandRays));
}

// One monster in each direction, two cells away, makes the order of the rays readable from the
// messages and leaves a free cell beside the player for checking each ray's glyph.
TEST_F(BoltWands, FourRaysGoEastWestSouthNorth) {
    addMonster(12, 10, "orc", 100);
    addMonster(8, 10, "troll", 100);
    addMonster(10, 12, "ogre", 100);
    addMonster(10, 8, "rat", 100);
    zap(WandRays);
    EXPECT_NE(said().find("The bolt hits the orc. The bolt hits the troll. The bolt hits the ogre. The bolt hits the "
                          "rat. "),
              std::string::npos)
        << said();
    EXPECT_EQ(drawnAt('-', 11, 10, LightBlue), 1);
    EXPECT_EQ(drawnAt('-', 9, 10, LightBlue), 1);
    EXPECT_EQ(drawnAt('|', 10, 11, LightBlue), 1);
    EXPECT_EQ(drawnAt('|', 10, 9, LightBlue), 1);
}

// Draining moves 200 warmth at level 4: the player gains it from a common monster and loses it on
// himself, while a frostbiter costs 400 and a warm monster gives 400. Quartering takes 25 of 100,
// or 20 from a demon. Life drain takes 3 x 4 = 12 from the living and 8 from an impure monster or
// a demon.
TEST_F(BoltWands, Touches) {
    struct Case {
        const char* what;
        int kind;
        std::string key;
        const char* name;
        int ability;
        // Goes into livingBeing; 0 is what makes the life drain feel impure.
        int living;
        const char* words;
        int warmth;
        int monsterHp;  // of 100 at level 4
        // The maximum of 104 caps the life drain: 100 + 12 and 100 + 8 both end at 104.
        int playerHp;   // of 100, maximum 104
    };
    const std::vector<Case> cases = {
        {"drain self", WandDrain, "5", "", 0, 1, "The wand draws your own warmth and doesn't give it back! ", 5800,
         100, 100},
        {"drain a frostbiter", WandDrain, "6", "orc", MonsterAbility::Frostbites, 1,
         "The wand sucks warmth from the monster to you. You shiver! ", 5600, 100, 100},
        {"drain the warm", WandDrain, "6", "orc", MonsterAbility::WarmTouch, 1, "You sweat! ", 6400, 100, 100},
        {"drain another", WandDrain, "6", "orc", 0, 1, "The wand sucks warmth from the monster to you. ", 6200, 100,
         100},
        {"quartering self", WandQuartering, "5", "", 0, 1,
         "The wand squeezes you, taking a percentage of your remaining health. Your original shape returns after a "
         "painful moment. ",
         6000, 100, 75},
        {"quartering", WandQuartering, "6", "orc", 0, 1,
         "The wand squeezes the monster for a while, taking a percentage of its remaining health. ", 6000, 75, 100},
        {"quartering a demon", WandQuartering, "6", "Vir've", 0, 1, "", 6000, 80, 100},
        {"life drain self", WandLifeDrain, "5", "", 0, 1,
         "This makes you feel weak, but your strength returns almost instantly. ", 6000, 100, 100},
        {"life drain a living", WandLifeDrain, "6", "orc", 0, 1,
         "The wand sucks health from the monster and gives it to you. ", 6000, 88, 104},
        {"life drain an impure", WandLifeDrain, "6", "golem", 0, 0,
         "The wand sucks health from the monster and gives it to you. The monster's lifeforce felt impure. You feel "
         "hollow. ",
         6000, 92, 104},
        {"life drain a demon", WandLifeDrain, "6", "Vir've", 0, 1, "", 6000, 92, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeMonsterList();
        messageLog = MessageLog{};
        player.carriedItems.clear();
        // Several cases share a wand, so it is made unknown again; otherwise the check at the end
        // would pass on what an earlier case taught.
        player.identifiedTypes[wandRow(c.kind)] = 0;
        player.level = 4;
        player.warmth = 6000;
        player.hitPoints = 100;
        player.maxHitPoints = 104;
        // The cases turned on the player have no monster and leave m null, which is why the steps
        // below test it.
        Monster* m = *c.name ? addMonster(11, 10, c.name, 100) : nullptr;
        if (m) {
            m->ability = c.ability;
            m->livingBeing = c.living;
        }
        // Empties the record of prints, so that a flash from an earlier case is not counted for
        // this one.
        memterm::reset();
        zap(c.kind, c.key);
        EXPECT_NE(said().find(c.words), std::string::npos) << said();
        EXPECT_EQ(player.warmth, c.warmth);
        EXPECT_EQ(player.hitPoints, c.playerHp);
        if (m) { EXPECT_EQ(m->hitPoints, c.monsterHp); }
        EXPECT_TRUE(known(c.kind));
        // The flash belongs on the touched cell: the monster's at x = 11, or the player's own at x
        // = 10.
        const int flashX = m ? 11 : 10;
        EXPECT_GE(drawnAt('*', flashX, 10, c.kind == WandDrain       ? Yellow
                                           : c.kind == WandQuartering ? DarkGrey
                                                                      : Red),
                  1);
    }
}

// A touch that finds nobody still flashes on the floor but teaches nothing about the wand. On a
// wall even the flash is left out.
TEST_F(BoltWands, ATouchOnEmptyFloorOnlyFlashes) {
    zap(WandDrain, "6");
    EXPECT_EQ(drawnAt('*', 11, 10, Yellow), 1);
    EXPECT_FALSE(known(WandDrain));
    wall(9, 10);
    memterm::reset();
    zap(WandDrain, "4");
    EXPECT_EQ(drawnAt('*', 9, 10, Yellow), 0) << "a wall gets nothing";
}

// The health paid is 3.5 x 10 = 35, so 100 falls to 65. Energy ends at 9999, one short of the
// action cost of 10000.
TEST_F(BoltWands, HasteOnThePlayer) {
    player.level = 10;
    player.actionCost = 10000;
    player.energy = 0;
    player.hitPoints = 100;
    player.specialPoints = 30;
    player.maxSpecialPoints = 70;
    zap(WandHaste, "5");
    EXPECT_EQ(player.energy, 9999);
    EXPECT_EQ(player.hitPoints, 65);
    EXPECT_EQ(player.specialPoints, 70) << "30 + 60, capped";
    EXPECT_NE(said().find("The wand drains your health, but grants you energy. "), std::string::npos);
}

// Haste costs the orc 3.5 x 6 = 21 of its 20 hit points, yet the zap itself neither removes nor
// reports it. It stays in the list at -1, with its speed of 500 added to its energy, until the
// monsters' turns clear it away.
TEST_F(BoltWands, HasteLeavesAMonsterToTheDeathPassOfTheTick) {
    player.level = 6;
    Monster* m = addMonster(11, 10, "orc", 20);
    m->speed = 500;
    m->energy = 100;
    zap(WandHaste, "6");
    // Checked before m is read, because the pointer is only good while the record is still in the
    // list.
    EXPECT_TRUE(listed(m));
    EXPECT_EQ(m->hitPoints, -1);
    EXPECT_EQ(m->energy, 600);
    EXPECT_EQ(said().find("You kill"), std::string::npos);
    // This pass does the burying, so the list is empty and the orc is named in the log only after
    // it.
    runMonsterTurns();
    EXPECT_EQ(monsterList, nullptr);
    EXPECT_NE(said().find("orc"), std::string::npos) << "the kill is reported in the pass: " << said();
}

TEST_F(BoltWands, BloodRain) {
    // Starting from 1 shows that the rain adds 5 to a boost instead of setting it: strength ends
    // at 6, the others at 5.
    player.strengthBoost = 1;
    zap(WandBloodRain);
    EXPECT_NE(said().find("A dark, red cloud appears above you. It starts raining... Blood! You feel an urge to "
                          "growl! The beast within you wakes up! "),
              std::string::npos);
    EXPECT_EQ(said().find("Your clothes get wet from the blood. "), std::string::npos) << "nothing worn";
    for (int x : {10, 11, 12}) {
        SCOPED_TRACE(x);  // the player's own cell is floor too
        const int colour = cell(x, 10).colour;
        // The draws are not scripted here, so either shade of red is accepted.
        EXPECT_TRUE(colour == Red || colour == LightRed) << colour;
    }
    EXPECT_EQ(cell(30, 10).colour, White) << "out of view";
    EXPECT_EQ(cell(0, 0).colour, LightGrey) << "the palette marker stays";
    EXPECT_EQ(player.strengthBoost, 6);
    EXPECT_EQ(player.dexterityBoost, 5);
    EXPECT_EQ(player.agilityBoost, 5);
    EXPECT_EQ(player.speedBoost, 5);
    EXPECT_TRUE(known(WandBloodRain));
}

// With sight 1 the nine cells around the player take a draw each, column by
// column, after the five of the clothes' wetting order; 0 paints a cell
// red, 1 light red.
TEST_F(BoltWands, BloodRainColoursTheCellsInViewInOrder) {
    player.sightRadius = 1;
    // The wall takes a draw and a colour like the floor around it, so the block still needs nine
    // answers.
    wall(11, 9);
    // Refreshes what is in view after the radius and the wall have changed.
    see();
    struct Cell {
        int x, y, colour;
    };
    // Listed in the order in which the cells are painted, because the scripted draws are built
    // from this list one by one.
    const Cell cells[] = {{9, 9, Red},  {9, 10, LightRed},  {9, 11, LightRed},
                          {10, 9, Red}, {10, 10, LightRed}, {10, 11, Red},
                          {11, 9, Red}, {11, 10, Red},      {11, 11, LightRed}};
    // The five wetting draws come first even though nothing is worn. Without these answers the
    // colours would be shifted by five draws.
    std::vector<int> draws = {0, 1, 2, 3, 4};
    for (const Cell& c : cells) draws.push_back(c.colour == Red ? 0 : 1);
    zap(WandBloodRain, "", draws);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    // Five requests out of 5 and nine out of 2: a draw added, dropped or moved changes this list
    // even if the colours happen to agree.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    for (const Cell& c : cells) EXPECT_EQ(cell(c.x, c.y).colour, c.colour) << c.x << "," << c.y;
    EXPECT_EQ(cell(12, 10).colour, White) << "out of view";
}

// A pool's burst flashes its 3 x 3 block column by column, a draw each: 0
// light red, 1 red.
TEST_F(BoltWands, BloodIgnitionFlashesTheBlockInOrder) {
    cell(13, 10).colour = Red;
    struct Flash {
        int x, y, colour;
    };
    const Flash flashes[] = {{12, 9, LightRed}, {12, 10, Red},      {12, 11, Red},
                             {13, 9, LightRed}, {13, 10, Red},      {13, 11, LightRed},
                             {14, 9, LightRed}, {14, 10, LightRed}, {14, 11, Red}};
    std::vector<int> draws;
    // The shades are numbered the other way round from the rain of blood: here 0 stands for light
    // red.
    for (const Flash& f : flashes) draws.push_back(f.colour == LightRed ? 0 : 1);
    zap(WandBloodIgnition, "", draws);
    EXPECT_EQ(scriptedAnswersLeft(), 0u);
    EXPECT_EQ(scriptedDrawRequests(), std::vector<int>(9, 2));
    for (const Flash& f : flashes) {
        SCOPED_TRACE(std::to_string(f.x) + "," + std::to_string(f.y));
        EXPECT_EQ(drawnAt('*', f.x, f.y, f.colour), 1);
        // The other shade must be absent, so each cell is flashed once in one colour and not drawn
        // over.
        EXPECT_EQ(drawnAt('*', f.x, f.y, f.colour == Red ? LightRed : Red), 0);
    }
}

// A burst reaches the 3 x 3 block around its pool. The orc at (11, 11) touches both pools and
// loses 2 x 10; the player is two cells from (12, 12), so only the pool underfoot burns him, for 2
// x 4 = 8.
TEST_F(BoltWands, BloodIgnitionBurnsThePoolsInView) {
    player.level = 4;
    cell(10, 10).colour = Red;  // the player stands in a pool
    wall(12, 12);
    // A wall can carry blood as well and burns like a floor pool.
    cell(12, 12).colour = LightRed;
    cell(30, 10).colour = Red;  // out of view
    Monster* m = addMonster(11, 11, "orc", 100);  // next to both pools
    const int hp = player.hitPoints;
    zap(WandBloodIgnition);
    EXPECT_NE(said().find("The wand resonates with the blood around you, making the pools hiss and then burst into "
                          "demonic flames! "),
              std::string::npos);
    EXPECT_NE(said().find("The demonic fires burn the orc. "), std::string::npos);
    EXPECT_NE(said().find("The demonic fires burn you! "), std::string::npos);
    EXPECT_EQ(m->hitPoints, 80) << "10 from each of two bursts";
    EXPECT_EQ(player.hitPoints, hp - 8);
    EXPECT_EQ(cell(10, 10).colour, White);
    EXPECT_EQ(cell(12, 12).colour, White) << "a burnt wall on a grey floor turns white";
    EXPECT_EQ(cell(30, 10).colour, Red);
    EXPECT_TRUE(known(WandBloodIgnition));

    messageLog = MessageLog{};
    // Made unknown again so that the second zap can show that a zap without a pool teaches
    // nothing.
    player.identifiedTypes[wandRow(WandBloodIgnition)] = 0;
    // The pools in view are burnt out and the one at (30, 10) is still out of view, so nothing is
    // left to ignite.
    zap(WandBloodIgnition);
    EXPECT_NE(said().find("Nothing appears to happen. "), std::string::npos);
    EXPECT_FALSE(known(WandBloodIgnition));
}

// After a rain of blood in a large lit room every cell in view is a pool:
// thousands of flashes, which at 50 ms each held the game for minutes. They
// are all drawn, at one even pace, within 3 s.
TEST_F(BoltWands, BloodIgnitionInALargeLitRoomIsOverInThreeSeconds) {
    player.sightRadius = 9;
    player.x = 40;
    see();
    zap(WandBloodRain);
    int pools = 0;
    for (int x = 0; x < MapWidth; ++x) {
        // After the rain a visible cell that is not white counts as a pool.
        for (int y = 0; y < MapHeight; ++y) pools += cell(x, y).visible && cell(x, y).colour != White ? 1 : 0;
    }
    ASSERT_GT(pools, 200);
    // Drops the prints and pauses of the rain, so that those counted below belong to the ignition
    // alone.
    memterm::reset();
    zap(WandBloodIgnition, std::string(60, ' '));  // the keys answer "-More-"

    int flashes = 0;
    for (const memterm::Print& print : memterm::printLog()) flashes += print.text == "*" ? 1 : 0;
    const std::vector<std::uint32_t>& sleeps = memterm::sleeps();
    EXPECT_EQ(static_cast<int>(sleeps.size()), flashes) << "a pause after every flash";
    // A pool has up to nine cells to flash, a few less at the edge of the view. With over 200
    // pools that makes more than 1600 flashes, or 80 s at 50 ms each.
    EXPECT_GT(flashes, 8 * pools);
    std::uint64_t slept = 0;
    for (std::uint32_t micros : sleeps) {
        // One length for all pauses: the flashes may not start slowly and then rush to stay within
        // the time.
        EXPECT_EQ(micros, sleeps.front());
        slept += micros;
    }
    EXPECT_LE(slept, 3000000u);
    // The lower bound keeps the show from being cut short. Sharing 3 s in whole microseconds loses
    // little: 1800 flashes at 1666 each would still make 2998800.
    EXPECT_GT(slept, 2900000u);
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            if (cell(x, y).visible) {
                EXPECT_EQ(cell(x, y).colour, White) << x << "," << y;
            }
        }
    }
}

TEST_F(BoltWands, RandomNeverRunsItselfAgain) {
    // 5 + 1 is Random: drawn again; 10 + 1 is Detection.
    zap(WandRandom, "      ", {5, 10});
    // Exactly two requests, both over the same range: the draw of Random itself is thrown away and
    // one more is made.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{26, 26}));
    EXPECT_NE(said().find("This wand starts casting an unknown spell that isn't its own. You sense the special "
                          "objects in this level."),
              std::string::npos)
        << said();
    EXPECT_TRUE(known(WandRandom));
    // The player learns the wand he holds, not the one whose spell it borrowed.
    EXPECT_FALSE(known(WandDetection));
}

// Harm that kills: each case ends the game with its death text.
TEST_F(BoltWands, TheHarmTableNamesEachDeath) {
    struct Case {
        int kind;
        const char* keys;
        // Used as a regular expression on the child's error output, which is why the full stop is
        // escaped.
        const char* text;
        // The wall beside the player sends lightning or a ray back at him, which is how a zap
        // aimed away from him can kill.
        int wallEast;
    };
    const Case cases[] = {
        {WandLightning, "6", "He was penetrated by a lightning bolt\\.", 1},
        {WandLightning, "5", "He electrocuted himself with a lightning bolt\\.", 0},
        {WandFrost, "5", "He froze himself with a frost bolt\\.", 0},
        {WandFire, "5", "He grilled himself with a fire bolt\\.", 0},
        {WandHaste, "5", "He converted himself into pure energy\\.", 0},
        {WandRays, "", "A magical ray penetrated him\\.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDirectory scratch;  // the scores and the post-mortem go there
        // The block runs in a child process, so the player's death and the changed map do not
        // reach the next case. Dying ends the child with code 1, while a zap that is survived goes
        // on to exit(0) and fails the test. The report is written to the error output on the way
        // out, where the text is looked for.
        EXPECT_EXIT(
            {
                player.hitPoints = player.maxHitPoints = 1;  // no low hit point warning
                if (c.wallEast) wall(11, 10);
                // "You die...", the pack, the equipment, the message history, the
                // skills and the character pages.
                memterm::pushKeys(std::string(c.keys) + " zzzz zzzz          ");
                std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
                zap(c.kind);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), std::string("post-mortem: ") + c.text);
    }
    // Blood ignition stands apart from the table because it needs a pool under the player instead
    // of a direction or a wall.
    ScratchDirectory scratch;
    EXPECT_EXIT(
        {
            player.hitPoints = player.maxHitPoints = 1;
            cell(10, 10).colour = Red;
            memterm::pushKeys(" zzzz zzzz          ");
            std::atexit([] { std::fputs(endOfGameReport().c_str(), stderr); });
            zap(WandBloodIgnition);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "post-mortem: He roasted himself with demonic flames\\.");
}

}  // namespace
