// Stand-ins until the character pages exist.
#include "character/character_info.h"

#include <cstdio>

#include "core/globals.h"
#include "core/stand_in_trace.h"

void Player::showCharacterInfo() { standInCalls().push_back("showCharacterInfo"); }

namespace {

// The damage range of the item in a pack slot from its kind's own two
// values, without the adjustments of the damage roll; "0-0" for an empty
// slot.
std::string kindDamageRange(const Player& p, int slot, int* maximum) {
    int lo = 0;
    int hi = 0;
    if (slot >= 0 && slot < static_cast<int>(p.carriedItems.size())) {
        const ItemType& type = itemTypes[p.carriedItems[slot].type];
        lo = type.primaryValue;
        hi = type.secondaryValue;
    }
    if (maximum) *maximum = hi;
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d", lo, hi);
    return text;
}

}  // namespace

std::string Player::formatWeaponDamageRange(int* maximum) { return kindDamageRange(*this, mainWeapon, maximum); }

std::string Player::formatThrownDamageRange(int* maximum) { return kindDamageRange(*this, thrownWeapon, maximum); }
