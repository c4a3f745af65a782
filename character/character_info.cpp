// The character pages: statistics, then traits, chances and ailments, then
// the floor memory.
#include "character/character_info.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "character/trait_training.h"
#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/output.h"
#include "core/regeneration.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "monsters/monster_attacks.h"
#include "world/piety.h"

namespace {

// The floor lists use columns 8 to 79, both included, which gives them 72 characters a row.
constexpr int ListColumn = 8;
constexpr int LastColumn = 79;

std::string percentText(long long value) { return std::to_string(value) + "%"; }

// The length is bounded by the array, so a name that fills it without a terminating zero is not
// read past its end.
std::string playerName(const Player& p) { return std::string(p.name, strnlen(p.name, sizeof p.name)); }

void printPageFrame(const Player& p, const char* footer, int footerColumn) {
    printTextAt("Character Info: " + playerName(p), 28, 0, Cyan);
    printTextAt(footer, footerColumn, 24, Cyan);
}

struct ShownWord {
    const char* text;
    std::uint16_t colour;
};

// Fever overrides the measured warmth. The remaining tests run upwards and each bound belongs to
// the lower word: 2000 is "Cold", 2001 is "Cool", and only values above 10000 reach "Boiling".
ShownWord warmthWord(const Player& p) {
    if (p.feverTurns > 0) return {"Hot", LightRed};
    if (p.warmth <= 0) return {"Freezing", Cyan};
    if (p.warmth <= 2000) return {"Cold", LightCyan};
    if (p.warmth <= 4000) return {"Cool", White};
    if (p.warmth <= 6000) return {"Normal", Brown};
    if (p.warmth <= 8000) return {"Warm", Yellow};
    if (p.warmth <= 10000) return {"Hot", LightRed};
    return {"Boiling", Red};
}

// The name of the first available skill with the effect; null when none.
const char* skillNameWithEffect(int effect) {
    for (const Skill& skill : skills)
        if (skill.available && skill.effect == effect) return skill.name;
    return nullptr;
}

// The player holds an effect, not a skill, so the name has to be looked up. An effect that no
// available skill carries reads "None", just like no prepared attack at all.
std::string preparedSkillText(const Player& p) {
    if (p.preparedAttack == SkillEffect::None) return "None";
    const char* name = skillNameWithEffect(p.preparedAttack);
    if (name == nullptr) return "None";
    // The full name would run into the race column.
    if (p.preparedAttack == SkillEffect::WarriorsRendingStrike) return "Warrior's rending st...";
    return name;
}

std::string activeBuffText(const Player& p) {
    if (p.activeBuff == SkillEffect::None) return "None";
    const char* name = skillNameWithEffect(p.activeBuff);
    return name ? name : "None";
}

// A value outside the known races gives an empty string rather than null, so the page can print
// the result unchecked; trainingName does the same.
const char* raceName(int race) {
    switch (race) {
        case Human: return "Human";
        case Elf: return "Elf";
        case Dwarf: return "Dwarf";
        default: return "";
    }
}

const char* trainingName(int training) {
    switch (training) {
        case Warrior: return "Warrior";
        case Archer: return "Archer";
        case Ranger: return "Ranger";
        default: return "";
    }
}

// The gain is worked out from the amount, while the period is printed as the caller passes it, so
// any adjustment of the period must be made before the call. Text beyond 63 characters would be
// cut off by snprintf.
std::string regenerationText(const Player& p, int amount, int period, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %s / %d turns", steadyRegenerationGain(p, amount), unit, period);
    return text;
}

int experiencePercent(const Player& p) {
    // Only a damaged save holds a need below 1.
    const std::int64_t need = std::max<std::int64_t>(p.experienceForNextLevel, 1);
    // Dividing as floats keeps the fraction until the end: 150 of 600 gives 25. The clamp must
    // come before the cast, because converting a float outside the range of int is undefined.
    const float percent = 100.0f * static_cast<float>(p.experience) / static_cast<float>(need);
    return static_cast<int>(std::clamp(percent, -99999.0f, 99999.0f));
}

// Only draws; showCharacterInfo waits for the key. Labels and values are paired by their index in
// separate arrays, so an entry added to one needs its partner at the same place in the other, and
// the loop bounds and the rows of the blocks below have to follow.
void drawStatisticsPage(Player& p) {
    clearScreen();
    printPageFrame(p, "Press a key to go to next page", 24);

    const char* attributeLabels[5] = {"Strength:", "Vitality:", "Dexterity:", "Agility:", "Stamina:"};
    const int attributes[5] = {p.strength, p.vitality, p.dexterity, p.agility, p.stamina};
    for (int i = 0; i < 5; ++i) {
        printTextAt(attributeLabels[i], 2, 2 + i, Cyan);
        printNumberAt(attributes[i], 13, 2 + i, LightCyan);
    }

    printTextAt("Hit points:", 42, 2, Blue);
    printTextAt("Special points:", 42, 3, Blue);
    printTextAt(std::to_string(p.hitPoints) + "/" + std::to_string(p.maxHitPoints), 58, 2, LightBlue);
    printTextAt(std::to_string(p.specialPoints) + "/" + std::to_string(p.maxSpecialPoints), 58, 3, LightBlue);
    printTextAt("Average HP regen:", 42, 5, Blue);
    printTextAt("Average SP regen:", 42, 6, Blue);
    printTextAt(regenerationText(p, p.hpRegenAmount, p.hpRegenPeriod, "HP"), 60, 5, LightBlue);
    // A rage that regenerates fills the special points ten times as often.
    const int spPeriod = p.berserkState == BerserkRegenerating ? p.spRegenPeriod / 10 : p.spRegenPeriod;
    printTextAt(regenerationText(p, p.spRegenAmount, spPeriod, "SP"), 60, 6, LightBlue);

    const char* proficiencyLabels[6] = {"One-handed weapons:", "Shield proficiency:", "Two-handed weapons:",
                                        "Two-weapon combat:",  "Ranged weapons:",     "Throwing weapons:"};
    const int proficiencies[6] = {p.oneHandedProficiency, p.shieldProficiency,    p.twoHandedProficiency,
                                  p.twoWeaponProficiency, p.rangedProficiency, p.throwingProficiency};
    for (int i = 0; i < 6; ++i) {
        printTextAt(proficiencyLabels[i], 2, 9 + i, Cyan);
        printNumberAt(proficiencies[i], 22, 9 + i, LightCyan);
    }

    printTextAt(wieldsBow(p) ? "Ranged damage:" : "Melee damage:", 42, 9, Blue);
    const char* figureLabels[5] = {"Thrown damage:", "Armor:", "Clothing:", "Warmth now:", "Temperature:"};
    for (int i = 0; i < 5; ++i) printTextAt(figureLabels[i], 42, 10 + i, Blue);
    const std::uint16_t damageColour = p.feverTurns > 0 ? Green : LightBlue;
    int maximum = 0;
    printTextAt(p.formatWeaponDamageRange(&maximum), 57, 9, damageColour);
    printTextAt(p.formatThrownDamageRange(&maximum), 57, 10, damageColour);
    printNumberAt(cappedPlayerArmour(false), 57, 11, LightBlue);
    printNumberAt(p.computeClothingWarmth(), 57, 12, LightBlue);
    const ShownWord warmth = warmthWord(p);
    printTextAt(warmth.text, 57, 13, warmth.colour);
    int trend = 0;
    // The text brings its own colour codes, such as "@R", so it goes through the markup printer
    // instead of printTextAt. The page shows the words alone and leaves the number in trend aside.
    printMarkupAt(p.describeTemperatureTrend(&trend), 57, 14, OnBlack);

    const char* tallyLabels[6] = {"Depth:", "Gold:", "Turns:", "Slain monsters:", "Prepared skill:", "Active buff:"};
    for (int i = 0; i < 6; ++i) printTextAt(tallyLabels[i], 2, 17 + i, Cyan);
    // Only the first four of the six labels have numbers; the two skill texts follow on rows 21
    // and 22. Floors are counted from 0 inside the game and from 1 on the screen.
    const int tallies[4] = {p.floorIndex + 1, p.gold, p.turnCount, p.monstersSlain};
    for (int i = 0; i < 4; ++i) printNumberAt(tallies[i], 18, 17 + i, LightCyan);
    printTextAt(preparedSkillText(p), 18, 21, LightCyan);
    printTextAt(activeBuffText(p), 18, 22, LightCyan);

    const char* progressLabels[5] = {"Race:", "Training:", "Level:", "Experience:", "Burden:"};
    for (int i = 0; i < 5; ++i) printTextAt(progressLabels[i], 42, 17 + i, Blue);
    printTextAt(raceName(p.race), 55, 17, LightBlue);
    printTextAt(trainingName(p.training), 55, 18, LightBlue);
    printNumberAt(p.level, 55, 19, LightBlue);
    printTextAt(percentText(experiencePercent(p)), 55, 20, LightBlue);
    printTextAt(percentText(p.computeBurdenPercent()), 55, 21, LightBlue);
}

// Threshold and accuracy are in tenths of a percent. A threshold of 500 with an accuracy of 100
// gives 100 - 40 = 60. Clumsiness raises that threshold by 312 to 812, which leaves 100 - 71 = 29;
// the raised threshold stops at 850.
int hitChance(Player& p) {
    int threshold = p.hitThreshold;
    if (p.clumsinessTurns > 0) threshold = std::min(850, threshold + static_cast<int>(0.625 * threshold));
    const int accuracy = p.rollToHit(false, 0, true);
    return 100 - (threshold - accuracy) / 10;
}

// Agility and its boost are added before the division, so their remainders count together: 18 and
// 4 give 22 / 4 = 5. A bow takes the ranged bonus and excludes the melee one, and without an item
// in the main hand neither applies. A sum of exactly 0 is shown as 1.
int criticalChance(const Player& p) {
    int chance = (p.agility + p.agilityBoost) / 4;
    if (wieldsBow(p)) {
        chance += p.extraRangedCritical;
    } else if (slotItemType(p, p.mainWeapon) != nullptr) {
        chance += p.extraMeleeCritical;
    }
    if (p.berserkState == BerserkDeadlier) chance += 30;
    if (knowsPassiveSkill(SkillEffect::EnhancedDeadliness)) chance += 6;
    return chance == 0 ? 1 : chance;
}

// The order of the effects matters. Stone skin limits the speed to the action cost, which is 100
// percent, but the boost comes after it and can go beyond. With a speed of 150, a cost of 100,
// stone skin and a boost of 3, the speed falls to 100 and then gains 20, so 120 is returned.
int playerSpeedPercent(const Player& p) {
    // Only a damaged save holds an action cost below 1.
    const int cost = std::max(p.actionCost, 1);
    int speed = p.speed;
    if (p.slownessTurns > 0) speed = static_cast<int>(static_cast<float>(speed) / 1.7f);
    if (p.stoneSkin > 0) speed = std::min(speed, cost);
    // The product is formed in 64 bits so that a large speed times the boost does not overflow
    // before the division by 15.
    if (p.speedBoost > 0) speed += static_cast<int>(static_cast<std::int64_t>(speed) * p.speedBoost / 15);
    return static_cast<int>(static_cast<float>(speed) / static_cast<float>(cost) * 100.0f);
}

// Piety equal to the cost is already enough for a "Yes". The percentage is worked out separately
// by pietyPercent and does not decide the answer.
std::string prayerText(const Player& p) {
    const int cost = prayerCost(p);
    return std::string(p.piety < cost ? "No: Piety " : "Yes: Piety ") + percentText(pietyPercent(p));
}

// The order of the table is the order on the page. The result is never empty, since "None" stands
// in when nothing holds, and its pointers refer to string literals, so they stay valid after the
// table is gone.
std::vector<const char*> ailmentsAndEffects(const Player& p) {
    std::vector<const char*> shown;
    const struct {
        bool holds;
        const char* text;
    } entries[] = {
        {p.resurrectionInsured != 0, "Life insurance"},
        {p.paralysisTurns > 0, "Paralyzed"},
        {p.sleepTurns > 0, "Sleeping"},
        {p.confusionTurns > 0, "Confused"},
        {p.sicknessTurns > 0, "Sick"},
        {p.feverTurns > 0, "Feverish"},
        {p.bleedingTurns > 0, "Bleeding"},
        {p.poisonTurns > 0, "Poisoned"},
        {p.immobilisedTurns > 0, "Immobilized"},
        {p.horrorTurns > 0, "Fearful"},
        {p.clumsinessTurns > 0, "Clumsy"},
        {p.frostbite > 0, "Frostbitten"},
        {p.slownessTurns > 0, "Slowed"},
        {p.berserkState == MaskAbsorbed, "Mask melded inside"},
        {p.berserkState >= BerserkStronger, "Berserking"},
        {p.strengthBoost > 0, "Boosted strength"},
        {p.dexterityBoost > 0, "Boosted dexterity"},
        {p.agilityBoost > 0, "Boosted agility"},
        {p.speedBoost > 0, "Boosted speed"},
        {p.stoneSkin > 0, "Stone skin"},
        {p.burdened != 0, "Burdened"},
    };
    for (const auto& entry : entries)
        if (entry.holds) shown.push_back(entry.text);
    if (shown.empty()) shown.push_back("None");
    return shown;
}

// The ailments and effects under their heading, on rows 11 to 23 above the
// footer. A list longer than those 13 rows runs in two halves side by side,
// moved left so that the second ends before the traits at column 42: the
// longest entry takes 18 columns.
void printAilmentsAndEffects(const std::vector<const char*>& entries) {
    constexpr int FirstRow = 11;
    constexpr int Rows = 13;
    const int count = static_cast<int>(entries.size());
    if (count <= Rows) {
        for (int i = 0; i < count; ++i) printTextAt(entries[i], 7, FirstRow + i, LightCyan);
        return;
    }
    // Rounding up puts the odd entry on the left: 15 entries split into 8 and 7. The table in
    // ailmentsAndEffects has 21 rows, so the halves are at most 11 and 10. More than 26 entries
    // would reach the footer on row 24.
    const int firstHalf = (count + 1) / 2;
    for (int i = 0; i < count; ++i) {
        const bool left = i < firstHalf;
        printTextAt(entries[i], left ? 4 : 23, FirstRow + (left ? i : i - firstHalf), LightCyan);
    }
}

// Prints "a, b, c" from column 8 on the rows given, continuing on the next row
// after a ", " where the screen ends; what does not fit is not shown.
void printFloorList(const std::vector<int>& floors, const char* empty, int firstRow, int lastRow) {
    if (floors.empty()) {
        printTextAt(empty, ListColumn, firstRow, LightCyan);
        return;
    }
    const std::size_t width = LastColumn - ListColumn + 1;
    int row = firstRow;
    std::string line;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        std::string piece = std::to_string(floors[i]);
        if (i + 1 < floors.size()) piece += ", ";
        // The ", " after a number counts towards the width. Floors of two digits take 4 characters
        // each, so 18 of them fill the 72 columns and the next one starts a new row. The test for
        // an empty line avoids printing a blank row before a piece.
        if (!line.empty() && line.size() + piece.size() > width) {
            printTextAt(line, ListColumn, row, LightCyan);
            line.clear();
            // Stopping here keeps the list off what follows it: showFloorMemory gives rows 4 to 6
            // to the sages and puts the next heading on row 7.
            if (++row > lastRow) return;
        }
        line += piece;
    }
    printTextAt(line, ListColumn, row, LightCyan);
}

