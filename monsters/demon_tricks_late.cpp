// The tricks of the last two demons: Nonehes' pull and charge, and
// Uramesiel's split and mirror images.
#include <algorithm>
#include <cstdlib>

#include "core/message_words.h"
#include "monsters/demon_tricks.h"
#include "monsters/named_demons.h"

using namespace demon_tricks;

namespace {

constexpr int ChargeSurfacePlain = '.';
constexpr int ChargeSurfaceTrap = '^';

// A cell Nonehes may land on or Uramesiel's parts may stand on: plain floor
// or a trap, with no sage and nobody on it.
bool openGround(int x, int y, int floor) {
    if (!onMap(x, y)) return false;
    const char glyph = dungeon[floor].at(x, y).glyph;
    if (glyph != ChargeSurfacePlain && glyph != ChargeSurfaceTrap) return false;
    return !sageOn(x, y, floor) && !monsterOn(x, y, floor);
}

// Whether a record other than the demon stands on (x, y) of its floor.
bool anotherMonsterOn(const Monster& demon, int x, int y) {
    for (const Monster* m = monsterList; m; m = m->next)
        if (m != &demon && m->floor == demon.floor && m->x == x && m->y == y) return true;
    return false;
}

// Turns every free plain floor cell around (x, y) into an iceblock, leaving
// the cell at the skipped offset alone.
void iceblocksAround(int x, int y, int floor, int skipDx, int skipDy) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == skipDx && dy == skipDy) continue;
            const int cx = x + dx;
            const int cy = y + dy;
            if (!onMap(cx, cy)) continue;
            if (monsterOn(cx, cy, floor) || sageOn(cx, cy, floor)) continue;
            Cell& cell = dungeon[floor].at(cx, cy);
            if (cell.glyph != '.' || !cell.items.empty() || cell.coins != 0) continue;
            cell.glyph = '\'';
        }
    }
}

}  // namespace

// Once when it is first seen, then at every action the player cannot see it.
void Monster::trickOfNonehes() {
    const bool visible = onMap(x, y) && dungeon[floor].at(x, y).visible;
    if (ability == 0) {
        if (!visible) return;
    } else if (ability == -1) {
        if (visible) return;
    } else {
        return;
    }
    ability = -1;

    const int demonFloor = floor;
    Floor& level = dungeon[demonFloor];
    if (trickVariant == 0) {
        // West, east, north, south: the first free plain cell. The player's
        // own cell is not refused, so a player standing west stays put.
        const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        int toX = 0;
        int toY = 0;
        bool found = false;
        for (const auto& offset : offsets) {
            const int cx = x + offset[0];
            const int cy = y + offset[1];
            if (!onMap(cx, cy) || level.at(cx, cy).glyph != '.' || sageOn(cx, cy, demonFloor) ||
                monsterOn(cx, cy, demonFloor))
                continue;
            toX = cx;
            toY = cy;
            found = true;
            break;
        }
        if (!found) return;
        appendWords("The demon teleports you next to him, shoots at the roof and grins menacingly. You feel dizzy "
                    "after the sudden teleport. ");
        movePlayerTo(toX, toY, demonFloor);
        const int dizziness = rng.below(4);
        player.confusionTurns += 4 + dizziness;
        iceblocksAround(x, y, demonFloor, player.x - x, player.y - y);
        iceblocksAround(player.x, player.y, demonFloor, 0, 0);
        refreshView();
        return;
    }

    // The charge needs a cell beside the player that Nonehes can see to land
    // on; without one it does nothing this time.
    int landingCount = 0;
    int visibleLandingCount = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int cx = player.x + dx;
            const int cy = player.y + dy;
            if (!openGround(cx, cy, demonFloor)) continue;
            ++landingCount;
            if (level.at(cx, cy).visible) ++visibleLandingCount;
        }
    }
    if (landingCount == 0 || visibleLandingCount == 0) return;

    const int distance = std::max(std::abs(player.y - y), std::abs(player.x - x));
    bool landed = false;
    for (int tries = 0; tries < MaxCellDraws && !landed; ++tries) {
        int dx = 0;
        int dy = 0;
        do {
            const int column = rng.below(3);
            const int row = rng.below(3);
            dx = column - 1;
            dy = row - 1;
        } while (dx == 0 && dy == 0);
        const int cx = player.x + dx;
        const int cy = player.y + dy;
        if (!openGround(cx, cy, demonFloor) || !level.at(cx, cy).visible) continue;
        moveDemonTo(cx, cy);
        landed = true;
    }
    if (!landed) return;

    appendWords("The demon charges at you by jumping high and landing next to you with a thundering crash that makes "
                "you sink in the snow! ");
    if (distance <= 2) {
        appendWords("You don't have time to react and thus take a heavy hit. ");
    } else if (distance <= 5) {
        appendWords("Thanks to the distance, you manage to dodge the full hit of the charge. ");
    } else {
        appendWords("You have enough time to dodge almost the whole charge. ");
    }
    // From farther than seven cells the charge is spent before it arrives:
    // it never heals.
    player.hitPoints -= std::max(0, 3 * (7 - distance));
    const int stuck = rng.below(10);
    player.immobilisedTurns += 10 + stuck;
    trickDeathCheck("Nonehes' surprise charge impaled him.");
}

