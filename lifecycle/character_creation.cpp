#include "lifecycle/character_creation.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "character/skill_table.h"
#include "core/globals.h"
#include "core/line_read.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "core/terminal.h"
#include "items/item_words.h"
#include "lifecycle/character_name.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/save_failure_advice.h"
#include "lifecycle/save_game.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/starting_kit.h"

namespace {

struct RaceRow {
    Race race;
    int strength, vitality, dexterity, agility, stamina;
    int hitPointBonus, specialPointBonus;
    const char* word;
};

// In the order of the menu: Dwarf, Human, Elf.
constexpr RaceRow Races[] = {
    {Dwarf, 9, 10, 7, 8, 8, 3, 1, "dwarf "},
    {Human, 8, 9, 8, 9, 9, 2, 2, "human "},
    {Elf, 7, 8, 9, 8, 10, 1, 3, "elf "},
};

struct WeaponryRow {
    const char* menuText;
    WeaponryKit kit;
    const char* words;
};

struct TrainingRow {
    Training training;
    int strength, vitality, dexterity, agility, stamina;
    // One-handed, two-handed, shield, throwing, ranged, two-weapon.
    int proficiencies[6];
    const char* word;
    WeaponryRow weaponry[2];
};

// In the order of the menu: Warrior, Ranger, Archer.
constexpr TrainingRow Trainings[] = {
    {Warrior, 4, 3, 1, 1, 1, {2, 2, 2, 1, 1, 1}, "warrior ",
     {{"( ) Two-handed weapon", KitTwoHanded, "wielding a two-handed weapon, "},
      {"( ) One-handed weapon + shield", KitOneHandedAndShield, "wielding a one-handed weapon and a shield, "}}},
    {Ranger, 2, 2, 2, 2, 2, {2, 1, 1, 2, 2, 2}, "ranger ",
     {{"( ) 2x One-handed weapon (dual wield)", KitDualWield, "dual wielding one-handed weapons, "},
      {"( ) One-handed weapon + bow", KitOneHandedAndBow, "wielding a one-handed weapon and a bow, "}}},
    {Archer, 1, 1, 4, 1, 3, {2, 1, 1, 1, 3, 1}, "archer ",
     {{"( ) Bow + extra arrows", KitBowAndExtraArrows, "wielding only a bow, "},
      {"( ) Bow + one-handed weapon", KitBowAndOneHanded, "wielding a bow and a one-handed weapon, "}}},
};

struct BonusRow {
    BonusAttribute attribute;
    const char* menuText;
    const char* words;
};

constexpr BonusRow Bonuses[] = {
    {BonusStrength, "( ) Strength", "trained in strength."},
    {BonusVitality, "( ) Vitality", "trained in vitality."},
    {BonusDexterity, "( ) Dexterity", "trained in dexterity."},
    {BonusAgility, "( ) Agility", "trained in agility."},
    {BonusStamina, "( ) Stamina", "trained in stamina."},
};

std::int32_t* proficiencySlots(Player& p, int i) {
    std::int32_t* slots[] = {&p.oneHandedProficiency, &p.twoHandedProficiency, &p.shieldProficiency,
                             &p.throwingProficiency,  &p.rangedProficiency,    &p.twoWeaponProficiency};
    return slots[i];
}

// One menu entry: the text with the entry's digit between its brackets.
void printOption(const char* text, int digit, int x, int y) {
    printTextAt(text, x, y, LightCyan);
    printNumberAt(digit, x + 1, y, Cyan);
}

// Waits for one of the digits '1' to '0' + count; answers 0 to count - 1.
// A digit typed before the screen showed (a double press on the screen
// before) is thrown away.
int readChoice(int count) {
    terminalFlushInput();
    for (;;) {
        const int key = readKey();
        if (key >= '1' && key < '1' + count) return key - '1';
    }
}

void drawPanelRows(int firstRow, std::initializer_list<const char*> rows) {
    int y = firstRow;
    for (const char* text : rows) {
        printTextAt(text, 42, y, y == firstRow ? White : Cyan);
        ++y;
    }
}

int chooseStartMode() {
    printTextAt("There is a known shortcut that leads deeper into the dungeon complex.", 5, 5, White);
    printTextAt("Only experienced and well-equipped fighters are allowed to risk it.", 6, 6, White);
    printTextAt("Are you a battle-hardened veteran?", 22, 7, White);
    printOption("( ) No, take me to the main entrance", 1, 18, 9);
    printOption("( ) Yes, let's kickstart this adventure", 2, 18, 10);
    const char* explanation[] = {
        "Using the shortcut skips the first 7 floors of the dungeon, including all",
        "the helpful treasures that lie there. Newbies should pick the main entrance,",
        "the shortcut is for experienced players who think they can survive with worse",
        "starting equipment and without the useful magical items when the big monsters",
        "come running to get them. (You start with bronze grade weapons, leather armor,",
        "linen clothes, a little more food and character level 4)",
    };
    for (int i = 0; i < 6; ++i) printTextAt(explanation[i], 1, 15 + i, Cyan);
    return readChoice(2) == 0 ? MainEntrance : Shortcut;
}

void applyStartMode(Player& p, int mode) {
    p.startMode = mode;
    if (mode == MainEntrance) return;
    p.gold = 350;
    // The demon of the skipped floors counts as slain.
    p.demonSlain[0] = 1;
    p.floorIndex = 7;
    p.deepestFloorIndex = 7;
}

bool chooseRandomCharacter() {
    clearScreen();
    printTextAt("Would you like to play a specific character or a randomly chosen one?", 5, 5, White);
    printOption("( ) Specific", 1, 31, 9);
    printOption("( ) Random", 2, 31, 10);
    return readChoice(2) == 1;
}

// A menu screen of one question: heading, entries, help panel; answers the
// entry chosen.
int askMenu(const char* heading, int headingX, int entriesX, const char* const* entries, int count, int panel) {
    clearScreen();
    printTextAt(heading, headingX, 5, White);
    for (int i = 0; i < count; ++i) printOption(entries[i], i + 1, entriesX, 10 + i);
    drawCreationHelpPanel(panel);
    return readChoice(count);
}

int chooseRace(bool random) {
    if (random) return static_cast<int>(rng.below(3));
    const char* entries[] = {"( ) Dwarf", "( ) Human", "( ) Elf"};
    return askMenu("Select your race", 11, 14, entries, 3, 1);
}

int chooseTraining(bool random) {
    if (random) return static_cast<int>(rng.below(3));
    const char* entries[] = {"( ) Warrior", "( ) Ranger", "( ) Archer"};
    return askMenu("Select your training", 9, 13, entries, 3, 2);
}

int chooseWeaponry(bool random, const TrainingRow& training) {
    if (random) return static_cast<int>(rng.below(2));
    const char* entries[] = {training.weaponry[0].menuText, training.weaponry[1].menuText};
    return askMenu("Select your starting weaponry", 21, 20, entries, 2, 0);
}

int chooseBonus(bool random) {
    if (random) return static_cast<int>(rng.below(5));
    clearScreen();
    printTextAt("Select an attribute", 10, 4, White);
    printTextAt("to boost with extra training", 5, 5, White);
    for (int i = 0; i < 5; ++i) printOption(Bonuses[i].menuText, i + 1, 12, 10 + i);
    drawCreationHelpPanel(3);
    return readChoice(5);
}

void applyRace(Player& p, const RaceRow& race) {
    p.race = race.race;
    p.strength = race.strength;
    p.vitality = race.vitality;
    p.dexterity = race.dexterity;
    p.agility = race.agility;
    p.stamina = race.stamina;
}

void applyTraining(Player& p, const TrainingRow& training) {
    p.training = training.training;
    for (int i = 0; i < 6; ++i) *proficiencySlots(p, i) = training.proficiencies[i];
    p.strength += training.strength;
    p.vitality += training.vitality;
    p.dexterity += training.dexterity;
    p.agility += training.agility;
    p.stamina += training.stamina;
    if (training.training == Archer) p.autoPickUpAmmo = 1;
}

void applyWeaponryProficiencies(Player& p, WeaponryKit kit) {
    switch (kit) {
        case KitTwoHanded: p.twoHandedProficiency += 1; break;
        case KitOneHandedAndShield:
            p.shieldProficiency += 1;
            p.oneHandedProficiency += 1;
            break;
        case KitDualWield: p.twoWeaponProficiency += 1; break;
        case KitOneHandedAndBow:
        case KitBowAndOneHanded:
            p.rangedProficiency += 1;
            p.oneHandedProficiency += 1;
            break;
        case KitBowAndExtraArrows: p.rangedProficiency += 1; break;
    }
    if (p.startMode == Shortcut) {
        for (int i = 0; i < 6; ++i) *proficiencySlots(p, i) += 1;
    }
}

void applyBonus(Player& p, BonusAttribute attribute) {
    const int gain = p.race == Human ? 1 : 2;
    switch (attribute) {
        case BonusStrength: p.strength += gain; break;
        case BonusVitality: p.vitality += gain; break;
        case BonusDexterity: p.dexterity += gain; break;
        case BonusAgility: p.agility += gain; break;
        case BonusStamina: p.stamina += gain; break;
    }
}

// Where a refusal's two red lines begin: on the free rows 17 and 18, under
// the random character's sentence on row 15, which stays whole.
constexpr int NameRefusalRow = 17;

// Two red lines under the name, a key, then the input row and the two rows
// of the lines cleared for the next try.
void refuseName(int row, const char* first, int firstX, const char* second, int secondX) {
    printTextAt(first, firstX, row, Red);
    printTextAt(second, secondX, row + 1, Red);
    terminalRefresh();
    waitForAnyKey();
    for (int blank : {10, row, row + 1}) blankScreenRow(blank);
}

// Asks until the name is one a character can carry, no save of that name
// is in the folder and the name is no other player's.
void askName(Player& p, bool random, const std::string& sentence) {
    clearScreen();
    printTextAt("What is your name?", 29, 5, White);
    if (random) {
        printTextAt(sentence, centredColumn(sentence), 15, Cyan);
    }
    p.name[0] = '\0';
    while (p.name[0] == '\0') {
        char typed[MaxNameLength + 1] = "";
        // There is no way back from here: Esc is no character of a name.
        readLine(32, 10, LightCyan, typed, MaxNameLength, OnEscape::Ignore);
        if (typed[0] == '\0') continue;
        // A save and a post-mortem are named after the character, so the
        // name must not lead out of the game's folder.
        if (!usableName(typed)) {
            if (std::strcmp(typed, HallOfFameName) == 0) {
                refuseName(NameRefusalRow, "That name can't be used.", 28, "The hall of fame's file has that name.",
                           21);
            } else {
                refuseName(NameRefusalRow, "That name can't be used.", 28,
                           "A name can't contain slashes or start with a dot.", 15);
            }
            continue;
        }
        // Where names belong to players, another player's name is refused
        // as that, his save too, before anything of it is touched.
        const auto refuseNameNotThePlayers = [typed] {
            const std::string noPlayer = nameOfNoPlayerText(typed);
            const std::string first = noPlayer.empty() ? "That name belongs to another player." : noPlayer;
            const std::string second = "Choose another name.";
            refuseName(NameRefusalRow, first.c_str(), centredColumn(first), second.c_str(), centredColumn(second));
        };
        if (nameOfAnotherPlayer(typed)) {
            refuseNameNotThePlayers();
            continue;
        }
        // A saved character's name is refused before its lock is taken: the
        // refusal waits for a key, and a lock held meanwhile would refuse the
        // saved character's own game. A player who shares the game folder
        // with others cannot rename his save there, but he can load it.
        const auto refuseSavedName = [] {
            const std::string second = namesHaveOwners() ? "Load it from the main menu or choose another name."
                                                         : "Rename the save file or move it elsewhere.";
            refuseName(NameRefusalRow, "You can't use a saved character's name.", 20, second.c_str(),
                       centredColumn(second));
        };
        // Looks for a save of the name, or the copy a title-menu load keeps of
        // one: where one is there, or it could not be looked for for want of
        // a descriptor under the player's own limit on open files (no saved
        // character, but no room to play either), the name is given back
        // where it was claimed and refused, saying which.
        const auto refusedForItsSave = [typed, &refuseSavedName](bool claimed) {
            std::string path = saveFilePath(typed);
            int error = gameFileOpenError(path.c_str());
            if (nothingThere(error)) {
                path = loadedCopyPath(typed);
                error = gameFileOpenError(path.c_str());
            }
            if (nothingThere(error)) return false;
            if (claimed) givePlayerNameBack(typed);
            if (error != EMFILE && error != ENFILE) {
                refuseSavedName();
                return true;
            }
            const std::string first = unreadableFileText(sharedFileShownPath(path), error);
            const std::string advice = saveFailureAdvice(path, error);
            const std::string second = advice.empty() ? "Choose another name." : advice;
            refuseName(NameRefusalRow, first.c_str(), centredColumn(first), second.c_str(), centredColumn(second));
            return true;
        };
        if (refusedForItsSave(false)) continue;
        // Another game in this folder may be playing the name right now, or
        // its lock file may be one this game cannot open.
        if (!claimPlayerName(typed)) {
            if (claimRefusedAsNotThePlayersName()) {
                refuseNameNotThePlayers();
                continue;
            }
            const std::string refusal = nameRefusalText(typed);
            refuseName(NameRefusalRow, refusal.c_str(), centredColumn(refusal),
                       "Choose another name.", 30);
            continue;
        }
        // A game of that name may have saved and ended since the look above;
        // the claim itself refused it were the save another player's. The
        // lock now holds a descriptor more.
        if (refusedForItsSave(true)) continue;
        std::snprintf(p.name, sizeof p.name, "%s", typed);
    }
    saveName = p.name;
}

}  // namespace

