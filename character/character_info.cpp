// Stand-ins until the character pages exist.
#include "character/character_info.h"

#include <cstdio>

#include "core/globals.h"
#include "core/stand_in_trace.h"

void Player::showCharacterInfo() { standInCalls().push_back("showCharacterInfo"); }

// The main weapon's own two values, without the adjustments of the damage
// roll; "0-0" with bare hands.
std::string Player::formatWeaponDamageRange(int* maximum) {
    int lo = 0;
    int hi = 0;
    if (mainWeapon >= 0 && mainWeapon < static_cast<int>(carriedItems.size())) {
        const ItemType& type = itemTypes[carriedItems[mainWeapon].type];
        lo = type.primaryValue;
        hi = type.secondaryValue;
    }
    if (maximum) *maximum = hi;
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d", lo, hi);
    return text;
}
