/*
 * Draws the two-panel development screen and lets the player raise one trait by one level. The
 * table traitRows ties each key to its text and to the Player field behind it, so drawing, the
 * limit test and the raise all go through the same row index. Player::trainTrait runs the whole
 * sequence: frame, greyed attribute panel, trait panel, choice, then the heal and the derived
 * values. chooseTrait expects the panels to be on the screen already, since it only prints over
 * parts of them.
 */
#include "character/trait_training.h"

#include <string>

#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "lifecycle/termination.h"

// The letters must run from 'a' without a gap in this order, because chooseTrait turns a key into
// an index by subtracting 'a'. Each text starts with a blank that the key is printed over.
const TraitRow traitRows[TraitCount] = {
    {'a', " ) Extra HP                     ( /5)", &Player::extraHp},
    {'b', " ) Extra SP                     ( /5)", &Player::extraSp},
    {'c', " ) Extra dodge                  ( /5)", &Player::extraDodge},
    {'d', " ) Extra speed                  ( /5)", &Player::extraSpeed},
    {'e', " ) Extra HP regeneration        ( /5)", &Player::extraHpRegeneration},
    {'f', " ) Extra SP regeneration        ( /5)", &Player::extraSpRegeneration},
    {'g', " ) Extra melee critical chance  ( /5)", &Player::extraMeleeCritical},
    {'h', " ) Extra ranged critical chance ( /5)", &Player::extraRangedCritical},
    {'i', " ) Extra melee to hit chance    ( /5)", &Player::extraMeleeToHit},
    {'j', " ) Extra ranged to hit chance   ( /5)", &Player::extraRangedToHit},
    {'k', " ) Extra thrown weapon damage   ( /5)", &Player::extraThrownDamage},
    {'l', " ) Extra carrying capacity      ( /5)", &Player::extraCarryingCapacity},
    {'m', " ) Extra skill point            ( /5)", &Player::extraSkillPoint},
};

namespace {

constexpr int TraitColumn = 42;
// The blank before "/5" is character 33 of each text counted from 0, and 42 + 33 = 75. Moving
// TraitColumn or changing a text's length means changing this too.
constexpr int TraitLevelColumn = 75;
constexpr int FirstTraitRow = 3;
// The lines start at column 3 and their "]" stands at 34, so a two-digit value fills columns 32
// and 33.
constexpr int AttributeValueColumn = 32;
constexpr int FirstAttributeRow = 3;

const char* const attributeLines[5] = {
    "( ) Strength       [Current:   ]", "( ) Vitality       [Current:   ]", "( ) Dexterity      [Current:   ]",
    "( ) Agility        [Current:   ]", "( ) Stamina        [Current:   ]",
};

// A plain array: nothing of the game's may take memory before main.
constexpr char blanks32[] = "                                ";
// Both messages that chooseTrait wipes are 32 characters long; the 33rd byte is the closing null.
static_assert(sizeof blanks32 == 33);

void printTraitLevels(const Player& p) {
    for (int i = 0; i < TraitCount; ++i)
        printNumberAt(p.*traitRows[i].field, TraitLevelColumn, FirstTraitRow + i, LightCyan);
}

bool anyTraitBelowMaximum(const Player& p) {
    for (const TraitRow& row : traitRows)
        if (p.*row.field < TraitMaximum) return true;
    return false;
}

// Step 4 of the choice and its wait: what the screen shows once the choice is
// made (or could not be made).
void closeTraitChoice(const Player& p) {
    // Printed again in grey to show that the choice is over. The levels follow before the wait, so
    // the player sees the raised one.
    printTextAt("Select a trait to improve further", 43, 1, DarkGrey);
    printTextAt("Press space to exit", 30, 24, White);
    printTraitLevels(p);
    waitForSpaceKey();
}

}  // namespace

void drawDevelopmentFrame() {
    for (int x = 0; x <= 39; ++x) printCharAt('-', x, 10, Cyan);
    for (int x = 0; x <= 79; ++x) {
        printCharAt('-', x, 20, Cyan);
        printCharAt('-', x, 23, Cyan);
    }
    // The bar is drawn last, so it stands where it crosses the dashes.
    for (int y = 0; y <= 23; ++y) printCharAt('|', 40, y, Cyan);
}

