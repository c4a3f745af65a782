/*
 * Turns the use command into drinking, zapping or eating, chosen by the item's class, and carries
 * out the eating itself. A meal first meets the boiling check, then the effects of special foods,
 * then the change in warmth. The item is used up only after its effects are applied, and the pack
 * is then sorted and the derived stats recomputed.
 */
#include "items/eating.h"

#include <cstring>
#include <string>

#include "core/bow_combat.h"
#include "items/pack.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"

namespace {

void eat(Player& p, int index) {
    const ItemType& kind = itemTypes[p.carriedItems[index].type];
    const bool firemead = std::strcmp(kind.name, "firemead") == 0;
    const bool flameroot = std::strcmp(kind.name, "flameroot") == 0;
    const bool seed = std::strcmp(kind.name, "spotted seed") == 0;

    // Refusing here leaves the food in the pack. Warmth of exactly 10000 still passes, and a seed
    // may be eaten at any warmth.
    if (p.warmth > BoilingWarmth && !seed) {
        appendWords("But you really don't need it! ");
        returnToMapQuietly();
        return;
    }
    returnToMapQuietly();
    const int warmthBefore = p.warmth;
    const char* verb = firemead ? "drinking " : "eating ";
    appendWords("You start ");
    messageLog.appendWord(verb);
    messageLog.appendWord("the ");
    messageLog.appendWord(kind.name);
    messageLog.appendWord(". ");

    if (firemead) {
        appendWords("This beverage is strong! You feel dizzy. ");
        const int turns = rng.below(6);
        // Adds 4 to 9 turns to any confusion already running.
        p.confusionTurns += 4 + turns;
    }
    if (flameroot) {
        appendWords("Eating this feels as if a baby red dragon was scorching your throat and stomach! ");
        // The cast drops the fraction: 50 maximum hit points lose 4, and a maximum of 11 or less
        // loses none.
        p.hitPoints -= static_cast<int>(p.maxHitPoints * 0.085);
        if (p.hitPoints <= 0) p.checkDeath("A flameroot burned his stomach fatally.", '#');
    }

    const int value = kind.secondaryValue;
    // At warmth 9800 a food worth 500 would reach 10300, so warmth stops at 10000, yet the whole
    // item is still used up.
    if (p.warmth + value > BoilingWarmth && !seed) {
        appendWords("You have to stop and discard the rest of it, because the heat is getting way too high. ");
        p.warmth = BoilingWarmth;
    } else {
        appendWords("You finish ");
        messageLog.appendWord(verb);
        messageLog.appendWord("it. ");
        p.warmth += value;
        if (seed) {
            // While the last demon lives a seed mostly radiates warmth (three
            // draws in four); once he is slain, mostly cold.
            const int draw = rng.below(4);
            const bool warm = p.demonSlain[4] == 0 ? draw >= 1 : draw == 0;
            const int change = rng.below(2000);
            if (warm) {
                p.warmth += 1500 + change;
                appendWords("This time the seed radiates warmth. ");
            } else {
                p.warmth -= 1500 + change;
                appendWords("This time the seed radiates cold. ");
            }
        }
    }

    // The second test covers a meal begun at exactly 10000, where warmth cannot rise. A seed that
    // leaves the player colder cures nothing unless warmth lands on that mark.
    if ((p.warmth > warmthBefore || p.warmth == BoilingWarmth) && p.frostbite >= 1) {
        p.endFrostbite();
        appendWords("You recover from the frostbite. ");
    }
    useUpOneCarriedItem(p, index);
    p.sortInventory();
    p.updateDerivedStats();
}

}  // namespace

// For food the answer is true even when the meal was refused; a bad index, an unknown type or a
// class with no use gives false.
bool Player::useItem(int index) {
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return false;
    const int type = carriedItems[index].type;
    if (type < 0 || type >= ItemTypeCount) return false;
    switch (itemTypes[type].itemClass) {
        case ClassPotion: return drinkPotion(index);
        case ClassWand: return zapWand(index);
        case ClassFood: eat(*this, index); return true;
        default: return false;
    }
}
