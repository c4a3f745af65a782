#include "world/features.h"

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/output.h"
#include "core/player.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "monsters/monster.h"

namespace {

constexpr int Escape = 27;

void clearMessageRows() {
    for (int row = 19; row <= 21; ++row) printTextAt(messageLog.blankLine, 0, row, Black);
}

void showExitHint() { printTextAt("z = exit", 72, 21, LightCyan); }

// Arrows and the bound move keys become keypad digits, Escape and '`' leave,
// Enter examines.
int translateLookKey(int key) {
    switch (key) {
        case keys::Down: key = '2'; break;
        case keys::Up: key = '8'; break;
        case keys::Left: key = '4'; break;
        case keys::Right: key = '6'; break;
        case Escape:
        case '`': key = 'z'; break;
        case '\n':
        case '\r':
        case keys::Enter: key = 'e'; break;
        default: break;
    }
    const char digit = boundMoveDigit(key);
    return digit != 0 ? digit : key;
}

// The monster of the player's floor that he sees on the cell, or null.
Monster* visibleMonsterAt(const Player& p, int x, int y) {
    if (!onMap(x, y) || p.floorIndex < 0 || p.floorIndex >= FloorCount) return nullptr;
    if (!dungeon[p.floorIndex].at(x, y).visible) return nullptr;
    return findMonsterAt(x, y, p.floorIndex);
}

}  // namespace

// The look cursor. It starts on the player and may wander off the map, where
// it finds nothing. The cells under it are not described yet.
void Player::lookAround() {
    clearMessageRows();
    int cursorX = x;
    int cursorY = y;
    Monster* selected = nullptr;
    showExitHint();
    showCursor();
    moveCursor(cursorX, cursorY);

    enum class Then { Nothing, Examine, CharacterPages };
    Then then = Then::Nothing;
    for (;;) {
        const int key = translateLookKey(readKey());
        int dx = 0;
        int dy = 0;
        if (key != '5' && digitStep(key, dx, dy)) {
            cursorX += dx;
            cursorY += dy;
            selected = visibleMonsterAt(*this, cursorX, cursorY);
            showExitHint();
            moveCursor(cursorX, cursorY);
        } else if (key == 'e' || key == 'E') {
            if (selected) {
                then = Then::Examine;
                break;
            }
            if (cursorX == x && cursorY == y) {
                then = Then::CharacterPages;
                break;
            }
        } else if (key == 'z' || key == 'Z') {
            break;
        }
    }

    terminalSetCursor(accessibilityFileExists() ? 1 : 0);
    clearMessageRows();
    moveCursorToPlayer();
    if (then == Then::Examine) selected->showExamination("");
    if (then == Then::CharacterPages) showCharacterInfo();
}
