/*
 * Builds the five named demons and the wounded copies of Uramesiel, and gives monsters their names
 * in messages. createNamedDemon checks its arguments, takes the statistics from a row of
 * namedDemons (matched by floor) or of copyForms (matched by form), fills a new Monster, then
 * marks the cell and hands the monster to the list. The naming functions compare against the same
 * table, so a copy, which carries Uramesiel's name, is also written without an article.
 */
#include "monsters/named_demons.h"

#include <cstring>

#include "core/globals.h"
#include "monsters/monster.h"

// Values follow the field order of NamedDemon, and rows must keep the order of NamedDemonIndex.
// Floor indices count from 0, so Vir've's 6 is the seventh floor.
const NamedDemon namedDemons[NamedDemonCount] = {
    {"Vir've", 6, 5, 100, 11, 13, 30, 200, 1000, 1000, 20, 20, 8, 8, 8, 12, -5},
    {"Ikuazz", 13, 5, 240, 22, 24, 60, 400, 2000, 1000, 160, 25, 17, 12, 11, 21, 0},
    {"Omuerp", 20, 5, 400, 38, 42, 100, 350, 1000, 1000, 1280, 20, 26, 21, 21, 30, 0},
    {"Nonehes", 27, 5, 600, 48, 53, 300, 300, 1000, 1000, 20476, 20, 40, 30, 30, 42, 0},
    {"Uramesiel", 34, 13, 800, 68, 72, 250, 250, 1000, 1000, 163828, 20, 53, 37, 38, 51, 0},
};

namespace {

// Holds just what differs between the copies; createNamedDemon sets the values they share.
struct CopyForm {
    int hitPoints;
    int maxHitPoints;
    int dodge;
    int missChance;
    int armour;
};

// Forms 1 to 4: Uramesiel's copies are born wounded.
constexpr CopyForm copyForms[] = {
    {250, 400, 100, 250, 18},
    {50, 160, 75, 300, 15},
    {125, 200, 75, 300, 15},
    {50, 160, 75, 300, 15},
};

// Clearing the field first and copying at most its size less one keeps the name NUL-terminated,
// even when it is too long.
void setName(Monster& monster, const char* name) {
    std::memset(monster.name, 0, sizeof monster.name);
    std::strncpy(monster.name, name, sizeof monster.name - 1);
}

const NamedDemon* demonOfFloor(int floorIndex) {
    for (const NamedDemon& demon : namedDemons) {
        if (demon.floorIndex == floorIndex) return &demon;
    }
    return nullptr;
}

}  // namespace

void createNamedDemon(int x, int y, int floorIndex, NamedDemonForm form) {
    int formNumber = static_cast<int>(form);
    // An enum class can hold any int, so this check is what keeps the index into copyForms within
    // its four rows.
    if (formNumber < 0 || formNumber > 4) return;
    if (floorIndex < 0 || floorIndex >= FloorCount || !onMap(x, y)) return;
    const NamedDemon* demon = nullptr;
    // The demon is looked up before anything is allocated, so a floor without one returns with
    // nothing to undo.
    if (form == NamedDemonForm::Demon) {
        demon = demonOfFloor(floorIndex);
        if (!demon) return;
    }

    auto* monster = new Monster;
    monster->floor = floorIndex;
    monster->x = x;
    monster->y = y;
    monster->glyph = '&';
    monster->hasRangedAttack = 1;
    monster->livingBeing = 1;
    if (demon) {
        setName(*monster, demon->name);
        monster->colour = demon->colour;
        monster->hitPoints = demon->hitPoints;
        monster->maxHitPoints = demon->hitPoints;
        monster->damageMin = demon->damageMin;
        monster->damageMax = demon->damageMax;
        monster->dodge = demon->dodge;
        monster->missChance = demon->missChance;
        monster->speed = demon->speed;
        monster->actionCost = demon->actionCost;
        monster->experience = demon->experience;
        monster->regenPeriod = demon->regenPeriod;
        monster->regenAmount = demon->regenAmount;
        monster->meleeArmour = demon->meleeArmour;
        monster->rangedArmour = demon->rangedArmour;
        monster->dangerRating = demon->dangerRating;
        monster->ability = demon->firstTrickState;
        // Only a real demon uses up this random draw; a copy leaves the random sequence untouched.
        int trickRoll = rng.below(2);
        monster->trickVariant = trickRoll == 0 ? 1 : 0;
    } else {
        // Form numbers start at 1 and rows at 0: SecondSplit, 2, reads row 1 and starts with 50 of
        // 160 hit points.
        const CopyForm& copy = copyForms[formNumber - 1];
        setName(*monster, "Uramesiel");
        monster->colour = 13;
        monster->hitPoints = copy.hitPoints;
        monster->maxHitPoints = copy.maxHitPoints;
        monster->damageMin = 44;
        monster->damageMax = 46;
        monster->dodge = copy.dodge;
        monster->missChance = copy.missChance;
        monster->speed = 1000;
        monster->actionCost = 1000;
        // Experience 0 is what tells a copy from the real demon.
        monster->experience = 0;
        monster->regenPeriod = 20;
        monster->regenAmount = 1;
        monster->meleeArmour = copy.armour;
        monster->rangedArmour = copy.armour;
        monster->dangerRating = 51;
        monster->ability = -5;
    }
    // spawnMonster refuses a cell whose occupied is 1, so this mark keeps an ordinary monster from
    // being put on top.
    dungeon[floorIndex].at(x, y).occupied = 1;
    appendMonster(monster);
}

namespace {

std::string nameWithArticle(const Monster& monster, const char* article) {
    if (isNamedDemon(monster.name)) return monster.name;
    return article + std::string(monster.name);
}

}  // namespace

std::string nameStartingSentence(const Monster& monster) { return nameWithArticle(monster, "The "); }

std::string nameInSentence(const Monster& monster) { return nameWithArticle(monster, "the "); }

// The comparison is exact and case-sensitive; a null name counts as no demon.
bool isNamedDemon(const char* name) {
    if (!name) return false;
    for (const NamedDemon& demon : namedDemons) {
        if (std::strcmp(name, demon.name) == 0) return true;
    }
    return false;
}
