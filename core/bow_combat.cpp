#include "core/bow_combat.h"

#include "core/globals.h"

int Player::countArrows() const {
    // Arrows always join the one carried stack, so the first one is all.
    for (const ItemData& item : carriedItems) {
        if (item.type == arrowItemType) return item.quantity;
    }
    return 0;
}

// Shooting comes with bow combat; until then the command does nothing.
int Player::shootCommand() { return 0; }
