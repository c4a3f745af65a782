/*
 * Fills a new character's pack and puts the gear on through the player's own equip calls.
 * giveStartingKit picks a set of names by start mode, giveWeapons turns the kit number into
 * weapons, and then the drink, the throwing stack and, past the main entrance's early return, the
 * clothes follow. Names become rows of itemTypes, and a row number, not a pack index, is what is
 * carried across a sort. A name without a row travels on as -1, which each later step passes over.
 */
#include "lifecycle/starting_kit.h"

#include <cstring>

#include "core/globals.h"

namespace {

// The item names of one start mode.
struct KitNames {
    const char* twoHanded;
    const char* oneHanded;
    const char* shield;
    const char* bow;
    const char* thrown;
    int drinks;
};

constexpr KitNames MainEntranceNames{"crude copper axe", "crude copper sword", "wooden small shield",
                                     "crude willow bow", "flintstone", 1};
constexpr KitNames ShortcutNames{"crude bronze spear", "crude bronze hand axe", "bronze triangle shield",
                                 "crude juniper bow", "dart", 3};

// Their order here has no effect: the pack is sorted after they are added, and they are put on by
// item class, not by name.
constexpr const char* ShortcutWearables[] = {
    "leather helmet", "leather gauntlets", "leather cuirass", "leather greaves", "leather boots",
    "linen socks",    "linen shirt",       "linen trousers",  "linen hat",       "linen mittens",
};
constexpr int ShortcutWearableDurability = 20;

// Adds one identified, plain item of the kind to the pack; answers its kind,
// or -1 (adding nothing) when the items file has no such name.
int addKitItem(Player& p, const char* name, int quantity, int durability = -1) {
    const int type = kitItemType(name);
    // This test must come before itemTypes[type] is read below, as -1 would index in front of the
    // table.
    if (type < 0) return -1;
    ItemData item;
    item.type = type;
    // Any durability from 0 up is taken as given, so the shortcut's clothes get 20 whatever their
    // kind's maximum; the default -1 takes that maximum.
    item.durability = durability >= 0 ? durability : itemTypes[type].maxDurability;
    item.blessState = BlessNormal;
    item.quantity = quantity;
    item.identified = 1;
    item.knownEmpty = 0;
    item.prefixOrWetness = -1;
    p.carriedItems.push_back(item);
    return type;
}

// The pack entry of the kind, skipping the entry given; -1 when there is
// none. Sorting moves the entries, so each item is found again by its kind.
int entryOfKind(const Player& p, int type, int skip = -1) {
    if (type < 0) return -1;
    for (int i = 0; i < static_cast<int>(p.carriedItems.size()); ++i) {
        if (i != skip && p.carriedItems[i].type == type) return i;
    }
    return -1;
}

// This toggles, so it is meant for an item not yet equipped. A kind of -1 finds no entry and
// nothing happens.
void equipKind(Player& p, int type) {
    const int entry = entryOfKind(p, type);
    if (entry >= 0) p.toggleEquipItem(entry);
}

// Kits 4 and 6 ready the weapon that is not wielded for the weapon swap,
// when both of them are there.
void readySwapWeapon(Player& p, int wieldedType, int readiedType) {
    if (wieldedType < 0 || readiedType < 0) return;
    // Runs after the last sort of its kit, because mainHandSwap holds a pack index.
    p.mainHandSwap = entryOfKind(p, readiedType, p.mainWeapon);
}

void giveWeapons(Player& p, int kit, const KitNames& names) {
    switch (kit) {
        case KitTwoHanded: {
            const int axe = addKitItem(p, names.twoHanded, 1);
            p.sortInventory();
            equipKind(p, axe);
            break;
        }
        case KitOneHandedAndShield: {
            const int sword = addKitItem(p, names.oneHanded, 1);
            p.sortInventory();
            const int shield = addKitItem(p, names.shield, 1);
            p.sortInventory();
            equipKind(p, sword);
            equipKind(p, shield);
            break;
        }
        case KitDualWield: {
            const int sword = addKitItem(p, names.oneHanded, 1);
            // The answer is not needed: the same name gives the same kind as the line before.
            addKitItem(p, names.oneHanded, 1);
            p.sortInventory();
            const int first = entryOfKind(p, sword);
            if (first < 0) break;
            p.toggleEquipItem(first);
            // Both weapons share one kind, so the entry just wielded is skipped: with them at 0
            // and 1, first is 0 and this finds 1.
            const int second = entryOfKind(p, sword, first);
            if (second >= 0) p.equipSecondary(second);
            break;
        }
        case KitOneHandedAndBow: {
            const int sword = addKitItem(p, names.oneHanded, 1);
            p.sortInventory();
            equipKind(p, sword);
            const int bow = addKitItem(p, names.bow, 1);
            p.sortInventory();
            readySwapWeapon(p, sword, bow);
            p.autoPickUpAmmo = 1;
            p.addArrows(75);
            break;
        }
        case KitBowAndExtraArrows: {
            const int bow = addKitItem(p, names.bow, 1);
            p.sortInventory();
            equipKind(p, bow);
            p.addArrows(200);
            break;
        }
        case KitBowAndOneHanded: {
            const int bow = addKitItem(p, names.bow, 1);
            p.sortInventory();
            equipKind(p, bow);
            const int sword = addKitItem(p, names.oneHanded, 1);
            p.sortInventory();
            readySwapWeapon(p, bow, sword);
            p.addArrows(150);
            break;
        }
        default: break;
    }
}

// The count hangs on the training, not the kit: an Archer taking the shortcut gets 20 darts.
int thrownQuantity(int training) {
    switch (training) {
        case Warrior: return 15;
        case Archer: return 20;
        case Ranger: return 25;
        default: return 0;
    }
}

}  // namespace

int kitItemType(const char* name) {
    int found = -1;
    for (int row = 0; row < ItemTypeCount; ++row) {
        // There is no break, so a later row with the same name overwrites an earlier match.
        if (std::strcmp(itemTypes[row].name, name) == 0) found = row;
    }
    return found;
}

void Player::giveStartingKit(int kit) {
    const KitNames& names = startMode == Shortcut ? ShortcutNames : MainEntranceNames;
    giveWeapons(*this, kit, names);
    addKitItem(*this, "firemead", names.drinks);
    if (addKitItem(*this, names.thrown, thrownQuantity(training)) >= 0) {
        // The stack was just pushed to the back and nothing has been sorted since, so the last
        // index is its own. The sort has to wait until after this.
        toggleEquipItem(static_cast<int>(carriedItems.size()) - 1);
    }
    sortInventory();
    if (startMode == MainEntrance) return;
    for (const char* name : ShortcutWearables) addKitItem(*this, name, 1, ShortcutWearableDurability);
    sortInventory();
    for (int i = 0; i < static_cast<int>(carriedItems.size()); ++i) {
        const ItemType& kind = itemTypes[carriedItems[i].type];
        const bool wearable = kind.itemClass == ClassArmour || kind.itemClass == ClassCloth;
        // A shield is left out because the shield kit has already equipped it in giveWeapons, and
        // a second toggle would undo that.
        if (wearable && kind.subKind != WearShield) toggleEquipItem(i);
    }
}
