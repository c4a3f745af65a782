#include "items/durability.h"

#include <initializer_list>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "dungeon/floor_kinds.h"
#include "items/equipment.h"
#include "items/equipment_slots.h"
#include "items/item_names.h"

namespace {

// One in this many steps wears a piece, or one in CursedWearChance while it
// is cursed.
int wearChance(WornPiece piece) {
    switch (piece) {
        case WornPiece::Weapon: return 20;
        case WornPiece::Cloth: return 17;
        case WornPiece::Armour: return 21;
    }
    return 20;
}
constexpr int CursedWearChance = 10;

void appendWordList(std::initializer_list<const char*> words) {
    for (const char* word : words) messageLog.appendWord(word);
}

// The message waits for the space bar; it already says so, so the flush
// asks nothing more of a sleeping player.
void showAndWaitForSpace() {
    messageLog.appendWord("Press space. ");
    messageLog.flush(true);
    waitForSpaceKey();
}

// "Your <name> is" (or "are" for a plural cloth or armour name; a weapon is
// always "is").
void appendSubject(const std::string& name, WornPiece piece) {
    messageLog.appendWord("Your ");
    messageLog.appendWord((name + " ").c_str());
    const bool plural = piece != WornPiece::Weapon && endsInS(name.c_str());
    messageLog.appendWord(plural ? "are " : "is ");
}

void destroy(Player& p, EquipmentSlot slot, int index) {
    // No slot may keep naming the record that goes; emptied before the
    // shift, which moves the later records' slots onto its index.
    for (std::int32_t& slotValue : p.equipment) {
        if (slotValue == index) slotValue = -1;
    }
    p.shiftSlotsAfterErase(index);
    p.carriedItems.erase(p.carriedItems.begin() + index);
    if (slot == SlotMainWeapon && p.secondWeapon != -1) {
        p.mainWeapon = p.secondWeapon;
        p.secondWeapon = -1;
    }
    p.sortInventory();
    p.updateDerivedStats();
}

}  // namespace

void wearDownPiece(Player& p, EquipmentSlot slot, WornPiece piece) {
    const int index = p.equipment[slot];
    if (slotItem(p, index) == nullptr) return;

    // Armour worn over a cloth piece and the Durability amulet each spare it
    // half of the time; the chance draw is made all the same.
    bool exposed = true;
    if (piece == WornPiece::Cloth && slotItem(p, p.equipment[armourOverCloth(slot)]) != nullptr) {
        const int roll = rng.below(2);
        if (roll != 0) exposed = false;
    }
    if (wornAccessoryKind(1) == AccessoryDurability) {
        const int roll = rng.below(2);
        if (roll != 0) exposed = false;
    }
    ItemData& item = p.carriedItems[index];
    const int chance = item.blessState == BlessCursed ? CursedWearChance : wearChance(piece);
    const int roll = rng.below(chance);
    if (roll != 0 || !exposed) return;

    const int before = item.durability;
    item.durability -= 1;
    bool floorActed = false;
    const int floorKind = dungeon[p.floorIndex].kind;
    if (floorKind == KindWornOut) {
        const int floorRoll = rng.below(3);
        if (floorRoll == 0) {
            item.durability -= 1;
            floorActed = true;
        }
    } else if (floorKind == KindHard) {
        const int floorRoll = rng.below(3);
        if (floorRoll == 0) {
            item.durability += 1;
            floorActed = true;
        }
    }
    if (piece != WornPiece::Cloth && !floorActed && item.prefixOrWetness >= 0) {
        const int prefix = prefixKindOf(item);
        if (prefix == PrefixSturdy || prefix == PrefixFragile) {
            const int prefixRoll = rng.below(3);
            if (prefixRoll == 0) item.durability += prefix == PrefixSturdy ? 1 : -1;
        }
    }

    const std::string name = formatItemName(item.type, item.prefixOrWetness, item.identified);
    if (item.durability == 1 && before != 1) {
        appendSubject(name, piece);
        appendWordList({"about ", "to ", "break ", "down. "});
        showAndWaitForSpace();
    }
    if (item.durability <= 0) {
        appendSubject(name, piece);
        if (piece == WornPiece::Weapon) {
            appendWordList({"cut ", "in ", "half! "});
        } else {
            appendWordList({"torn ", "into ", "pieces! "});
        }
        destroy(p, slot, index);
        showAndWaitForSpace();
    }
}
