/*
 * Picks random item kinds for a level and puts new item records into lists. chooseRandomItemType
 * makes the random draws, hands them to itemLevelWindow, which does only arithmetic, and then
 * draws table rows until one suits the class and the window. addItemToList takes a row, raises a
 * stack or builds a record, and calls the bless, durability and prefix helpers only where its
 * arguments ask for random values. The random steps share the global rng, so adding, dropping or
 * reordering a draw changes the results that follow.
 */
#include "items/item_factory.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"

namespace {

// A search for a kind of the chosen class gives up after this many draws,
// for item files that hold no kind of that class in the window.
constexpr int MaxKindDraws = 100000;
// A prefix, a blank and the kind's name must fit in this many characters.
constexpr std::size_t MaxPrefixedNameLength = 34;

// Instances of these classes merge into one record, whose single durability, bless state and
// prefix field then serve the whole stack.
bool stacks(int itemClass) {
    return itemClass == ClassPotion || itemClass == ClassAmmunition || itemClass == ClassFood ||
           itemClass == ClassValuable || itemClass == ClassMaterial;
}

bool wornPiece(int itemClass) {
    return itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassCloth;
}

// Potions, wands, rings, amulets and food come from any level.
bool ignoresLevel(int itemClass) {
    return itemClass == ClassAccessory || itemClass == ClassWand || itemClass == ClassPotion ||
           itemClass == ClassFood;
}

// The class is not looked at, and a window whose low end lies above its high end matches no kind.
bool anyKindWithin(int low, int high) {
    for (const ItemType& kind : itemTypes) {
        if (kind.inUse && kind.level >= low && kind.level <= high) return true;
    }
    return false;
}

// The class of a random item by its share in 101.
int randomItemClass() {
    // The limits are inclusive: armour takes 0..19, which is 20 of the 101 values, cloth takes
    // 20..37, which is 18, and an accessory is left with 99 and 100.
    const int r = rng.below(101);
    if (r <= 19) return ClassArmour;
    if (r <= 37) return ClassCloth;
    if (r <= 53) return ClassWeapon;
    if (r <= 66) return ClassAmmunition;
    if (r <= 75) return ClassFood;
    if (r <= 84) return ClassValuable;
    if (r <= 91) return ClassPotion;
    if (r <= 95) return ClassMaterial;
    if (r <= 98) return ClassWand;
    return ClassAccessory;
}

// Only ordinary worn pieces draw here: 0..11 makes 12 in 100 cursed, 12..19 makes 8 in 100
// blessed, and the other 80 stay normal. Accessories go by their effect, without a draw.
int randomBlessState(int itemType) {
    const ItemType& kind = itemTypes[itemType];
    if (kind.itemClass == ClassAccessory) return accessoryBlessState(itemType);
    if (!wornPiece(kind.itemClass)) return BlessNormal;
    if (kind.rare || itemType == arrowItemType) return BlessNormal;
    const int r = rng.below(100);
    if (r <= 11) return BlessCursed;
    if (r <= 19) return BlessBlessed;
    return BlessNormal;
}

int randomDurability(const ItemType& kind) {
    const int max = kind.maxDurability;
    if (kind.itemClass == ClassWand) {
        // The + 1 lets a wand lose a full half: with a maximum of 7 the span is 4, lost is 0..3
        // and 4..7 charges remain.
        const int span = max / 2 + 1;
        // A kind of no charges (span 1) draws nothing and stays empty.
        if (span <= 1) return std::max(max, 0);
        const int lost = rng.below(span);
        return max - lost;
    }
    if (!wornPiece(kind.itemClass)) return max;
    // A maximum of 0 or 1 leaves nothing to draw from: the piece is whole at 1.
    const int span = max / 2;
    if (span <= 0) return 1;
    // A worn piece loses less than half: a maximum of 10 gives span 5, lost 0..4 and a durability
    // of 6..10.
    const int lost = rng.below(span);
    return std::max(max - lost, 1);
}

int randomPrefixOrWetness(const ItemType& kind) {
    if (kind.itemClass == ClassArmour || kind.itemClass == ClassWeapon) {
        if (kind.rare) return -1;
        return rollItemPrefix(kind.itemClass, kind.name, false);
    }
    if (kind.itemClass == ClassCloth) {
        // One cloth piece in five comes wet, with a wetness of 250..749.
        const int wet = rng.below(5);
        if (wet != 0) return -1;
        const int wetness = rng.below(500);
        return 250 + wetness;
    }
    return -1;
}

int identifiedWhenGenerated(int itemClass) {
    return (itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassAccessory ||
            itemClass == ClassCloth)
               ? 0
               : 1;
}

}  // namespace

