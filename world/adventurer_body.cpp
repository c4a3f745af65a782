/*
 * Settles what comes of opening the bag on the player's cell. Player::lootAdventurerBody marks the
 * cell as looted by setting its featureState to 0, then rolls between loot, an explosion and an
 * ambush. The helpers carry the outcome out at once, on the cell, the player or the floor, and
 * tell it in the message log. A body looted before still answers true; false means the action
 * could not begin.
 */
#include "world/adventurer_body.h"

#include <algorithm>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_words.h"
#include "items/item_factory.h"
#include "items/item_names.h"
#include "lifecycle/termination.h"
#include "monsters/spawning.h"
#include "world/item_phrases.h"
#include "world/step_on.h"
#include "world/usable_features.h"

namespace {

// The name of the stack the loot went to, ending the sentence. A unit that
// joined a stack lying there is named alone, with its article.
std::string lootSentenceEnd(const ItemData& stack, bool joined) {
    std::string name = nameForQuantity(shownItemName(stack), joined ? 1 : stack.quantity);
    if (!name.empty() && name.back() == ' ') name.pop_back();
    return name + ". ";
}

void revealLoot(Player& p, Cell& cell) {
    appendWords("You carefully open the bag and reveal ");
    const int type = chooseRandomItemType(p.floorIndex, featureItemLevel(p.floorIndex, -4.0f), -2);
    bool gold = false;
    // With the ring one bag in three holds money outright, and then no item is placed at all.
    // Without it money is what is left when placeFoundItem fails.
    if (ringHas(AccessoryGreed)) gold = rng.below(3) == 0;
    const std::size_t stacksBefore = cell.items.size();
    if (gold || !placeFoundItem(cell.items, type)) {
        appendWords("some money. ");
        // Where featureDepth gives 6, t is 2: the roll is 0 to 6 and the cell gains 12 to 18
        // coins. Up to a depth of 4, t is 0 and the gain is exactly 6.
        const int t = std::max(0, featureDepth(p.floorIndex) - 4);
        const int roll = rng.below(3 * t + 1);
        cell.coins += roll + 3 * t + 6;
    } else if (cell.items.size() > stacksBefore) {
        appendWords(lootSentenceEnd(cell.items.back(), false));
    } else {
        // A stacking kind joins the first stack of its kind on the cell.
        const auto stack = std::find_if(cell.items.begin(), cell.items.end(),
                                        [type](const ItemData& item) { return item.type == type; });
        appendWords(lootSentenceEnd(*stack, true));
    }
    autoPickUpMoneyAndArrows(messageLog);
}

void springBoobyTrap(Player& p) {
    appendWords(
        "You try to open the bag but instead of opening, the bag explodes in front of you! Now the bag is gone and "
        "your hands are ashen gray. ");
    p.warmth += 25;
    if (rng.below(3) != 0) {
        appendWords("You feel a little confused. ");
        const int turns = rng.below(15);
        p.confusionTurns += 10 + turns;
    }
    // At level 1 the roll is 0 to 5, so the blast costs 1 to 6 hit points.
    const int roll = rng.below(3 * (p.level + 1));
    p.hitPoints -= 1 + roll;
    p.checkDeath("He tried to open a booby trapped bag.", '#');
}

void springAmbush(const Player& p) {
    int x = 0;
    int y = 0;
    if (!findAmbushCell(p, x, y)) {
        appendWords("Surprisingly the bag is empty! ");
        return;
    }
    appendWords(
        "Before you reach the bag, a vicious monster ambushes you from the shadows! The bag was just an empty "
        "bait. ");
    spawnMonster(x, y, p.floorIndex, false, VariantMode::Never, -1);
}

}  // namespace

bool Player::lootAdventurerBody() {
    Cell& cell = dungeon[floorIndex].at(x, y);
    if (cell.featureState == 0) {
        appendWords("It has already been looted. ");
        return true;
    }
    // The body is looted before the words of what the bag held wait for a
    // key.
    const WholeActionScope wholeLooting;
    // Nothing has changed yet, so the bag stays unopened for another try.
    if (!wholeLooting.begun()) return false;
    cell.featureState = 0;
    const int a = rng.below(3);
    const int b = rng.below(2);
    // Of the six equal pairs of a and b, four give loot (b is 0, or a and b are both 1), one the
    // trap (0 and 1) and one the ambush (2 and 1).
    if (b == 0 || a == 1) {
        revealLoot(*this, cell);
    } else if (a == 0) {
        springBoobyTrap(*this);
    } else {
        springAmbush(*this);
    }
    return true;
}
