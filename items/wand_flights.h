#pragma once
// What the wand effects share: the zap in progress, the direction prompt,
// the damage scale, the hit message, the harm done to the player, and the
// four ways a charge travels (straight bolt, bouncing bolt, four rays, ring).
//
// Every flight tests its cells through flightBlocked, which counts a cell
// off the 80 x 19 map as a wall, so no flight ever reads outside the map
// even on a floor whose border is not walled.

#include <functional>

#include "core/player.h"

struct Monster;

// One zap: the player and the item kind of the zapped wand. The kind that
// becomes known is always this one, also when the Random wand borrows
// another kind's effect or the wand has turned to dust.
struct WandZap {
    Player& p;
    int type;
    void learnKind() const;
};

// A direction asked after the map is put back with the messages shown.
struct WandAim {
    bool self = false;  // '5': the wand is turned on the player
    int dx = 0;
    int dy = 0;
    int x = 0;  // the first cell: the player's position plus the step
    int y = 0;
};
WandAim askWandDirection(const Player& p);

// The glyph a bolt or beam flying by the step is drawn in.
char flightGlyph(int dx, int dy);
// A wall or an iceblock stops or turns a flight; so does the map's edge.
bool flightBlocked(int x, int y);
// Whether the cell of the player's floor is on the map and in view.
bool cellInView(int x, int y);
// printCharAt and a terminal refresh, without a pause.
void drawGlyph(char glyph, int x, int y, int colour);

// factor x the player's level, truncated toward zero.
int levelDamage(const Player& p, double factor);
// "The " + the words + "the " (left out for a named demon) + the name + ". ".
void appendHitMessage(const char* words, const Monster& m);
// Lowers the monster's hit points and runs its death check; the record may
// be gone afterwards.
void hurtMonster(Monster& m, int amount);
// Lowers the player's hit points; at 0 or less the death check follows with
// the text, no monster being the cause.
void hurtPlayer(Player& p, int amount, const char* deathText);

// A bolt that flies up to 6 cells through monsters and stops in front of a
// wall or an iceblock. The kind becomes known before the direction is asked;
// '5' runs onSelf instead of a flight.
struct StraightBolt {
    int colour;
    const char* launch;
    std::function<void(int x, int y)> terrain;
    std::function<void(Monster&)> onMonster;
    std::function<void()> onSelf;
};
void flyStraightBolt(WandZap& zap, const StraightBolt& bolt);

// The lightning bolt: 8 steps, bouncing off walls, hitting only monsters in
// view, and the player when it comes back to him.
void flyBouncingBolt(WandZap& zap, const std::function<void(Monster&)>& onMonster,
                     const std::function<void()>& onSelf, const std::function<void()>& onPlayerCell);

// Four rays of 5 steps, east, west, south and north, bouncing off walls.
void shootFourRays(WandZap& zap, const std::function<void(Monster&)>& onMonster,
                   const std::function<void()>& onPlayerCell);

// The eight cells around the player, never his own.
struct CellRing {
    int colour;
    const char* message;
    const char* hitWords;
    std::function<void(int x, int y)> terrain;
    std::function<void(Monster&)> onMonster;
};
void castRing(WandZap& zap, const CellRing& ring);

// The wand's kind asks a direction and touches the target cell: the player
// ('5'), a monster there, or only a flash on an empty floor cell.
struct Touch {
    int colour;
    const char* selfMessage;
    const char* monsterMessage;
    std::function<void()> onSelf;
    std::function<void(Monster&)> onMonster;
};
void touchTarget(WandZap& zap, const Touch& touch);
