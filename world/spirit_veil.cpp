#include "world/spirit_veil.h"

#include <algorithm>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_words.h"
#include "lifecycle/termination.h"

namespace {

// The slot orders the item outcomes draw from: one for mending and breaking,
// one for blessing and taking a blessing away.
const int RepairSlots[] = {SlotMainWeapon,    SlotLeggings,    SlotGauntlets,   SlotHelmet,   SlotBoots,
                           SlotChest,         SlotShield,      SlotSecondWeapon, SlotClothTrousers,
                           SlotClothGloves,   SlotClothCap,    SlotClothSocks,  SlotClothShirt};
const int BlessingSlots[] = {SlotMainWeapon,    SlotLeggings,    SlotHelmet,     SlotChest,   SlotBoots,
                             SlotShield,        SlotGauntlets,   SlotClothTrousers, SlotClothShirt,
                             SlotClothSocks,    SlotClothGloves, SlotClothCap,   SlotSecondWeapon};
constexpr int RepairDraws = 35;
constexpr int BlessingDraws = 60;

enum VeilOutcome { VeilHealth = 0, VeilEnergy = 1, VeilWarmth = 2, VeilWands = 3, VeilDurability = 4, VeilBlessing = 5 };

// Draws slots of the order up to the number of times; the first drawn item
// that fits gets the change. False when every draw missed.
template <typename Fits, typename Change>
bool changeDrawnItem(Player& p, const int (&order)[13], int draws, Fits fits, Change change) {
    for (int draw = 0; draw < draws; ++draw) {
        const int slot = order[rng.below(13)];
        const ItemData* found = slotItem(p, p.equipment[slot]);
        if (!found || !fits(*found)) continue;
        change(p.carriedItems[p.equipment[slot]]);
        return true;
    }
    return false;
}

// Every carried wand gets the change; false when the pack holds none.
template <typename Change>
bool changeWands(Player& p, Change change) {
    bool any = false;
    for (ItemData& item : p.carriedItems) {
        if (itemTypes[item.type].itemClass != ClassWand) continue;
        change(item);
        any = true;
    }
    return any;
}

// What the item outcomes look for and what they do to it.
bool anyItem(const ItemData&) { return true; }
bool isBlessed(const ItemData& item) { return item.blessState == BlessBlessed; }
void recharge(ItemData& wand) {
    wand.durability += 3;
    wand.knownEmpty = 0;
}
void drainCharges(ItemData& wand) { wand.durability = std::max(0, wand.durability - 3); }
void mend(ItemData& item) { item.durability = itemTypes[item.type].maxDurability; }
void batter(ItemData& item) { item.durability -= item.durability / 2; }
void bless(ItemData& item) {
    item.blessState = BlessBlessed;
    item.identified = 1;
}
void liftBlessing(ItemData& item) {
    item.blessState = BlessNormal;
    item.identified = 1;
}

// The item outcomes speak only when they changed something; false when they
// did not, and both numbers are drawn again.
bool toldIf(bool changed, const char* text) {
    if (changed) appendWords(text);
    return changed;
}

// Carries out the outcome; false when it found nothing to act on and both
// numbers must be drawn again.
bool applyOutcome(Player& p, int outcome, bool good) {
    const int b = p.floorIndex / 7;
    switch (outcome) {
        case VeilHealth:
            if (good) {
                appendWords(
                    "An extremely bright light surrounds you for a few seconds. That felt good. Your peak health "
                    "feels improved. ");
                p.maxHitPoints += 4 * b + 4;
                p.hitPoints = p.maxHitPoints;
            } else {
                appendWords(
                    "Suddenly everything is black for a moment. You find new wounds on your body after the "
                    "blackness is gone. Your peak health feels worse. ");
                const int roll = rng.below(3 * (p.level + 1));
                p.hitPoints -= 1 + roll;
                // The game divides by the maximum: it stays at least 1.
                p.maxHitPoints = std::max(1, p.maxHitPoints - (2 * b + 2));
                p.checkDeath("He was blasted by an angry veil spirit.", '#');
            }
            return true;
        case VeilEnergy:
            if (good) {
                appendWords(
                    "You see an ethereal smiling face of the veil spirit. The spirit's gentleness grants you energy "
                    "to continue. Your peak energy feels improved. ");
                p.maxSpecialPoints += 4 * b + 4;
                p.specialPoints = p.maxSpecialPoints;
            } else {
                appendWords(
                    "You see a looming face of an angry veil spirit. You feel depressed and powerless. Your peak "
                    "energy feels worse. ");
                p.specialPoints = 0;
                p.maxSpecialPoints = std::max(0, p.maxSpecialPoints - (2 * b + 2));
            }
            return true;
        case VeilWarmth:
            if (good) {
                appendWords("A warm yellowish flame surrounds you, but it doesn't burn at all. You feel warmer. ");
                p.dryClothes(500);
                p.warmth = std::max(p.warmth, 8000);
            } else {
                appendWords("Suddenly a cold wind blows through your clothes. You feel colder. ");
                p.warmth = std::min(p.warmth, 4000);
            }
            return true;
        case VeilWands:
            if (good) {
                return toldIf(changeWands(p, recharge),
                              "A wand in your bag glows white, so intensively that you can see through the leather. "
                              "It has been recharged. ");
            }
            return toldIf(changeWands(p, drainCharges),
                          "A wand in your bag glows so black, it seems to absorb all the light near you. It has lost "
                          "charges. ");
        case VeilDurability:
            if (good) {
                return toldIf(changeDrawnItem(p, RepairSlots, RepairDraws, anyItem, mend),
                              "A small humanoid creature jumps from behind the veil and bangs your equipment with a "
                              "small hammer. The thing is already gone after you realize what happened, but the item "
                              "looks brand new. ");
            }
            return toldIf(changeDrawnItem(p, RepairSlots, RepairDraws, anyItem, batter),
                          "A small demonic creature flies from behind the veil and casts a boulder at your equipment. "
                          "The thing flies away before you manage to move, but the item looks badly damaged. ");
        default:
            if (good) {
                return toldIf(changeDrawnItem(p, BlessingSlots, BlessingDraws, anyItem, bless),
                              "You see a quick golden flash of blessing near your equipment. ");
            }
            return toldIf(changeDrawnItem(p, BlessingSlots, BlessingDraws, isBlessed, liftBlessing),
                          "You see a quick sickly reddish flash of cursing near your equipment. ");
    }
}

}  // namespace

bool Player::lookBehindSpiritVeil() {
    Cell& cell = dungeon[floorIndex].at(x, y);
    const char* const look = "You take a look behind the spirit veil. ";
    if (cell.featureState != 1) {
        appendWords(look);
        appendWords("You only see the dungeon wall in front of you. ");
        return true;
    }
    // The veil is spent before the words of what it does wait for a key;
    // a look that cannot begin says nothing.
    const WholeActionScope wholeLook;
    if (!wholeLook.begun()) return false;
    appendWords(look);
    cell.featureState = 0;
    for (;;) {
        const int outcome = rng.below(6);
        const int sign = rng.below(11);
        if (applyOutcome(*this, outcome, sign >= 4)) return true;
    }
}
