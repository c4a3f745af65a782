// Stand-in until the character pages exist: the damage range of the thrown
// stack from its kind's own two values, without the adjustments of the
// damage roll; "0-0" with an empty slot.
#include <cstdio>
#include <string>

#include "core/globals.h"

std::string Player::formatThrownDamageRange(int* maximum) {
    int lo = 0;
    int hi = 0;
    if (thrownWeapon >= 0 && thrownWeapon < static_cast<int>(carriedItems.size())) {
        const ItemType& type = itemTypes[carriedItems[thrownWeapon].type];
        lo = type.primaryValue;
        hi = type.secondaryValue;
    }
    if (maximum) *maximum = hi;
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d", lo, hi);
    return text;
}
