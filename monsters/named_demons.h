#pragma once
// The five named demons who guard the last floor of each block of seven,
// and the copies the last of them makes of itself.

#include <cstdint>
#include <string>

struct Monster;

// The fixed statistics of one named demon.
struct NamedDemon {
    const char* name;
    int floorIndex;
    std::uint16_t colour;
    int hitPoints;
    int damageMin;
    int damageMax;
    int dodge;
    int missChance;
    int speed;
    int actionCost;
    std::int64_t experience;
    int regenPeriod;
    int regenAmount;
    int meleeArmour;
    int rangedArmour;
    int dangerRating;
    int firstTrickState;
};

constexpr int NamedDemonCount = 5;
extern const NamedDemon namedDemons[NamedDemonCount];

// The rows of namedDemons, which are also the indices of Player::demonSlain.
enum NamedDemonIndex : int { Virve = 0, Ikuazz = 1, Omuerp = 2, Nonehes = 3, Uramesiel = 4 };

// What createNamedDemon makes: the demon of a floor, or one of the wounded
// copies of Uramesiel made by its splits and mirror tricks.
enum class NamedDemonForm : int {
    Demon = 0,
    FirstSplit = 1,
    SecondSplit = 2,
    FirstMirror = 3,
    SecondMirror = 4,
};

// Creates the demon or copy on (x, y) of the floor, marks the cell occupied
// and appends it to monsterList. The caller chooses a free cell. Nothing is
// created for the demon form on a floor without a demon, or for an unknown
// form.
void createNamedDemon(int x, int y, int floorIndex, NamedDemonForm form);

// Whether the name is exactly one of the five demons' names.
bool isNamedDemon(const char* name);

// A monster's name as every message gives it: "The rat" where it starts a
// sentence, "the rat" inside one. A named demon's name stands alone in both.
std::string nameStartingSentence(const Monster& monster);
std::string nameInSentence(const Monster& monster);
