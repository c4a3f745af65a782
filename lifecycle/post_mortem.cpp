#include "lifecycle/post_mortem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "core/terminal.h"
#include "dungeon/floor_kinds.h"
#include "items/item_names.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/hall_of_fame.h"
#include "world/piety.h"

namespace {

std::optional<std::tm> fixedMoment;
PostMortemInstall fixedInstall = PostMortemInstall::AsRunning;
// Why the last buildPostMortemPath could not make the folder "Mortems"
// (an errno value), or 0.
int mortemsFolderError = 0;
// What a test runs before a cut post-mortem is removed.
std::function<void()> actionBeforeRemoval = nullptr;

bool gameGroupInstall() {
    if (fixedInstall == PostMortemInstall::AsRunning) return runsForGameGroup();
    return fixedInstall == PostMortemInstall::GameGroup;
}

bool validItemType(int type) { return type >= 0 && type < ItemTypeCount; }

std::tm currentMoment() {
    if (fixedMoment) return *fixedMoment;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The names a post-mortem may take when its own is taken: "<name> 2.txt"
// up to this number.
constexpr int PostMortemNamesTried = 99;

// The post-mortem's file name with the number before its ending; the first
// is the name itself.
std::string numberedPostMortemName(const std::string& fileName, int number) {
    if (number == 1) return fileName;
    const std::string ending = ".txt";
    const std::size_t stemLength = fileName.size() - std::min(fileName.size(), ending.size());
    const bool hasEnding = fileName.compare(stemLength, std::string::npos, ending) == 0;
    const std::string stem = hasEnding ? fileName.substr(0, stemLength) : fileName;
    return stem + " " + std::to_string(number) + (hasEnding ? ending : "");
}

// Opens the folder of a path in the game folder one folder at a time, none
// of them through a link: a descriptor, or -1 with why not in reason (an
// errno value, or IsASymbolicLink for a link) when a folder is missing, is a
// link, is no folder or cannot be opened. A link could lead the post-mortem
// out of the game folder.
int openFolderWithoutLinks(const std::string& folder, int& reason) {
    int fd = ::openat(gameFolderDescriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    reason = fd < 0 ? errno : 0;
    std::size_t from = 0;
    while (fd >= 0 && from < folder.size()) {
        std::size_t slash = folder.find('/', from);
        if (slash == std::string::npos) slash = folder.size();
        const std::string part = folder.substr(from, slash - from);
        from = slash + 1;
        if (part.empty()) continue;
        const int inner = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) {
            reason = errno;
            // A link answers as a file would ("Not a directory"): it is
            // named for what it is.
            struct stat there {};
            if ((reason == ENOTDIR || reason == ELOOP) && ::fstatat(fd, part.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(there.st_mode))
                reason = IsASymbolicLink;
        }
        ::close(fd);
        fd = inner;
    }
    return fd;
}

// Writes the whole text, a piece at a time as the device takes it: 0, or
// why a write failed (a full disk, a limit on the size of the player's
// files); a write that takes nothing finds the device full.
int writeWholeText(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t took = ::write(fd, text.data() + done, text.size() - done);
        if (took < 0 && errno == EINTR) continue;
        if (took < 0) return errno;
        if (took == 0) return ENOSPC;
        done += static_cast<std::size_t>(took);
    }
    return 0;
}

// Gives a post-mortem just made its rights, writes the whole text into it
// and closes it: 0, or why it is not whole or not as readable as it should
// be. The common folder's post-mortems are for every player to read, and in
// a game-group install for nobody but the game to change, whatever the umask
// of the one who died; a named player's own keep his umask's rights.
int fillPostMortem(int fd, const struct stat& made, const std::string& text, bool inOwnFolder) {
    int error = 0;
    if (!inOwnFolder && gameGroupInstall()) {
        if (::fchmod(fd, 0644) != 0) error = errno;
    } else if (!inOwnFolder) {
        (void)::fchmod(fd, (made.st_mode & 07777) | 0644);
    }
    if (error == 0) error = writeWholeText(fd, text);
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Removes the file made at the name in the folder, and nothing else that
// may stand there by now.
void removeMadeFile(int folder, const std::string& name, const struct stat& made) {
    if (actionBeforeRemoval) std::exchange(actionBeforeRemoval, nullptr)();
    struct stat there {};
    if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (there.st_dev != made.st_dev || there.st_ino != made.st_ino) return;
    (void)::unlinkat(folder, name.c_str(), 0);
}

std::string nameOfPlayer(const Player& p) { return std::string(p.name, strnlen(p.name, sizeof p.name)); }

// Appends a formatted piece of text; the pieces written with it are short.
[[gnu::format(printf, 2, 3)]] void appendFormat(std::string& out, const char* format, ...) {
    char piece[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    out += piece;
}

std::string joinFloorNumbers(const std::vector<int>& floors) {
    std::string joined;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += std::to_string(floors[i]);
    }
    return joined;
}

// The sentences of the ailments, boosts and burden the player had when the
// game ended; each of them is cleared where the statistics would show it.
std::string collectAilments(Player& p) {
    std::string text;
    struct Counter {
        std::int32_t* turns;
        const char* sentence;
        bool clear;
    };
    const Counter ailments[] = {
        {&p.poisonTurns, "He was poisoned.\n", false},
        {&p.sicknessTurns, "He was sick.\n", false},
        {&p.feverTurns, "He had a fever.\n", true},
        {&p.bleedingTurns, "He was bleeding.\n", false},
        {&p.confusionTurns, "He was confused.\n", false},
        {&p.paralysisTurns, "He was paralyzed.\n", false},
        {&p.frostbite, "He had a frostbite.\n", false},
        {&p.immobilisedTurns, "He was immobilized.\n", false},
        {&p.horrorTurns, "He was fearful.\n", false},
        {&p.clumsinessTurns, "He was clumsy.\n", true},
        {&p.slownessTurns, "He was slowed.\n", true},
    };
    for (const Counter& ailment : ailments) {
        if (*ailment.turns <= 0) continue;
        text += ailment.sentence;
        if (ailment.clear) *ailment.turns = 0;
    }
    if (p.berserkState == MaskAbsorbed) text += "He had a mask melded inside of him.\n";
    if (p.berserkState > MaskAbsorbed) text += "He was berserking.\n";
    p.berserkTurns = 0;
    p.berserkState = BerserkNone;
    const Counter boosts[] = {
        {&p.strengthBoost, "His strength was boosted.\n", true},
        {&p.dexterityBoost, "His dexterity was boosted.\n", true},
        {&p.agilityBoost, "His agility was boosted.\n", true},
        {&p.speedBoost, "His speed was boosted.\n", true},
        {&p.stoneSkin, "He had a temporary stone skin.\n", true},
    };
    for (const Counter& boost : boosts) {
        if (*boost.turns <= 0) continue;
        text += boost.sentence;
        *boost.turns = 0;
    }
    if (p.burdened) text += "He was burdened.\n";
    return text;
}

// The remembered map of the floor he died on, as the player last saw it.
std::string drawMap(const Player& p) {
    std::string text;
    const Floor& floor = dungeon[p.floorIndex];
    for (int y = 0; y < MapHeight; ++y) {
        std::string row(MapWidth, ' ');
        for (int x = 0; x < MapWidth; ++x) {
            const Cell& cell = floor.at(x, y);
            if (!cell.remembered) continue;
            const Monster* monster = cell.visible ? findMonsterAt(x, y, p.floorIndex) : nullptr;
            if (monster != nullptr && monster->hitPoints > 0) {
                row[x] = monster->glyph;
            } else if (!cell.items.empty() && validItemType(cell.items.front().type)) {
                row[x] = itemTypes[cell.items.front().type].glyph;
            } else if (cell.coins > 0) {
                row[x] = '$';
            } else {
                row[x] = cell.glyph;
            }
            if (!isSageAt(0, 0, x, y, p.floorIndex)) continue;
            bool seenThere = cell.visible;
            for (const cSage& sage : sages) {
                if (sage.x == x && sage.y == y && sage.floor == p.floorIndex && sage.seen) seenThere = true;
            }
            if (seenThere) row[x] = '@';
        }
        if (y == p.y && onMap(p.x, p.y)) row[p.x] = '@';
        text += row + "\n";
    }
    return text;
}

std::string itemLine(const Player& p, int index, const std::uint8_t* knownBefore) {
    const ItemData& item = p.carriedItems[index];
    const ItemType& kind = itemTypes[item.type];
    const int itemClass = kind.itemClass;
    std::string bless;
    if (itemClass == ClassArmour || itemClass == ClassWeapon || itemClass == ClassCloth ||
        itemClass == ClassAccessory) {
        bless = item.blessState == 1 ? "blessed " : item.blessState == -1 ? "cursed " : "uncursed ";
    }
    std::string name = formatItemName(item.type, item.prefixOrWetness, item.identified);
    // A stack is named as a sentence names it: "205 arrows".
    if (item.quantity >= 2) {
        name = pluralizeItemName(name);
        name.pop_back();
    }
    if (itemClass == ClassWand || itemClass == ClassWeapon || itemClass == ClassCloth || itemClass == ClassArmour)
        name += " (" + std::to_string(item.durability) + ")";
    std::string tag;
    const bool equipped = isEquipped(p, index);
    if (equipped) {
        tag = (index == p.mainHandSwap || index == p.secondHandSwap) ? "prepared" : "equipped";
    } else if (hasHiddenKinds(itemClass)) {
        tag = knownBefore[item.type] ? "(identified)" : "(unidentified)";
    }
    const bool counted = item.quantity >= 2 || (equipped && index == p.thrownWeapon);
    std::string line = counted ? std::to_string(item.quantity) + " " : "";
    return line + bless + name + " " + tag + "\n";
}

std::string listItems(const Player& p, const std::uint8_t* knownBefore) {
    std::string text;
    const int count = static_cast<int>(p.carriedItems.size());
    for (int index = 0; index < count; ++index) {
        if (isEquipped(p, index) && validItemType(p.carriedItems[index].type)) text += itemLine(p, index, knownBefore);
    }
    text += "\n";
    for (int index = 0; index < count; ++index) {
        if (!isEquipped(p, index) && validItemType(p.carriedItems[index].type)) text += itemLine(p, index, knownBefore);
    }
    return text;
}

std::string listSkills() {
    std::string text;
    for (const Skill& skill : skills) {
        if (skill.known) text += std::string(skill.name) + "\n";
    }
    return text.empty() ? "He didn't know any special skills.\n" : text;
}

std::string listMessages() {
    std::string text;
    for (int entry = 40; entry >= 0; --entry) {
        const std::string line = stripColourCodes(messageLog.history[entry]);
        if (!line.empty()) text += line + "\n";
    }
    return text;
}

std::string describeStats(Player& p, int criticalChance) {
    std::string text;
    appendFormat(text, "Strength: %d\nVitality: %d\nDexterity: %d\nAgility: %d\nStamina: %d\n\n", p.strength,
                 p.vitality, p.dexterity, p.agility, p.stamina);
    if (p.frostbite > 0) {
        appendFormat(text, "Max hp: %d (%d without frostbite)\n", p.maxHitPoints,
                     p.maxHitPoints + p.frostbiteMaxHpLoss);
    } else {
        appendFormat(text, "Max hp: %d\n", p.maxHitPoints);
    }
    appendFormat(text, "Max sp: %d\n\n", p.maxSpecialPoints);
    appendFormat(text,
                 "Onehanded weapons: %d\nShield proficiency: %d\nTwohanded weapons: %d\nTwo-weapon combat: %d\n"
                 "Ranged weapons: %d\nThrowing weapons: %d\n\n",
                 p.oneHandedProficiency, p.shieldProficiency, p.twoHandedProficiency, p.twoWeaponProficiency,
                 p.rangedProficiency, p.throwingProficiency);
    int maximum = 0;
    const std::string weaponRange = p.formatWeaponDamageRange(&maximum);
    text += (wieldsBow(p) ? "Ranged damage: " : "Melee damage: ") + weaponRange + "\n";
    const std::string thrownRange = p.formatThrownDamageRange(&maximum);
    text += "Thrown damage: " + thrownRange + "\n";
    appendFormat(text, "Armor: %d\n", capArmourValue(p.computeArmour(0) + p.naturalArmour, p.level));
    appendFormat(text, "Clothing: %d\n\n", p.computeClothingWarmth());
    const int accuracy = p.rollToHit(false, 0, true);
    appendFormat(text, "Chance to hit: %d%c\n", 100 - (p.hitThreshold - accuracy) / 10, '%');
    appendFormat(text, "Chance to crit: %d%c\n", criticalChance, '%');
    appendFormat(text, "Chance to dodge: %d%c\n", p.dodgeChance / 10, '%');
    appendFormat(text, "Speed: %d%c\n\n", speedPercent(p.speed, p.actionCost), '%');
    const struct {
        const char* name;
        std::int32_t level;
    } traits[] = {
        {"Extra HP", p.extraHp},
        {"Extra SP", p.extraSp},
        {"Extra dodge", p.extraDodge},
        {"Extra speed", p.extraSpeed},
        {"Extra HP regeneration", p.extraHpRegeneration},
        {"Extra SP regeneration", p.extraSpRegeneration},
        {"Extra melee critical chance", p.extraMeleeCritical},
        {"Extra ranged critical chance", p.extraRangedCritical},
        {"Extra melee to hit chance", p.extraMeleeToHit},
        {"Extra ranged to hit chance", p.extraRangedToHit},
        {"Extra thrown weapon damage", p.extraThrownDamage},
        {"Extra carrying capacity", p.extraCarryingCapacity},
        {"Extra skill point", p.extraSkillPoint},
    };
    for (const auto& trait : traits) appendFormat(text, "%s: (%d/5)\n", trait.name, trait.level);
    return text;
}

const char* layoutWords(int layout) {
    switch (layout) {
        case 2: return "a roughly digged dungeon";
        case 3: return "a cavern";
        case 4: return "a corridor complex";
        default: return "";
    }
}

// The layouts of the first floors of the blocks below the first one.
std::string describeRoute(const Player& p) {
    if (p.deepestFloorIndex < 7) return "";
    const int blocks = p.deepestFloorIndex / 7;
    const int named = blocks >= 3 ? 3 : blocks;
    std::string text = "Below the normal dungeon he found ";
    for (int i = 0; i < named; ++i) {
        text += layoutWords(dungeon[7 * (i + 1)].layout);
        if (i == named - 1) {
            text += ".\n";
        } else if (i == named - 2) {
            text += " and then ";
        } else {
            text += ",\nafter that ";
        }
    }
    return text;
}

const char* floorKindSentence(int kind) {
    static const char* const sentences[] = {
        "",
        "He died on a floor where there were unusually many stalactites.\n",
        "He died on a warm floor.\n",
        "He died on a cold floor.\n",
        "He died on a dark floor.\n",
        "He died on a bright floor.\n",
        "He died on a confusing floor.\n",
        "He died on a peaceful floor.\n",
        "He died on a floor where the snow was unusually hard.\n",
        "He died on a slushy floor.\n",
        "He died on a provocative floor.\n",
        "He died on a calm floor.\n",
        "He died on a threatening floor.\n",
        "He died on an exciting floor.\n",
        "He died on a dull floor.\n",
        "He died on a worn-out floor.\n",
        "He died on a bloody floor.\n",
        "He died on a floor where everyone, including him, seemed to be unusually stupid.\n",
    };
    return kind >= 0 && kind <= KindStupid ? sentences[kind] : "";
}

const char* fightingStyleSentence(int style) {
    switch (style) {
        case StyleNormal: return "He was using the normal fighting style.\n";
        case StyleAggressive: return "He was using the aggressive fighting style.\n";
        case StyleDefensive: return "He was using the defensive fighting style.\n";
        case StyleAccurate: return "He was using the accurate fighting style.\n";
        case StyleFast: return "He was using the fast fighting style.\n";
        default: return "";
    }
}

const char* temperatureSentence(int warmth) {
    if (warmth <= 0) return "He was freezing.\n";
    if (warmth <= 2000) return "His body temperature was cold.\n";
    if (warmth <= 4000) return "His body temperature was cool.\n";
    if (warmth <= 6000) return "His body temperature was normal.\n";
    if (warmth <= 8000) return "His body temperature was warm.\n";
    if (warmth <= 10000) return "His body temperature was hot.\n";
    return "He was boiling.\n";
}

// The altars, sages and smiths he came across, counted and listed.
std::string describeEncounters(const Player& p) {
    int altars = 0;
    int smiths = 0;
    int sageCount = 0;
    const int deepest = p.deepestFloorIndex < FloorCount ? p.deepestFloorIndex : FloorCount - 1;
    for (int f = 0; f <= deepest; ++f) {
        const bool forgetful = dungeon[f].kind == KindConfusingPassages;
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                const Cell& cell = dungeon[f].at(x, y);
                if (!cell.remembered && !forgetful) continue;
                if (cell.glyph == '_' && cell.colour == LightGrey) ++altars;
                if (cell.glyph == '@') ++smiths;
                if (isSageAt(0, 0, x, y, f)) ++sageCount;
            }
        }
    }
    std::string text = altars == 1 ? "He found one altar" : "He found " + std::to_string(altars) + " altars";
    text += sageCount == 1 ? " and met one sage" : " and met " + std::to_string(sageCount) + " sages";
    if (smiths == 1) {
        text += " and one smith:\n";
    } else {
        text += " and " + std::to_string(smiths) + (altars == 0 && sageCount == 0 && smiths == 0 ? " smiths.\n" : " smiths:\n");
    }

    std::vector<int> sageFloors;
    for (const cSage& sage : sages) {
        if (sage.seen) sageFloors.push_back(sage.floor + 1);
    }
    if (!sageFloors.empty())
        text += (sageCount == 1 ? "    -The sage on floor " : "    -The sages on floors ") + joinFloorNumbers(sageFloors) + "\n";

    std::vector<int> smithFloors;
    std::vector<int> altarFloors;
    for (int f = p.firstFloorIndex(); f <= deepest; ++f) {
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                const Cell& cell = dungeon[f].at(x, y);
                if (!cell.remembered) continue;
                if (cell.glyph == '@') smithFloors.push_back(f + 1);
                if (cell.glyph == '_') altarFloors.push_back(f + 1);
            }
        }
    }
    if (!smithFloors.empty())
        text += (smiths == 1 ? "    -The smith on floor " : "    -The smiths on floors ") + joinFloorNumbers(smithFloors) + "\n";
    if (!altarFloors.empty())
        text += (altars == 1 ? "    -The altar on floor " : "    -The altars on floors ") + joinFloorNumbers(altarFloors) + "\n";
    return text;
}

}  // namespace

