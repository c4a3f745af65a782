/*
 * Checks FieldOfView::compute by drawing small maps as text, running it and comparing the inView
 * flags it leaves with an expected picture. place turns a picture into a Floor and finds the
 * viewer, view turns the flags back into text, and expectView ties both together. Other tests
 * check rules instead of pictures: open floor, origins off the map, and all wall patterns of a
 * small region. compute leaves earlier marks in place, so a test that reuses a Floor has to clear
 * inView between calls.
 */
#include "core/fov.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/floor.h"

namespace fov_tests {

// Floors live on the heap here, so that the address sanitizer would catch a
// read or write one cell outside the grid.
std::unique_ptr<Floor> makeFloor(char fill) {
    auto floor = std::make_unique<Floor>();
    // Sets the glyph alone. The flags keep their defaults, and the mark counts rely on inView
    // starting at 0.
    for (Cell& cell : floor->cells) cell.glyph = fill;
    return floor;
}

// A floor with a picture drawn on it. The origin is in map coordinates, not picture coordinates,
// and stays (0, 0) if the picture has no '@'.
struct Scene {
    std::unique_ptr<Floor> floor;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};

// Draws a picture ('#' wall, '\'' iceblock, '.' floor, '@' the viewer on
// floor) with its top-left corner at (left, top) on an otherwise open floor.
Scene place(const std::vector<std::string>& picture, int left, int top) {
    Scene scene;
    scene.floor = makeFloor('.');
    scene.left = left;
    scene.top = top;
    scene.height = static_cast<int>(picture.size());
    // The first row sets the width, so a picture needs at least one row and no row may be shorter
    // than the first. The whole picture must also fit on the map from (left, top).
    scene.width = static_cast<int>(picture[0].size());
    for (int r = 0; r < scene.height; ++r) {
        for (int c = 0; c < scene.width; ++c) {
            char glyph = picture[r][c];
            // The '@' is only a marker: the cell itself becomes floor. With the corner at (30, 2),
            // an '@' in column 3 of row 3 puts the viewer at (33, 5).
            if (glyph == '@') {
                scene.originX = left + c;
                scene.originY = top + r;
                glyph = '.';
            }
            scene.floor->at(left + c, top + r).glyph = glyph;
        }
    }
    return scene;
}

// The picture's region as the viewer sees it: marked cells show their glyph
// (the viewer as '@'), unmarked cells are blank.
std::vector<std::string> view(const Scene& scene) {
    std::vector<std::string> rows;
    for (int r = 0; r < scene.height; ++r) {
        std::string row;
        for (int c = 0; c < scene.width; ++c) {
            const int x = scene.left + c;
            const int y = scene.top + r;
            const Cell& cell = scene.floor->at(x, y);
            if (!cell.inView) {
                row += ' ';
            } else {
                row += (x == scene.originX && y == scene.originY) ? '@' : cell.glyph;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The rectangle is half-open, so column left + width is already outside. It may reach past the
// map, because only map cells are visited.
int marksOutside(const Floor& floor, int left, int top, int width, int height) {
    int count = 0;
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            if (!inside && floor.at(x, y).inView) ++count;
        }
    }
    return count;
}

// With no width and no height, no cell is inside, so every mark on the map is counted.
int countMarks(const Floor& floor) { return marksOutside(floor, 0, 0, 0, 0); }

// Puts the rows into one string, so a failed comparison prints both pictures whole. The bars make
// blanks at the ends of a row visible.
std::string joined(const std::vector<std::string>& rows) {
    std::string text = "\n";
    for (const auto& row : rows) text += "|" + row + "|\n";
    return text;
}

void expectView(const std::vector<std::string>& picture, int radius, const std::vector<std::string>& expected) {
    Scene scene = place(picture, 30, 2);
    FieldOfView().compute(*scene.floor, scene.originX, scene.originY, radius);
    EXPECT_EQ(joined(view(scene)), joined(expected));
    // view reads the picture's region alone, so a mark on the open floor around it would go
    // unnoticed without this count.
    EXPECT_EQ(marksOutside(*scene.floor, scene.left, scene.top, scene.width, scene.height), 0);
}

TEST(FieldOfView, RadiusZeroOrLessMarksOnlyTheOrigin) {
    for (int radius : {0, -1, -9}) {
        SCOPED_TRACE(radius);
        auto floor = makeFloor('.');
        FieldOfView().compute(*floor, 40, 9, radius);
        EXPECT_TRUE(floor->at(40, 9).inView);
        EXPECT_EQ(countMarks(*floor), 1);
    }
}

TEST(FieldOfView, RadiusOneMarksTheNineCellsWhateverTheyAre) {
    const std::vector<std::vector<std::string>> neighbourhoods = {
        {"...", ".@.", "..."},
        {"###", "#@#", "###"},
        {"'''", "'@'", "'''"},
        {"#.#", "'@.", ".##"},
    };
    for (const auto& picture : neighbourhoods) {
        SCOPED_TRACE(joined(picture));
        // view gives back the glyph of a marked cell and '@' for the viewer, so getting the same
        // picture back means that all nine cells are marked, corners included.
        std::vector<std::string> seen = picture;
        expectView(picture, 1, seen);
    }
}

// Radius 9 reaches far past the ring, so the walls alone hide the open floor outside it. The
// ring's corners are seen too.
TEST(FieldOfView, WallsAllRoundKeepTheViewToTheNineCells) {
    expectView({".......",
                ".#####.",
                ".#...#.",
                ".#.@.#.",
                ".#...#.",
                ".#####.",
                "......."},
               9,
               {"       ",
                " ##### ",
                " #...# ",
                " #.@.# ",
                " #...# ",
                " ##### ",
                "       "});
}

// The viewer is in row 7, so radius 6 covers rows 1 to 13. Rows 0 and 14 stay blank although the
// corridor goes on.
TEST(FieldOfView, CorridorShowsBothWallsToTheRadiusAndNothingBehind) {
    expectView({".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#@#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#.",
                ".#.#."},
               6,
               {"     ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #@# ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #.# ",
                " #.# ",
                "     "});
}

// The shadow widens with distance: columns 8 to 10 are hidden in the viewer's row, but only column
// 10 in the rows just above and below.
TEST(FieldOfView, PillarTwoCellsEastCastsAShadow) {
    expectView({"...........",
                "...........",
                "...........",
                "...........",
                "...........",
                ".....@.#...",
                "...........",
                "...........",
                "...........",
                "...........",
                "..........."},
               5,
               {"...........",
                "...........",
                "...........",
                "...........",
                ".......... ",
                ".....@.#   ",
                ".......... ",
                "...........",
                "...........",
                "...........",
                "..........."});
}

// The iceblock itself is seen. The cell behind it is 3 columns from the viewer and within the
// radius, so it is blank because of the block.
TEST(FieldOfView, IceblocksBlockSightLikeWalls) {
    expectView({".......",
                ".......",
                ".......",
                "...@.'.",
                ".......",
                ".......",
                "......."},
               3,
               {".......",
                ".......",
                ".......",
                "...@.' ",
                ".......",
                ".......",
                "......."});
}

// The radius covers the whole picture, so each blank is a pillar's shadow. The pillar at column 4,
// row 3 hides cells up and to the left, the one at column 8, row 7 those down and to the right.
TEST(FieldOfView, RoomWithPillarsShadowsTheCellsBehindThem) {
    expectView({"###########",
                "#.........#",
                "#.........#",
                "#...#.....#",
                "#.........#",
                "#....@....#",
                "#.........#",
                "#.......#.#",
                "#.........#",
                "###########"},
               9,
               {"#   #######",
                "#.  ......#",
                "#.. ......#",
                "#...#.....#",
                "#.........#",
                "#....@....#",
                "#.........#",
                "#.......#.#",
                "#........  ",
                "########## "});
}

// Radius 6 reaches row 0, but the gap in row 5 narrows the view to columns 2 to 4, so the side
// walls and the ends of the far room stay hidden.
TEST(FieldOfView, NarrowGapsLimitTheViewIntoTheRoomBeyond) {
    expectView({"#######",
                "#.....#",
                "###.###",
                "##...##",
                "##...##",
                "###.###",
                "###@###",
                "#######"},
               6,
               {"  ###  ",
                "  ...  ",
                "  #.#  ",
                "  ...  ",
                "  ...  ",
                "  #.#  ",
                "  #@#  ",
                "  ###  "});
}

// On a floor without walls the view is the whole square of the radius, cut
// by the map's edges, from every position of the map.
TEST(FieldOfView, OpenFloorGivesTheClippedSquareFromEveryPosition) {
    auto floor = makeFloor('.');
    FieldOfView fov;
    for (int radius : {1, 2, 5, 9}) {
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                // The floor is shared by all positions, so marks from the previous one would count
                // as wrong here.
                for (Cell& cell : floor->cells) cell.inView = 0;
                fov.compute(*floor, x, y, radius);
                int wrong = 0;
                for (int cx = 0; cx < MapWidth; ++cx) {
                    for (int cy = 0; cy < MapHeight; ++cy) {
                        // The larger of the two offsets decides, so the square's corners belong to
                        // the view. From (0, 0) with radius 2 that leaves 3 x 3 cells on the map.
                        const bool inSquare = std::abs(cx - x) <= radius && std::abs(cy - y) <= radius;
                        if (static_cast<bool>(floor->at(cx, cy).inView) != inSquare) ++wrong;
                    }
                }
                ASSERT_EQ(wrong, 0) << "from (" << x << ", " << y << ") radius " << radius;
            }
        }
    }
}

// The game never puts the viewer off the map, but such a call must stay on
// the grid and inside the square of its radius.
TEST(FieldOfView, AnOriginOffTheMapStaysOnTheGridAndInItsSquare) {
    // The element type of the list is deduced from the first entry, so only that one has to name
    // std::pair.
    for (auto [x, y] : {std::pair{-1, 5}, {80, 5}, {10, -1}, {10, 19}, {-2, -2}, {200, 200}}) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        auto floor = makeFloor('.');
        FieldOfView().compute(*floor, x, y, 4);
        EXPECT_EQ(marksOutside(*floor, x - 4, y - 4, 9, 9), 0);
        // From (-2, -2) the square still covers columns and rows 0 to 2, yet nothing may be
        // marked. The origins just off one edge are held only to their square.
        if (x == -2 || x == 200) {
            EXPECT_EQ(countMarks(*floor), 0);
        }
    }
}

