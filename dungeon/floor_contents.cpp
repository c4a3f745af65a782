/*
 * Decides how many items, gold piles and monsters a floor starts with and scatters them over
 * random '.' cells of columns 1..78 and rows 1..17. Both methods first draw their totals, then
 * loop over random cells until the total is reached. Their try counters are reset by each success,
 * so the bound applies to misses in a row. Cells with a sage are passed over, which works only for
 * sages placed beforehand.
 */
#include "dungeon/floor_contents.h"

#include "core/globals.h"
#include "items/item_factory.h"
#include "monsters/monster.h"
#include "monsters/spawning.h"

namespace {

// The cells of one floor that hold a monster, read from the list once and
// then only from the records appended since: a placement loop asks this for
// every drawn cell instead of walking the whole dungeon's list. Sound while
// monsters are only added, never moved or removed.
class FloorMonsterCells {
public:
    explicit FloorMonsterCells(int floorIndex) : floor(floorIndex) { catchUp(); }

    bool holds(int x, int y) const { return onMap(x, y) && cells[x * MapHeight + y]; }

    void catchUp() {
        // Resumes after the last record read, or at the head if the list was still empty. New
        // monsters must therefore be linked in at the tail; one inserted earlier would be missed
        // and its cell taken for free.
        for (Monster* m = seen ? seen->next : monsterList; m; m = m->next) {
            if (m->floor == floor && onMap(m->x, m->y)) cells[m->x * MapHeight + m->y] = 1;
            // Advances past monsters of other floors too, so no record is read twice.
            seen = m;
        }
    }

private:
    int floor;
    const Monster* seen = nullptr;
    bool cells[MapWidth * MapHeight] = {};
};

void dropFloorGold(Cell& cell, double depth) {
    // On floor number 1 the depth is 1.43: the spread is 0..7 and the pile 2..9 coins, with 28
    // more in one case of 5000. Coins already in the cell are kept.
    int spread = rng.below(static_cast<int>(depth * 5) + 1);
    cell.coins += spread + static_cast<int>(depth) + 1;
    int bonus = rng.below(5000);
    if (bonus == 0) cell.coins += static_cast<int>(depth * 20);
}

// Whether an up staircase lies in the 5 x 5 block centred on (x, y).
bool upStairsWithinTwo(const Floor& floor, int x, int y) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (onMap(x + dx, y + dy) && floor.at(x + dx, y + dy).glyph == '<') return true;
    return false;
}

}  // namespace

void Floor::scatterItemsAndGold(int floorNumber) {
    int floorIndex = floorNumber - 1;
    int items = rng.below(6);
    int rare = rng.below(5000);
    // Normally 3 to 8 items, rarely 13 to 18, before the two adjustments.
    items += rare == 0 ? 13 : 3;
    int moreRoll = rng.below(80);
    if (moreRoll == 0) {
        int more = rng.below(6);
        items += more;
    }
    int fewerRoll = rng.below(80);
    if (fewerRoll == 0) {
        int fewer = rng.below(6);
        items -= fewer;
    }
    // Each further pile has a chance of 45 in 100.
    int goldPiles = 0;
    while (true) {
        int roll = rng.below(100);
        if (roll > 44) break;
        ++goldPiles;
    }
    int placements = items + goldPiles;
    double goldDepth = floorNumber * 1.43;
    float itemDepth = static_cast<float>(floorNumber) * 1.43f;
    int tries = 0;
    while (placements > 0) {
        if (++tries > ContentSearchTries) return;
        int x = rng.below(78) + 1;
        int y = rng.below(17) + 1;
        Cell& cell = at(x, y);
        if (cell.glyph != '.' || isSageAt(0, 0, x, y, floorIndex)) continue;
        tries = 0;
        int offset = 0;
        // Shifts the item depth by -2, 0 or 2; the rarer roll below overrides this with -13, 0 or
        // 13. Both are rolled for gold piles as well, which ignore the result.
        int shiftRoll = rng.below(20);
        if (shiftRoll == 2) {
            int step = rng.below(3);
            offset = step * 2 - 2;
        }
        int farRoll = rng.below(5000);
        if (farRoll == 2) {
            int step = rng.below(3);
            offset = (step - 1) * 13;
        }
        // Gold piles are used up first. After them, a placement that yields no item type, or hits
        // a cell with a full item list, falls through and becomes gold, so the total still holds.
        if (goldPiles > 0) {
            --goldPiles;
        } else {
            int type = chooseRandomItemType(floorIndex, static_cast<float>(offset) + itemDepth, -2);
            if (type != -1 && cell.items.size() < MaxItemStacks) {
                addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
                --placements;
                continue;
            }
        }
        dropFloorGold(cell, goldDepth);
        --placements;
    }
}

void Floor::populateWithMonsters(int floorIndex, int count) {
    int base = rng.below(7);
    // The division by 7 is an integer one: floor 20 gives 2 * 1.25 = 2.5, cut to 2, hence 12 to 18
    // monsters.
    int defaultCount = base + 14 - static_cast<int>((floorIndex / 7) * 1.25);
    int crowdRoll = rng.below(5000);
    if (crowdRoll == 0) defaultCount += 20;
    int moreRoll = rng.below(50);
    if (moreRoll == 0) {
        int more = rng.below(10);
        defaultCount += more;
    }
    int fewerRoll = rng.below(50);
    if (fewerRoll == 0) {
        int fewer = rng.below(10);
        defaultCount -= fewer;
    }
    // A count of -1 asks for the drawn number. The draws above are made either way, so an explicit
    // count spends the same ones.
    int wanted = count != -1 ? count : defaultCount;
    VariantMode mode = count != -1 ? VariantMode::Never : VariantMode::OneIn80;
    bool startFloor = (floorIndex == 0 && player.startMode == MainEntrance) ||
                      (floorIndex == 7 && player.startMode == Shortcut);
    int made = 0;
    int tries = 0;
    FloorMonsterCells monsters(floorIndex);
    while (made < wanted) {
        if (++tries > ContentSearchTries) return;
        int x = rng.below(78) + 1;
        int y = rng.below(17) + 1;
        if (at(x, y).glyph != '.' || isSageAt(0, 0, x, y, floorIndex)) continue;
        if (startFloor && upStairsWithinTwo(*this, x, y)) continue;
        if (monsters.holds(x, y)) continue;
        // A failed spawn counts as a miss, so a floor where nothing can be spawned still ends the
        // loop.
        if (spawnMonster(x, y, floorIndex, true, mode, -1)) {
            monsters.catchUp();
            ++made;
            tries = 0;
        }
    }
}