ItemLevelWindow itemLevelWindow(float level, int itemClass, const ItemLevelDraws& draws) {
    ItemLevelWindow w;
    // The cast drops the fraction: 10.6 counts as 10, or as 11 when raiseLevel is set.
    w.level = static_cast<int>(level);
    if (draws.raiseLevel) w.level += 1;
    const int L = w.level;

    int high = L + (draws.wideHigh ? 18 : 7);
    int low = L - (draws.wideLow ? 18 : 7);
    high += draws.highRaise;
    low -= draws.lowFall;
    if (draws.highDrop) high -= 1;
    low = std::max(low, 0);
    high = std::clamp(high, 5, 50);
    // The broad ends are kept before the class narrows them and do not depend on it, so the caller
    // can use them while the class is still -2. With default draws level 10 gives 3..17.
    w.broadLow = low;
    w.broadHigh = high;

    if (itemClass == ClassWeapon || itemClass == ClassAmmunition) {
        if (L > 48) {
            low = 45;
            high = 50;
        } else {
            high -= 4;
            // The window shrinks by four at each end, so 3..17 becomes 7..13. The test sees the
            // lowered upper end and keeps shallow windows in order: at level 0 the window 0..7
            // becomes 0..3, not 4..3.
            low = high > 4 ? low + 4 : 0;
            if (L <= 3) {
                w.lowToZeroDrawn = true;
                if (draws.lowToZero) low = 0;
            }
        }
    }
    const bool clampedBelow = itemClass == ClassArmour || itemClass == ClassCloth || itemClass == ClassValuable ||
                              itemClass == ClassMaterial;
    // Weapons and ammunition may keep an upper end below 5 after losing four; the classes listed
    // above may not.
    high = clampedBelow ? std::clamp(high, 5, 50) : std::min(high, 50);
    // Far above the table's levels the ends cross: armour at level 60 has low 53 and high 50,
    // which become 50..53.
    if (low > high) std::swap(low, high);
    w.low = low;
    w.high = high;
    return w;
}

int chooseRandomItemType(int /*floor*/, float level, int itemClass) {
    ItemLevelDraws draws;
    const int p = fractionToPercentChance(level);
    if (p > 0) {
        const int roll = rng.below(100);
        draws.raiseLevel = roll <= p;
    }
    const int wideHigh = rng.below(5000);
    draws.wideHigh = wideHigh == 0;
    const int wideLow = rng.below(5000);
    draws.wideLow = wideLow == 0;
    const int raiseHigh = rng.below(40);
    if (raiseHigh == 0) draws.highRaise = rng.below(4);
    const int lowerLow = rng.below(20);
    if (lowerLow == 0) draws.lowFall = rng.below(4);
    const int dropHigh = rng.below(7);
    draws.highDrop = dropHigh == 0;

    const ItemLevelWindow broad = itemLevelWindow(level, itemClass, draws);
    const bool anyKind = anyKindWithin(broad.broadLow, broad.broadHigh);
    if (itemClass == -2) {
        const int nothing = rng.below(15);
        if (nothing == 4) return -1;
    }
    if (!anyKind) return -1;
    if (itemClass == -2) itemClass = randomItemClass();

    // The class is settled now, so the window is built again. The first result only tells whether
    // the draw for level 0 is due; if so, the window is rebuilt with that outcome.
    ItemLevelWindow window = itemLevelWindow(level, itemClass, draws);
    if (window.lowToZeroDrawn) {
        const int fromZero = rng.below(3);
        draws.lowToZero = fromZero == 0;
        window = itemLevelWindow(level, itemClass, draws);
    }

    for (int tries = 0; tries < MaxKindDraws; ++tries) {
        const int t = rng.below(ItemTypeCount);
        const ItemType& kind = itemTypes[t];
        if (!kind.inUse || kind.itemClass != itemClass) continue;
        const bool fits = (kind.level >= window.low && kind.level <= window.high) || t == arrowItemType ||
                          ignoresLevel(itemClass);
        // A rare kind survives one time in 100. The roll comes before the window is tested, so a
        // rare kind outside the window uses up a draw too.
        if (kind.rare) {
            const int rareRoll = rng.below(100);
            if (rareRoll != 0) continue;
        }
        if (fits) return t;
    }
    return -1;
}