TEST(FieldOfView, TwoComputesLeaveTheUnionMarked) {
    const std::vector<std::string> picture = {"#########",
                                              "#...#...#",
                                              "#.......#",
                                              "#...#...#",
                                              "#########"};
    // Each call draws its own floor, so marks add up within one list of origins and never between
    // calls.
    auto viewFrom = [&](std::vector<std::pair<int, int>> origins) {
        Scene scene = place(picture, 10, 5);
        for (auto [x, y] : origins) FieldOfView().compute(*scene.floor, 10 + x, 5 + y, 6);
        // No cell has column -1, so view draws no '@' and the results differ in their marks alone.
        scene.originX = -1;
        return view(scene);
    };
    const auto west = viewFrom({{1, 1}});
    const auto east = viewFrom({{7, 3}});
    const auto both = viewFrom({{1, 1}, {7, 3}});
    // If both views were equal, the union check below would pass even when the second compute
    // changed nothing.
    ASSERT_NE(west, east);
    for (std::size_t r = 0; r < both.size(); ++r) {
        for (std::size_t c = 0; c < both[r].size(); ++c) {
            const bool inEither = west[r][c] != ' ' || east[r][c] != ' ';
            EXPECT_EQ(both[r][c] != ' ', inEither) << "cell " << c << ", " << r;
        }
    }
}

