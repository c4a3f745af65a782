/*
 * Moves the coins of the player's cell into his gold and logs the amount.
 */
#include "world/coins.h"

#include <string>

#include "core/globals.h"

bool pickUpCoins(Player& p, MessageLog& log) {
    if (p.floorIndex < 0 || p.floorIndex >= FloorCount || !onMap(p.x, p.y)) return false;
    Cell& cell = dungeon[p.floorIndex].at(p.x, p.y);
    if (cell.coins <= 0) return false;
    const int amount = cell.coins;
    // The cell is emptied so that a second call finds nothing; the message uses the saved amount.
    cell.coins = 0;
    p.gold += amount;
    log.appendWord("You ");
    log.appendWord("pick ");
    log.appendWord("up ");
    log.appendWord(std::to_string(amount).c_str());
    log.appendWord(" ");
    log.appendWord(amount == 1 ? "coin. " : "coins. ");
    return true;
}
