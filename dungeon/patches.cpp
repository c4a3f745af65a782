/*
 * Spreads irregular spots over a finished floor: blood, snow or ice by paintPatches, sticky slush
 * by spreadSlush. Both draw a random place, then decide cell by cell with further draws which
 * cells change, so the edges come out ragged. They share the game's generator, and any added or
 * dropped draw shifts everything generated afterwards. spreadSlush reads the wall colour of cell
 * (0, 0), so the palette must be applied before it.
 */
#include "dungeon/patches.h"

#include <cstdlib>

#include "core/globals.h"
#include "dungeon/floor_kinds.h"
#include "world/weather.h"

namespace {

// The cell itself is counted too, so an open cell answers at least 1 and the largest answer is 9.
int openCellsAround(const Floor& floor, int x, int y) {
    int open = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (!onMap(x + dx, y + dy)) continue;
            char glyph = floor.at(x + dx, y + dy).glyph;
            if (glyph == '.' || glyph == '^') ++open;
        }
    return open;
}

// Blood and snow turn a '^' into '.' and leave other glyphs alone, while ice makes whatever is not
// a wall into '.'. Snow and ice also reset wallDrawn on walls; blood does not.
void paintCell(Cell& cell, int mode) {
    if (mode == PatchBlood) {
        int shade = rng.below(2);
        cell.colour = shade == 1 ? 12 : 4;
        if (cell.glyph == '^') cell.glyph = '.';
    } else if (mode == PatchSnow) {
        cell.colour = 15;
        if (cell.glyph == '^') cell.glyph = '.';
        if (cell.glyph == '#') cell.wallDrawn = 0;
    } else {
        if (cell.glyph == '#') {
            cell.colour = 3;
            cell.wallDrawn = 0;
        } else {
            cell.colour = 11;
            cell.glyph = '.';
        }
    }
}

}  // namespace

void Floor::paintPatches(int mode) {
    // Drawn in all modes, though only blood uses it, for 0 to 9 patches. Snow and ice paint one.
    int r = rng.below(10);
    int wanted = 1;
    if (mode == PatchBlood) {
        wanted = r;
        int flood = rng.below(5000);
        if (flood == 0) wanted += 100;
        if (kind == KindBloodlust) wanted += 25;
        if (kind == KindCalm) return;
    }
    int painted = 0;
    int draws = 0;
    while (painted < wanted) {
        int a = 0;
        int b = 0;
        do {
            // Counts the draws for one place; it starts again from 0 once a place is found.
            if (++draws > PatchSearchTries) return;
            a = rng.below(80);
            b = rng.below(19);
        } while (a < 5 || b < 5);
        draws = 0;
        int seen = 0;
        bool changed = false;
        for (int x = a - 3; x <= a - 1; ++x) {
            for (int y = b - 3; y <= b - 1; ++y) {
                bool take = false;
                if (mode == PatchBlood) {
                    int roll = rng.below(3);
                    if (roll == 0) {
                        take = true;
                    } else {
                        // The result is not needed, but the draw moves the generator on.
                        rng.below(5);
                    }
                } else {
                    rng.below(3);
                    int roll = rng.below(5);
                    take = roll == 0;
                }
                if (!take) continue;
                Cell& cell = at(x, y);
                if (cell.glyph != '.' && cell.glyph != '#' && cell.glyph != '^') continue;
                // The sum runs over the whole block: once a taken cell has had open floor beside
                // it, later cells pass even when they lie deep in rock.
                seen += openCellsAround(*this, x, y);
                if (seen < 1) continue;
                paintCell(cell, mode);
                changed = true;
            }
        }
        // A block in which nothing changed does not count, and another place is drawn.
        if (changed) ++painted;
    }
}

void Floor::spreadSlush() {
    if (kind == KindHard) return;
    bool snowing = weather == WeatherSnowing;
    int step = (kind == KindSlushy || snowing) ? 1 : 3;
    if (at(0, 0).colour != 15 && !snowing) return;
    int patches = 0;
    // With step 1 the first patch is certain, the second comes 1 time in 2, the third 1 in 3. With
    // step 3 the chances are 1 in 3, then 1 in 6, then 1 in 9. Snowfall stops after one patch.
    for (int n = step;; n += step) {
        int roll = rng.below(n);
        if (roll != 0) return;
        if (snowing && patches >= 1) return;
        int cx = 0;
        int cy = 0;
        int tries = 0;
        while (true) {
            if (++tries > PatchSearchTries) return;
            // Centres lie in columns 2 to 77 and rows 2 to 16, so the 5 x 5 block around them
            // stays on the map.
            cx = rng.below(76) + 2;
            cy = rng.below(15) + 2;
            int open = 0;
            int walls = 0;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    if (std::abs(dx) + std::abs(dy) > 2) continue;
                    char glyph = at(cx + dx, cy + dy).glyph;
                    if (glyph == '.') ++open;
                    if (glyph == '#') ++walls;
                }
            // Looks at the 13 cells of a diamond of radius 2; asking for both floor and walls puts
            // the slush along a wall.
            if (open >= 4 && walls >= 2) break;
        }
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                // The diamond is always taken, the eight cells at distance 3 one time in 4, and
                // the four corners one time in 16.
                int distance = std::abs(dx) + std::abs(dy);
                bool take = distance <= 2;
                if (distance == 3) {
                    int roll = rng.below(4);
                    take = roll == 0;
                } else if (distance == 4) {
                    int first = rng.below(4);
                    int second = rng.below(4);
                    take = first == 0 && second == 0;
                }
                Cell& cell = at(cx + dx, cy + dy);
                if (take && cell.glyph == '.') {
                    cell.glyph = ',';
                    cell.colour = 5;
                }
            }
        }
        ++patches;
    }
}
