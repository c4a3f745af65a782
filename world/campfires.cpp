/*
 * Burns down one campfire on the player's floor each time updateCampfires runs. The first burning
 * camp found takes fuel from cloth and arrows lying on it, may singe something the player wears if
 * he stands there, and then loses one unit. The camp cell's featureState is the fuel store shared
 * by these steps, so whatever feeds the fire is counted before the unit is taken and before the
 * camp is judged dead.
 */
#include "world/campfires.h"

#include <vector>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/message_words.h"
#include "core/output.h"

namespace {

constexpr int ClothFuel = 100;
constexpr int FuelPerArrow = 5;
constexpr int SingeFuel = 100;
constexpr int WarningFuel = 10;

// The cloth slots a flame can reach, in the order of its draw.
constexpr EquipmentSlot singeableSlots[] = {SlotClothShirt, SlotClothCap, SlotClothSocks, SlotClothGloves,
                                            SlotClothTrousers};

// Scans column by column from the west, so a second burning camp keeps its fuel until this one is
// out. campX and campY are written only on success.
Cell* firstBurningCamp(Floor& floor, int& campX, int& campY) {
    for (int x = 0; x < MapWidth; ++x) {
        for (int y = 0; y < MapHeight; ++y) {
            Cell& cell = floor.at(x, y);
            if (cell.glyph != '~' || !cell.remembered || cell.featureState <= 0) continue;
            campX = x;
            campY = y;
            return &cell;
        }
    }
    return nullptr;
}

// Burns the clothes and arrows lying on the camp.
void feedCamp(MessageLog& log, Cell& camp) {
    std::vector<ItemData> kept;
    for (const ItemData& item : camp.items) {
        // The range test must come first, since the type indexes itemTypes.
        const bool known = item.type >= 0 && item.type < ItemTypeCount;
        if (known && itemTypes[item.type].itemClass == ClassCloth) {
            appendWords(log, "The flames engulf and destroy the piece of clothing. The fire burns more brightly now. ");
            camp.featureState += ClothFuel;
        } else if (item.type == arrowItemType) {
            appendWords(log, item.quantity == 1 ? "The flames engulf and destroy the arrow. "
                                                : "The flames engulf and destroy the arrows. ");
            appendWords(log, "The fire burns more brightly now. ");
            // A stack of 4 arrows adds 20 units.
            camp.featureState += FuelPerArrow * item.quantity;
        } else {
            kept.push_back(item);
        }
    }
    camp.items = std::move(kept);
}

void singeCloth(MessageLog& log, Cell& camp) {
    const int chance = rng.below(1000);
    if (chance != 0) return;
    const int pick = rng.below(5);
    const int slotValue = player.equipment[singeableSlots[pick]];
    if (!slotItem(player, slotValue)) return;
    ItemData& cloth = player.carriedItems[static_cast<std::size_t>(slotValue)];
    if (cloth.durability <= 2) return;
    // The loss is 5 points but stops at 2: 10 becomes 5, 6 becomes 2.
    cloth.durability = cloth.durability - 5 > 2 ? cloth.durability - 5 : 2;
    camp.featureState += SingeFuel;
    appendWords(log,
                "An odd breeze makes the flames dance in front of you. Suddenly the flames sway towards you and catch "
                "a corner of a cloth you're wearing! The cloth burns for a moment, but it isn't completely destroyed. "
                "The campfire's flames burn more brightly now. ");
}

}  // namespace

void updateCampfires(MessageLog& log) {
    int x = 0;
    int y = 0;
    Cell* camp = firstBurningCamp(dungeon[player.floorIndex], x, y);
    if (!camp) return;
    feedCamp(log, *camp);
    if (player.x == x && player.y == y) singeCloth(log, *camp);
    camp->featureState -= 1;
    if (camp->featureState <= 0) {
        camp->colour = Brown;  // the ashes of a dead camp
        if (!camp->visible) return;
        appendWords(log, "The campfire's flame is now completely dead. ");
        waitForSpace();
    } else if (camp->featureState == WarningFuel && camp->visible) {
        appendWords(log,
                    "The campfire's flame will die soon, but the burning time could be extended @Yby dropping clothes "
                    "or arrows@C on the fire. ");
    }
}