// When active is false, everything is greyed and a note says that no attributes were gained;
// trainTrait uses it so.
void drawAttributePanel(const Player& p, bool active) {
    const auto shown = [active](std::uint16_t colour) {
        return active ? colour : static_cast<std::uint16_t>(DarkGrey);
    };
    printTextAt("Select an attribute to train", 7, 1, shown(White));
    for (int i = 0; i < 5; ++i) {
        printTextAt(attributeLines[i], 3, FirstAttributeRow + i, shown(Cyan));
        printCharAt(static_cast<char>('1' + i), 4, FirstAttributeRow + i, shown(LightCyan));
    }
    // Must keep the order of attributeLines, where stamina comes last, or a value lands beside the
    // wrong name. printAttributeValues repeats the same order.
    const int values[5] = {p.strength, p.vitality, p.dexterity, p.agility, p.stamina};
    for (int i = 0; i < 5; ++i) printNumberAt(values[i], AttributeValueColumn, FirstAttributeRow + i, shown(LightCyan));
    printTextAt("(to check skill requirements, press s)", 1, 9, shown(White));
    if (active) {
        printCharAt('s', 37, 9, LightCyan);
    } else {
        printTextAt("No attributes gained.", 10, 12, DarkGrey);
    }
}

void printAttributeValues(const Player& p) {
    const int values[5] = {p.strength, p.vitality, p.dexterity, p.agility, p.stamina};
    for (int i = 0; i < 5; ++i) printNumberAt(values[i], AttributeValueColumn, FirstAttributeRow + i, LightCyan);
}

// The texts go first, as the keys and levels are printed into their blanks and would be wiped by a
// later text.
void drawTraitPanel(const Player& p) {
    printTextAt("Select a trait to improve further", 43, 1, White);
    for (int i = 0; i < TraitCount; ++i) printTextAt(traitRows[i].text, TraitColumn, FirstTraitRow + i, Cyan);
    for (int i = 0; i < TraitCount; ++i) printCharAt(traitRows[i].key, TraitColumn, FirstTraitRow + i, LightCyan);
    printTraitLevels(p);
}

// Returns the chosen key, or 0 when no trait can be raised. Extra HP and SP raise the maximum by 4
// only with trainingRoom set; otherwise just their counter goes up. The extra skill point is
// granted either way.
char chooseTrait(Player& p, bool trainingRoom) {
    // With every trait at its maximum no key could end the choice.
    if (!anyTraitBelowMaximum(p)) {
        printTextAt("All traits are maxed out already!", 43, 17, White);
        closeTraitChoice(p);
        return 0;
    }
    // A trait is for good: only a key pressed once the traits show chooses.
    terminalFlushInput();
    int index;
    while (true) {
        const int key = readKey();
        if (key < 'a' || key > 'm') continue;
        index = key - 'a';
        // The only way out of the loop. Other keys are ignored, and a full trait shows its message
        // and asks again, so there is no leaving without a choice.
        if (p.*traitRows[index].field < TraitMaximum) break;
        printTextAt("That trait is maxed out already!", 43, 17, White);
        printTextAt("           Press Space          ", 43, 18, White);
        waitForSpaceKey();
        printTextAt(blanks32, 43, 17, Black);
        printTextAt(blanks32, 43, 18, Black);
    }

    const TraitRow& chosen = traitRows[index];
    p.*chosen.field += 1;
    if (chosen.key == 'm') p.skillPoints += 1;
    if (trainingRoom && chosen.key == 'a') p.maxHitPoints += 4;
    if (trainingRoom && chosen.key == 'b') p.maxSpecialPoints += 4;

    printCharAt(chosen.key, TraitColumn, FirstTraitRow + index, LightGreen);
    closeTraitChoice(p);
    return chosen.key;
}

bool Player::trainTrait() {
    // The trait is raised before its last wait, the heal comes after it.
    const WholeActionScope wholeTraining;
    // Leaves before anything is drawn or changed.
    if (!wholeTraining.begun()) return false;
    drawDevelopmentFrame();
    drawAttributePanel(*this, false);
    drawTraitPanel(*this);
    chooseTrait(*this, true);
    // After the choice, so a maximum just raised counts: 30 becomes 34 with Extra HP and the
    // player is healed to 34. The heal also comes when every trait was full, as chooseTrait's
    // result is not looked at.
    hitPoints = maxHitPoints;
    specialPoints = maxSpecialPoints;
    updateDerivedStats();
    return true;
}