int capArmourValue(int armour, int level) {
    int cap = static_cast<int>(static_cast<float>(level) * 2.65f);
    if (level >= 1) cap += 14 / level;
    if (armour > cap) armour = cap + (armour - cap) / 3;
    return armour;
}

int speedPercent(int speed, int actionCost) {
    if (actionCost < 1) return 0;
    return static_cast<int>(static_cast<float>(speed) / static_cast<float>(actionCost) * 100.0f);
}

std::string formatDateStamp(const std::tm& moment) {
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = moment.tm_mon >= 0 && moment.tm_mon < 12 ? moment.tm_mon : 0;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, " (%d.%s.%d %s%d%s%d)", moment.tm_mday, months[month], moment.tm_year + 1900,
                  moment.tm_hour < 10 ? "0" : "", moment.tm_hour, moment.tm_min < 10 ? "0" : "", moment.tm_min);
    return stamp;
}

void fixPostMortemTime(const std::tm* moment) {
    if (moment != nullptr) {
        fixedMoment = *moment;
    } else {
        fixedMoment.reset();
    }
}

void buildPostMortemPath(std::string& path, int& firstRun) {
    const std::string fileName = nameOfPlayer(player) + "'s post-mortem" + formatDateStamp(currentMoment()) + ".txt";
    firstRun = -1;
    mortemsFolderError = 0;
    if (isNamedPlayerGame()) {
        path = std::string("Data/") + programArgs[1] + "/" + fileName;
        return;
    }
    if (::mkdirat(gameFolderDescriptor(), "Mortems", 0777) == 0) {
        firstRun = 0;
    } else if (errno != EEXIST) {
        mortemsFolderError = errno;
    }
    path = "Mortems/" + fileName;
}

