// Choosing a ranged target: the nearest visible monster, the target cursor,
// the change-target command and an Archer's shot at an iceblock.
#include <string>

#include "core/bow_combat.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "dungeon/floor_kinds.h"
#include "monsters/monster.h"

namespace {

constexpr int NameWidth = 70;

// The visible monster of the player's floor on a map cell, or null.
Monster* visibleMonsterAt(const Player& p, int x, int y) {
    if (!onMap(x, y) || !dungeon[p.floorIndex].at(x, y).visible) return nullptr;
    return findMonsterAt(x, y, p.floorIndex);
}

// A cursor key in the order the game reads it: arrows and bound direction
// keys become keypad digits, Esc and '`' become 'z', Enter the confirm key.
int translateCursorKey(int key, int confirmCode) {
    switch (key) {
        case keys::Down: return '2';
        case keys::Left: return '4';
        case keys::Up: return '8';
        case keys::Right: return '6';
        case 27:
        case '`': return 'z';
        case '\n':
        case '\r':
        case keys::Enter: return keyBindings[confirmCode];
        default: break;
    }
    const char digit = boundMoveDigit(key);
    return digit != 0 ? digit : key;
}

void hideCursorUnlessAccessible() {
    if (!accessibilityFileExists()) terminalSetCursor(0);
}

// The target cursor's position and what it shows, shared by both cursors.
struct Cursor {
    Player& p;
    int x = 0;
    int y = 0;
    bool onMonster = false;

    explicit Cursor(Player& owner) : p(owner) {
        if (p.target && visibleMonsterAt(p, p.target->x, p.target->y)) {
            x = p.target->x;
            y = p.target->y;
        } else {
            p.findNearestVisibleMonster(x, y);
        }
        onMonster = p.describeMonsterAt(x, y);
        moveCursor(x, y);
    }

    // The cursor stays on the map, where there is something to aim at.
    void step(int dx, int dy) {
        if (onMap(x + dx, y + dy)) {
            x += dx;
            y += dy;
        }
        onMonster = p.describeMonsterAt(x, y);
        if (!onMonster) blankScreenRow(20);
        moveCursor(x, y);
    }

    Monster* monster() const { return onMonster ? visibleMonsterAt(p, x, y) : nullptr; }
};

// An Archer's arrow at an iceblock: it always costs the arrow and the turn.
void shootIceBlock(Player& p, int x, int y) {
    p.iceBlockTargeted = 1;
    const int roll = rng.below(20);
    const int kind = dungeon[p.floorIndex].kind;
    int threshold = 15;
    if (kind == KindHard) threshold = 3;
    if (kind == KindSlushy) threshold = 19;
    useUpOneArrow(p);
    if (roll < threshold) {
        appendWords("You successfully crumble the block! ");
        dungeon[p.floorIndex].at(x, y).glyph = '.';
        p.dropSpentArrow(x, y, arrowItemType, true);
    } else {
        appendWords("You fail to crumble the block. ");
    }
}

}  // namespace

void Player::findNearestVisibleMonster(int& column, int& row) {
    for (int radius = 1; radius <= sightRadius; ++radius) {
        for (int cx = x - radius; cx <= x + radius; ++cx) {
            const bool edgeColumn = cx == x - radius || cx == x + radius;
            for (int cy = y - radius; cy <= y + radius; ++cy) {
                // The inner cells were searched at the smaller radii.
                if (!edgeColumn && cy != y - radius && cy != y + radius) continue;
                if (!onMap(cx, cy) || !dungeon[floorIndex].at(cx, cy).visible) continue;
                if (!isMonsterAt(cx, cy, floorIndex)) continue;
                column = cx;
                row = cy;
                return;
            }
        }
    }
    column = x;
    row = y;
    moveCursorToPlayer();
}

bool Player::describeMonsterAt(int column, int row) {
    const Monster* m = visibleMonsterAt(*this, column, row);
    if (m == nullptr) return false;
    std::string name = m->name;
    if (name.size() < NameWidth) name.append(NameWidth - name.size(), ' ');
    printTextAt(name, 0, 20, LightCyan);
    return true;
}

Monster* Player::selectTarget(bool forShooting, int mode) {
    Cursor cursor(*this);
    for (;;) {
        const int key = translateCursorKey(readKey(), ShootBow);
        int dx = 0;
        int dy = 0;
        if (keyIsBound(key, ShootBow) || keyIsBound(key, Throw)) {
            if (cursor.x == x && cursor.y == y && mode == 0) {
                moveCursorToPlayer();
                return nullptr;
            }
            if (Monster* m = cursor.monster()) return m;
            const bool archer = forShooting && training == Archer;
            if (archer && onMap(cursor.x, cursor.y) && dungeon[floorIndex].at(cursor.x, cursor.y).glyph == '\'') {
                shootIceBlock(*this, cursor.x, cursor.y);
                return nullptr;
            }
        } else if (digitStep(key, dx, dy)) {
            cursor.step(dx, dy);
        } else if (key == 'z' || key == 'Z') {
            moveCursorToPlayer();
            return nullptr;
        }
    }
}

Monster* Player::promptForTarget(const char* actionText, bool forShooting, int row, int mode) {
    blankScreenRows(row, 21);
    std::string prompt = "Select a target, Z = exit, ";
    prompt += static_cast<char>(keyBindings[ShootBow]);
    prompt += " or ";
    prompt += static_cast<char>(keyBindings[Throw]);
    prompt += actionText;
    printTextAt(prompt, 0, row, LightCyan);
    showCursor();
    Monster* chosen = selectTarget(forShooting, mode);
    hideCursorUnlessAccessible();
    // The monster's name shows on row 20 while the cursor is on it.
    const int lastRow = row > 20 ? row : 20;
    blankScreenRows(19, lastRow);
    return chosen;
}

void Player::changeTargetCommand() {
    blankMessageRows();
    std::string prompt = "Select a target, Z = exit, ";
    prompt += static_cast<char>(keyBindings[ChangeTarget]);
    prompt += " = confirm target";
    printTextAt(prompt, 0, 19, LightCyan);
    showCursor();

    Cursor cursor(*this);
    for (;;) {
        const int key = translateCursorKey(readKey(), ChangeTarget);
        int dx = 0;
        int dy = 0;
        if (keyIsBound(key, ChangeTarget)) {
            if (cursor.onMonster) break;
        } else if (key == 'z' || key == 'Z') {
            moveCursorToPlayer();
            break;
        } else if (digitStep(key, dx, dy)) {
            cursor.step(dx, dy);
        }
    }
    // Leaving over an empty cell clears the target.
    target = cursor.monster();

    hideCursorUnlessAccessible();
    blankScreenRow(19);
    blankScreenRow(20);
    if (target) printTextAt(std::string("Current target: ") + target->name, 0, 19, LightCyan);
}