void createCharacter() {
    Player& p = player;
    initSkillTable();
    clearScreen();
    applyStartMode(p, chooseStartMode());
    const bool random = chooseRandomCharacter();

    const RaceRow& race = Races[chooseRace(random)];
    applyRace(p, race);
    // "A dwarf ...", "An elf ...": the article the race word reads with,
    // starting the sentence.
    std::string sentence = indefiniteArticle(race.word);
    sentence[0] = 'A';
    sentence += race.word;

    const TrainingRow& training = Trainings[chooseTraining(random)];
    applyTraining(p, training);
    sentence += training.word;

    const WeaponryRow& weaponry = training.weaponry[chooseWeaponry(random, training)];
    sentence += weaponry.words;
    p.giveStartingKit(weaponry.kit);
    applyWeaponryProficiencies(p, weaponry.kit);

    const BonusRow& bonus = Bonuses[chooseBonus(random)];
    sentence += bonus.words;
    applyBonus(p, bonus.attribute);

    p.maxHitPoints = p.hitPoints = p.vitality + 7 + race.hitPointBonus;
    p.maxSpecialPoints = p.specialPoints = p.stamina + race.specialPointBonus;
    p.updateDerivedStats();
    p.glyphColour = Brown;

    if (isNamedPlayerGame()) {
        std::snprintf(p.name, sizeof p.name, "%s", cutName(programArgs[1]).c_str());
    } else {
        askName(p, random, sentence);
    }

    if (p.startMode != MainEntrance) {
        for (int i = 0; i < 3; ++i) {
            p.experience = p.experienceForNextLevel;
            p.levelUp(1, 0);
        }
    }
    clearScreen();
}

