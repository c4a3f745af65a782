// The attacking skills. A blow or a shot may kill and free its monster, so
// every cell is looked up afresh and no record is read after its attack.
#include "character/skill_attacks.h"

#include "character/skill.h"
#include "character/skill_effects.h"
#include "core/bow_combat.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "monsters/monster.h"

namespace {

constexpr int LineLength = 4;

// A wall or an iceblock ends a line; so does the edge of the map.
bool stopsLine(const Floor& floor, int x, int y) {
    if (!onMap(x, y)) return true;
    const char glyph = floor.at(x, y).glyph;
    return glyph == '#' || glyph == '\'';
}

char lineGlyph(char digit) {
    switch (digit) {
        case '1':
        case '9': return '/';
        case '2':
        case '8': return '|';
        case '3':
        case '7': return '\\';
        default: return '-';
    }
}

// Walks up to four cells in the chosen direction, drawing the line on the
// cells in view, and hands each monster on it to the attack.
template <typename Attack>
void attackAlongLine(Player& p, Attack attack) {
    int dx = 0;
    int dy = 0;
    const char glyph = lineGlyph(askSkillDirection(dx, dy));
    const Floor& floor = dungeon[p.floorIndex];
    for (int k = 1; k <= LineLength; ++k) {
        const int cx = p.x + k * dx;
        const int cy = p.y + k * dy;
        if (stopsLine(floor, cx, cy)) return;
        if (floor.at(cx, cy).visible) {
            printCharAt(glyph, cx, cy, LightGreen);
            terminalRefresh();
        }
        if (Monster* m = findMonsterAt(cx, cy, p.floorIndex)) attack(*m);
        sleepMs(50);
    }
}

bool refusedWithoutBow(const Player& p) {
    if (wieldsBow(p)) return false;
    appendWords("You are unable to use this without a bow. The energy is wasted. ");
    return true;
}

}  // namespace

int multistrike(Player& p) {
    appendWords("You swing round and try to hit everything around you. ");
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int cx = p.x + dx;
            const int cy = p.y + dy;
            if (!onMap(cx, cy)) continue;
            Monster* m = findMonsterAt(cx, cy, p.floorIndex);
            if (m == nullptr) continue;
            flashStar(cx, cy, Cyan);
            p.meleeStrike(m, false);
        }
    }
    return 1;
}

int multishot(Player& p) {
    if (refusedWithoutBow(p)) return 0;
    if (p.countArrows() < 2) {
        appendWords("Not enough arrows. ");
        return 0;
    }
    appendWords("You grab a few arrows and unleash hell. ");
    const int r = p.sightRadius;
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            const int cx = p.x + dx;
            const int cy = p.y + dy;
            if (!onMap(cx, cy)) continue;
            // The last arrow is noticed at the next cell, monster or not.
            if (p.countArrows() == 0) {
                appendWords("You run out of arrows. ");
                return 1;
            }
            if (!dungeon[p.floorIndex].at(cx, cy).visible) continue;
            Monster* m = findMonsterAt(cx, cy, p.floorIndex);
            if (m == nullptr) continue;
            flashStar(cx, cy, Cyan);
            p.shootAt(*m);
        }
    }
    return 1;
}

int penetratingStrike(Player& p) {
    attackAlongLine(p, [&p](Monster& m) { p.meleeStrike(&m, false); });
    return 1;
}

int penetratingShot(Player& p) {
    if (refusedWithoutBow(p)) return 0;
    if (p.countArrows() < 1) {
        appendWords("You need an arrow. ");
        return 0;
    }
    // The value makes each shot spend and drop no arrow of its own.
    attackAlongLine(p, [&p](Monster& m) {
        p.preparedAttack = SkillEffect::PenetratingShot;
        p.shootAt(m);
    });
    p.preparedAttack = SkillEffect::None;
    return 1;
}