void fixPostMortemInstall(PostMortemInstall install) { fixedInstall = install; }

std::string composePostMortem(Player& p, const char* deathText, int victory) {
    // Preparation: the statistics below are the character's own, free of
    // ailments, boosts, prepared skills and the fighting style.
    const int style = p.fightingStyle;
    int criticalChance = p.agility / 4;
    p.activeBuff = 0;
    p.preparedAttack = 0;
    if (slotItem(p, p.mainWeapon) != nullptr)
        criticalChance += wieldsBow(p) ? p.extraRangedCritical : p.extraMeleeCritical;
    p.fightingStyle = StyleNormal;
    const std::string ailments = collectAilments(p);
    p.updateDerivedStats();
    if (knowsPassiveSkill(SkillEffect::EnhancedDeadliness)) criticalChance += 6;
    if (criticalChance == 0) criticalChance = 1;
    std::uint8_t knownBefore[ItemTypeCount];
    std::memcpy(knownBefore, p.identifiedTypes, sizeof knownBefore);
    std::memset(p.identifiedTypes, 1, sizeof p.identifiedTypes);
    std::string cause = deathText;
    if (p.demonSlain[4] && !victory) cause = "He saved Vudezi, but... " + cause;
    // The post-mortem counts no points for the best ending.
    const int score = scoreFormula(p) - (p.bestEnding ? 5 : 0);
    int demons = 0;
    for (std::uint8_t slain : p.demonSlain) demons += slain ? 1 : 0;

    std::string text;
    const int v = dataVersion;
    if (v > 100) {
        appendFormat(text, "Skarn Hollows version %d.0%d post-mortem\n\n", v / 100, v % 100);
    } else if (v == 100) {
        appendFormat(text, "Skarn Hollows version %d.%d0 post-mortem\n\n", 1, 0);
    } else {
        appendFormat(text, "Skarn Hollows version 0.%d post-mortem\n\n", v);
    }
    const char* racePhrase = p.race == Human ? "a human" : p.race == Elf ? "an elven" : p.race == Dwarf ? "a dwarven" : "";
    const char* trainingWord =
        p.training == Warrior ? "warrior" : p.training == Archer ? "archer" : p.training == Ranger ? "ranger" : "";
    text += nameOfPlayer(p) + " started as " + racePhrase + " " + trainingWord + ".\n";
    const char* end = p.floorIndex == -1 ? "his victory" : "his death";
    if (p.deepestFloorIndex == 0) {
        appendFormat(text, "He managed to reach level %d and explore one floor of the Skarn Hollows before %s.\n",
                     p.level, end);
    } else {
        appendFormat(text, "He managed to reach level %d and explore %d floors of the Skarn Hollows before %s.\n",
                     p.level, p.deepestFloorIndex + 1, end);
    }
    if (p.floorIndex > 0) {
        appendFormat(text, "After %d turns, %d floors below the surface, he had %d pieces of gold.\n", p.turnCount,
                     p.floorIndex + 1, p.gold);
    } else if (p.floorIndex == 0) {
        appendFormat(text, "After %d turns, %d floor below the surface, he had %d pieces of gold.\n", p.turnCount, 1,
                     p.gold);
    } else {
        appendFormat(text, "After %d turns, one floor above the dungeon, he had %d pieces of gold.\n", p.turnCount,
                     p.gold);
    }
    const std::string saves = p.timesSaved == 1 ? "once" : std::to_string(p.timesSaved) + " times";
    if (score == 1) {
        text += "He scored one point after saving the game " + saves + ".\n";
    } else {
        text += "He scored " + std::to_string(score) + " points after saving the game " + saves + ".\n";
    }
    appendFormat(text, "He slew %d monsters during the quest.\n", p.monstersSlain + (p.startMode == Shortcut ? 1 : 0));
    if (demons == 1) {
        appendFormat(text, "%d of those was a major demon.\n", demons);
    } else {
        appendFormat(text, "%d of those were major demons.\n", demons);
    }
    text += cause;
    if (p.startMode == Shortcut)
        text += "\nThe first major demon was auto-killed, since he skipped the first 7 floors of the depths!";
    if (!victory && p.floorIndex >= 0 && p.floorIndex < FloorCount) text += "\n\n\n-----Map-----\n" + drawMap(p);

    text += "\n\n-----Items-----\n" + listItems(p, knownBefore);
    text += "\n\n-----Skills-----\n" + listSkills();
    text += "\n\n-----Message buffer-----\n" + listMessages();
    text += "\n\n-----Stats without the effects of ailments & tactics-----\n" + describeStats(p, criticalChance);

    text += "\n\n-----Other info-----\n";
    text += describeRoute(p);
    if (!victory && p.floorIndex >= 0 && p.floorIndex < FloorCount) text += floorKindSentence(dungeon[p.floorIndex].kind);
    text += fightingStyleSentence(style);
    const int experienceShare =
        p.experienceForNextLevel >= 1
            ? static_cast<int>(static_cast<float>(p.experience) / static_cast<float>(p.experienceForNextLevel) * 100.0f)
            : 0;
    appendFormat(text, "He had %d%c of the required experience before the next level up.\n", experienceShare, '%');
    // The share the altar and the character page show.
    const long long pietyShare = pietyPercent(p);
    if (p.floorIndex == -1) {
        appendFormat(text, "After the quest his piety toward the Goddess was at %lld%c.\n", pietyShare, '%');
    } else {
        appendFormat(text, "At the depth he died his piety toward the Goddess was at %lld%c.\n", pietyShare, '%');
    }
    text += temperatureSentence(p.warmth);
    text += ailments;
    text += describeEncounters(p);
    appendFormat(text, "He used %d gold on sages and their services.\n", p.goldPaidToSages);
    appendFormat(text, "He paid %d gold to deep smiths for their help.\n", p.goldPaidToSmiths);
    if (p.prayersMade == 1) {
        text += "He received divine help once.\n";
    } else {
        appendFormat(text, "He received divine help %d times.\n", p.prayersMade);
    }
    if (p.resurrections == 1) {
        text += "He was resurrected once.\n";
    } else if (p.resurrections != 0) {
        appendFormat(text, "He was resurrected %d times.\n", p.resurrections);
    }
    if (victory && p.resurrectionInsured) text += "His life was insured.\n";
    if (p.piety >= prayerCost(p))
        text += victory ? "The Goddess was watching over him." : "Praying would have saved his life.";
    return text;
}

