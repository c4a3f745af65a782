// Experience levels (a stand-in until level-ups exist) and weapon
// proficiencies.
#include "character/progression.h"

#include <climits>
#include <cstdint>
#include <initializer_list>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/item_type.h"

namespace {

// The proficiency field a kind trains; null for a value outside the kinds.
std::int32_t* proficiencyField(Player& p, int kind) {
    switch (kind) {
        case OneHandedKind: return &p.oneHandedProficiency;
        case TwoHandedKind: return &p.twoHandedProficiency;
        case ShieldKind: return &p.shieldProficiency;
        case ThrowingKind: return &p.throwingProficiency;
        case RangedKind: return &p.rangedProficiency;
        case TwoWeaponKind: return &p.twoWeaponProficiency;
        default: return nullptr;
    }
}

// The words of the rise message after "You are now better ", by kind.
constexpr const char* risenWords[][4] = {
    {"with ", "one-handed ", "weapons.@C ", nullptr},
    {"with ", "two-handed ", "weapons.@C ", nullptr},
    {"with ", "shields.@C ", nullptr, nullptr},
    {"with ", "thrown ", "weapons.@C ", nullptr},
    {"with ", "ranged ", "weapons.@C ", nullptr},
    {"at ", "two-weapon ", "combat.@C ", nullptr},
};

}  // namespace

void Player::levelUp(int, int) {}

void Player::trainProficiency(int kind) {
    std::int32_t* field = proficiencyField(*this, kind);
    if (field == nullptr) return;
    const int p = *field;
    // Nothing to draw from: a proficiency of 0 or less never rises.
    if (p <= 0) return;

    long long factor = kind == ThrowingKind ? 40 : 56;
    if (ringHas(AccessoryFastLearning)) factor /= 2;
    long long n = p * factor;
    if (p >= 10) n *= 2;
    // However far a damaged save pushed the value, the range stays an int.
    if (n > INT_MAX) n = INT_MAX;

    const int roll = rng.below(static_cast<int>(n));
    if (roll != 0) return;
    *field += 1;
    for (const char* word : {"@YYou ", "are ", "now ", "better "}) messageLog.appendWord(word);
    for (const char* word : risenWords[kind - OneHandedKind]) {
        if (word != nullptr) messageLog.appendWord(word);
    }
}
