#include "monsters/monster.h"

#include <cstring>
#include <limits>

#include "core/globals.h"
#include "core/output.h"

namespace {

// Only the inner cells of the player's floor that are in view show a
// monster; the frame row and column 0 never do.
bool showsMonsterCell(int x, int y, int floor) {
    if (floor != player.floorIndex || !isFloorIndex(floor)) return false;
    if (x < 1 || x > 79 || y < 1 || y > 18) return false;
    const Cell& cell = dungeon[floor].at(x, y);
    return cell.visible && cell.glyph != '#' && cell.glyph != '\'' && !cell.shownAsRemembered;
}

// The list's head and end as the last append left them. A generated dungeon
// appends some thousand records, and walking the whole list for each of them
// cost more than placing them; the end is used only while the head is the
// same, and forgotten whenever records are deleted.
Monster* knownHead = nullptr;
Monster* knownTail = nullptr;

void forgetKnownTail() {
    knownHead = nullptr;
    knownTail = nullptr;
}

// The index of occupied cells: how many listed records, dead or alive, stand
// on each cell of each floor, and how many stand off every floor's map. A
// step asks it for every cell it tries, and walking the whole dungeon's list
// for each made a crowded turn cost the square of its monsters.
struct CellCounts {
    std::uint16_t onCell[FloorCount][MapWidth * MapHeight];
    std::size_t offMap;
    // More records on one cell than a count holds, which only a hostile save
    // can ask for: the queries walk the list until the next rebuild.
    bool overflowed;
    // The head of the list the counts were made for.
    const Monster* builtFor;
    // How often the counts were made afresh.
    std::uint32_t builds;
};
CellCounts cellCounts;

void resetCounts() {
    std::memset(cellCounts.onCell, 0, sizeof cellCounts.onCell);
    cellCounts.offMap = 0;
    cellCounts.overflowed = false;
    cellCounts.builtFor = nullptr;
    ++cellCounts.builds;
}

void countAt(const Monster& m, bool add) {
    if (!isFloorIndex(m.floor) || !onMap(m.x, m.y)) {
        cellCounts.offMap += add ? 1 : static_cast<std::size_t>(-1);
        return;
    }
    std::uint16_t& count = cellCounts.onCell[m.floor][m.x * MapHeight + m.y];
    if (!add) {
        if (count > 0) --count;
    } else if (count == std::numeric_limits<std::uint16_t>::max()) {
        cellCounts.overflowed = true;
    } else {
        ++count;
    }
}

// Whether the counts can be read; they are rebuilt first when the list's
// head is not the one they were made for.
bool countsInStep() {
    if (cellCounts.builtFor != monsterList) rebuildMonsterIndex();
    return !cellCounts.overflowed;
}

Monster* walkTo(int x, int y, int floor) {
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->x == x && m->y == y && m->floor == floor) return m;
    }
    return nullptr;
}

}  // namespace

// Ties a listed record's coordinates to it, or frees them.
struct MonsterIndexAccess {
    static void tie(Monster& m, Monster* listedIn) {
        for (MonsterCoordinate* coordinate : {&m.x, &m.y, &m.floor}) {
            coordinate->listedIn_ = listedIn;
            coordinate->indexedIn_ = cellCounts.builds;
        }
    }
    static bool counted(const Monster& m) { return m.x.listedIn_ == &m && m.x.indexedIn_ == cellCounts.builds; }
    static void enter(Monster& m) {
        tie(m, &m);
        countAt(m, true);
    }
    static void leave(Monster& m) {
        if (counted(m)) countAt(m, false);
        tie(m, nullptr);
    }
};

void MonsterCoordinate::moveListed(std::int32_t value) {
    if (indexedIn_ != cellCounts.builds) {
        // Lost by the list and forgotten by a rebuild.
        listedIn_ = nullptr;
        value_ = value;
        return;
    }
    countAt(*listedIn_, false);
    value_ = value;
    countAt(*listedIn_, true);
}

void rebuildMonsterIndex() {
    resetCounts();
    for (Monster* m = monsterList; m; m = m->next) MonsterIndexAccess::enter(*m);
    cellCounts.builtFor = monsterList;
}

void Monster::redrawUnderlyingCell() const {
    if (!showsMonsterCell(x, y, floor)) return;
    const Cell& cell = dungeon[floor].at(x, y);
    printCharAt(cell.glyph, x, y, cell.colour);
}

void appendMonster(Monster* monster) {
    countsInStep();
    monster->next = nullptr;
    if (!monsterList) {
        monsterList = monster;
    } else {
        Monster* tail = knownHead == monsterList && knownTail ? knownTail : monsterList;
        while (tail->next) tail = tail->next;
        tail->next = monster;
    }
    knownHead = monsterList;
    knownTail = monster;
    MonsterIndexAccess::enter(*monster);
    cellCounts.builtFor = monsterList;
}

bool isMonsterAt(int x, int y, int floor) {
    if (countsInStep()) {
        if (isFloorIndex(floor) && onMap(x, y)) return cellCounts.onCell[floor][x * MapHeight + y] != 0;
        if (cellCounts.offMap == 0) return false;
    }
    return walkTo(x, y, floor) != nullptr;
}

Monster* findMonsterAt(int x, int y, int floor) {
    // The first in list order is wanted, so a cell that holds one is walked to.
    return isMonsterAt(x, y, floor) ? walkTo(x, y, floor) : nullptr;
}

bool isLiveMonster(const Monster* monster) {
    for (const Monster* m = monsterList; m; m = m->next) {
        if (m == monster) return m->alive != 0;
    }
    return false;
}

void purgeDeadMonsters() {
    forgetKnownTail();
    countsInStep();
    Monster* previous = nullptr;
    Monster* m = monsterList;
    while (m) {
        if (m->alive) {
            previous = m;
            m = m->next;
            continue;
        }
        if (isFloorIndex(m->floor) && onMap(m->x, m->y)) {
            Cell& cell = dungeon[m->floor].at(m->x, m->y);
            if (cell.occupied == 1) cell.occupied = 0;
        }
        Monster* next = m->next;
        if (previous) {
            previous->next = next;
        } else {
            monsterList = next;
        }
        m->redrawUnderlyingCell();
        // The ranged target must never point at a deleted record.
        if (player.target == m) player.target = nullptr;
        MonsterIndexAccess::leave(*m);
        delete m;
        m = next;
    }
    cellCounts.builtFor = monsterList;
}

void freeMonsterList() {
    forgetKnownTail();
    Monster* m = monsterList;
    while (m) {
        Monster* next = m->next;
        delete m;
        m = next;
    }
    monsterList = nullptr;
    player.target = nullptr;
    resetCounts();
}

void drawMonsters() {
    for (const Monster* m = monsterList; m; m = m->next) {
        // A monster just killed stays listed until the dead are purged; the
        // level-up its death may start redraws the map before that.
        if (!m->alive) continue;
        if (!showsMonsterCell(m->x, m->y, m->floor)) continue;
        printCharAt(m->glyph, m->x, m->y, m->colour);
        terminalRefresh();
    }
}
