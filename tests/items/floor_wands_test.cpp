// Summoning, teleportation, detection, digging, iceblock and campfire wands.
#include "items/floor_wands.h"

#include <gtest/gtest.h>

#include "tests/items/wand_fixture.h"
#include "world/trap_kind.h"

namespace {

// Zaps wands from the player's start at (10, 10) and checks the map, the drawn glyphs, the
// messages and whether the wand's kind became known. The key passed to zap aims by keypad
// direction, with "5" for the player's own cell, and the list after it scripts the random draws.
// Tests build their scene from walls, monsters and sages first. The player, the dungeon and the
// log carry over from one zap to the next, so a later zap starts where the earlier one left
// things.
class FloorWands : public WandTest {
protected:
    // Walls in the eight cells around (10, 10) except the one given. The centre is skipped because
    // the player stands there.
    void surroundWithWallsBut(int freeX, int freeY) {
        for (int x = 9; x <= 11; ++x)
            for (int y = 9; y <= 11; ++y)
                if ((x != 10 || y != 10) && (x != freeX || y != freeY)) wall(x, y);
    }
    // Puts a sage on floor 0 and marks its cell as taken, which the sage list alone does not do.
    // It starts as seen so that a test can tell when the flag is cleared.
    void addSage(int x, int y) {
        cSage sage;
        sage.x = x;
        sage.y = y;
        sage.floor = 0;
        sage.seen = 1;
        sages.push_back(sage);
        cell(x, y).occupied = 1;
    }
};

TEST_F(FloorWands, SummoningTakesTheLastFreeNeighbour) {
    zap(WandSummon);
    EXPECT_TRUE(isMonsterAt(11, 11, 0)) << "south-east when every neighbour is free";
    EXPECT_NE(said().find("The wand summons a monster! "), std::string::npos);
    EXPECT_TRUE(known(WandSummon));

    // The first monster goes in two steps, the list and then the cell's occupied flag, so that the
    // second summons starts with nobody around.
    freeMonsterList();
    cell(11, 11).occupied = 0;
    surroundWithWallsBut(9, 9);
    zap(WandSummonVariant);
    EXPECT_TRUE(isMonsterAt(9, 9, 0));
    EXPECT_NE(said().find("The wand summons a wild and dangerous monster! "), std::string::npos);
}

TEST_F(FloorWands, SummoningWithNoRoomFizzles) {
    // One neighbour is left as floor and the sage stands on it, so there is no room although not
    // every neighbour is a wall.
    surroundWithWallsBut(9, 9);
    addSage(9, 9);
    zap(WandSummon);
    EXPECT_NE(said().find("The spell fizzles. "), std::string::npos);
    EXPECT_EQ(monsterList, nullptr);
    EXPECT_FALSE(known(WandSummon));
}

TEST_F(FloorWands, TeleportMovesThePlayerAMonsterOrASage) {
    // The draws are a column and then a row, here giving the destination (30, 5).
    zap(WandTeleport, "5", {30, 5});
    EXPECT_EQ(player.x, 30);
    EXPECT_EQ(player.y, 5);
    EXPECT_EQ(cell(10, 10).occupied, 0);
    EXPECT_EQ(cell(30, 5).occupied, 1);
    EXPECT_NE(said().find("You see a bright flash and your surroundings change. "), std::string::npos);
    EXPECT_EQ(drawnAt('*', 10, 10, Magenta), 1);
    EXPECT_TRUE(known(WandTeleport));

    // The monster's draws: a wall, the player's own cell, then a free cell.
    wall(50, 3);
    // The player now stands at (30, 5), so key 6 aims at column 31 and, further down, key 4 at
    // column 29.
    Monster* m = addMonster(31, 5, "orc", 10);
    zap(WandTeleport, "6", {50, 3, 30, 5, 40, 12});
    EXPECT_EQ(m->x, 40);
    EXPECT_EQ(m->y, 12);
    EXPECT_EQ(cell(31, 5).occupied, 0);
    EXPECT_EQ(cell(40, 12).occupied, 1);
    EXPECT_NE(said().find("The monster disappears. "), std::string::npos);

    // A sage needs 6 floor cells around: (1, 1) in the corner has 4.
    addSage(29, 5);
    zap(WandTeleport, "4", {1, 1, 60, 9});
    EXPECT_EQ(sages.back().x, 60);
    EXPECT_EQ(sages.back().y, 9);
    // A sage that was moved out of sight has to be found again.
    EXPECT_EQ(sages.back().seen, 0);
    EXPECT_EQ(cell(29, 5).occupied, 0);
    EXPECT_EQ(cell(60, 9).occupied, 1);
    EXPECT_NE(said().find("The sage disappears. "), std::string::npos);
}

TEST_F(FloorWands, TeleportAtEmptyFloorOnlyFlashesAndAtAWallDoesNothing) {
    zap(WandTeleport, "6");
    EXPECT_EQ(drawnAt('*', 11, 10, Magenta), 1);
    EXPECT_FALSE(known(WandTeleport));
    wall(9, 10);
    // Forgets what the first zap printed, so the count below covers the second zap alone.
    memterm::reset();
    zap(WandTeleport, "4");
    EXPECT_EQ(drawnAt('*', 9, 10, Magenta), 0);
    EXPECT_EQ(player.x, 10);
}

TEST_F(FloorWands, TeleportFizzlesWhereNoCellFits) {
    // Only the player's own cell is floor: no destination exists.
    for (int x = 1; x < MapWidth - 1; ++x)
        for (int y = 1; y < MapHeight - 1; ++y)
            if (x != 10 || y != 10) wall(x, y);
    // No draws are scripted, since none could succeed: the search has to give up by itself.
    zap(WandTeleport, "5");
    EXPECT_NE(said().find("The spell fizzles. "), std::string::npos);
    EXPECT_EQ(player.x, 10);
    EXPECT_EQ(said().find("bright flash"), std::string::npos);
    EXPECT_FALSE(known(WandTeleport));
}

TEST_F(FloorWands, DetectionShowsTrapsMonstersAndItems) {
    cell(20, 5).trapKind = TrapLavaWave;
    cell(21, 5).trapKind = TrapCurseRay;
    addMonster(30, 8, "orc", 10);
    ItemData gem;
    gem.type = wandRow(WandFrost);
    gem.quantity = 1;
    cell(40, 9).items.push_back(gem);
    cell(41, 9).coins = 5;
    // Each pair is a key that a wait must ignore and the space that ends it. If any key ended a
    // wait, six of the twelve would stay unread.
    memterm::pushKeys("x x x x x x ");
    zap(WandDetection);
    EXPECT_EQ(memterm::pendingKeys(), 0u) << "six waits for space";
    EXPECT_TRUE(known(WandDetection));
    EXPECT_EQ(cell(20, 5).glyph, '^');
    EXPECT_EQ(cell(20, 5).colour, LightRed);
    EXPECT_EQ(cell(21, 5).colour, Cyan);
    // Detection draws the trap in LightRed, whereas the map cell keeps the colour of the trap's
    // kind, Cyan here.
    EXPECT_EQ(drawnAt('^', 21, 5, LightRed), 1);
    EXPECT_EQ(drawnAt('r', 30, 8, Brown), 1);
    EXPECT_EQ(drawnAt(itemTypes[gem.type].glyph, 40, 9, LightRed), 1);
    EXPECT_EQ(drawnAt('$', 41, 9, Yellow), 1);
    EXPECT_EQ(cell(30, 8).glyph, '.') << "monsters and items are only shown";
    EXPECT_TRUE(memterm::printed("Press space.", 33, 23, LightCyan));
    EXPECT_TRUE(memterm::printed("Press space.", 33, 23, Cyan));
    for (const char* text : {"You sense the special objects in this level. You sense the presence of traps! Press "
                             "space. ",
                             "You sense the presence of monsters! Press space. ",
                             "You sense the presence of items! Press space. "})
        EXPECT_NE(said().find(text), std::string::npos) << text;
}

TEST(TrapColours, EachKindHasItsRevealedColour) {
    // Trap kinds count from 1, so kind 1 is at index 0. The list needs an entry for each kind up
    // to TrapKindCount, or the loop reads past its end.
    const int colours[] = {6, 4, 13, 7, 14, 5, 10, 1, 12, 8, 15, 2, 9, 11, 11, 3, 14, 6};
    for (int kind = 1; kind <= TrapKindCount; ++kind) EXPECT_EQ(trapColour(kind), colours[kind - 1]) << kind;
    EXPECT_EQ(trapColour(0), 0);
    EXPECT_EQ(trapColour(19), 0);
    EXPECT_EQ(trapColour(-1), 0);
}

TEST_F(FloorWands, DiggingStopsShortOfTheFrame) {
    struct Case {
        const char* what;
        int fromX;
        const char* key;
        int firstDug;  // -1: none
        int lastDug;
    };
    // Six cells east of column 73 would reach column 79, but the last one dug is 78. Going west,
    // column 1 stays as well as column 0, so from column 3 only column 2 opens.
    const Case cases[] = {
        {"west from column 2", 2, "4", -1, -1},
        {"west from column 3", 3, "4", 2, 2},
        {"east from column 73", 73, "6", 74, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the tunnel that the previous case dug.
        for (int x = 1; x < MapWidth - 1; ++x) wall(x, 10);
        cell(0, 10).colour = Cyan;
        cell(c.fromX, 10).glyph = '.';
        // The player is moved by hand, so the occupied flag has to be moved by hand too, and is
        // taken back at the end of the pass.
        cell(10, 10).occupied = 0;
        player.x = c.fromX;
        cell(c.fromX, 10).occupied = 1;
        zap(WandDigging, c.key);
        EXPECT_TRUE(known(WandDigging));
        // Goes over the whole row, so that a cell dug too far is caught as well as one left
        // standing.
        for (int x = 0; x < MapWidth; ++x) {
            if (x == c.fromX) continue;
            const bool dug = c.firstDug >= 0 && x >= c.firstDug && x <= c.lastDug;
            EXPECT_EQ(cell(x, 10).glyph, dug ? '.' : '#') << x;
            if (dug) { EXPECT_EQ(cell(x, 10).colour, White) << x; }
        }
        cell(c.fromX, 10).occupied = 0;
    }
}

TEST_F(FloorWands, DiggingShowsItsBeamOnTheCellsInView) {
    cell(0, 0).colour = Cyan;
    wall(13, 10);
    cell(13, 10).colour = Cyan;
    zap(WandDigging, "6");
    EXPECT_EQ(cell(13, 10).glyph, '.');
    EXPECT_EQ(cell(13, 10).colour, LightCyan);
    EXPECT_NE(said().find("The wand shoots out a flying shovel! "), std::string::npos);
    // The wall hid the cells behind it: the beam shows only up to it, but
    // flies its six cells.
    for (int x = 11; x <= 13; ++x) EXPECT_EQ(drawnAt('-', x, 10, DarkGrey), 1) << x;
    for (int x = 14; x <= 17; ++x) EXPECT_EQ(drawnAt('-', x, 10, DarkGrey), 0) << x;
    // One pause for each cell flown, 11 to 16, although only three of them are drawn.
    EXPECT_EQ(pauses(), 6);
}

TEST_F(FloorWands, DiggingAtOneselfDrillsWornEquipment) {
    // Holds the kind of the bow, whatever the variable is called.
    const int sword = kindNamed("crude willow bow");
    ASSERT_GE(sword, 0);
    for (int durability : {10, 40}) {
        SCOPED_TRACE(durability);
        player.carriedItems.clear();
        ItemData item;
        item.type = sword;
        item.quantity = 1;
        item.durability = durability;
        player.carriedItems.push_back(item);
        player.mainWeapon = 0;
        const int index = carryWand(WandDigging);
        // Slots 12 and 5 (shirt, chest) are empty; 0 is the main weapon.
        zapAt(index, "5", {12, 5, 0});
        // Looked up again after the zap, so the check does not depend on the bow keeping its place
        // in the pack.
        const int weapon = player.mainWeapon;
        // Both results fit a loss of 15 that stops at 1: 40 becomes 25, and 10 becomes 1 rather
        // than -5.
        EXPECT_EQ(player.carriedItems[weapon].durability, durability == 10 ? 1 : 25);
        EXPECT_NE(said().find("The wand drills holes into a piece of your equipment! "), std::string::npos);
    }
    // With nothing worn all 65 draws miss.
    player.carriedItems.clear();
    // Slots hold pack indexes, so a leftover 0 would point at whatever lies first in the refilled
    // pack. With -1, each scripted draw of slot 0 finds nothing worn.
    player.mainWeapon = -1;
    messageLog = MessageLog{};
    zap(WandDigging, "5", std::vector<int>(65, 0));
    EXPECT_NE(said().find("You feel something invisible tickling your belly. You giggle. "), std::string::npos);
}

TEST_F(FloorWands, IceblockAndCampfire) {
    player.warmth = 6000;
    zap(WandIceblock, "5");
    // The ice takes 150 warmth, and the campfire below brings it back to 6000.
    EXPECT_EQ(player.warmth, 5850);
    EXPECT_NE(said().find("A cloud appears above you and it starts raining cold water, ice and snow. Your head feels "
                          "cooler. "),
              std::string::npos);
    EXPECT_EQ(said().find("Your clothes get wet. "), std::string::npos);
    zap(WandCampfire, "5");
    EXPECT_EQ(player.warmth, 6000);
    EXPECT_NE(said().find("A cloud appears above you and it starts raining... burning wooden logs?! At least they are "
                          "warm. "),
              std::string::npos);

    cell(11, 10).colour = LightCyan;
    // The zaps at oneself came before this, so their drawing is dropped to make the count of one
    // flash exact.
    memterm::reset();
    zap(WandIceblock, "6");
    EXPECT_EQ(cell(11, 10).glyph, '\'');
    EXPECT_EQ(cell(11, 10).colour, LightCyan);
    EXPECT_EQ(drawnAt('*', 10, 10, Cyan), 1) << "the flash is on the player";
    EXPECT_NE(said().find("An iceblock appears from out of nowhere. "), std::string::npos);

    zap(WandCampfire, "2", {150});
    EXPECT_EQ(cell(10, 11).glyph, '~');
    EXPECT_EQ(cell(10, 11).colour, Yellow);
    // The scripted draw of 150 ends as 550, which fits a base of 400 plus the draw.
    EXPECT_EQ(cell(10, 11).featureState, 550);
    // Unlike the iceblock's flash, this one is on the target cell.
    EXPECT_EQ(drawnAt('*', 10, 11, LightRed), 1);
    EXPECT_NE(said().find("A campfire appears from out of nowhere. "), std::string::npos);
}

TEST_F(FloorWands, IceblockAndCampfireFizzleOnAnythingButBareFloor) {
    // One obstacle for each key of the loop: coins east, an item west, a monster south, a sage
    // north and a wall south-east.
    cell(11, 10).coins = 3;
    ItemData item;
    item.type = wandRow(WandFrost);
    cell(9, 10).items.push_back(item);
    addMonster(10, 11, "orc", 10);
    addSage(10, 9);
    wall(11, 11);
    for (int kind : {WandIceblock, WandCampfire}) {
        for (const char* key : {"6", "4", "2", "8", "3"}) {
            SCOPED_TRACE(key);
            messageLog = MessageLog{};
            zap(kind, key);
            // Compares the whole log, so an appearance message next to the fizzle would fail too.
            EXPECT_EQ(said(), "You zap the purple wand. The spell fizzles. ");
        }
        EXPECT_FALSE(known(kind));
    }
    EXPECT_EQ(cell(11, 11).glyph, '#');
}

}  // namespace