// The floor numbers, from the first floor of the player's start down to the
// deepest floor reached, once for each remembered cell of the glyph.
std::vector<int> floorsRemembering(char glyph) {
    std::vector<int> floors;
    // The range comes from the global player, not from a parameter. The upper end is held to the
    // last index of the dungeon, and a start below the deepest floor leaves the range empty, so
    // the caller prints its "None" text.
    const int first = player.firstFloorIndex();
    const int last = std::min(player.deepestFloorIndex, FloorCount - 1);
    for (int index = first; index <= last; ++index) {
        const Floor& floor = dungeon[index];
        for (int x = 0; x < MapWidth; ++x)
            for (int y = 0; y < MapHeight; ++y)
                if (floor.at(x, y).glyph == glyph && floor.at(x, y).remembered) floors.push_back(index + 1);
    }
    return floors;
}

}  // namespace

void Player::showCharacterInfoPage2() {
    clearScreen();
    printPageFrame(*this, "Press a key to go to next page", 24);

    for (int i = 0; i < TraitCount; ++i) {
        // The first three characters of a trait's text are skipped, so every row of the table
        // needs at least that many. The value is read through the row's pointer to member, which
        // keeps name and figure together.
        printTextAt(traitRows[i].text + 3, 42, 3 + i, Blue);
        printNumberAt(this->*traitRows[i].field, 72, 3 + i, LightBlue);
    }

    const char* chanceLabels[5] = {"Chance to hit:", "Chance to crit:", "Chance to dodge:", "Speed:", "Can pray:"};
    for (int i = 0; i < 5; ++i) printTextAt(chanceLabels[i], 4, 3 + i, Cyan);
    printTextAt(percentText(hitChance(*this)), 21, 3, LightCyan);
    printTextAt(percentText(criticalChance(*this)), 21, 4, LightCyan);
    // The dodge chance is kept in tenths of a percent, and the division drops the rest: 125 is
    // shown as 12%.
    printTextAt(percentText(dodgeChance / 10), 21, 5, LightCyan);
    printTextAt(percentText(playerSpeedPercent(*this)), 21, 6, LightCyan);
    printTextAt(prayerText(*this), 21, 7, LightCyan);

    printTextAt("Ailments & effects:", 4, 10, Cyan);
    printAilmentsAndEffects(ailmentsAndEffects(*this));

    waitForAnyKey();
}

