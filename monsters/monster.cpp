#include "monsters/monster.h"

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

}  // namespace

void Monster::redrawUnderlyingCell() const {
    if (!showsMonsterCell(x, y, floor)) return;
    const Cell& cell = dungeon[floor].at(x, y);
    printCharAt(cell.glyph, x, y, cell.colour);
}

void appendMonster(Monster* monster) {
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
}

bool isMonsterAt(int x, int y, int floor) { return findMonsterAt(x, y, floor) != nullptr; }

Monster* findMonsterAt(int x, int y, int floor) {
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->x == x && m->y == y && m->floor == floor) return m;
    }
    return nullptr;
}

bool isLiveMonster(const Monster* monster) {
    for (const Monster* m = monsterList; m; m = m->next) {
        if (m == monster) return m->alive != 0;
    }
    return false;
}

void purgeDeadMonsters() {
    forgetKnownTail();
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
        delete m;
        m = next;
    }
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
