// Stand-in until the clothes' wetness exists: the worn pieces are wetted in
// a fixed order (the real pass visits them in a random order).
#include "items/cloth_wetness.h"

#include "core/globals.h"
#include "core/stand_in_trace.h"

bool Player::wetWornClothes(int amount, int count) {
    if (count <= 0) return false;
    const int clothSlots[] = {clothShirt, clothTrousers, clothGloves, clothCap, clothSocks};
    int wetted = 0;
    for (int slotValue : clothSlots) {
        if (wetted >= count) break;
        if (slotValue < 0 || slotValue >= static_cast<int>(carriedItems.size())) continue;
        ItemData& piece = carriedItems[slotValue];
        const int extra = rng.below(2 * amount);
        if (piece.prefixOrWetness < 0) piece.prefixOrWetness = 0;
        piece.prefixOrWetness += amount + extra;
        ++wetted;
    }
    return wetted > 0;
}

// Stand-in until the clothes' wetness exists: nothing dries. The call is
// recorded so that tests can see a warm touch reach it.
void Player::dryClothes(int) { standInCalls().push_back("dryClothes"); }
