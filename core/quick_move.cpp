// Quick move and quick rest: the command, the rules that end a run, the
// turn of a one-wide corridor and the run's trail. The replay of the run's
// key lives in the command reader (key_bindings.cpp).
#include <string>

#include "core/quick_move.h"

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "world/sage.h"
#include "world/step_on.h"

namespace {

// The map's edge counts as wall.
char glyphBeside(const Player& p, int x, int y) {
    return glyphOrRock(dungeon[p.floorIndex], x, y);
}

// The number of '.' cells in the 3 x 3 block around (x, y).
int floorCellsAround(const Player& p, int x, int y) {
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (glyphBeside(p, x + dx, y + dy) == '.') ++count;
        }
    }
    return count;
}

// A plain stretch of one-wide corridor: exactly three floor cells around
// the player, his own and the one he came from among them.
bool inOneWideCorridor(const Player& p, int direction) {
    const int backX = p.x - directionDx(direction);
    const int backY = p.y - directionDy(direction);
    return floorCellsAround(p, p.x, p.y) == 3 && glyphBeside(p, p.x, p.y) == '.' && glyphBeside(p, backX, backY) == '.';
}

// The key read at the quick-move prompt, with the arrows, the exits and
// Enter turned into the keys they stand for.
int translatePromptKey(int key, const Player& p) {
    switch (key) {
        case keys::Down: return keyBindings[MoveSouth];
        case keys::Up: return keyBindings[MoveNorth];
        case keys::Left: return keyBindings[MoveWest];
        case keys::Right: return keyBindings[MoveEast];
        case 27:
        case '`': return 'z';
        case '\n':
        case '\r':
        case keys::Enter: return keyBindings[Rest];
        default: break;
    }
    if (key == '.' && !p.dotKeyBound) return keyBindings[Rest];
    return key;
}

int directionOfKey(int key) {
    for (int code = MoveNorth; code <= MoveSouthEast; ++code) {
        if (keyIsBound(key, code)) return code;
    }
    return 0;
}

int trailIndex(int x, int y) { return x * MapHeight + y; }

}  // namespace

void startRunTrail(int x, int y) {
    runTrail.reset();
    markRunTrail(x, y);
}

void markRunTrail(int x, int y) {
    if (onMap(x, y)) runTrail.set(static_cast<std::size_t>(trailIndex(x, y)));
}

bool onRunTrail(int x, int y) { return onMap(x, y) && runTrail.test(static_cast<std::size_t>(trailIndex(x, y))); }

int Player::quickMove() {
    if (seesHostileMonster()) {
        appendWords("You can't do that while there are monsters that close! ");
        messageLog.flush(false);
        return 0;
    }
    if (keypadDigit == 0) {
        blankMessageRows();
        std::string prompt = "Quick move to which direction? (";
        if (commandHasKey(Rest)) {
            prompt += static_cast<char>(keyBindings[Rest]);
            prompt += " = quick rest, ";
        }
        prompt += "z = exit)";
        printTextAt(prompt, 0, 19, LightCyan);
        printTextAt("Press space during the quick move to stop moving.", 0, 20, LightCyan);
    }
    repeatKey = NoRepeatKey;
    quickRestTurns = 50;

    int handedDigit = keypadDigit;
    for (;;) {
        int key = handedDigit != 0 ? handedDigit : readKey();
        handedDigit = 0;
        key = translatePromptKey(key, *this);
        const bool restKey = keyIsBound(key, Rest);
        const bool exitKey = key == 'z' || key == 'Z';

        if (immobilisedTurns > 0 && !restKey && !exitKey) {
            appendWords("You can't move! ");
            messageLog.flush(false);
            return 0;
        }
        if (exitKey) {
            blankScreenRows(19, 20);
            repeatKey = NoRepeatKey;
            return 0;
        }
        if (restKey) {
            blankScreenRows(19, 20);
            hpRegenCounter += 1;
            spRegenCounter += 2;
            repeatKey = keyBindings[Rest];
            quickRestTurns = 0;
            return 1;
        }
        const int direction = directionOfKey(key);
        if (direction == 0) continue;

        blankScreenRows(19, 20);
        // A monster in the way is attacked as by an ordinary move, and no
        // run starts.
        const int attack = attackInDirection(direction);
        if (attack == -1) return 0;
        if (attack != 0) return 1;
        const int dx = directionDx(direction);
        const int dy = directionDy(direction);
        if (isSageAtPlayerOffset(dx, dy)) return 0;
        if (checkOverburdened()) return 0;
        const int startX = x;
        const int startY = y;
        if (stepInDirection(direction) == 0) return 0;
        startRunTrail(startX, startY);
        markRunTrail(x, y);
        repeatKey = keyBindings[direction];
        if (glyphBeside(*this, x + dx, y + dy) == '^') repeatKey = NoRepeatKey;
        onPlayerEnteredCell(messageLog);
        return 1;
    }
}

