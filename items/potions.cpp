/*
 * Applies the effect of a drunk potion to the player. Player::drinkPotion checks the pack slot,
 * reports the drink, marks the kind as known and takes one potion away before it passes a Drink to
 * applyEffect. That switch changes the player's fields directly; a case that breaks goes on to the
 * shared closing redraw, while a case that returns has to settle the screen by other means. The
 * random potion goes through the same switch a second time with a drawn kind, and the flag it sets
 * in the shared Drink keeps the redraw helpers from putting the map back again.
 */
#include "items/potions.h"

#include <string>

#include "core/bow_combat.h"
#include "items/pack.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/screen_copy.h"
#include "items/acid_potion.h"
#include "items/appearance.h"
#include "lifecycle/termination.h"

namespace {

// One drink's state: whether the drunk kind was known before, and whether
// the random potion drew the kind being applied.
struct Drink {
    Player& p;
    // Must be read before drinkPotion sets identifiedTypes, or each drink would look familiar.
    // When the random potion draws another kind, this still speaks of the random potion, not of
    // the drawn kind.
    bool wasKnown;
    bool chosenAtRandom = false;

    // The closing redraw; the random potion has already drawn the screen.
    void redraw() const {
        if (!chosenAtRandom) returnToMapQuietly();
    }
    // Shows the text before a wait for space: a drawn kind only flushes the
    // messages over the screen the random potion drew.
    void refreshOrFlush() const {
        if (chosenAtRandom) {
            messageLog.flush(false);
        } else {
            returnToMap();
        }
    }
};

// Adds half the maximum, rounded down, and caps the sum at the maximum. With a maximum of 25 the
// gain is 12: 10 becomes 22, while 20 would reach 32 and stops at 25. A value that starts above
// the maximum comes back down to it.
int addHalfOfMaximum(int value, int maximum) {
    const int raised = value + maximum / 2;
    return raised > maximum ? maximum : raised;
}

// Ties a Player field to its two messages through a member pointer, so one drawn row index selects
// both the number to change and the text that reports it.
struct ProficiencyWords {
    std::int32_t Player::*field;
    const char* raised;
    const char* lowered;
};
// The number of rows is repeated as a plain 6 in the draws and loops below, and lowerProficiency's
// sum test relies on it too. A new row means changing all of those together.
const ProficiencyWords proficiencies[6] = {
    {&Player::oneHandedProficiency, "Your onehanded weapon skill increases! ",
     "Your onehanded weapon skill decreases! "},
    {&Player::twoHandedProficiency, "Your twohanded weapon skill increases! ",
     "Your twohanded weapon skill decreases! "},
    {&Player::shieldProficiency, "Your shield skill increases! ", "Your shield skill decreases! "},
    {&Player::throwingProficiency, "Your throwing weapon skill increases! ", "Your throwing weapon skill decreases! "},
    {&Player::twoWeaponProficiency, "Your two-weapon combat skill increases! ",
     "Your two-weapon combat skill decreases! "},
    {&Player::rangedProficiency, "Your ranged weapon skill increases! ", "Your ranged weapon skill decreases! "},
};

void raiseAttribute(Player& p) {
    struct AttributeWords {
        std::int32_t Player::*field;
        const char* text;
    };
    // The draw below is used directly as a row index, so its bound has to stay equal to the number
    // of rows here.
    static const AttributeWords attributes[5] = {
        {&Player::strength, "Your strength increases! "},   {&Player::vitality, "Your vitality increases! "},
        {&Player::dexterity, "Your dexterity increases! "}, {&Player::agility, "Your agility increases! "},
        {&Player::stamina, "Your stamina increases! "},
    };
    const int d = rng.below(5);
    p.*attributes[d].field += 1;
    appendWords(attributes[d].text);
}

// A single highest proficiency always wins; a shared highest leaves the
// draw among all six.
void raiseProficiency(Player& p) {
    // The draw is made first and stands unless the search finds a single leader, so one random
    // number is used up in either case.
    int d = rng.below(6);
    for (int k = 0; k < 6; ++k) {
        bool highest = true;
        for (int other = 0; other < 6; ++other) {
            // The comparison includes equality, so tied rows rule each other out. With 3, 5, 5, 1,
            // 1, 1 no row stays highest and the draw decides; with 3, 5, 4, 1, 1, 1 row 1 is
            // raised to 6.
            if (other != k && p.*proficiencies[other].field >= p.*proficiencies[k].field) highest = false;
        }
        if (highest) d = k;
    }
    p.*proficiencies[d].field += 1;
    appendWords(proficiencies[d].raised);
}

// No proficiency falls below 1; with all of them at 1 nothing changes.
void lowerProficiency(Player& p) {
    int sum = 0;
    for (const ProficiencyWords& row : proficiencies) sum += p.*row.field;
    // Six proficiencies that do not fall below 1 add up to 6 only when each is 1. Leaving here is
    // required, because the loop below would then find no row it may lower and would not end.
    if (sum <= 6) {
        appendWords("You feel stupid! ");
        return;
    }
    // Draws again until the row is above 1; a sum over 6 guarantees that there is one. With 1, 1,
    // 1, 4, 1, 1 only row 3 is accepted, and it drops to 3.
    int d = rng.below(6);
    while (p.*proficiencies[d].field <= 1) d = rng.below(6);
    p.*proficiencies[d].field -= 1;
    appendWords(proficiencies[d].lowered);
}

// The floor and bodies within 19 columns and 9 rows come into view, and
// so do the cells around them: the walls of a revealed room are seen too.
void revealSurroundings(const Player& p) {
    Floor& floor = dungeon[p.floorIndex];
    // The window is not symmetric: it reaches 19 columns left but 18 right, and 9 rows up but 8
    // down, which makes 38 by 18 cells. A player at column 40 reveals from columns 21 to 58.
    for (int x = p.x - 19; x <= p.x + 18; ++x) {
        for (int y = p.y - 9; y <= p.y + 8; ++y) {
            if (!onMap(x, y)) continue;
            const char glyph = floor.at(x, y).glyph;
            // Only these two glyphs spread visibility. A wall comes into view as the neighbour of
            // such a cell, so solid rock with none beside it stays hidden.
            if (glyph != '.' && glyph != '|') continue;
            for (int nx = x - 1; nx <= x + 1; ++nx) {
                for (int ny = y - 1; ny <= y + 1; ++ny) {
                    // A neighbour needs its own bounds test, since a cell on the map's edge has
                    // neighbours off the map. The centre cell is part of this block of nine, so it
                    // is marked here as well.
                    if (onMap(nx, ny)) floor.at(nx, ny).inView = 1;
                }
            }
        }
    }
}

// The hot and cold potions take a quarter of the hit points; a survivor
// reads the text before the warmth changes, a killed player after it.
void burnOrFreeze(const Drink& drink, const char* text, int warmthChange, const char* deathText) {
    Player& p = drink.p;
    // Integer division rounds the loss down: a maximum of 30 costs 7 hit points, and a maximum
    // below 4 costs none. The loss depends on the maximum, so a player already at a quarter or
    // less dies when that loss is not zero.
    p.hitPoints -= p.maxHitPoints / 4;
    if (p.hitPoints > 0) {
        appendWords(text);
        p.warmth += warmthChange;
    } else {
        p.warmth += warmthChange;
        // A killed player gets the map back before the text is added, and the text goes in ahead
        // of the death check. This call ignores chosenAtRandom, unlike the redraw after the
        // branches.
        returnToMap();
        appendWords(text);
        p.checkDeath(deathText, '#');
    }
    drink.redraw();
}

// One worn weapon, armour or cloth item is enough. Other classes do not count however low their
// durability is, and an empty pack gives false.
bool somethingToRepair(const Player& p) {
    for (const ItemData& item : p.carriedItems) {
        const ItemType& kind = itemTypes[item.type];
        const bool wearable =
            kind.itemClass == ClassWeapon || kind.itemClass == ClassArmour || kind.itemClass == ClassCloth;
        if (wearable && item.durability < kind.maxDurability) return true;
    }
    return false;
}

// Declared ahead because drinkRandom and applyEffect call each other.
void applyEffect(Drink& drink, int kind);

void drinkRandom(Drink& drink) {
    returnToMapQuietly();
    appendWords("The potion seems to change every other second into a completely different one. ");
    // Starting with the excluded kind makes the loop run at least once.
    int drawn = PotionRandom;
    while (drawn == PotionRandom || drawn == PotionBitter) {
        const int roll = rng.below(26);
        // Shifts the roll from 0..25 to kinds 1..26. Since the loop rejects PotionRandom,
        // applyEffect cannot come back here from the drawn kind, and the recursion ends after one
        // level.
        drawn = 1 + roll;
    }
    // Has to be set before the effect runs, because the drawn kind's redraw and refreshOrFlush
    // calls look at it.
    drink.chosenAtRandom = true;
    applyEffect(drink, drawn);
}

void applyEffect(Drink& drink, int kind) {
    Player& p = drink.p;
    switch (kind) {
        // Returns past the closing redraw, so the acid code is handed both flags of the drink.
        case PotionAcid: applyAcidPotion(p, drink.wasKnown, drink.chosenAtRandom); return;
        case PotionWeakness:
            appendWords(
                "At first nothing happens. Then you start feeling terrible and extremely weak. You fall onto your "
                "knees. Even an ant could kill you now! ");
            // Sets the value instead of subtracting, so the drink itself cannot kill and no death
            // check is needed.
            p.hitPoints = 1;
            p.specialPoints = 0;
            break;
        case PotionHealHalf:
            appendWords("The liquid tastes like strawberries and menthol. You feel better already. ");
            p.hitPoints = addHalfOfMaximum(p.hitPoints, p.maxHitPoints);
            break;
        case PotionHealFull:
            appendWords(
                "Oh my! This tastes awesome! You can't define the ingredients though. You feel better than ever. ");
            p.hitPoints = p.maxHitPoints;
            break;
        case PotionEnergyHalf:
            appendWords(
                "The potion restores your vigour. You could run for miles before becoming breathless! ");
            p.specialPoints = addHalfOfMaximum(p.specialPoints, p.maxSpecialPoints);
            break;
        case PotionEnergyFull:
            appendWords("This one is lumpy. You chew and swallow it. You feel full of energy! ");
            p.specialPoints = p.maxSpecialPoints;
            break;
        case PotionRestoration:
            appendWords("You taste a multitude of delicious flavours. The potion heals you all over. ");
            p.specialPoints = addHalfOfMaximum(p.specialPoints, p.maxSpecialPoints);
            p.hitPoints = addHalfOfMaximum(p.hitPoints, p.maxHitPoints);
            break;
        case PotionAttribute:
            appendWords("Tastes sweet. ");
            raiseAttribute(p);
            break;
        case PotionCureAilments:
            appendWords(
                "The white liquid tastes like milk. You feel rather perfect! The potion removes even the smallest "
                "ailments from your body. ");
            p.cureAilments();
            break;
        case PotionParalysis: {
            appendWords(
                "You are unable to taste anything before your movements start to slow down. Soon you're totally "
                "paralyzed! Press space. ");
            // The text has to be on the screen before the key wait below, since this case returns
            // without reaching the closing redraw.
            drink.refreshOrFlush();
            // The draw is 0 to 29, so 30 to 59 turns are added to any paralysis still running.
            const int turns = rng.below(30);
            p.paralysisTurns += 30 + turns;
            waitForSpaceKey();
            return;
        }
        case PotionSpeed:
            appendWords(
                "The fluid ominously looks like quick silver, though doesn't taste metallic. You feel much more "
                "lively. The potion has boosted your speed for a moment. ");
            // An existing slowness is cleared outright, and the boost is still added in full
            // afterwards. The boost adds up over several drinks.
            if (p.slownessTurns > 0) {
                appendWords("You aren't slow anymore. ");
                p.slownessTurns = 0;
            }
            p.speedBoost += 20;
            break;
        case PotionSickness: {
            appendWords(
                "This tastes awful! You can imagine someone's pulverized left arm floating in the liquid. You feel "
                "sick, feverous and poisoned. ");
            // Each ailment gets a base plus its own draw below that base: 200 to 399 turns of
            // fever, 35 to 69 of sickness and 15 to 29 of poison. They are added to what is
            // already running.
            const int fever = rng.below(200);
            p.feverTurns += 200 + fever;
            const int sickness = rng.below(35);
            p.sicknessTurns += 35 + sickness;
            const int poison = rng.below(15);
            p.poisonTurns += 15 + poison;
            break;
        }
        case PotionVision: {
            appendWords(
                "This tastes like... fresh grass? But it makes you sleepy too... Zzz... A vision emerges while you're "
                "dreaming. You can clearly see the surrounding area. Press space. ");
            // The cells are marked before the map is put back so that the redraw can show them.
            // For the same reason returnToMap is called here even for a drawn kind, where
            // refreshOrFlush would only flush the messages.
            revealSurroundings(p);
            returnToMap();
            refreshFloorItemGlyphs();
            // Adds 200 to 399 turns of sleep, set before the key wait.
            const int turns = rng.below(200);
            p.sleepTurns += 200 + turns;
            waitForSpaceKey();
            return;
        }
        case PotionAntidote:
            appendWords(
                "The potion bottle doesn't feel warm, but you feel warm inside after drinking this. It purifies you "
                "of diseases and poisons. ");
            // Clears the same three counters that the sickness potion raises.
            p.poisonTurns = 0;
            p.feverTurns = 0;
            p.sicknessTurns = 0;
            break;
        case PotionRandom: drinkRandom(drink); return;
        case PotionHolyWater:
            appendWords(
                "As soon as you open the bottle, a divine sensation fills the air. You remember your mommy telling "
                "you about the use of holy water. You should dip an item into it to bless it. Press space. ");
            drink.refreshOrFlush();
            waitForSpaceKey();
            p.chooseItemToBless();
            return;
        case PotionHot:
            burnOrFreeze(drink,
                         "Yummy warm potion. No, not warm. It's hot. Very very hot. In fact the liquid must be on fire "
                         "inside your stomach! Your stomach aches. ",
                         500, "A potion burned him from the inside out.");
            return;
        case PotionCold:
            burnOrFreeze(drink,
                         "The potion doesn't taste weird at all. But... what's that cold feeling inside you? As if your "
                         "guts were freezing! ",
                         -500, "A potion froze him from the inside out.");
            return;
        case PotionTimeStop:
            appendWords(
                "Everything starts to slow down quickly around you and then even the falling snow-flakes simply stop. "
                "Temporarily only you can move. ");
            // Set, not added: seven more actions before the monsters move.
            p.energy = 7 * p.actionCost + 1;
            break;
        case PotionWeaponSkill:
            appendWords("Tastes juicy. ");
            raiseProficiency(p);
            break;
        // Reached only when the bitter potion itself is drunk, as drinkRandom rejects this kind.
        case PotionBitter:
            appendWords("Tastes bitter. ");
            lowerProficiency(p);
            break;
        case PotionOil:
            appendWords(
                "You open the bottle top and smell. Smells and looks like oil! This might be good for the durability "
                "of your equipment. ");
            // The test comes before the picker so that a player with nothing worn is not asked to
            // choose. The oil has already left the pack by now, so it is lost in both cases.
            if (!somethingToRepair(p)) {
                // This exit skips the shared redraw at the end and has to do its own.
                drink.redraw();
                appendWords(
                    "Unfortunately you don't need it at the moment. You throw it away even though you're tempted to "
                    "drink it. ");
                return;
            }
            appendWords("Press space. ");
            drink.refreshOrFlush();
            waitForSpaceKey();
            p.chooseItemToRepair(true);
            return;
        case PotionStrength:
            appendWords("This strong coffee-like liquid stimulates your muscles. You feel temporarily powerful! ");
            // Adds to the boost, so a second drink before the first has run out lengthens it or
            // builds on it instead of starting over.
            p.strengthBoost += 20;
            break;
        case PotionDexterity:
            appendWords(
                "What a cunning potion. First it tastes like utter muck, but after a while it tastes very enjoyable. "
                "You feel a temporary sixth sense overwhelm you! ");
            p.dexterityBoost += 20;
            break;
        case PotionAgility:
            appendWords(
                "Liquorice drink without alcohol. Maybe it's better that way. Your limbs feel much more limber, though "
                "it seems to be only temporary. ");
            p.agilityBoost += 20;
            break;
        case PotionMud:
            appendWords(
                "There's a lot of mud mixed into this potion, but instead of it ending up in your stomach, the earthly "
                "substances form a temporary protective layer on top of your skin! ");
            p.stoneSkin += 10;
            break;
        default: return;  // no effect and no redraw
    }
    // The common end of the cases that break. After a random draw it does nothing, because
    // drinkRandom put the map back before its first message.
    drink.redraw();
}

}  // namespace

