#include "items/cloth_wetness.h"

#include <initializer_list>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "items/equipment.h"
#include "items/item_names.h"

namespace {

constexpr int ClothSlotCount = 5;
constexpr int Dry = -1;
// A draw of the order that keeps meeting placed numbers gives up after this
// many tries and takes the first free one.
constexpr int MaxOrderDraws = 1000;

// The five cloth slots in a random order: each place draws below(5) until
// it meets a number not yet placed.
void drawClothOrder(int (&order)[ClothSlotCount]) {
    bool placed[ClothSlotCount] = {};
    for (int& place : order) {
        int number = rng.below(ClothSlotCount);
        for (int tries = 1; placed[number] && tries < MaxOrderDraws; ++tries) number = rng.below(ClothSlotCount);
        while (placed[number]) number = (number + 1) % ClothSlotCount;
        placed[number] = true;
        place = number;
    }
}

bool wornAsCloth(const Player& p, int index) {
    for (int slotValue : {p.clothShirt, p.clothTrousers, p.clothCap, p.clothGloves, p.clothSocks}) {
        if (slotValue == index) return true;
    }
    return false;
}

bool isWetCloth(const ItemData& item) {
    return item.type >= 0 && item.type < ItemTypeCount && itemTypes[item.type].itemClass == ClassCloth &&
           item.prefixOrWetness >= 0;
}

// The name of a piece as it will be once dry.
std::string dryName(const ItemData& item) { return formatItemName(item.type, Dry, item.identified); }

}  // namespace

bool Player::wetWornClothes(int amount, int count) {
    int order[ClothSlotCount];
    drawClothOrder(order);
    if (count <= 0 || amount < 1) return false;
    // Numbered as the order is drawn: shirt, trousers, cap, gloves, socks.
    const int slots[ClothSlotCount] = {clothShirt, clothTrousers, clothCap, clothGloves, clothSocks};
    int wetted = 0;
    for (int place = 0; place < ClothSlotCount; ++place) {
        if (slotItem(*this, slots[order[place]]) != nullptr) {
            ItemData& piece = carriedItems[slots[order[place]]];
            piece.prefixOrWetness += amount;
            const int extra = rng.below(2 * amount);
            piece.prefixOrWetness += extra;
            ++wetted;
        }
        if (place < ClothSlotCount - 1 && wetted >= count) return true;
    }
    return wetted > 0;
}

void Player::dryClothes(int heat) {
    if (heat > 0) {
        // A burst of heat dries at most one worn piece; the pieces before it
        // keep what it took from them.
        for (int i = 0; i < static_cast<int>(carriedItems.size()); ++i) {
            ItemData& item = carriedItems[i];
            if (!isWetCloth(item) || !wornAsCloth(*this, i)) continue;
            item.prefixOrWetness -= heat;
            if (item.prefixOrWetness >= 0) continue;
            item.prefixOrWetness = Dry;
            for (const char* word : {"The ", "wave ", "of ", "warmth ", "dries ", "out ", "your "})
                messageLog.appendWord(word);
            messageLog.appendWord((dryName(item) + ". ").c_str());
            return;
        }
        return;
    }

    const Cell& cell = dungeon[floorIndex].at(x, y);
    const bool burningCamp = cell.glyph == '~' && cell.featureState > 0;
    const bool quickDrying = wornAccessoryKind(1) == AccessoryQuickDrying;
    for (int i = 0; i < static_cast<int>(carriedItems.size()); ++i) {
        ItemData& item = carriedItems[i];
        if (!isWetCloth(item)) continue;
        if (item.prefixOrWetness == 0) {
            // No time to wring clothes with a foe in sight.
            if (seesHostileMonster()) continue;
            item.prefixOrWetness = Dry;
            for (const char* word : {"You ", "manage ", "to ", "wring ", "your "}) messageLog.appendWord(word);
            messageLog.appendWord((dryName(item) + " ").c_str());
            messageLog.appendWord("dry. ");
            continue;
        }
        // Carried pieces dry slower than worn ones; none goes below 0 here.
        if (wornAsCloth(*this, i)) {
            item.prefixOrWetness -= 1;
        } else {
            const int roll = rng.below(100);
            if (roll < 45) item.prefixOrWetness -= 1;
        }
        if (burningCamp && item.prefixOrWetness > 2) item.prefixOrWetness -= 3;
        if (quickDrying && item.prefixOrWetness > 4) item.prefixOrWetness -= 5;
    }
}