void Player::checkRunStop() {
    int direction = 0;
    for (int code = MoveNorth; code <= MoveEast; ++code) {
        if (keyBindings[code] != 0 && repeatKey == keyBindings[code]) direction = code;
    }
    // Rests, diagonal runs and no run at all are left alone.
    if (repeatKey == NoRepeatKey || direction == 0) return;

    // (f*) one step ahead, (s*) one step to a side; the rules are symmetric
    // in the two sides.
    const int fx = directionDx(direction);
    const int fy = directionDy(direction);
    const int sx = fy;
    const int sy = fx;
    auto at = [&](int ahead, int side) { return glyphBeside(*this, x + ahead * fx + side * sx, y + ahead * fy + side * sy); };

    const char left = at(0, -1);
    const char right = at(0, 1);
    const bool diagonalsWall = at(1, -1) == '#' && at(1, 1) == '#' && at(-1, -1) == '#' && at(-1, 1) == '#';

    if (isOpenGround(left) || left == '\'' || isOpenGround(right) || right == '\'') {
        if (!diagonalsWall) return;
        const bool plainBend = (left == '.' || right == '.') && inOneWideCorridor(*this, direction);
        if (!plainBend) repeatKey = NoRepeatKey;
        return;
    }
    if (left != '#' || right != '#') return;
    if (at(-1, -1) != '#' || at(-1, 1) != '#') return;

    const char aheadLeft = at(1, -1);
    const char aheadRight = at(1, 1);
    const int aheadCount = (isOpenGround(aheadLeft) ? 1 : 0) + (at(1, 0) == '.' ? 1 : 0) + (isOpenGround(aheadRight) ? 1 : 0);
    if (aheadCount == 3) {
        repeatKey = NoRepeatKey;
        return;
    }
    int floorAhead = 0;
    for (int ahead = 1; ahead <= 2; ++ahead) {
        for (int side = -1; side <= 1; ++side) {
            const int cx = x + ahead * fx + side * sx;
            const int cy = y + ahead * fy + side * sy;
            if (cx < 1 || cx > 79 || cy < 1 || cy > 18) continue;
            if (glyphBeside(*this, cx, cy) == '.') ++floorAhead;
        }
    }
    if (floorAhead != 4 || (aheadLeft != '.' && aheadRight != '.')) return;
    const bool leftLaneClosed = aheadLeft == '#' && at(2, -1) == '#';
    const bool rightLaneClosed = aheadRight == '#' && at(2, 1) == '#';
    if (leftLaneClosed || rightLaneClosed) repeatKey = NoRepeatKey;
}

int Player::followCorridor(int direction) {
    if (repeatKey == NoRepeatKey) return 0;
    if (!inOneWideCorridor(*this, direction)) {
        repeatKey = NoRepeatKey;
        return 0;
    }
    const bool vertical = direction == North || direction == South;
    const int sides[2] = {vertical ? East : South, vertical ? West : North};
    for (int side : sides) {
        const int sideX = x + directionDx(side);
        const int sideY = y + directionDy(side);
        if (glyphBeside(*this, sideX, sideY) != '.') continue;
        // The corridor leads back onto the run's own trail: a ring.
        if (onRunTrail(sideX, sideY)) {
            repeatKey = NoRepeatKey;
            return 0;
        }
        repeatKey = keyBindings[side];
        return side;
    }
    // The third floor cell lies diagonally: the run keeps trying its own way
    // until the stall rule ends it.
    return direction;
}