void drawCreationHelpPanel(int page) {
    switch (page) {
        case 1:
            drawPanelRows(2, {"Dwarves:", " *Strong and tough", " *Lots of hit points", " *Less special points",
                              " *Ideal warriors"});
            drawPanelRows(9, {"Humans:", " *Jacks of all trades", " *Average number of hit points",
                              " *Average number of special points", " *Good with all trainings"});
            drawPanelRows(16, {"Elves:", " *Weaker, rely on special skills", " *Less hit points, more accuracy",
                               " *Lots of special points", " *Ideal archers"});
            break;
        case 2:
            drawPanelRows(1, {"Warriors:", " *The easiest training to start with", " *Melee weapon proficiency",
                              " *Straightforward seek and destroy", " *Rely on high HP and damage",
                              " *Less SP for special strikes", " *1st skill: Warrior's rending strike"});
            drawPanelRows(9, {"Rangers:", " *Challenging training early on", " *Melee and ranged proficiency",
                              " *Commonly dual wielders or hybrids", " *Thrown weapons used as support",
                              " *Unspecialized, but flexible arsenal", " *1st skill: Ranger's rending throw"});
            drawPanelRows(17, {"Archers:", " *The hardest training at first", " *Ranged & thrown weapon proficiency",
                               " *Try to kill monsters from afar", " *Use a lot of special skills to kill",
                               " *Weak at melee combat, need arrows", " *1st skill: Archer's rending shot"});
            break;
        case 3:
            drawPanelRows(2, {"Strength increases:", " *Melee damage", " *Carry capacity"});
            drawPanelRows(6, {"Vitality increases:", " *Hit point gain per level", " *HP regeneration"});
            drawPanelRows(10, {"Dexterity increases:", " *Ranged damage", " *Chance to hit"});
            drawPanelRows(14, {"Agility increases:", " *Chance to dodge", " *Natural armor", " *Critical strike chance",
                               " *Speed"});
            drawPanelRows(20, {"Stamina increases:", " *Special point gain per level", " *SP regeneration"});
            break;
        default: break;
    }
}
