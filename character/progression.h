#pragma once
// Weapon proficiencies: Player::trainProficiency (declared in core/player.h).
// Experience levels are in character/level_up.h.

#include "core/player.h"

enum ProficiencyKind {
    OneHandedKind = 1,
    TwoHandedKind = 2,
    ShieldKind = 3,
    ThrowingKind = 4,
    RangedKind = 5,
    TwoWeaponKind = 6,
};
