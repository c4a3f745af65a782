#pragma once
// The weapons, drink, throwing stack and (for the shortcut) armour and
// clothes a new character starts with: Player::giveStartingKit.

// The starting weaponry chosen at creation: the first two belong to the
// Warrior, the next two to the Ranger, the last two to the Archer.
enum WeaponryKit {
    KitTwoHanded = 1,
    KitOneHandedAndShield = 2,
    KitDualWield = 3,
    KitOneHandedAndBow = 4,
    KitBowAndExtraArrows = 5,
    KitBowAndOneHanded = 6,
};

// The row of the item kind with exactly this name; when several rows carry
// it the last one counts. -1 when no row does.
int kitItemType(const char* name);
