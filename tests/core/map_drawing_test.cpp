/*
 * Checks what ends up on the screen and in the map's memory when a floor, its items, the sages,
 * the monsters and the player are drawn. The fixture builds a single walled room on floor 0. A
 * test then flags cells as in view, by hand or through fieldOfView.compute, runs a drawing step
 * and reads the outcome from the memory terminal and from the cell's own fields. Those fields
 * carry state between drawings: drawView uses up inView and turns it into visible, seen and
 * remembered, so the number and order of drawView calls decide what a test sees.
 */
#include "core/map_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "tests/support/memory_terminal.h"

namespace map_drawing_tests {

// Item kinds of the fixture.
enum : int { Sword = 0, Potion = 1, Wand = 2, Ring = 3, Arrow = 4, UnboundPotion = 5 };

// SetUp puts this key in the first binding slot. A player whose repeatKey holds the same value is
// taking a quick rest, which lets refreshGameScreen skip the map.
constexpr std::uint8_t RestKey = 'R';

// Clears the slot before filling it, so a kind carries nothing over from an earlier definition and
// the fields not named here keep their defaults.
void defineType(int index, char glyph, int itemClass, std::uint16_t colour) {
    itemTypes[index] = ItemType{};
    itemTypes[index].inUse = 1;
    itemTypes[index].glyph = glyph;
    itemTypes[index].itemClass = itemClass;
    itemTypes[index].colour = colour;
}

// A stack of one, ready to be pushed onto a cell. The colour it is drawn in is not stored in it
// but looked up from its type.
ItemData item(int type) {
    ItemData data;
    data.type = type;
    data.quantity = 1;
    return data;
}

// Appends the monster to the global list, which SetUp and TearDown empty, so a test does not
// delete it. The cell is marked occupied only when both the position and the floor are in range,
// since indexing the dungeon with a bad floor would leave the array. Without that mark, drawView
// would print the cell's item or terrain instead of leaving it to the monster.
Monster* addMonster(int x, int y, char glyph, std::uint16_t colour, int floor = 0) {
    auto* m = new Monster;
    m->x = x;
    m->y = y;
    m->floor = floor;
    m->glyph = glyph;
    m->colour = colour;
    appendMonster(m);
    if (onMap(x, y) && floor >= 0 && floor < FloorCount) dungeon[floor].at(x, y).occupied = 1;
    return m;
}

// Puts the shared globals into a known state for each test: the player at (10, 5), three blank
// floors, six item kinds and three bound appearances. The tables are cleared before defineType and
// the bindings run, because clearing them later would wipe what was just defined. The appearances
// sit in slots 4, 7 and 2, which differ from the kind numbers 1, 2 and 3, so a lookup that used
// the kind as the slot would find the wrong entry.
class MapDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        memterm::reset();
        player = Player{};
        player.x = 10;
        player.y = 5;
        freeMonsterList();
        sages.clear();
        messageLog = MessageLog{};
        for (std::uint8_t& key : keyBindings) key = 0;
        keyBindings[0] = RestKey;
        fullRedraw = 0;
        for (int f = 0; f < 3; ++f) dungeon[f] = Floor{};
        for (ItemType& type : itemTypes) type = ItemType{};
        for (Appearance& a : potionAppearances) a = Appearance{};
        for (Appearance& a : wandAppearances) a = Appearance{};
        for (AccessoryAppearance& a : accessoryAppearances) a = AccessoryAppearance{};
        defineType(Sword, '(', ClassWeapon, LightGrey);
        defineType(Potion, '!', ClassPotion, White);
        defineType(Wand, '-', ClassWand, White);
        defineType(Ring, '=', ClassAccessory, White);
        defineType(Arrow, '{', ClassAmmunition, Brown);
        defineType(UnboundPotion, '!', ClassPotion, Green);
        arrowItemType = Arrow;
        potionAppearances[4] = Appearance{Potion, "bubbly", 1, LightMagenta};
        wandAppearances[7] = Appearance{Wand, "oak", 1, Brown};
        accessoryAppearances[2] = AccessoryAppearance{Ring, "jade", 1, Green, 1};
        // An open room on floor 0: rows 1..17, columns 1..78, framed by walls.
        for (int x = 1; x < MapWidth - 1; ++x)
            for (int y = 1; y < MapHeight - 1; ++y) {
                floor().at(x, y).glyph = '.';
                floor().at(x, y).colour = LightGrey;
            }
        // The loop above has turned the inside into '.', so the cells still holding '#' are the
        // frame. Their light grey is what tells a wall in view from one drawn dark grey from
        // memory.
        for (Cell& cell : floor().cells)
            if (cell.glyph == '#') cell.colour = LightGrey;
        // Marks the player's cell as taken, so drawView leaves it to the player's own layer.
        floor().at(player.x, player.y).occupied = 1;
    }
    void TearDown() override {
        freeMonsterList();
        sages.clear();
    }

    // Floor 0 is also the floor a fresh Player stands on. Tests that need a second floor index the
    // dungeon directly.
    static Floor& floor() { return dungeon[0]; }
    static Cell& cell(int x, int y) { return floor().at(x, y); }

    // A mark on screen that tells whether a cell was printed over.
    static void mark(int x, int y) { printCharAt('X', x, y, Magenta); }
    // Both the letter and the colour must still be those of mark. The fixture defines no magenta
    // 'X', so a drawing that touched the cell would show.
    static bool untouched(int x, int y) { return memterm::charAt(x, y) == 'X' && memterm::colourAt(x, y) == Magenta; }
};

