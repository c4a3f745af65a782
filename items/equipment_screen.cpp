#include "items/equipment_screen.h"

#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/output.h"
#include "items/equipment.h"
#include "items/equipment_slots.h"
#include "items/item_names.h"

namespace {

constexpr int LabelColumn = 6;
constexpr int ItemColumn = 30;
constexpr int TextAfterGripColumn = 33;
constexpr int FillMarkColumn = 35;

// The label text and the full layout's row of each slot, in menu order; the
// letter in front of the label follows the slot's place in the layout.
struct ScreenRow {
    const char* label;
    int row;
};
constexpr ScreenRow screenRows[MenuSlotCount] = {
    {"Main weapon:", 1},    {"Second weapon:", 2}, {"Thrown Weapon:", 3},  {"Shield:", 5},
    {"Chest:", 6},          {"Leggings:", 7},      {"Gauntlets:", 8},      {"Boots:", 9},
    {"Helmet:", 10},        {"Amulet:", 12},       {"Right Ring:", 13},    {"Left Ring:", 14},
    {"Cloth shirt:", 16},   {"Cloth trousers:", 17}, {"Cloth gloves:", 18}, {"Cloth socks:", 19},
    {"Cloth cap:", 20},     {"Main hand swap:", 22}, {"Second hand swap:", 23},
};

bool isSwapSlot(int slot) { return slot == SlotMainHandSwap || slot == SlotSecondHandSwap; }
bool isAccessorySlot(int slot) { return slot == SlotAmulet || slot == SlotRightRing || slot == SlotLeftRing; }
bool inShortLayout(int slot) { return slot != SlotThrownWeapon && !isSwapSlot(slot); }

bool holdsIndex(const Player& p, int slot, int index) { return p.equipment[slot] == index; }

bool isWeapon(const ItemType& kind, int grip) { return kind.itemClass == ClassWeapon && kind.subKind == grip; }

// A worn or carried item shows its curse once its own bless state is known.
bool showsCurse(const ItemData& item) { return item.identified && item.blessState == BlessCursed; }

// How an upgrade is measured in a slot.
enum class Measure { None, Weapon, Thrown, Armour, Cloth };

Measure measureOfSlot(int slot) {
    if (slot == SlotMainWeapon || slot == SlotSecondWeapon) return Measure::Weapon;
    if (slot == SlotThrownWeapon) return Measure::Thrown;
    if (isClothSlot(slot)) return Measure::Cloth;
    if (isAccessorySlot(slot) || isSwapSlot(slot)) return Measure::None;
    return Measure::Armour;
}

float weaponBlessFactor(int blessState) {
    if (blessState == BlessBlessed) return 1.34f;
    if (blessState == BlessNormal) return 1.0f;
    return 0.5f;
}

// The value an item is compared by. A carried item's bless state counts
// only once the player knows it; the worn item's always does.
float comparisonValue(const ItemData& item, Measure measure, bool countBless) {
    const ItemType& kind = itemTypes[item.type];
    const int blessState = countBless ? item.blessState : BlessNormal;
    switch (measure) {
        case Measure::Weapon:
            return static_cast<float>(kind.primaryValue + kind.secondaryValue) * weaponBlessFactor(blessState);
        case Measure::Thrown: return static_cast<float>(kind.primaryValue + kind.secondaryValue);
        case Measure::Armour: return static_cast<float>(kind.primaryValue + blessState);
        case Measure::Cloth: {
            const float value = static_cast<float>(kind.primaryValue + blessState);
            return item.prefixOrWetness >= 0 ? value - 0.5f : value;
        }
        case Measure::None: break;
    }
    return 0.0f;
}

// Whether the pack entry is compared with the worn item for the upgrade
// mark. A one-handed main weapon is compared only with the one-handed
// weapons no other hand or swap slot holds; two-handed weapons and bows each
// only with their own grip, wherever those are.
bool upgradeCandidate(const Player& p, int slot, const ItemType& worn, int index) {
    const ItemType* kind = slotItemType(p, index);
    if (kind == nullptr) return false;
    switch (slot) {
        case SlotMainWeapon:
            if (kind->itemClass != ClassWeapon) return false;
            if (worn.subKind == GripOneHanded) {
                return kind->subKind == GripOneHanded && !holdsIndex(p, SlotSecondWeapon, index) &&
                       !holdsIndex(p, SlotMainHandSwap, index) && !holdsIndex(p, SlotSecondHandSwap, index);
            }
            if (worn.subKind == GripTwoHanded) return kind->subKind != GripOneHanded && kind->subKind != GripBow;
            return kind->subKind != GripOneHanded && kind->subKind != GripTwoHanded;
        case SlotSecondWeapon:
            return isWeapon(*kind, GripOneHanded) && !holdsIndex(p, SlotMainWeapon, index) &&
                   !holdsIndex(p, SlotMainHandSwap, index) && !holdsIndex(p, SlotSecondHandSwap, index);
        case SlotThrownWeapon:
            return kind->itemClass == ClassAmmunition && p.carriedItems[index].type != arrowItemType;
        default: {
            const int itemClass = isClothSlot(slot) ? ClassCloth : ClassArmour;
            return kind->itemClass == itemClass && kind->subKind == wearLocationOfSlot(slot);
        }
    }
}

// '*' when the pack holds an item of the worn one's kind that compares
// higher; a blank otherwise. An equal value never marks.
char upgradeMark(const Player& p, int slot) {
    const Measure measure = measureOfSlot(slot);
    const ItemData* worn = slotItem(p, p.equipment[slot]);
    if (measure == Measure::None || worn == nullptr) return ' ';
    const ItemType& wornKind = itemTypes[worn->type];
    const float wornValue = comparisonValue(*worn, measure, true);
    char mark = ' ';
    for (int i = 0; i < static_cast<int>(p.carriedItems.size()); ++i) {
        if (!upgradeCandidate(p, slot, wornKind, i)) continue;
        const ItemData& candidate = p.carriedItems[i];
        if (comparisonValue(candidate, measure, candidate.identified != 0) > wornValue) mark = '*';
    }
    return mark;
}

// Whether the pack entry could fill the empty slot. A ring must differ in
// effect from the ring on the other hand; in the full layout a ring or
// amulet that shows its curse is no help.
bool fillsEmptySlot(const Player& p, int slot, int index, bool shortLayout) {
    const ItemType* kind = slotItemType(p, index);
    if (kind == nullptr) return false;
    const ItemData& item = p.carriedItems[index];
    const ItemType* main = slotItemType(p, p.mainWeapon);
    switch (slot) {
        case SlotMainWeapon:
            return kind->itemClass == ClassWeapon && (p.shield == -1 || kind->subKind == GripOneHanded);
        case SlotSecondWeapon:
            if (main == nullptr || main->subKind != GripOneHanded || p.shield != -1) return false;
            return isWeapon(*kind, GripOneHanded) && index != p.mainWeapon;
        case SlotThrownWeapon: return kind->itemClass == ClassAmmunition && item.type != arrowItemType;
        case SlotShield:
            if (main != nullptr && (main->subKind != GripOneHanded || p.secondWeapon != -1)) return false;
            return kind->itemClass == ClassArmour && kind->subKind == WearShield;
        case SlotAmulet:
            return kind->itemClass == ClassAccessory && kind->subKind == WearAmulet &&
                   (shortLayout || !showsCurse(item));
        case SlotRightRing:
        case SlotLeftRing: {
            const bool right = slot == SlotRightRing;
            const int otherSlotValue = right ? p.leftRing : p.rightRing;
            if (kind->itemClass != ClassAccessory || kind->subKind != WearRing || index == otherSlotValue) return false;
            if (otherSlotValue != -1 && kind->primaryValue == wornAccessoryKind(right ? 3 : 2)) return false;
            return shortLayout || !showsCurse(item);
        }
        case SlotMainHandSwap:
        case SlotSecondHandSwap: return false;
        default: {
            const int itemClass = isClothSlot(slot) ? ClassCloth : ClassArmour;
            return kind->itemClass == itemClass && kind->subKind == wearLocationOfSlot(slot);
        }
    }
}

void drawEmptySlot(const Player& p, int slot, int row, bool shortLayout) {
    printTextAt(isClothSlot(slot) ? "None   (rags)" : "None", ItemColumn, row, LightCyan);
    for (int i = 0; i < static_cast<int>(p.carriedItems.size()); ++i) {
        if (fillsEmptySlot(p, slot, i, shortLayout)) {
            printCharAt('*', FillMarkColumn, row, LightBlue);
            return;
        }
    }
}

int rowColour(const ItemData& item, int slot) {
    if (!item.identified) return isSwapSlot(slot) ? DarkGrey : LightBlue;
    if (item.blessState == BlessCursed) return LightRed;
    if (item.blessState == BlessBlessed) return Yellow;
    return LightBlue;
}

// "1H" or "2H" before a wielded or readied weapon; none before a readied
// shield or anything outside the weapon slots.
const char* gripLabel(int slot, const ItemType& kind) {
    switch (slot) {
        case SlotMainWeapon:
        case SlotMainHandSwap: return kind.subKind == GripOneHanded ? "1H" : "2H";
        case SlotSecondWeapon: return "1H";
        case SlotSecondHandSwap: return kind.subKind == WearShield ? nullptr : "1H";
        default: return nullptr;
    }
}

std::string rowText(const Player& p, int slot, const ItemData& item, bool shortLayout) {
    if (isAccessorySlot(slot)) return shownItemName(item);
    const std::string name = formatItemName(item.type, item.prefixOrWetness, item.identified);
    if (shortLayout || isSwapSlot(slot)) return name + " " + std::to_string(item.durability);
    const char mark = upgradeMark(p, slot);
    if (slot == SlotThrownWeapon) {
        return std::string(itemTypes[item.type].name) + " " + std::to_string(item.quantity) + " " + mark;
    }
    return name + " " + std::to_string(item.durability) + " " + mark;
}

void drawFilledSlot(const Player& p, int slot, const ItemData& item, int row, bool shortLayout) {
    const int colour = rowColour(item, slot);
    int column = ItemColumn;
    if (const char* grip = gripLabel(slot, itemTypes[item.type])) {
        printTextAt(grip, ItemColumn, row, colour);
        column = TextAfterGripColumn;
    }
    printTextAt(rowText(p, slot, item, shortLayout), column, row, colour);
}

}  // namespace

void Player::drawEquipmentScreen(bool shortLayout) const {
    printTextAt("Equipment", 35, 0, Cyan);
    printTextAt("z = Close equipment", 31, 24, Cyan);

    // The rows of the layout: the short one drops three slots, letters the
    // rest anew and moves every row one down.
    struct Placed {
        int slot;
        int row;
    };
    Placed placed[MenuSlotCount];
    int count = 0;
    for (int i = 0; i < MenuSlotCount; ++i) {
        const int slot = menuSlots[i];
        if (shortLayout && !inShortLayout(slot)) continue;
        const int row = screenRows[i].row + (shortLayout ? 1 : 0);
        const char letter = static_cast<char>('a' + count);
        printTextAt(std::string("[") + letter + "] " + screenRows[i].label, LabelColumn, row, Cyan);
        placed[count++] = {slot, row};
    }
    for (int i = 0; i < count; ++i) {
        const ItemData* item = slotItem(*this, equipment[placed[i].slot]);
        if (item == nullptr) {
            drawEmptySlot(*this, placed[i].slot, placed[i].row, shortLayout);
        } else {
            drawFilledSlot(*this, placed[i].slot, *item, placed[i].row, shortLayout);
        }
    }
}