// Returns false only while nothing has changed: for a bad index or type, or when the action could
// not begin. Once the drink is reported the result is true, whatever the effect did.
bool Player::drinkPotion(int index) {
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return false;
    // Copied out because the pack entry may be gone after the potion is used up; the later steps
    // work from the type and do not read this slot again.
    const int type = carriedItems[index].type;
    if (type < 0 || type >= ItemTypeCount) return false;
    Drink drink{*this, identifiedTypes[type] != 0};
    // Holy water and oil are gone before the item they work on is chosen.
    const WholeActionScope wholeDrink;
    // Stops before the first message, so a refused action costs no potion and reveals no kind.
    if (!wholeDrink.begun()) return false;

    appendWords("You take the ");
    // Chosen from the saved flag: the first drink shows the look of the potion, and the next one
    // of that type shows its name.
    const std::string name = drink.wasKnown ? std::string(itemTypes[type].name) : potionAppearanceName(type);
    messageLog.appendWord(name.c_str());
    messageLog.appendWord(". ");
    // The type names the item and indexes the tables, while its primaryValue selects the case in
    // applyEffect. The two numbers are not interchangeable.
    const int kind = itemTypes[type].primaryValue;
    identifiedTypes[type] = 1;
    useUpOneCarriedItem(*this, index);
    applyEffect(drink, kind);
    return true;
}