// Potions, wands and accessories take the colour of the appearance bound to their kind.
// UnboundPotion has no such entry and falls back to its own green. The last two checks go one step
// past either end of the table, -1 and ItemTypeCount, and expect colour 0 instead of a read
// outside it.
TEST_F(MapDrawingTest, ShownItemColourFollowsTheAppearanceForPotionsWandsAndAccessories) {
    struct Case {
        int type;
        int colour;
    };
    const Case cases[] = {
        {Potion, LightMagenta},                                     // the bound appearance, not the kind's white
        {Wand, Brown},          {Ring, Green}, {Sword, LightGrey},  // any other class keeps its own colour
        {UnboundPotion, Green},  // nothing bound yet: the kind's own colour, never black
    };
    for (const Case& c : cases) EXPECT_EQ(shownItemColour(item(c.type)), c.colour) << "type " << c.type;
    EXPECT_EQ(potionAppearanceColour(-1), 0);
    EXPECT_EQ(potionAppearanceColour(ItemTypeCount), 0);
}

// The first element of a cell's item list is the top one: the potion at index 0 is shown although
// 21 swords follow it. An item wins over gold, and gold wins over terrain. For the occupied cell
// the mark stays on screen, yet its flags are updated like those of the others.
TEST_F(MapDrawingTest, CellInViewShowsTopItemThenGoldThenTerrain) {
    // 22 stacks on one cell: the first one is on top.
    for (int i = 0; i < 22; ++i) cell(20, 3).items.push_back(item(i == 0 ? Potion : Sword));
    cell(21, 3).items.push_back(item(Sword));
    cell(21, 3).coins = 50;  // an item hides the gold under it
    cell(22, 3).coins = 7;
    cell(23, 3).glyph = '^';
    cell(23, 3).colour = Red;
    cell(24, 3).items.push_back(item(Sword));
    cell(24, 3).occupied = 1;  // somebody stands on it: left to the upper layers
    struct Case {
        int x;
        char ch;
        int colour;
    };
    const Case cases[] = {
        {20, '!', LightMagenta}, {21, '(', LightGrey}, {22, '$', Yellow}, {23, '^', Red}, {24, 'X', Magenta}};
    for (const Case& c : cases) {
        mark(c.x, 3);
        cell(c.x, 3).inView = 1;
        // Set beforehand so that the check for 0 below proves drawView cleared it, and does not
        // merely find the default.
        cell(c.x, 3).shownAsRemembered = 1;
    }
    floor().drawView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(memterm::charAt(c.x, 3), c.ch);
        EXPECT_EQ(memterm::colourAt(c.x, 3), c.colour);
        const Cell& drawn = cell(c.x, 3);
        EXPECT_EQ(drawn.inView, 0);
        EXPECT_EQ(drawn.visible, 1);
        EXPECT_EQ(drawn.seen, 1);
        EXPECT_EQ(drawn.remembered, 1);
        EXPECT_EQ(drawn.shownAsRemembered, 0);
    }
    // Visibility lasts one drawing only.
    floor().drawView();
    EXPECT_EQ(cell(20, 3).visible, 0);
}