// Draws over whatever is on the screen, so the caller has to clear it first. Sages come from their
// own list, while smiths and altars are found by searching the floors for remembered glyphs.
void showFloorMemory() {
    printTextAt("Floor Memory", 34, 0, Cyan);
    printTextAt("Press a key to exit", 30, 24, Cyan);

    printTextAt("You've met sages on the following floors:", 4, 3, Cyan);
    std::vector<int> sageFloors;
    // Floors appear in the order of the sage list, without sorting, and a floor with two sages
    // already seen is listed twice.
    for (const cSage& sage : sages)
        if (sage.seen) sageFloors.push_back(sage.floor + 1);
    printFloorList(sageFloors, "None met", 4, 6);

    printTextAt("You've met deep smiths on the following floors:", 4, 7, Cyan);
    printFloorList(floorsRemembering('@'), "None met", 8, 10);

    printTextAt("You've found altars on the following floors:", 4, 11, Cyan);
    printFloorList(floorsRemembering('_'), "None found", 12, 23);

    waitForAnyKey();
}

// Shows the three pages in turn, each held until a key is pressed. The second and third wait for
// themselves; the first needs the wait here.
void Player::showCharacterInfo() {
    drawStatisticsPage(*this);
    waitForAnyKey();
    showCharacterInfoPage2();
    // The two pages before clear the screen themselves, but the floor memory does not; without
    // this its text would mix with the traits.
    clearScreen();
    showFloorMemory();
    // Only a living player in the dungeon has a map to go back to.
    if (hitPoints > 0 && floorIndex >= 0 && floorIndex < FloorCount) {
        returnToMap();
    } else {
        clearScreen();
    }
}