// Every wall pattern of a 4 x 4 region, placed in a corner of the map and in
// its middle, seen from each cell of the region's diagonal. The basics that
// hold for any pattern: the origin and its neighbours on the map are marked,
// nothing beyond the radius is, and (under the sanitizer build) no cell
// outside the grid is read or written.
TEST(FieldOfView, EveryWallPatternOfATinyRegionKeepsTheBasics) {
    struct Placement {
        int left;
        int top;
    };
    // The region is 4 cells wide and high, so (76, 15) makes it end at column 79 and row 18, the
    // last cell of the map.
    const Placement placements[] = {{0, 0}, {76, 15}, {38, 7}};
    constexpr int radius = 3;
    auto floor = makeFloor('.');
    FieldOfView fov;
    for (const Placement& at : placements) {
        for (int pattern = 0; pattern < (1 << 16); ++pattern) {
            for (int bit = 0; bit < 16; ++bit) {
                // Bits fill the region row by row: bit 6 is column 2 of row 1. The 16 bits give
                // 65536 patterns.
                const bool wall = (pattern >> bit) & 1;
                floor->at(at.left + bit % 4, at.top + bit / 4).glyph = wall ? '#' : '.';
            }
            // The origin's own cell may be a wall in some patterns, and the same checks hold
            // there.
            for (int step = 0; step < 4; ++step) {
                const int x = at.left + step;
                const int y = at.top + step;
                fov.compute(*floor, x, y, radius);
                int failures = 0;
                // Look one cell past the radius, and clear the marks again.
                for (int cx = x - radius - 1; cx <= x + radius + 1; ++cx) {
                    for (int cy = y - radius - 1; cy <= y + radius + 1; ++cy) {
                        // In the two corner placements this window runs over the map's edge, where
                        // there is no cell to look at.
                        if (!onMap(cx, cy)) continue;
                        Cell& cell = floor->at(cx, cy);
                        const int distance = std::max(std::abs(cx - x), std::abs(cy - y));
                        if (distance > radius && cell.inView) ++failures;
                        if (distance <= 1 && !cell.inView) ++failures;
                        cell.inView = 0;
                    }
                }
                ASSERT_EQ(failures, 0) << "pattern " << pattern << " at (" << at.left << ", " << at.top
                                       << ") from (" << x << ", " << y << ")";
            }
        }
        // Opens the region again, so the next placement starts on a floor without leftover walls.
        for (int bit = 0; bit < 16; ++bit) floor->at(at.left + bit % 4, at.top + bit / 4).glyph = '.';
    }
    // The loops clear marks only inside their window, so a mark left farther out would still show
    // up here unless a later window had reached it.
    EXPECT_EQ(countMarks(*floor), 0);
}

}  // namespace fov_tests
