/*
 * Checks which colours applyPalette gives to walls and open cells, for the fixed schemes and for
 * the random one. A small floor is painted with a marker colour, one scripted draw is supplied,
 * and the cells are compared with a wall and open pair. The draw has to be consumed even when the
 * scheme is fixed, which keeps the random sequence in step.
 */
#include "dungeon/palette.h"

#include "tests/dungeon/layout_fixture.h"

namespace palette_tests {

using namespace layout_test;

struct Colours {
    int wall;
    int open;
};

// A floor holding each glyph the palette recolours and one it leaves alone.
std::unique_ptr<Floor> paletteFixture() {
    auto floor = floorFromPicture({".'<>^"}, 5, 5);
    // 9 is in none of the expected pairs, so a cell the palette skipped shows up at once.
    for (auto& cell : floor->cells) cell.colour = 9;
    return floor;
}

void expectColours(const Floor& floor, Colours c) {
    EXPECT_EQ(floor.at(0, 0).colour, c.wall);
    EXPECT_EQ(floor.at(40, 12).colour, c.wall);
    for (int x = 5; x <= 8; ++x) EXPECT_EQ(floor.at(x, 5).colour, c.open) << floor.at(x, 5).glyph;
    EXPECT_EQ(floor.at(9, 5).colour, 9);  // a trap keeps its colour
}

class FloorPaletteTest : public LayoutTest {};

TEST_F(FloorPaletteTest, FixedSchemesStillDrawOnce) {
    const std::pair<FloorPalette, Colours> cases[] = {
        {FloorPalette::Grey, {7, 15}},
        {FloorPalette::Snowy, {15, 15}},
        {FloorPalette::Icy, {3, 11}},
    };
    for (const auto& [scheme, colours] : cases) {
        SCOPED_TRACE(static_cast<int>(scheme));
        for (int r : {0, 3, 8}) {
            auto floor = paletteFixture();
            ScriptedDraws script{r};
            floor->applyPalette(scheme);
            EXPECT_TRUE(script.drawsUsedUp());
            expectColours(*floor, colours);
        }
    }
}

TEST_F(FloorPaletteTest, RandomSchemeByItsDraw) {
    // Indexed by the draw: 0 and 1 give the icy pair, 2 to 4 the snowy one, 5 to 8 the grey one.
    const Colours byDraw[9] = {{3, 11}, {3, 11}, {15, 15}, {15, 15}, {15, 15}, {7, 15}, {7, 15}, {7, 15}, {7, 15}};
    for (int r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        auto floor = paletteFixture();
        ScriptedDraws script{r};
        floor->applyPalette(FloorPalette::Random);
        EXPECT_TRUE(script.drawsUsedUp());
        expectColours(*floor, byDraw[r]);
    }
    // Any scheme outside 0..2 is random too.
    auto floor = paletteFixture();
    ScriptedDraws script{1};
    floor->applyPalette(static_cast<FloorPalette>(7));
    expectColours(*floor, {3, 11});
}

}  // namespace palette_tests
