#pragma once
// Experience levels and weapon proficiencies: Player::levelUp and
// Player::trainProficiency (declared in core/player.h).

#include "core/player.h"

enum ProficiencyKind {
    OneHandedKind = 1,
    TwoHandedKind = 2,
    ShieldKind = 3,
    ThrowingKind = 4,
    RangedKind = 5,
    TwoWeaponKind = 6,
};
