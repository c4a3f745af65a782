#pragma once
// The tricks of the named demons: Monster::performDemonTrick and the trick of
// each demon (declared in monsters/monster.h), and the steps they share.
// Vir've, Ikuazz and Omuerp live in demon_tricks.cpp, Nonehes and Uramesiel
// in demon_tricks_late.cpp.

#include "core/floor.h"
#include "core/globals.h"
#include "dungeon/floor_kinds.h"
#include "monsters/monster.h"

namespace demon_tricks {

// A random search for a cell gives up after this many tries, so that a
// floor with no fitting cell in reach can never hang the game.
constexpr int MaxCellDraws = 100000;

// Whether a record of the list, dead or alive, stands on (x, y) of the floor.
bool monsterOn(int x, int y, int floor);
// Whether a sage stands on (x, y) of the floor.
bool sageOn(int x, int y, int floor);
// Whether the player stands on (x, y) of the floor.
bool playerOn(int x, int y, int floor);

// Moves the player to (x, y), carrying his cell's occupied mark on the floor.
void movePlayerTo(int x, int y, int floor);
// Redraws the game screen and recomputes the player's field of view.
void refreshView();
// Ends the game (or brings the player back) when the trick took his last
// hit point; traps and tricks name no monster as the killer.
void trickDeathCheck(const char* deathText);

// Counts the cells of the map, column by column, that pass the test.
template <class Test>
int countCells(Test passes) {
    int count = 0;
    for (int x = 0; x < MapWidth; ++x)
        for (int y = 0; y < MapHeight; ++y)
            if (passes(x, y)) ++count;
    return count;
}

// Draws a column and then a row until the cell passes the test; false when
// MaxCellDraws tries found none.
template <class Test>
bool drawRandomCell(Test passes, int& x, int& y) {
    for (int tries = 0; tries < MaxCellDraws; ++tries) {
        const int column = rng.below(MapWidth);
        const int row = rng.below(MapHeight);
        if (passes(column, row)) {
            x = column;
            y = row;
            return true;
        }
    }
    return false;
}

}  // namespace demon_tricks
