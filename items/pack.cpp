#include "items/pack.h"

// Stand-in until the pack's display order exists: the order is kept.
void Player::sortInventory() {}

void Player::shiftSlotsAfterErase(int erasedIndex) {
    for (std::int32_t& slot : equipment) {
        if (slot > erasedIndex) slot -= 1;
    }
}