// At 500 hit points and again at 250; a full recovery arms it from the start.
// Its copies carry its name but never trick.
void Monster::trickOfUramesiel() {
    if (experience == 0) return;
    if (ability != 0 && hitPoints == maxHitPoints) ability = 0;
    if (ability == 0) {
        if (hitPoints > 500) return;
        hitPoints = 500;
    } else if (ability == -1) {
        if (hitPoints > 250) return;
        hitPoints = 250;
    } else {
        return;
    }
    ability -= 1;
    regenCounter = 0;
    bleedDamage = 0;
    bleedTurns = 0;
    stunTurns = 0;
    tauntTurns = 0;

    const bool first = ability == -1;
    const int demonFloor = floor;
    Floor& level = dungeon[demonFloor];

    if (trickVariant == 0) {
        const NamedDemonForm form = first ? NamedDemonForm::FirstSplit : NamedDemonForm::SecondSplit;
        auto splitCell = [&](int cx, int cy) {
            return level.at(cx, cy).visible && openGround(cx, cy, demonFloor) && !playerOn(cx, cy, demonFloor);
        };
        const int count = countCells(splitCell);
        if (count == 0) {
            appendWords("The demon is about to split in four, but there's no room! Uramesiel absorbs the parts back "
                        "into itself and looks perfectly healthy again! ");
            // One short of the maximum, so that the trick is not armed again.
            hitPoints = maxHitPoints - 1;
            return;
        }
        int toX = 0;
        int toY = 0;
        if (!drawRandomCell(splitCell, toX, toY)) return;
        moveDemonTo(toX, toY);

        // As many parts as there is room for, at most three: the cell the
        // demon left may or may not take one.
        const int wanted = std::min(count, 3);
        int made = 0;
        while (made < wanted && countCells(splitCell) > 0) {
            int partX = 0;
            int partY = 0;
            if (!drawRandomCell(splitCell, partX, partY)) break;
            createNamedDemon(partX, partY, demonFloor, form);
            ++made;
        }
        if (made == 3) {
            appendWords("The demon splits in four and teleports! ");
        } else {
            appendWords("The demon teleports and tries to split in four, but there's no room! Uramesiel absorbs "
                        "some of the parts back into itself and looks healthier! ");
            hitPoints += (3 - made) * 100;
        }
        player.target = nullptr;
        return;
    }

    const NamedDemonForm form = first ? NamedDemonForm::FirstMirror : NamedDemonForm::SecondMirror;
    struct Spot {
        int x;
        int y;
    };
    Spot spots[8] = {};
    bool filled[8] = {};
    int listed = 0;
    auto mirrorCell = [&](int cx, int cy) {
        if (!onMap(cx, cy)) return false;
        const Cell& cell = level.at(cx, cy);
        return cell.visible && (cell.glyph == '.' || cell.glyph == '^') && !sageOn(cx, cy, demonFloor) &&
               !anotherMonsterOn(*this, cx, cy);
    };
    auto listedAlready = [&](int cx, int cy) {
        for (int i = 0; i < listed; ++i)
            if (spots[i].x == cx && spots[i].y == cy) return true;
        return false;
    };
    for (int radius = 1; radius <= 2 && listed < 8; ++radius) {
        for (int dx = -radius; dx <= radius && listed < 8; ++dx) {
            for (int dy = -radius; dy <= radius && listed < 8; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const int cx = player.x + dx;
                const int cy = player.y + dy;
                if (!mirrorCell(cx, cy) || listedAlready(cx, cy)) continue;
                spots[listed] = Spot{cx, cy};
                filled[listed] = true;
                ++listed;
            }
        }
    }
    if (listed < 2) return;

    int slot = -1;
    for (int tries = 0; tries < MaxCellDraws; ++tries) {
        const int drawn = rng.below(8);
        if (filled[drawn]) {
            slot = drawn;
            break;
        }
    }
    if (slot < 0) return;
    moveDemonTo(spots[slot].x, spots[slot].y);
    filled[slot] = false;

    int images = 0;
    for (int i = 0; i < listed; ++i) {
        if (!filled[i]) continue;
        createNamedDemon(spots[i].x, spots[i].y, demonFloor, form);
        ++images;
    }
    if (images == 1) {
        appendWords("The demon teleports and tries to confuse you by creating a mirror image! ");
    } else {
        appendWords("The demon teleports and creates mirror images to swarm you! ");
    }
}
