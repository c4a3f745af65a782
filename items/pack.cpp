#include "items/pack.h"

#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"

int Player::checkOverburdened() {
    if (carriedWeight <= carryCapacity) return 0;
    appendWords("You are overburdened! (Press space) ");
    messageLog.flush(true);
    while (readKey() != ' ') {
    }
    for (int row = 19; row <= 21; ++row) printTextAt(messageLog.blankLine, 0, row, 0);
    return 1;
}

void Player::shiftSlotsAfterErase(int erasedIndex) {
    for (std::int32_t& slot : equipment) {
        if (slot > erasedIndex) slot -= 1;
    }
}

// Until the item screens and the pack's display order exist: nothing is
// picked up, the order is kept and no armour is noxious.
int Player::pickUp() { return 0; }
void Player::sortInventory() {}
void Player::triggerNoxiousArmour(int) {}
