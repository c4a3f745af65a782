#include "core/tick_loop.h"

#include <algorithm>
#include <cstdint>

#include "core/globals.h"
#include "core/dispatch.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/output.h"
#include "lifecycle/cpu_time.h"
#include "lifecycle/save_game.h"
#include "lifecycle/termination.h"
#include "monsters/monster.h"
#include "world/environment.h"

namespace {

bool commandAwaited = false;

void computePlayerView() {
    fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
}

bool commandInputSkipped() {
    if (player.berserkState == MaskAbsorbed && player.seesHostileMonster()) return true;
    return player.sleepTurns != 0 || player.paralysisTurns != 0;
}

Monster* firstDeadMonsterOfPlayerFloor() {
    for (Monster* m = monsterList; m; m = m->next)
        if (m->floor == player.floorIndex && m->hitPoints <= 0) return m;
    return nullptr;
}

}  // namespace

int Player::accumulateEnergy() {
    if (energy >= actionCost) {
        energy -= actionCost;
        return 1;
    }
    int gain = speed;
    if (slownessTurns > 0) gain = static_cast<int>(speed / 1.7);
    if (stoneSkin > 0 && gain > actionCost) gain = actionCost;
    if (speedBoost > 0) {
        float boost = static_cast<float>(gain) * (static_cast<float>(speedBoost) / 15.0f);
        gain += static_cast<int>(boost);
    }
    // A player whose speed fell to nothing must still act now and then, or
    // the loop would spin for ever.
    if (gain < 1) gain = 1;
    energy += gain;
    return 0;
}

void Player::countTurn() { ++turnCount; }

int Player::placeOnUpStairs() {
    Floor& floor = dungeon[floorIndex];
    for (int cx = 0; cx < MapWidth; ++cx) {
        for (int cy = 0; cy < MapHeight; ++cy) {
            if (floor.at(cx, cy).glyph != '<') continue;
            x = cx;
            y = cy;
            floor.at(cx, cy).occupied = 1;
            return 1;
        }
    }
    return 0;
}

bool runPlayerTurns() {
    if (player.confusionTurns > 0 && player.immobilisedTurns > 0) player.confusionTurns = 0;
    bool firstAction = true;
    while (player.accumulateEnergy() == 1) {
        notePlayerTurnsOver(false);
        player.actedThisTurn = 1;
        refreshFloorItemGlyphs();
        player.updateDerivedStats();
        if (!firstAction) {
            computePlayerView();
            applyEndOfTurnEnvironment(messageLog);
            refreshGameScreen();
        }
        firstAction = false;
        if (!commandInputSkipped()) {
            for (;;) {
                lookAgainAtTheCpuLimit();
                actOnTerminateRequest();
                // A save the game had to make and could not: the player
                // hears of it before his next command.
                showSaveFailureGoingOn();
                commandAwaited = true;
                const int read = readCommand();
                commandAwaited = false;
                if (read != 1) continue;
                const PlayerCommandScope command;
                if (executeCommand(player) != 0) break;
                // A command that took no time may have left the cursor where
                // it wrote last (a prompt or a refusal on the message rows);
                // the next key is awaited with it on the player, as after a
                // turn.
                moveCursorToPlayer();
            }
        }
        player.regenerate();
        player.countTurn();
    }
    // The energy now holds the next tick's gain.
    notePlayerTurnsOver(true);
    return true;
}

void runMonsterTurns() {
    // Turns never unlink a record: only the death pass below does, so the
    // successor read after a turn comes from a record that still exists.
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor == player.floorIndex) m->takeTurn();
    }
    handleDeathsOfPlayerFloor();
}

void handleDeathsOfPlayerFloor() {
    // A death that could not begin (no memory to keep the game from before
    // it) stays for the next pass.
    while (Monster* dead = firstDeadMonsterOfPlayerFloor()) {
        if (dead->handleDeath() == 0) break;
    }
}

void endOfTurn() {
    if (player.energy < player.actionCost) {
        redrawScreen();
    } else {
        refreshGameScreen();
        player.actedThisTurn = 0;
    }
}

void runTick() {
    runPlayerTurns();
    computePlayerView();
    applyEndOfTurnEnvironment(messageLog);
    runMonsterTurns();
    endOfTurn();
    actOnTerminateRequest();
}

void giveBackPaidAction(Player& p) {
    const std::int64_t energy = std::int64_t{p.energy} + p.actionCost;
    p.energy = static_cast<std::int32_t>(std::clamp<std::int64_t>(energy, INT32_MIN, INT32_MAX));
}

bool awaitingPlayerCommand() { return commandAwaited; }

void letMonstersFollow(int floorDelta) {
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor == player.floorIndex && m->ability != MonsterAbility::TerrainSpecific) m->followPlayer(floorDelta);
    }
}