void addItemToList(std::vector<ItemData>& items, int itemType, int durability, int blessState, int identified,
                   int generated, int prefixOrWetness, int knownEmpty) {
    if (itemType < 0 || itemType >= ItemTypeCount) return;
    // This stands before the search for a stack, so a full list does not raise an existing stack
    // either.
    if (static_cast<int>(items.size()) >= MaxItemStacks) return;
    const ItemType& kind = itemTypes[itemType];
    // Joining a stack adds exactly one and returns before any draw; the other arguments, generated
    // included, have no effect on it.
    if (stacks(kind.itemClass)) {
        for (ItemData& stack : items) {
            if (stack.type == itemType) {
                stack.quantity += 1;
                return;
            }
        }
    }

    ItemData item;
    item.knownEmpty = static_cast<std::uint8_t>(knownEmpty);
    // The random fields are drawn in the order bless state, durability, ammunition quantity,
    // prefix or wetness.
    item.blessState = blessState == -2 ? randomBlessState(itemType) : blessState;
    item.identified = static_cast<std::uint8_t>(generated ? identifiedWhenGenerated(kind.itemClass) : identified);
    item.durability = durability == -1 ? randomDurability(kind) : durability;
    item.type = itemType;
    item.quantity = 1;
    if (kind.itemClass == ClassAmmunition && generated) {
        // New ammunition comes in bundles of 5..29.
        const int extra = rng.below(25);
        item.quantity = 5 + extra;
    }
    item.prefixOrWetness = prefixOrWetness == -2 ? randomPrefixOrWetness(kind) : prefixOrWetness;
    items.push_back(item);
}

int rollItemPrefix(int itemClass, const std::string& typeName, bool force) {
    int chanceRange, firstKind, kindRange;
    if (itemClass == ClassWeapon) {
        chanceRange = 10;
        firstKind = PrefixHeavy;
        kindRange = 25;
    } else if (itemClass == ClassArmour) {
        chanceRange = 30;
        firstKind = PrefixDeflecting;
        kindRange = 15;
    } else {
        return -1;
    }
    // One weapon in 10 and one armour piece in 30 pass this test.
    const int chance = rng.below(chanceRange);
    if (chance != 0 && !force) return -1;
    // A prefix too long for the name is drawn again, five times at most, so even a forced roll can
    // end with -1. A prefix of 10 letters and its blank leave 23 characters for the kind's name.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int offset = rng.below(kindRange);
        const int k = firstKind + offset;
        if (std::strlen(itemPrefixes[k].name) + 1 + typeName.size() <= MaxPrefixedNameLength) return k;
    }
    return -1;
}

// No chance is involved: harmful effects are cursed, and other effects inside the known range are
// blessed. Row numbers outside the table and values outside the effect range give a normal state.
int accessoryBlessState(int itemType) {
    if (itemType < 0 || itemType >= ItemTypeCount) return BlessNormal;
    switch (itemTypes[itemType].primaryValue) {
        case AccessorySleep:
        case AccessoryConfusion:
        case AccessoryClumsiness:
        case AccessoryVulnerability:
        case AccessoryCritWeakness:
        case AccessoryMeleeOnly:
        case AccessoryDegeneration:
            return BlessCursed;
        case AccessoryNone:
            return BlessNormal;
        default:
            break;
    }
    const int kind = itemTypes[itemType].primaryValue;
    return kind > 0 && kind < AccessoryKindCount ? BlessBlessed : BlessNormal;
}
