/*
 * Moves a wand's charge over the map and calls back into the wand's own effect. Each flight puts
 * the map back, marks the wand's kind as known, then steps from cell to cell, drawing a glyph,
 * looking for a monster and pausing; the caller's functions decide what happens to monsters,
 * terrain and the player. A touch differs in that it moves nowhere and reveals the kind only when
 * it reaches someone. Cell tests use the floor of the global player, while positions come from the
 * zap, so both must mean the same player.
 */
#include "items/wand_flights.h"

#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/melee.h"
#include "core/message_words.h"
#include "core/output.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"

namespace {

// These count steps, not distance: a step spent on a bounce is used up like any other. With the
// pause below, a full bouncing bolt takes about 8 x 50 = 400 ms.
constexpr int StraightBoltCells = 6;
constexpr int BouncingBoltSteps = 8;
constexpr int RaySteps = 5;
constexpr int FlightPauseMs = 50;

// Gives null for a cell off the map, so callers may pass any position a flight reaches.
Monster* monsterAtCell(int x, int y) { return onMap(x, y) ? findMonsterAt(x, y, player.floorIndex) : nullptr; }

}  // namespace

void WandZap::learnKind() const { p.identifiedTypes[type] = 1; }

WandAim askWandDirection(const Player& p) {
    returnToMap();
    const char digit = promptDirection();
    WandAim aim;
    aim.self = digit == '5';
    digitStep(digit, aim.dx, aim.dy);
    aim.x = p.x + aim.dx;
    aim.y = p.y + aim.dy;
    return aim;
}

// Rows grow downwards, so a step of (1, 1) goes down and right and is drawn as a backslash, while
// (1, -1) is drawn as a slash.
char flightGlyph(int dx, int dy) {
    if (dx == 0) return '|';
    if (dy == 0) return '-';
    return dx == dy ? '\\' : '/';
}

bool flightBlocked(int x, int y) {
    // Has to come first, as the glyph lookup below needs a cell on the map.
    if (!onMap(x, y)) return true;
    const char glyph = dungeon[player.floorIndex].at(x, y).glyph;
    return glyph == '#' || glyph == '\'';
}

bool cellInView(int x, int y) { return onMap(x, y) && dungeon[player.floorIndex].at(x, y).visible != 0; }

void drawGlyph(char glyph, int x, int y, int colour) {
    printCharAt(glyph, x, y, static_cast<std::uint16_t>(colour));
    terminalRefresh();
}

// For example, a factor of 1.5 at level 5 gives 7.5 and so 7 damage.
int levelDamage(const Player& p, double factor) { return static_cast<int>(factor * p.level); }

void appendHitMessage(const char* words, const Monster& m) {
    appendWords(std::string("The ") + words);
    if (!isNamedDemon(m.name)) messageLog.appendWord("the ");
    messageLog.appendWord((std::string(m.name) + ". ").c_str());
}

void hurtMonster(Monster& m, int amount) {
    m.hitPoints -= amount;
    m.handleDeath();
}

void hurtPlayer(Player& p, int amount, const char* deathText) {
    p.hitPoints -= amount;
    if (p.hitPoints <= 0) p.checkDeath(deathText, '#');
}

void flyStraightBolt(WandZap& zap, const StraightBolt& bolt) {
    returnToMap();
    zap.learnKind();
    const char digit = promptDirection();
    if (digit == '5') {
        bolt.onSelf();
        return;
    }
    int dx = 0;
    int dy = 0;
    digitStep(digit, dx, dy);
    appendWords(bolt.launch);
    const char glyph = flightGlyph(dx, dy);
    int x = zap.p.x + dx;
    int y = zap.p.y + dy;
    for (int steps = 0; steps < StraightBoltCells; ++steps) {
        // Tested before drawing and before the callbacks, so neither the glyph nor the terrain
        // function reaches a blocking cell.
        if (flightBlocked(x, y)) return;
        if (cellInView(x, y)) drawGlyph(glyph, x, y, bolt.colour);
        bolt.terrain(x, y);
        if (Monster* m = monsterAtCell(x, y)) {
            // Reported before the callback, which may kill the monster and leave its name
            // unusable. The bolt then flies on, and monsters out of view are hit too.
            appendHitMessage("bolt hits ", *m);
            bolt.onMonster(*m);
        }
        x += dx;
        y += dy;
        sleepMs(FlightPauseMs);
    }
}

