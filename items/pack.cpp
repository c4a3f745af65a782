#include "items/pack.h"

#include "core/globals.h"
#include "core/output.h"

int Player::checkOverburdened() {
    if (carriedWeight <= carryCapacity) return 0;
    for (const char* word : {"You ", "are ", "overburdened! ", "(Press ", "space) "}) messageLog.appendWord(word);
    messageLog.flush(true);
    while (terminalReadKey() != ' ') {
    }
    for (int row = 19; row <= 21; ++row) {
        printTextAt(messageLog.blankLine, 0, row, 0);
    }
    return 1;
}

// The item screens come with the items of the game; until then they show
// nothing and take no time.
int Player::pickUp() { return 0; }
int Player::showInventory() { return 0; }
int Player::showEquipment(int, int) { return 0; }
void Player::sortInventory() {}
void Player::triggerNoxiousArmour(int) {}