std::string writePostMortem(const char* deathText, int victory) {
    const std::string text = composePostMortem(player, deathText, victory);
    std::string path;
    int firstRun = -1;
    buildPostMortemPath(path, firstRun);
    // A named player's post-mortem goes into his own folder, made with his
    // own rights: the game group's would let a link or a folder of his lead
    // its write where he may not write himself.
    const bool playersOwn = isNamedPlayerGame();
    std::optional<PlayersOwnRights> ownRights;
    if (playersOwn) ownRights.emplace();
    const std::size_t slash = path.find_last_of('/');
    const std::string folderPath = slash == std::string::npos ? "" : path.substr(0, slash);
    int reason = 0;
    const int folder = openFolderWithoutLinks(folderPath, reason);
    if (folder < 0) {
        // A named player's folder is his to make: until he has made it, his
        // games leave no post-mortem, as the install's guide tells him.
        if (playersOwn && nothingThere(reason)) return {};
        if (nothingThere(reason) && mortemsFolderError != 0) reason = mortemsFolderError;
        return fileFailureText("write", path, reason);
    }
    // The folder's descriptor goes however the write ends, a want of
    // memory for a line included.
    const struct FolderClosed {
        int fd;
        ~FolderClosed() { ::close(fd); }
    } closeFolder{folder};
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // Made anew, never opened through a link nor over a file that is there:
    // the folder may be shared, and whatever stands at the name (another
    // player's link to a file of this player's elsewhere, an earlier
    // post-mortem of the same name and minute) is left as it is. In a
    // game-group install it is made with no more than its final rights, so
    // that no other player opens it to write before they are settled.
    const mode_t rights = !playersOwn && gameGroupInstall() ? 0644 : 0666;
    std::string failure = fileFailureText("write", path, EEXIST);
    for (int number = 1; number <= PostMortemNamesTried; ++number) {
        // Every name is built before its file is made: once the file is
        // there, nothing may fail for want of memory before it is whole or
        // removed again.
        const std::string name = numberedPostMortemName(fileName, number);
        const std::string namedPath = folderPath.empty() ? name : folderPath + "/" + name;
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                rights);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            failure = fileFailureText("write", namedPath, errno);
            break;
        }
        struct stat made {};
        // Without the identity of the file it made, the game removes
        // nothing at the name: by now it may be another player's. What
        // stays is empty, nothing half written.
        if (::fstat(fd, &made) != 0) {
            const int error = errno;
            ::close(fd);
            failure = fileFailureText("write", namedPath, error);
            break;
        }
        // A post-mortem cut short is no post-mortem: none is left half
        // written for every player to read.
        const int error = fillPostMortem(fd, made, text, playersOwn);
        if (error != 0) removeMadeFile(folder, name, made);
        failure = error == 0 ? std::string() : fileFailureText("write", namedPath, error);
        break;
    }
    return failure;
}

void actBeforeCutPostMortemRemoval(std::function<void()> action) { actionBeforeRemoval = std::move(action); }

void showPostMortemFailure(const std::string& failure) {
    if (failure.empty()) return;
    clearScreen();
    printTextAt(failure, centredColumn(failure), 11, Red);
    const std::string prompt = "Press a key to exit.";
    printTextAt(prompt, centredColumn(prompt), 13, Red);
    terminalRefresh();
    waitForAnyKey();
}