void flyBouncingBolt(WandZap& zap, const std::function<void(Monster&)>& onMonster,
                     const std::function<void()>& onSelf, const std::function<void()>& onPlayerCell) {
    Player& p = zap.p;
    returnToMap();
    zap.learnKind();
    const char digit = promptDirection();
    if (digit == '5') {
        onSelf();
        return;
    }
    int dx = 0;
    int dy = 0;
    digitStep(digit, dx, dy);
    appendWords("The wand shoots out an electric bolt. ");
    int px = p.x + dx;
    int py = p.y + dy;
    int qx = p.x;  // the cell the bolt comes from
    int qy = p.y;
    char glyph = flightGlyph(dx, dy);
    for (int steps = 0; steps < BouncingBoltSteps; ++steps) {
        if (flightBlocked(px, py)) {
            if (cellInView(px, py)) appendWords("The bolt bounces. ");
            // Tests the two cells beside the last free one to find which way the wall faces. A
            // bolt from (5, 5) by (1, 1) with (6, 5) blocked and (5, 6) free turns to (-1, 1),
            // lands on (5, 6) and heads for (4, 7). When both or neither are blocked it goes
            // straight back to the cell it came from.
            const bool besideX = flightBlocked(qx + dx, qy);
            const bool besideY = flightBlocked(qx, qy + dy);
            if (besideX && !besideY) {
                dx = -dx;
                px = qx;
                py = qy + dy;
            } else if (besideY && !besideX) {
                dy = -dy;
                px = qx + dx;
                py = qy;
            } else {
                dx = -dx;
                dy = -dy;
                px = qx;
                py = qy;
            }
            // One reversed axis turns a backslash into a slash, so the glyph is worked out again
            // after a bounce.
            glyph = flightGlyph(dx, dy);
        }
        const bool inView = cellInView(px, py);
        if (!flightBlocked(px, py) && inView) drawGlyph(glyph, px, py, Yellow);
        if (inView) {
            if (Monster* m = monsterAtCell(px, py)) {
                appendHitMessage("bolt hits ", *m);
                onMonster(*m);
            }
        }
        // The flight starts one cell away, so this needs a bounce first. A player aiming at a wall
        // right beside him is struck in the very first step.
        if (px == p.x && py == p.y) onPlayerCell();
        qx = px;
        qy = py;
        px += dx;
        py += dy;
        sleepMs(FlightPauseMs);
    }
}

void shootFourRays(WandZap& zap, const std::function<void(Monster&)>& onMonster,
                   const std::function<void()>& onPlayerCell) {
    Player& p = zap.p;
    returnToMapQuietly();
    zap.learnKind();
    appendWords("The wand shoots out four magical rays. ");
    static constexpr int raySteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Each ray reverses its own copy of the step, so one bounce does not affect the rays after it.
    for (const auto& step : raySteps) {
        int dx = step[0];
        int dy = step[1];
        const char glyph = dy == 0 ? '-' : '|';
        int x = p.x + dx;
        int y = p.y + dy;
        for (int n = 0; n < RaySteps; ++n) {
            // The ray stays on the wall cell for this step and leaves it with the next. From
            // column 10 with a wall at 12 the five steps are 11, 12, 11, 10 and 9, and the fourth
            // strikes the player.
            if (flightBlocked(x, y)) {
                dx = -dx;
                dy = -dy;
                appendWords("The ray bounces. ");
            } else if (cellInView(x, y)) {
                drawGlyph(glyph, x, y, LightBlue);
            }
            if (Monster* m = monsterAtCell(x, y)) {
                appendWords("The bolt hits the ");
                messageLog.appendWord((std::string(m->name) + ". ").c_str());
                onMonster(*m);
            }
            if (x == p.x && y == p.y) onPlayerCell();
            x += dx;
            y += dy;
            sleepMs(FlightPauseMs);
        }
    }
}

void castRing(WandZap& zap, const CellRing& ring) {
    Player& p = zap.p;
    returnToMapQuietly();
    zap.learnKind();
    appendWords(ring.message);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int x = p.x + dx;
            const int y = p.y + dy;
            // The star is left off blocking cells, but the terrain function below still gets them
            // as long as they are on the map, so a ring can act on walls.
            if (!flightBlocked(x, y)) drawGlyph('*', x, y, ring.colour);
            if (onMap(x, y)) ring.terrain(x, y);
            if (Monster* m = monsterAtCell(x, y)) {
                appendHitMessage(ring.hitWords, *m);
                ring.onMonster(*m);
            }
            sleepMs(FlightPauseMs);
        }
    }
}

void touchTarget(WandZap& zap, const Touch& touch) {
    const WandAim aim = askWandDirection(zap.p);
    if (aim.self) {
        appendWords(touch.selfMessage);
        flashStar(zap.p.x, zap.p.y, touch.colour);
        zap.learnKind();
        touch.onSelf();
        return;
    }
    if (Monster* m = monsterAtCell(aim.x, aim.y)) {
        appendWords(touch.monsterMessage);
        flashStar(aim.x, aim.y, touch.colour);
        zap.learnKind();
        touch.onMonster(*m);
        return;
    }
    // With nobody there only plain floor flashes, and the kind is not marked as known.
    if (onMap(aim.x, aim.y) && dungeon[zap.p.floorIndex].at(aim.x, aim.y).glyph == '.') {
        flashStar(aim.x, aim.y, touch.colour);
    }
}