// The first drawView shows the four cells and stores their memory, the second draws them once from
// that memory, and the third must leave them alone. Remembered items and gold keep their colours,
// brown and yellow here, while terrain and walls go dark grey. That is why the white '>' comes
// back as dark grey.
TEST_F(MapDrawingTest, CellLeavingTheViewIsDrawnOnceFromMemory) {
    cell(30, 4).items.push_back(item(Wand));
    cell(31, 4).coins = 3;
    cell(32, 4).glyph = '>';
    cell(32, 4).colour = White;
    const int xs[] = {30, 31, 32, 0};  // column 0 is a frame wall
    for (int x : xs) cell(x, 4).inView = 1;
    floor().drawView();
    EXPECT_EQ(cell(0, 4).wallDrawn, 1);

    floor().drawView();  // all four have left the view
    struct Case {
        int x;
        char ch;
        int colour;
    };
    const Case cases[] = {{30, '-', Brown}, {31, '$', Yellow}, {32, '>', DarkGrey}, {0, '#', DarkGrey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(memterm::charAt(c.x, 4), c.ch);
        EXPECT_EQ(memterm::colourAt(c.x, 4), c.colour);
        EXPECT_EQ(cell(c.x, 4).shownAsRemembered, 1);
        EXPECT_EQ(cell(c.x, 4).visible, 0);
        // Covers the cell once it has been checked, so the next drawing would give itself away by
        // printing over the mark.
        mark(c.x, 4);
    }
    // Cleared when the wall went dark grey. If it stayed set, the wall would not be printed in its
    // own colour when it came back into view.
    EXPECT_EQ(cell(0, 4).wallDrawn, 0);

    floor().drawView();  // and is then left alone
    for (const Case& c : cases) EXPECT_TRUE(untouched(c.x, 4)) << c.x;
    // A cell never seen is never drawn.
    mark(40, 10);
    floor().drawView();
    EXPECT_TRUE(untouched(40, 10));
}

// The wallDrawn flag saves printing a wall again while it stays in view, as the surviving mark
// shows. The flag must drop whenever the screen is rebuilt, or the wall would stay as
// drawRemembered painted it.
TEST_F(MapDrawingTest, WallIsDrawnOnceUntilTheScreenIsRebuilt) {
    cell(50, 0).inView = 1;
    floor().drawView();
    EXPECT_EQ(memterm::charAt(50, 0), '#');
    EXPECT_EQ(memterm::colourAt(50, 0), LightGrey);

    mark(50, 0);
    cell(50, 0).inView = 1;
    floor().drawView();
    EXPECT_TRUE(untouched(50, 0));  // still in view, not printed again
    EXPECT_EQ(cell(50, 0).visible, 1);

    clearScreen();
    cell(50, 0).memoryGlyph = '#';
    // Dark grey, unlike the wall's own light grey, so the final colour check proves that drawView
    // printed the wall anew over the remembered one.
    cell(50, 0).memoryColour = DarkGrey;
    floor().drawRemembered();
    EXPECT_EQ(cell(50, 0).wallDrawn, 0);
    cell(50, 0).inView = 1;
    floor().drawView();
    EXPECT_EQ(memterm::charAt(50, 0), '#');
    EXPECT_EQ(memterm::colourAt(50, 0), LightGrey);
}

// The memory terminal reports colour -1 for a cell that nothing has printed on since the reset,
// which is how the unremembered cell is told from one painted blank. Cell (7, 5) is not remembered
// either, yet it loses its wallDrawn flag: the flag is cleared for it without the cell being
// painted.
TEST_F(MapDrawingTest, DrawRememberedPaintsOnlyRememberedCellsFromTheirMemory) {
    cell(5, 5).remembered = 1;
    cell(5, 5).memoryGlyph = '!';
    cell(5, 5).memoryColour = LightMagenta;
    cell(6, 5).seen = 1;  // seen but not remembered
    cell(6, 5).memoryGlyph = '?';
    cell(6, 5).memoryColour = White;
    cell(7, 5).wallDrawn = 1;
    floor().drawRemembered();
    EXPECT_EQ(memterm::charAt(5, 5), '!');
    EXPECT_EQ(memterm::colourAt(5, 5), LightMagenta);
    EXPECT_EQ(memterm::colourAt(6, 5), -1);
    EXPECT_EQ(cell(7, 5).wallDrawn, 0);
}

// Updates the memory from what lies on the cell now, with the same precedence as the drawing: top
// item, then gold, then terrain in dark grey. The ring is first in the list and so hides the
// sword. The fourth cell is not visible and keeps the blank memory of a fresh floor, colour 0,
// although a sword lies on it.
TEST_F(MapDrawingTest, RefreshFloorItemGlyphsKeepsTheMemoryOfVisibleCells) {
    cell(20, 6).items.push_back(item(Ring));
    cell(20, 6).items.push_back(item(Sword));
    cell(21, 6).coins = 1;
    cell(22, 6).glyph = '_';
    cell(22, 6).colour = LightGrey;
    cell(23, 6).items.push_back(item(Sword));  // not visible: memory left alone
    for (int x = 20; x <= 22; ++x) cell(x, 6).visible = 1;
    refreshFloorItemGlyphs();
    EXPECT_EQ(cell(20, 6).memoryGlyph, '=');
    EXPECT_EQ(cell(20, 6).memoryColour, Green);
    EXPECT_EQ(cell(21, 6).memoryGlyph, '$');
    EXPECT_EQ(cell(21, 6).memoryColour, Yellow);
    EXPECT_EQ(cell(22, 6).memoryGlyph, '_');
    EXPECT_EQ(cell(22, 6).memoryColour, DarkGrey);
    EXPECT_EQ(cell(23, 6).memoryGlyph, ' ');
    EXPECT_EQ(cell(23, 6).memoryColour, 0);
}

TEST_F(MapDrawingTest, SagesOfThePlayersFloorAreDrawnByTheRedraw) {
    // Each row is x, y and floor. The middle sage stands on floor 1 while the player is on floor
    // 0, so its cell shows the ground and its seen flag stays 0.
    const int spots[3][3] = {{20, 5, 0}, {21, 5, 1}, {22, 5, 0}};
    for (const auto& spot : spots) {
        sages.push_back(cSage{});
        sages.back().x = spot[0];
        sages.back().y = spot[1];
        sages.back().floor = spot[2];
        cell(spot[0], spot[1]).inView = 1;
    }
    redrawScreen();
    EXPECT_EQ(memterm::charAt(20, 5), '@');
    EXPECT_EQ(memterm::colourAt(20, 5), Yellow);
    EXPECT_EQ(memterm::charAt(21, 5), '.');
    EXPECT_EQ(memterm::charAt(22, 5), '@');
    EXPECT_EQ(sages[0].seen, 1);
    EXPECT_EQ(sages[1].seen, 0);
    EXPECT_EQ(sages[2].seen, 1);
}

// A floor of kind 6 shows what is in view but never sets remembered, so cells go blank as soon as
// they leave the view. The sage is covered too: it has been seen, yet it is not drawn from memory
// here.
TEST_F(MapDrawingTest, ConfusingPassagesKeepNothingOutOfView) {
    floor().kind = 6;
    cell(30, 8).items.push_back(item(Sword));
    cell(31, 8).coins = 9;
    cell(32, 8).glyph = '.';
    sages.push_back(cSage{});
    sages.back().x = 33;
    sages.back().y = 8;
    sages.back().floor = 0;
    // Keeps drawView from settling this cell, so that drawSages can put the '@' there.
    cell(33, 8).occupied = 1;
    for (int x = 30; x <= 33; ++x) cell(x, 8).inView = 1;
    floor().drawView();
    drawSages();
    EXPECT_EQ(memterm::charAt(30, 8), '(');
    EXPECT_EQ(memterm::charAt(33, 8), '@');
    EXPECT_EQ(sages.back().seen, 1);
    for (int x = 30; x <= 33; ++x) EXPECT_EQ(cell(x, 8).remembered, 0) << x;

    floor().drawView();  // out of view: blanked
    drawSages();
    for (int x = 30; x <= 33; ++x) {
        EXPECT_EQ(memterm::charAt(x, 8), ' ') << x;
        EXPECT_EQ(memterm::colourAt(x, 8), Black) << x;
    }
    // Items and gold are blanked at every drawing, so nothing lingers on them.
    mark(30, 8);
    mark(31, 8);
    floor().drawView();
    EXPECT_EQ(memterm::charAt(30, 8), ' ');
    EXPECT_EQ(memterm::charAt(31, 8), ' ');

    // With an empty terminal and no remembered cells, drawRemembered must leave the screen blank.
    // The search accepts spaces and the line ends of screenText, and npos means nothing else was
    // found.
    memterm::reset();
    floor().drawRemembered();
    EXPECT_EQ(memterm::screenText().find_first_not_of(" \n"), std::string::npos);
}

// A '>' looks one floor down and a '<' one floor up, and it turns brown when an altar, a deep
// smith or a sage there lies on a remembered cell. The last row puts the altar on floor 2 while
// the '<' on floor 1 looks at floor 0, so it stays white.
TEST_F(MapDrawingTest, StairsTurnBrownWhenTheNeighbouringFloorHoldsAKnownFeature) {
    struct Case {
        const char* what;
        int playerFloor;
        char stairs;
        int neighbour;  // the floor looked at
        char feature;   // '_' altar, '@' deep smith, 'S' a sage, 0 nothing
        bool remembered;
        int colour;
    };
    const Case cases[] = {
        {"nothing below", 1, '>', 2, 0, true, White},
        {"altar below", 1, '>', 2, '_', true, Brown},
        {"deep smith below", 1, '>', 2, '@', true, Brown},
        {"sage below", 1, '>', 2, 'S', true, Brown},
        {"altar below not remembered", 1, '>', 2, '_', false, White},
        {"altar above", 1, '<', 0, '_', true, Brown},
        {"altar below, up stairs", 1, '<', 2, '_', true, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The brown is written into the stairs cell, so without fresh floors one case would colour
        // the next.
        for (int f = 0; f < 3; ++f) dungeon[f] = Floor{};
        sages.clear();
        memterm::reset();
        player.floorIndex = c.playerFloor;
        Cell& feature = dungeon[c.neighbour].at(40, 9);
        feature.remembered = c.remembered ? 1 : 0;
        if (c.feature == 'S') {
            // A sage is no terrain. The cell keeps plain ground, and the sage must be found
            // through the sages list by position and floor.
            feature.glyph = '.';
            cSage sage;
            sage.x = 40;
            sage.y = 9;
            sage.floor = c.neighbour;
            sages.push_back(sage);
        } else if (c.feature != 0) {
            feature.glyph = c.feature;
            feature.colour = LightGrey;
        }
        Cell& stairs = dungeon[c.playerFloor].at(12, 7);
        stairs.glyph = c.stairs;
        stairs.colour = White;
        stairs.inView = 1;
        dungeon[c.playerFloor].drawView();
        EXPECT_EQ(memterm::colourAt(12, 7), c.colour);
        EXPECT_EQ(stairs.colour, c.colour);  // stored, so it stays
    }
    // On the top floor the "<" never asks about a floor above.
    for (int f = 0; f < 3; ++f) dungeon[f] = Floor{};
    // From floor 0 the floor above would be index -1, outside the dungeon array.
    player.floorIndex = 0;
    floor().at(12, 7).glyph = '<';
    floor().at(12, 7).colour = White;
    floor().at(12, 7).inView = 1;
    floor().drawView();
    EXPECT_EQ(memterm::colourAt(12, 7), White);
}

// Calls draw on a sage that is not in the list, so nothing but its own rules decides. In view it
// is yellow and becomes seen; out of view it is dark grey, provided it was seen before. A wall,
// another floor or the frame column stops the drawing before it touches the screen or the seen
// flag, which is why those rows start and end with seen set.
TEST_F(MapDrawingTest, SageIsShownInViewAndRememberedOutOfIt) {
    struct Case {
        const char* what;
        int x, y, floor;
        char ground;
        bool visible;
        bool shownAsRemembered;
        bool seenBefore;
        char ch;
        int colour;
        bool seenAfter;
    };
    const Case cases[] = {
        {"in view", 15, 5, 0, '.', true, false, false, '@', Yellow, true},
        {"out of view, seen before", 15, 5, 0, '.', false, false, true, '@', DarkGrey, true},
        {"out of view, never seen", 15, 5, 0, '.', false, false, false, 'X', Magenta, false},
        {"visible but drawn as remembered", 15, 5, 0, '.', true, true, false, 'X', Magenta, false},
        {"on a wall", 15, 5, 0, '#', true, false, true, 'X', Magenta, true},
        {"on another floor", 15, 5, 1, '.', true, false, true, 'X', Magenta, true},
        {"in the frame column", 0, 5, 0, '.', true, false, true, 'X', Magenta, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cell& ground = cell(c.x, c.y);
        // These three fields are set anew for each row, because most rows share the cell (15, 5).
        ground.glyph = c.ground;
        ground.visible = c.visible ? 1 : 0;
        ground.shownAsRemembered = c.shownAsRemembered ? 1 : 0;
        cSage sage;
        sage.x = c.x;
        sage.y = c.y;
        sage.floor = c.floor;
        sage.seen = c.seenBefore ? 1 : 0;
        mark(c.x, c.y);
        sage.draw();
        EXPECT_EQ(memterm::charAt(c.x, c.y), c.ch);
        EXPECT_EQ(memterm::colourAt(c.x, c.y), c.colour);
        EXPECT_EQ(sage.seen, c.seenAfter ? 1 : 0);
    }
}

// Covers the whole stack at once: terrain, free items, sage, monster, player, message line, rule
// and the two status rows. The swords at (12, 5) and under the player must not show, since a
// creature hides what it stands on. The cell checked last, (40, 5), is 30 columns from the player
// and still has colour -1.
TEST_F(MapDrawingTest, RefreshComposesTheLayersAndLeavesTheCursorOnThePlayer) {
    cell(12, 5).items.push_back(item(Sword));  // under a monster
    addMonster(12, 5, 'k', LightGreen);
    cell(8, 5).items.push_back(item(Potion));               // lies free
    cell(player.x, player.y).items.push_back(item(Sword));  // under the player
    cSage sage;
    sage.x = 10;
    sage.y = 7;
    sage.floor = 0;
    sages.push_back(sage);
    cell(10, 7).occupied = 1;
    messageLog.appendWord("Welcome. ");

    returnToMap();  // clear, memory, field of view, refresh

    EXPECT_EQ(memterm::charAt(12, 5), 'k');
    EXPECT_EQ(memterm::colourAt(12, 5), LightGreen);
    EXPECT_EQ(memterm::charAt(8, 5), '!');
    EXPECT_EQ(memterm::colourAt(8, 5), LightMagenta);
    EXPECT_EQ(memterm::charAt(10, 7), '@');
    EXPECT_EQ(memterm::colourAt(10, 7), Yellow);
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    EXPECT_EQ(memterm::colourAt(player.x, player.y), Brown);  // normal warmth
    EXPECT_EQ(memterm::charAt(11, 5), '.');
    EXPECT_EQ(memterm::charAt(10, 0), '#');
    EXPECT_EQ(memterm::rowText(19).substr(0, 9), "Welcome. ");
    EXPECT_EQ(memterm::rowText(22), std::string(80, '-'));
    EXPECT_EQ(memterm::rowText(23).substr(0, 9), "HP: 28/28");
    EXPECT_EQ(memterm::rowText(24).substr(0, 5), "$: 0 ");
    EXPECT_EQ(memterm::cursorX(), player.x);
    EXPECT_EQ(memterm::cursorY(), player.y);
    // Beyond the sight radius nothing is drawn.
    EXPECT_EQ(memterm::colourAt(40, 5), -1);
}

// The view is computed by hand because redrawScreen does not do it. The pending text must stay in
// the log, with lineUsed still set, while row 19 remains blank: showing messages is left to
// another step.
TEST_F(MapDrawingTest, RedrawScreenLeavesTheMessageLinesAlone) {
    fieldOfView.compute(floor(), player.x, player.y, player.sightRadius);
    messageLog.appendWord("Pending. ");
    redrawScreen();
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
    EXPECT_EQ(memterm::rowText(23).substr(0, 9), "HP: 28/28");
    EXPECT_EQ(memterm::rowText(19), std::string(80, ' '));
    EXPECT_TRUE(messageLog.lineUsed[0]);
    EXPECT_EQ(memterm::cursorX(), player.x);
    EXPECT_EQ(memterm::cursorY(), player.y);
}

// While repeatKey is the rest key and no hostile monster is seen, the refresh updates the status
// rows and leaves the map. Two signs prove it: the mark survives, and inView is still 1, which
// drawView would have used up.
TEST_F(MapDrawingTest, QuickRestWithoutAHostileMonsterRedrawsOnlyTheStatusPanel) {
    player.repeatKey = RestKey;
    player.turnCount = 77;
    fieldOfView.compute(floor(), player.x, player.y, player.sightRadius);
    mark(11, 5);
    memterm::pushKey(' ');
    refreshGameScreen();
    EXPECT_TRUE(untouched(11, 5));
    EXPECT_EQ(cell(11, 5).inView, 1);  // the map was not drawn
    EXPECT_NE(memterm::rowText(24).find("T: 77 "), std::string::npos);
    EXPECT_EQ(player.repeatKey, RestKey);

    // A hostile monster in view ends the rest, and everything is drawn.
    cell(11, 5).visible = 1;
    addMonster(11, 5, 'o', Red);
    refreshGameScreen();
    EXPECT_EQ(player.repeatKey, NoRepeatKey);
    EXPECT_EQ(memterm::charAt(11, 5), 'o');
    EXPECT_EQ(memterm::cursorX(), player.x);
}

// With 0 of 30 hit points there is no warning. With 5 of 30 there is one beep, and the space is
// read, leaving no key pending. The log text holds colour markup, so it is stripped before the
// comparison.
TEST_F(MapDrawingTest, RefreshWarnsOfLowHitPointsOnlyWhileAlive) {
    player.maxHitPoints = 30;
    player.hitPoints = 0;
    refreshGameScreen();  // no key is waiting: a warning would fail the read
    EXPECT_EQ(memterm::beeps(), 0);
    player.hitPoints = 5;
    memterm::pushKey(' ');
    refreshGameScreen();
    EXPECT_EQ(memterm::beeps(), 1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(stripColourCodes(messageLog.history[0]).substr(0, 24), "**LOW HP!** Press space.");
}

// Floor index -1 belongs to no floor, so each of these calls must return without indexing the
// dungeon. Comparing floors is not enough to stop the sage: its -1 equals the player's, and it
// would otherwise be drawn at (5, 5).
TEST_F(MapDrawingTest, NothingIsDrawnFromAFloorAfterLeavingTheDungeonUpwards) {
    player.floorIndex = -1;
    sages.push_back(cSage{});  // a default sage has floor -1 as well
    sages.back().x = 5;
    sages.back().y = 5;
    refreshFloorItemGlyphs();
    redrawScreen();
    returnToMap();
    EXPECT_FALSE(player.seesHostileMonster());
    EXPECT_EQ(memterm::charAt(5, 5), ' ');
}

}  // namespace map_drawing_tests
