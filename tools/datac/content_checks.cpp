/*
 * Rejects monster and item tables whose rows would break the game's name lookups, its sentences,
 * its value bands or its random draws. checkMonsterKinds and checkItemKinds are the two ways in,
 * and both throw a DataError with a file and line at the first fault. Each row is checked by
 * itself first, then the table as a whole, because the later checks index and search on the
 * strength of what the earlier ones proved. The monster side compares each row with name lists and
 * with bands worked out from its level, then asks spawningHole about the whole set. The item side
 * goes on to ids, looked-up names, progression, random choice, crafting and starting kits.
 */
#include "tools/datac/content_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "items/item_words.h"
#include "monsters/monster.h"

namespace datac {

namespace {

// Cuts the text at each comma and space. In "wolf, lynx" the first word ends at 4, the next starts
// at 6 and ends at 10, and at becomes 12, which ends the loop. The name lists are joined from
// several literals, so each literal but the last must end with the separator or two names run
// together.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    // Equality is let through so that an empty text gives one empty word and a trailing separator
    // gives an empty last word.
    while (at <= text.size()) {
        std::size_t stop = text.find(", ", at);
        if (stop == std::string::npos) stop = text.size();
        words.push_back(text.substr(at, stop - at));
        at = stop + 2;
    }
    return words;
}

// The screen colour of a file colour code, as the game maps it (the tool does
// not link the game's loaders).
int screenColourOf(int fileColour) {
    static const int table[15] = {4, 1, 2, 8, 6, 5, 3, 12, 10, 9, 14, 13, 11, 15, 7};
    // A code outside 0..14 becomes 8, so the lookup stays inside the table even for a row whose
    // colour has not been checked. The three colours that matter for terrain come from codes 14,
    // 12 and 13, which give 7, 11 and 15.
    return fileColour < 0 || fileColour > 14 ? 8 : table[fileColour];
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string range(long long low, long long high) { return std::to_string(low) + ".." + std::to_string(high); }

template <typename Row>
int lineOf(const Table<Row>& table, std::size_t row) {
    // A row without a recorded line is reported at the header line instead.
    return row < table.rowLines.size() ? table.rowLines[row] : table.headerLine;
}

// ---------------------------------------------------------------- monsters

const char* const kindNameList =
    "rat, bat, arctic chameleon, winter ant, spear-horn deer, frost crab, carrion vulture, blood pixie, mud monster, "
    "unknown larva, goblin duelist, kobold archer, twisted cat, toxic snake, war raven, blink worm, slush ooze, "
    "thorny beetle, gnome marksman, yeti child, tar sludge, walrus, giant ant, jelly slime, sabre-clawed wolverine, "
    "cave kangaroo, halfling slinger, animated snowman, vudezil leech, translucent dire fox, horror spider, "
    "three-armed skeleton, cold-heart harpy, snow piranha, blue orc, cryomancer, polar crocodile, unstable golem, "
    "wolf, lynx, zombie, dragonfly, floating eye, deep dwarf, yeti, enchanted icicle, rust predator, ettin, "
    "centaur archer, frostbite wisp, orc slavemaster, troll spearthrower, polar bear, snow leopard, ghoul, "
    "swarm of iceflies, chupacabra, snow serpent, spike beast, rothe, ogre, ice walker, imp, fiery fog, "
    "black elf archer, doppelganger, sharpshooter, floating wall, hrimthurs, liquid wight, earth elemental, "
    "hellhound, ice ooze, genie, air elemental, wintry treant, clay golem, rolling boulder, strange tentacle, "
    "fairy bowman, shadow, fluff dragon, fire elemental, snow diver, pyromancer, dust cloud, recycler, mummy, "
    "animated sword, demonic crossbowman, ice elemental, wyvern, snow walker, minotaur, orb of destruction, "
    "gargoyle, razor-wing penguin, black elf hunter, iceman, ghastly assassin, demon, manifestation of energy, "
    "wraith, ice statue, illusion, spike golem, fiend, chilling fog, ghost, mammoth, pale siren, degrader, "
    "ice-water drake, poltergeist, balor, mindflayer, lich, blood beast, electric creature, lost soul, "
    "iron archon, behemoth, revenant, fallen angel, vampire, flying skull, red dragon, gelid mutant, efreet, "
    "chimera, wyrm, massive tentacle, abomination, frozen sphinx, titan, frost devil";

// The kinds of each ability code; every kind not named has none.
const char* const abilityKinds[MonsterAbilityCount] = {
    "",
    "blood pixie, mindflayer",
    "vudezil leech, vampire",
    "blink worm, imp",
    "carrion vulture, zombie, ghoul",
    "toxic snake, chupacabra",
    "cold-heart harpy, ice elemental, chilling fog",
    "fiery fog, fire elemental, efreet",
    "rolling boulder, polar bear, mammoth, titan",
    "sabre-clawed wolverine, blood beast",
    "floating eye, mummy",
    "liquid wight, revenant",
    "unstable golem, orb of destruction",
    "floating wall, gargoyle, iron archon",
    "orc slavemaster, balor, lich",
    "manifestation of energy, electric creature",
    "mud monster, tar sludge",
    "frostbite wisp, gelid mutant, frost devil",
    "jelly slime, horror spider",
    "twisted cat, cave kangaroo",
    "rust predator, recycler, degrader",
    "earth elemental, behemoth",
    "snow piranha, snow serpent, snow walker, ice walker, ice ooze, dust cloud",
    "thorny beetle, spike beast, spike golem",
    "snow diver, ice statue, strange tentacle, massive tentacle, ghastly assassin",
    "arctic chameleon",
    "winter ant, giant ant, wolf, hellhound, razor-wing penguin",
    "three-armed skeleton, ettin, chimera",
    "spear-horn deer, rothe, minotaur",
    "goblin duelist, animated sword",
    "doppelganger, illusion",
    "wraith, ghost, fallen angel, abomination",
    "slush ooze, walrus, ice-water drake",
};

// The four lists from here on are exhaustive in both directions: a listed kind must have the
// property and an unlisted one must not. Changing a kind's flag or speed class in the data means
// changing its list too.
const char* const rangedKinds =
    "kobold archer, gnome marksman, halfling slinger, cryomancer, centaur archer, troll spearthrower, "
    "black elf archer, sharpshooter, fairy bowman, pyromancer, demonic crossbowman, black elf hunter";
// These kinds must have livingBeing 0, and kinds not named here must have 1.
const char* const lifelessKinds =
    "animated snowman, three-armed skeleton, unstable golem, zombie, enchanted icicle, frostbite wisp, "
    "floating wall, liquid wight, earth elemental, genie, air elemental, clay golem, rolling boulder, shadow, "
    "fire elemental, dust cloud, mummy, animated sword, ice elemental, orb of destruction, gargoyle, iceman, "
    "manifestation of energy, wraith, ice statue, illusion, spike golem, chilling fog, ghost, poltergeist, lich, "
    "electric creature, lost soul, iron archon, revenant, flying skull, efreet, fiery fog, slush ooze, "
    "tar sludge, jelly slime, ice ooze, mud monster";
// Speed 1500..2000 is required of these. A kind in neither this list nor the slow one must have
// exactly 1000.
const char* const fastKinds =
    "bat, war raven, wolf, lynx, dragonfly, snow leopard, translucent dire fox, hellhound, rolling boulder, "
    "razor-wing penguin, wyvern, flying skull";
// Speed 500..800 is required of these. The fast list is looked up first, so a name put in both
// would be held to the fast band.
const char* const slowKinds =
    "mud monster, tar sludge, jelly slime, zombie, floating wall, clay golem, mummy, ice statue, spike golem, "
    "behemoth";

const char* const demonNames[] = {"Vir've", "Ikuazz", "Omuerp", "Nonehes", "Uramesiel"};
// The trailing space is part of each word, so "quick wolf" is refused as a kind name while a name
// such as "quicksand" would pass.
const char* const variantWords[] = {"superior ", "quick ", "fierce ", "tough ", "agile "};

// The name lists, parsed for lookup by kind name. Spelling must match kindNameList exactly,
// because a name that matches no kind is not reported and the kind meant is then held to the
// default.
struct MonsterRules {
    std::map<std::string, int> ability;
    std::set<std::string> ranged, lifeless, fast, slow;
};

// The rules are built on the first call and shared by every later one.
const MonsterRules& monsterRules() {
    static const MonsterRules rules = [] {
        MonsterRules r;
        // Starts at 1 because entry 0 is empty and splitList would turn it into one empty name.
        // The position in the array is the ability code, and a kind named under two codes would
        // keep the higher.
        for (int code = 1; code < MonsterAbilityCount; ++code) {
            for (const std::string& name : splitList(abilityKinds[code])) r.ability[name] = code;
        }
        for (const std::string& name : splitList(rangedKinds)) r.ranged.insert(name);
        for (const std::string& name : splitList(lifelessKinds)) r.lifeless.insert(name);
        for (const std::string& name : splitList(fastKinds)) r.fast.insert(name);
        for (const std::string& name : splitList(slowKinds)) r.slow.insert(name);
        return r;
    }();
    return rules;
}

// Reports a value outside its band as "<column> <value> is outside low..high".
void requireWithin(const DataError& where, const char* column, long long value, long long low, long long high) {
    // Both ends are allowed, so equal ends demand one exact value. The where object is not thrown
    // itself: its file, line and message prefix go into a new error, for example "rat": dodge 401
    // is outside 0..400.
    if (value < low || value > high)
        throw DataError(where.file, where.line,
                        where.message + column + " " + std::to_string(value) + " is outside " + range(low, high));
}

// Expects r to be a row whose name the caller has already matched against monsterKindNames, since
// the expected level comes from the row number. The level is settled early because the bands for
// hit points, damage, experience, armour and regeneration are worked out from it.
void checkLiveMonster(const MonsterTable& table, std::size_t r) {
    const MonsterType& kind = table.rows[r];
    const std::string name = kind.name;
    const int line = lineOf(table, r);
    const std::string prefix = quoted(name) + ": ";
    auto fail = [&](const std::string& message) { throw DataError(table.file, line, prefix + message); };
    // The prefix travels in the message field; requireWithin appends to it.
    const DataError where(table.file, line, prefix);
    const MonsterRules& rules = monsterRules();

    if (kind.hitPoints < 1) fail("hit points must be at least 1");
    const int level = expectedMonsterLevel(static_cast<int>(r));
    if (kind.level != level) fail("level " + std::to_string(kind.level) + ", expected " + std::to_string(level));

    // The band runs from a third of the reference to three times it, in whole numbers. Level 1
    // gives 6 + 4 = 10 and so 3..30; level 50 gives 6 + 225 = 231 and so 77..693.
    const long long hitRef = 6 + 9 * level / 2;
    requireWithin(where, "hp", kind.hitPoints, hitRef / 3, 3 * hitRef);
    if (kind.damageMin < 1) fail("dmin " + std::to_string(kind.damageMin) + " is below 1");
    if (kind.damageMin > kind.damageMax)
        fail("dmin " + std::to_string(kind.damageMin) + " is above dmax " + std::to_string(kind.damageMax));
    // Level 1 gives a reference of 2 and a band of 0..6; level 50 gives 47 and 15..141. The
    // average is rounded down, so damage 1 to 4 counts as 2. The sum is made in long long so that
    // two large ints cannot overflow it.
    const long long damageRef = 2 + 9 * level / 10;
    requireWithin(where, "average damage", (static_cast<long long>(kind.damageMin) + kind.damageMax) / 2,
                  damageRef / 3, 3 * damageRef);
    // The reference doubles every three levels. At level 30 it is 2 to the tenth, 1024, and the
    // band is 512..2048. At level 1 it rounds to 1, whose half is 0, so the lower end is raised to
    // 1.
    const long long experienceRef = std::llround(std::pow(2.0, level / 3.0));
    requireWithin(where, "exp", kind.experience, std::max(1LL, experienceRef / 2), 2 * experienceRef);
    requireWithin(where, "armour", kind.meleeArmour, 0, level + 5);
    requireWithin(where, "rarmour", kind.rangedArmour, 0, level + 5);
    requireWithin(where, "dodge", kind.dodge, 0, 400);
    requireWithin(where, "miss", kind.missChance, 50, 600);
    // A cost below 1 gets its own message, without the kind's name; any other cost but 1000 is
    // refused by the next line.
    if (kind.actionCost < 1) throw DataError(table.file, line, "action cost must be at least 1");
    if (kind.actionCost != 1000) fail("cost " + std::to_string(kind.actionCost) + " must be 1000");
    requireWithin(where, "regper", kind.regenPeriod, 5, 50);
    requireWithin(where, "regamt", kind.regenAmount, 0, 2 + level / 5);
    requireWithin(where, "colour", kind.fileColour, 0, 14);
    requireWithin(where, "ability", kind.ability, 0, MonsterAbilityCount - 1);
    requireWithin(where, "ranged", kind.hasRangedAttack, 0, 1);
    requireWithin(where, "living", kind.livingBeing, 0, 1);
    requireWithin(where, "spare", kind.spareFlag, 0, 0);
    requireWithin(where, "speed", kind.speed, 500, 2000);

    // The general speed band has passed by now; this narrows it by list. An unlisted kind gets
    // equal ends, which means exactly 1000.
    if (rules.fast.count(name)) {
        requireWithin(where, "speed", kind.speed, 1500, 2000);
    } else if (rules.slow.count(name)) {
        requireWithin(where, "speed", kind.speed, 500, 800);
    } else {
        requireWithin(where, "speed", kind.speed, 1000, 1000);
    }
    // A kind in no ability list is expected to have code 0. The check works both ways: a missing
    // ability and an unexpected one both fail.
    auto known = rules.ability.find(name);
    const int ability = known == rules.ability.end() ? 0 : known->second;
    if (kind.ability != ability)
        fail("ability " + std::to_string(kind.ability) + ", expected " + std::to_string(ability));
    const int ranged = rules.ranged.count(name) ? 1 : 0;
    if (kind.hasRangedAttack != ranged)
        fail("ranged " + std::to_string(kind.hasRangedAttack) + ", expected " + std::to_string(ranged));
    const int living = rules.lifeless.count(name) ? 0 : 1;
    if (kind.livingBeing != living)
        fail("living " + std::to_string(kind.livingBeing) + ", expected " + std::to_string(living));

    // The floating wall passes for a piece of wall; every other kind is a
    // letter, so no kind looks like the player, a demon or a feature.
    if (name == "floating wall") {
        if (kind.glyph != '#') throw DataError(table.file, line, "\"floating wall\" must have glyph '#'");
    } else if (!((kind.glyph >= 'a' && kind.glyph <= 'z') || (kind.glyph >= 'A' && kind.glyph <= 'Z'))) {
        fail("glyph must be a letter");
    }
    // The comparison is made in screen colours because monsterKindPassesGates compares them with
    // the terrain colour. A terrain-specific kind in any colour but 7, 11 or 15 would match none
    // of the terrains that spawningHole tries.
    const int screenColour = screenColourOf(kind.fileColour);
    if (kind.ability == MonsterAbility::TerrainSpecific && screenColour != 7 && screenColour != 11 && screenColour != 15)
        fail("a terrain-specific kind must be light grey, light cyan or white");
}

// ------------------------------------------------------------------- items

const char* const classWords[ItemClassCount] = {"Armour", "Weapon",   "Potion", "Accessory", "Ammunition",
                                    "Food",   "Valuable", "Cloth",  "Wand",      "Material"};
// Grips and wear locations share one run of sub-kind numbers, so one array serves weapons, armour,
// cloth and accessories. Its order must follow those numbers.
const char* const subKindWords[WearAmulet + 1] = {"OneHanded", "TwoHanded", "Bow",   "Shield", "Head", "Hands",
                                      "Legs",      "Feet",      "Chest", "Ring",   "Amulet"};

// Names that the game, the starting kits and the services look up.
struct RequiredItem {
    const char* name;
    int itemClass;
    int subKind;  // -1: any
    int level;    // -1: any
};
// Being listed here does more than demand the row. isRequiredName also frees the name from the
// prefix length limits and from the consonant rule for ammunition, and bars it from being rare.
// Where a level is given, the row must have exactly that level.
const RequiredItem requiredItems[] = {
    {"arrow", ClassAmmunition, -1, -1},
    {"flintstone", ClassAmmunition, -1, -1},
    {"dart", ClassAmmunition, -1, -1},
    {"iceball", ClassAmmunition, -1, -1},
    {"firemead", ClassFood, -1, -1},
    {"flameroot", ClassFood, -1, -1},
    {"spotted seed", ClassFood, -1, -1},
    {"volcanic honey", ClassFood, -1, -1},
    {"warm goo", ClassFood, -1, -1},
    {"everburning leaf", ClassFood, -1, -1},
    {"exploding potion of acid", ClassPotion, -1, -1},
    {"crude copper axe", ClassWeapon, GripTwoHanded, 0},
    {"crude bronze spear", ClassWeapon, GripTwoHanded, 5},
    {"crude copper sword", ClassWeapon, GripOneHanded, 0},
    {"crude bronze hand axe", ClassWeapon, GripOneHanded, 5},
    {"crude willow bow", ClassWeapon, GripBow, 0},
    {"crude juniper bow", ClassWeapon, GripBow, 5},
    {"wooden small shield", ClassArmour, WearShield, 0},
    {"bronze triangle shield", ClassArmour, WearShield, 5},
    {"leather helmet", ClassArmour, WearHead, 5},
    {"leather gauntlets", ClassArmour, WearHands, 5},
    {"leather greaves", ClassArmour, WearLegs, 5},
    {"leather boots", ClassArmour, WearFeet, 5},
    {"leather cuirass", ClassArmour, WearChest, 5},
    {"linen hat", ClassCloth, WearHead, 0},
    {"linen mittens", ClassCloth, WearHands, 0},
    {"linen trousers", ClassCloth, WearLegs, 0},
    {"linen socks", ClassCloth, WearFeet, 0},
    {"linen shirt", ClassCloth, WearChest, 0},
};

// The shortcut's armour and clothes, which the kit gives durability 20.
const char* const shortcutPieces[] = {"leather helmet", "leather gauntlets", "leather cuirass", "leather greaves",
                                      "leather boots",  "linen socks",       "linen shirt",     "linen trousers",
                                      "linen hat",      "linen mittens"};

// Whether the name is one of the fixed appearances of unidentified items.
bool isAppearanceName(const std::string& name) {
    for (const AppearanceWords& words : potionAppearanceWords)
        if (name == words.name) return true;
    for (const AppearanceWords& words : wandAppearanceWords)
        if (name == words.name) return true;
    for (const AccessoryAppearanceWords& words : accessoryAppearanceWords)
        if (name == words.name) return true;
    return false;
}

// Counts the pair keys as required too, since checkRequiredNames demands a row for each of them.
// The match is on the whole name.
bool isRequiredName(const std::string& name) {
    for (const RequiredItem& required : requiredItems) {
        if (name == required.name) return true;
    }
    for (const PairOfKey& key : pairOfKeys) {
        if (name == key.key) return true;
    }
    return false;
}

// Looks for a key anywhere in the name, so a longer name built around a key counts as well.
bool containsPairKey(const std::string& name) {
    for (const PairOfKey& key : pairOfKeys) {
        if (name.find(key.key) != std::string::npos) return true;
    }
    return false;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Searching backwards from position 0 can match at the very start and nowhere else.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The classes whose names are also tested for a regular plural in checkNameReadsRight.
bool stacks(int itemClass) {
    return itemClass == ClassPotion || itemClass == ClassAmmunition || itemClass == ClassFood ||
           itemClass == ClassValuable || itemClass == ClassMaterial;
}

// Weapons and accessories take their glyph from the sub-kind as well as the class. The default
// serves materials, the one class without a case, because checkItemRow has already refused numbers
// outside the class range.
char classGlyph(const ItemType& kind) {
    switch (kind.itemClass) {
        case ClassArmour: return '[';
        case ClassWeapon: return kind.subKind == GripBow ? '}' : ')';
        case ClassPotion: return '!';
        case ClassAccessory: return kind.subKind == WearRing ? '=' : '"';
        case ClassAmmunition: return '{';
        case ClassFood: return '%';
        case ClassValuable: return '*';
        case ClassCloth: return '(';
        case ClassWand: return '/';
        default: return ']';
    }
}

// A name reads right with its article, its plural and any prefix.
void checkNameReadsRight(const ItemType& kind, const std::string& prefix, const std::string& file, int line) {
    const std::string name = kind.name;
    auto fail = [&](const std::string& message) { throw DataError(file, line, prefix + message); };
    if (name.size() > 40) fail("name is longer than 40 characters");
    // Required names are held to the 40 character limit alone. "bronze triangle shield" has 22
    // characters and "crude bronze hand axe" 21, so both would fail here without the exemption.
    if (!isRequiredName(name)) {
        if (kind.itemClass == ClassArmour && name.size() > 19)
            fail("name is longer than 19 characters, too long for every prefix");
        if (kind.itemClass == ClassWeapon && name.size() > 20)
            fail("name is longer than 20 characters, too long for every prefix");
    }
    if (!name.empty() && name[0] == 'y') fail("a name beginning with 'y' reads \"an " + name + "\"");
    // The exact name passes, while a longer one such as "old firemead" is refused.
    for (const char* special : {"firemead", "volcanic honey", "warm goo"}) {
        if (name != special && name.find(special) != std::string::npos)
            fail(std::string("a name containing \"") + special + "\" must be exactly \"" + special + "\"");
    }
    // These two are refused anywhere inside a name, whereas isAppearanceName below compares whole
    // names.
    for (const char* key : {"yellow potion", "yellow wand"}) {
        if (name.find(key) != std::string::npos) fail(std::string("contains the appearance \"") + key + "\"");
    }
    if (isAppearanceName(name)) fail("is the name of an unidentified appearance");
    if (containsPairKey(name) && kind.itemClass != ClassArmour && kind.itemClass != ClassCloth)
        fail("only armour and cloth names may hold a \"a pair of\" key");
    // The range test relies on the numbers for hands, legs and feet following one another. Hats,
    // shirts and shields fall outside it, so an "s" at their end is no reason to ask for a pair
    // key.
    const bool pairedLocation =
        (kind.itemClass == ClassArmour || kind.itemClass == ClassCloth) && kind.subKind >= WearHands && kind.subKind <= WearFeet;
    if (pairedLocation && endsWith(name, "s") && !containsPairKey(name)) fail("worn in pairs but contains no pair key");
    // A plural name is accepted when indefiniteArticle answers with something other than a bare "a
    // " or "an ".
    const std::string article = indefiniteArticle(name);
    if (isPluralName(name) && (article == "a " || article == "an "))
        fail("a plural name reads \"" + article + name + "\"; add it to the pair keys of items/item_words.h or "
             "name it in the singular");
    if (stacks(kind.itemClass)) {
        // Names that stack need a plural. The five listed here and those opening with one of the
        // four phrases are exempt; any other name is expected to take a plain "s", and the tests
        // below refuse those for which that reads wrong.
        const bool special = name == "firemead" || name == "volcanic honey" || name == "warm goo" ||
                             name == "everburning leaf" || name == "exploding potion of acid";
        const bool phrase = startsWith(name, "potion of ") || startsWith(name, "piece of ") ||
                            startsWith(name, "lump of ") || startsWith(name, "pile of ");
        if (!special && !phrase) {
            if (name.find(" of ") != std::string::npos)
                fail("plural would read \"" + name + "s\"; \" of \" belongs only after \"potion\", \"piece\", "
                     "\"lump\" or \"pile\"");
            // Refuses names whose plural needs more than an "s": "loaf" would give "loafs" and
            // "torch" would give "torchs". A final "y" is refused after a consonant, as in "ruby",
            // but allowed after a vowel, as in "turkey". The size test keeps the look at the
            // letter before it inside the name.
            const std::string vowels = "aeiou";
            bool irregular = false;
            for (const char* tail : {"s", "x", "z", "ch", "sh", "f", "fe"}) irregular = irregular || endsWith(name, tail);
            if (name.size() >= 2 && name.back() == 'y' && vowels.find(name[name.size() - 2]) == std::string::npos)
                irregular = true;
            if (irregular) fail("plural would read \"" + name + "s\"");
        }
    }
    // "arrow" and "iceball" begin with vowels and pass because they are required names.
    if (kind.itemClass == ClassAmmunition && !isRequiredName(name) && !name.empty() &&
        std::string("aeiouAEIOU").find(name[0]) != std::string::npos)
        fail("thrown \"with a " + name + "\", so the name must begin with a consonant");
}

// The order matters. The class is checked before it indexes classWords, and the sub-kind before it
// indexes the weapon weight limits. Later checks of the whole table count on the ranges proved
// here.
void checkItemRow(const ItemTable& table, std::size_t r) {
    const ItemType& kind = table.rows[r];
    const int line = lineOf(table, r);
    const std::string name = kind.name;
    const std::string prefix = quoted(name) + ": ";
    auto fail = [&](const std::string& message) { throw DataError(table.file, line, prefix + message); };
    const DataError where(table.file, line, prefix);

    // An unused row is held to its three blank values and skips everything else. Its empty name
    // may repeat from row to row, since the lookups pass over rows not in use.
    if (!kind.inUse) {
        if (kind.itemClass != -1 || kind.level != -1 || !name.empty())
            throw DataError(table.file, line, "an unused row must have class -1, level -1 and an empty name");
        return;
    }
    requireWithin(where, "class", kind.itemClass, 0, ItemClassCount - 1);
    const std::string classWord = classWords[kind.itemClass];
    std::string lower = classWord;
    // Lowers the first letter by plain letter arithmetic, so every word in classWords has to begin
    // with a capital.
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    // Classes without sub-kinds keep 0 for both ends and must therefore have sub-kind 0. Cloth
    // begins at the head where armour begins at the shield, so there is no cloth shield.
    int subLow = 0, subHigh = 0;
    if (kind.itemClass == ClassWeapon) subLow = GripOneHanded, subHigh = GripBow;
    if (kind.itemClass == ClassArmour) subLow = WearShield, subHigh = WearChest;
    if (kind.itemClass == ClassCloth) subLow = WearHead, subHigh = WearChest;
    if (kind.itemClass == ClassAccessory) subLow = WearRing, subHigh = WearAmulet;
    if (kind.subKind < subLow || kind.subKind > subHigh)
        fail(lower + " sub-kind must be " + (subLow == subHigh ? std::to_string(subLow) : range(subLow, subHigh)));
    if (kind.glyph != classGlyph(kind)) fail(std::string("glyph must be '") + classGlyph(kind) + "'");
    requireWithin(where, "colour", kind.fileColour, 0, 14);
    checkNameReadsRight(kind, prefix, table.file, line);

    switch (kind.itemClass) {
        case ClassWeapon: {
            requireWithin(where, "level", kind.level, 0, 50);
            // Indexed by grip: a one-handed weapon weighs 4..8, a two-handed one 10..16 and a bow
            // 3..6. The sub-kind check above keeps the index within these three entries.
            const int low[3] = {4, 10, 3}, high[3] = {8, 16, 6};
            requireWithin(where, "weight", kind.weight, low[kind.subKind], high[kind.subKind]);
            // For a weapon the primary value is the least damage and the secondary the greatest.
            // Equal values are allowed.
            if (kind.primaryValue < 1) fail("least damage " + std::to_string(kind.primaryValue) + " is below 1");
            if (kind.primaryValue > kind.secondaryValue)
                fail("least damage " + std::to_string(kind.primaryValue) + " is above greatest damage " +
                     std::to_string(kind.secondaryValue));
            break;
        }
        case ClassArmour:
            requireWithin(where, "level", kind.level, 0, 50);
            requireWithin(where, "weight", kind.weight, 1, 20);
            requireWithin(where, "armour", kind.primaryValue, 0, 100);
            break;
        case ClassCloth:
            requireWithin(where, "level", kind.level, 0, 50);
            requireWithin(where, "weight", kind.weight, 1, 2);
            requireWithin(where, "warmth", kind.primaryValue, 0, 10);
            break;
        case ClassAmmunition:
            requireWithin(where, "level", kind.level, 0, 50);
            // Arrows must weigh nothing: kit 5 carries 200 of them against a limit of 150, so even
            // a weight of 1 would overload it.
            requireWithin(where, "weight", kind.weight, 0, name == "arrow" ? 0 : 1);
            requireWithin(where, "durability", kind.maxDurability, 0, 0);
            if (name != "arrow") {
                if (kind.primaryValue < 1) fail("least damage " + std::to_string(kind.primaryValue) + " is below 1");
                if (kind.primaryValue > kind.secondaryValue)
                    fail("least damage " + std::to_string(kind.primaryValue) + " is above greatest damage " +
                         std::to_string(kind.secondaryValue));
            }
            break;
        case ClassPotion:
            requireWithin(where, "weight", kind.weight, 1, 1);
            requireWithin(where, "durability", kind.maxDurability, 0, 0);
            requireWithin(where, "price", kind.price, 20, 150);
            break;
        case ClassWand:
            requireWithin(where, "weight", kind.weight, 1, 1);
            requireWithin(where, "durability", kind.maxDurability, 2, 15);
            requireWithin(where, "price", kind.price, 40, 250);
            break;
        case ClassAccessory:
            requireWithin(where, "weight", kind.weight, 0, 0);
            requireWithin(where, "durability", kind.maxDurability, 0, 0);
            requireWithin(where, "price", kind.price, 60, 300);
            break;
        case ClassFood:
            requireWithin(where, "weight", kind.weight, 1, 1);
            requireWithin(where, "durability", kind.maxDurability, 0, 0);
            requireWithin(where, "price", kind.price, 3, 40);
            requireWithin(where, "value2", kind.secondaryValue, 0, 4000);
            break;
        case ClassValuable:
            requireWithin(where, "level", kind.level, 0, 50);
            requireWithin(where, "weight", kind.weight, 0, 1);
            requireWithin(where, "durability", kind.maxDurability, 0, 0);
            break;
        case ClassMaterial:
            requireWithin(where, "level", kind.level, 5, 50);
            // checkCrafting works out target levels from this grade and chooses targets by the
            // use, so both ranges must hold before it runs.
            requireWithin(where, "grade", kind.primaryValue, 1, 5);
            requireWithin(where, "use", kind.secondaryValue, 1, 4);
            requireWithin(where, "weight", kind.weight, 2, 6);
            requireWithin(where, "durability", kind.maxDurability, 0, 0);
            // Equal ends fix the price at 40 for each grade, so a grade 3 material costs exactly
            // 120.
            requireWithin(where, "price", kind.price, 40 * kind.primaryValue, 40 * kind.primaryValue);
            break;
        default:
            break;
    }
    // A maximum of 1 would halve to a bound of 0, which leaves nothing to roll. With 2 the bound
    // is 1 and the roll has one possible result.
    const bool worn = kind.itemClass == ClassArmour || kind.itemClass == ClassWeapon || kind.itemClass == ClassCloth;
    // The factory rolls a new piece's durability with below(max / 2).
    if (worn && kind.maxDurability < 2)
        fail("max durability " + std::to_string(kind.maxDurability) + " is below 2");
    // The maximum must reach 20, or the kit would hand out a piece with more durability than its
    // kind allows.
    for (const char* piece : shortcutPieces) {
        if (name == piece && kind.maxDurability < 20)
            fail("max durability " + std::to_string(kind.maxDurability) + " is below the 20 the shortcut kit gives");
    }
    // Rare rows are passed over by checkMonotone, craftingTargetRow and the searches by class in
    // hasRowWithin, so the other rows have to fill those needs without them.
    if (kind.rare) {
        if ((kind.itemClass != ClassWeapon && kind.itemClass != ClassArmour) || kind.level < 30 || kind.level > 50)
            fail("only weapons and armour of level 30..50 may be rare");
        if (isRequiredName(name)) fail("a kind the game looks up by name must not be rare");
    }
}

// The ids of potions, wands and accessories: each kind exactly once, and each
// accessory on the hand its effect reads.
void checkIds(const ItemTable& table) {
    struct IdGroup {
        int itemClass;
        const char* word;
        int high;
    };
    // Valid ids run from 1 to the kind count less one. The primary value holds the id for these
    // three classes.
    const IdGroup groups[] = {{ClassPotion, "potion", PotionKindCount - 1},
                              {ClassWand, "wand", WandKindCount - 1},
                              {ClassAccessory, "accessory", AccessoryKindCount - 1}};
    for (const IdGroup& group : groups) {
        // Maps an id to the row that uses it, with -1 for none yet. The extra entry for id 0 stays
        // unused, which lets ids index directly.
        std::vector<int> rowOf(static_cast<std::size_t>(group.high) + 1, -1);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const ItemType& kind = table.rows[r];
            if (!kind.inUse || kind.itemClass != group.itemClass) continue;
            const std::string name = kind.name;
            const std::string prefix = quoted(name) + ": ";
            const int line = lineOf(table, r);
            const int id = kind.primaryValue;
            // This has to come before the lookup below, which uses the id as an index.
            if (id < 1 || id > group.high)
                throw DataError(table.file, line,
                                prefix + group.word + " kind " + std::to_string(id) + " is outside " + range(1, group.high));
            // A reference, so storing the row number a few lines down marks the id as taken in
            // rowOf.
            int& seen = rowOf[static_cast<std::size_t>(id)];
            if (seen >= 0)
                throw DataError(table.file, line,
                                prefix + group.word + " kind " + std::to_string(id) + " already has a row (" +
                                    quoted(table.rows[static_cast<std::size_t>(seen)].name) + ")");
            seen = static_cast<int>(r);
            std::string expected;
            if (group.itemClass == ClassPotion) expected = id == PotionAcid ? "exploding potion of acid" : "potion of ";
            if (group.itemClass == ClassWand) expected = "wand of ";
            if (group.itemClass == ClassAccessory) {
                // Amulets occupy both ends of the id range, and the ids between them are rings. A
                // new accessory id therefore changes which side it falls on according to where it
                // is inserted.
                const bool amulet = id <= AccessorySleep || id >= AccessoryArrowKeeping;
                const int sub = amulet ? WearAmulet : WearRing;
                if (kind.subKind != sub)
                    throw DataError(table.file, line,
                                    prefix + "accessory kind " + std::to_string(id) + " is worn as " +
                                        (amulet ? "an amulet" : "a ring") + " (sub-kind " + std::to_string(sub) + ")");
                expected = amulet ? "amulet of " : "ring of ";
            }
            // The acid potion must match its name in full because it is looked up by that name.
            // Every other kind has to begin with the expected words.
            if (group.itemClass == ClassPotion && id == PotionAcid ? name != expected : !startsWith(name, expected))
                throw DataError(table.file, line,
                                prefix + "the name of " + group.word + " kind " + std::to_string(id) + " must " +
                                    (id == PotionAcid && group.itemClass == ClassPotion ? "be \"" : "begin with \"") + expected +
                                    "\"");
        }
        // With duplicates already refused, this leaves exactly one row for each id. A missing kind
        // has no row to point at, so the header line is reported.
        for (int id = 1; id <= group.high; ++id) {
            if (rowOf[static_cast<std::size_t>(id)] < 0)
                throw DataError(table.file, table.headerLine,
                                std::string(group.word) + " kind " + std::to_string(id) + " has no row");
        }
    }
}

// Uniqueness is proved first, so that the first match findItemKind returns is also the only one.
// Then each required name and each pair key is looked up and compared with its class, sub-kind and
// level.
void checkRequiredNames(const ItemTable& table) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (!table.rows[r].inUse) continue;
        // emplace leaves an existing entry alone and reports that nothing was added, which is how
        // the second use of a name shows itself.
        auto [at, fresh] = seen.emplace(table.rows[r].name, r);
        if (!fresh) throw DataError(table.file, lineOf(table, r), quoted(table.rows[r].name) + ": name used twice");
    }
    auto check = [&](const char* name, int itemClass, int subKind, int level) {
        const int r = findItemKind(table.rows, name);
        if (r < 0) throw DataError(table.file, table.headerLine, std::string("required kind \"") + name + "\" is missing");
        const ItemType& kind = table.rows[static_cast<std::size_t>(r)];
        const int line = lineOf(table, static_cast<std::size_t>(r));
        std::string wanted = classWords[itemClass];
        if (subKind >= 0) wanted += std::string(", ") + subKindWords[subKind];
        if (kind.itemClass != itemClass || (subKind >= 0 && kind.subKind != subKind))
            throw DataError(table.file, line, quoted(name) + " must be " + wanted);
        if (level >= 0 && kind.level != level)
            throw DataError(table.file, line, quoted(name) + " must have level " + std::to_string(level));
        if (kind.rare) throw DataError(table.file, line, quoted(name) + " must not be rare");
    };
    for (const RequiredItem& required : requiredItems) check(required.name, required.itemClass, required.subKind, required.level);
    // Each pair key must itself be the full name of a row of its class and wear location, at any
    // level.
    for (const PairOfKey& key : pairOfKeys) check(key.key, key.itemClass, key.wearLocation, -1);
    // The loop above has already proved that the row exists, so the result can index the table
    // without a test for -1.
    const int arrow = findItemKind(table.rows, "arrow");
    if (table.rows[static_cast<std::size_t>(arrow)].weight != 0)
        throw DataError(table.file, lineOf(table, static_cast<std::size_t>(arrow)), "\"arrow\" must weigh 0");
}

// Within a weapon grip, an armour location or a cloth location, a deeper
// non-rare kind is never weaker than a shallower one.
void checkMonotone(const ItemTable& table) {
    // Compares each non-rare row with every shallower one of its class and sub-kind. Rows of equal
    // level are not compared, so they may differ freely. For weapons either end of the damage can
    // fail: 3-9 at level 10 is refused beside 2-10 at level 5, because 9 is below 10.
    for (std::size_t a = 0; a < table.rows.size(); ++a) {
        const ItemType& deep = table.rows[a];
        const bool grouped = deep.itemClass == ClassWeapon || deep.itemClass == ClassArmour || deep.itemClass == ClassCloth;
        if (!deep.inUse || deep.rare || !grouped) continue;
        for (std::size_t b = 0; b < table.rows.size(); ++b) {
            const ItemType& shallow = table.rows[b];
            if (!shallow.inUse || shallow.rare || shallow.itemClass != deep.itemClass || shallow.subKind != deep.subKind ||
                shallow.level >= deep.level)
                continue;
            const bool weaker = deep.primaryValue < shallow.primaryValue ||
                                (deep.itemClass == ClassWeapon && deep.secondaryValue < shallow.secondaryValue);
            if (!weaker) continue;
            const bool weapon = deep.itemClass == ClassWeapon;
            auto value = [&](const ItemType& kind) {
                return weapon ? std::to_string(kind.primaryValue) + "-" + std::to_string(kind.secondaryValue)
                              : std::to_string(kind.primaryValue);
            };
            const char* word = weapon ? "damage" : deep.itemClass == ClassArmour ? "armour" : "warmth";
            throw DataError(table.file, lineOf(table, a),
                            quoted(deep.name) + ": " + word + " " + value(deep) + " at level " +
                                std::to_string(deep.level) + " is below the " + value(shallow) + " of " +
                                quoted(shallow.name) + " at level " + std::to_string(shallow.level));
        }
    }
}

// A negative class accepts any row in use, rare ones included, while a named class counts only
// rows that are not rare. Both level limits are included, and a low above the high finds nothing.
bool hasRowWithin(const std::vector<ItemType>& rows, int itemClass, int low, int high) {
    for (const ItemType& kind : rows) {
        const bool classFits = itemClass < 0 || (kind.itemClass == itemClass && !kind.rare);
        if (kind.inUse && classFits && kind.level >= low && kind.level <= high) return true;
    }
    return false;
}

// Every window the random item choice can open for the levels its callers
// pass holds a row of each class that the choice filters by level.
void checkRandomChoiceCoverage(const ItemTable& table) {
    auto hole = [&](int itemClass, int low, int high, int level) {
        throw DataError(table.file, table.headerLine,
                        std::string("no ") + classWords[itemClass] + " within item levels " + range(low, high) +
                            " (item level " + std::to_string(level) + ")");
    };
    // Tries every combination of level, widths and small shifts, and stops at the first window
    // that lacks a class.
    for (int level = -15; level <= 70; ++level) {
        for (int highWidth : {7, 18}) {
            for (int lowWidth : {7, 18}) {
                for (int raise = 0; raise <= 3; ++raise) {
                    for (int fall = 0; fall <= 3; ++fall) {
                        for (int drop = 0; drop <= 1; ++drop) {
                            // With level 10, widths of 7 and no shifts, the window is 3..17. The
                            // top is held to 5..50 and the bottom stays at 0 or above.
                            const int high = std::clamp(level + highWidth + raise - drop, 5, 50);
                            const int low = std::max(level - lowWidth - fall, 0);
                            // A window without any row at all is passed over. That covers levels
                            // far above the table: level 60 with widths of 7 gives a low of 53
                            // over a high of 50, which no row can fit.
                            if (!hasRowWithin(table.rows, -1, low, high)) continue;
                            for (int itemClass : {ClassArmour, ClassCloth, ClassValuable, ClassMaterial}) {
                                const int lo = std::min(low, high), up = std::max(low, high);
                                if (!hasRowWithin(table.rows, itemClass, lo, up)) hole(itemClass, lo, up, level);
                            }
                            for (int lowered = 0; lowered <= (level <= 3 ? 1 : 0); ++lowered) {
                                // Weapons use a narrower window than the other classes. Above
                                // level 48 it is fixed at 45..50; otherwise it is drawn in by 4 at
                                // both ends, so 3..17 becomes 7..13. When the top comes to 4 or
                                // less the bottom becomes 0. The lowered form, tried for levels up
                                // to 3, also begins at 0: level 2 with widths of 7 asks for 4..5
                                // and then for 0..5.
                                int lo = 45, up = 50;
                                if (level <= 48) {
                                    up = high - 4;
                                    lo = up > 4 ? low + 4 : 0;
                                    if (lowered) lo = 0;
                                    up = std::min(up, 50);
                                }
                                if (lo > up) std::swap(lo, up);
                                if (!hasRowWithin(table.rows, ClassWeapon, lo, up)) hole(ClassWeapon, lo, up, level);
                            }
                        }
                    }
                }
            }
        }
    }
    // These classes need only one non-rare row in use at any level, so the limits are set wide
    // enough to let every level through.
    for (int itemClass : {ClassPotion, ClassWand, ClassAccessory, ClassFood, ClassAmmunition}) {
        if (!hasRowWithin(table.rows, itemClass, -1000000, 1000000))
            throw DataError(table.file, table.headerLine, std::string("no ") + classWords[itemClass] + " in use");
    }
}

// The smith trades a material for another of its grade and crafts from it
// the first kind of the target class, sub-kind and level.
void checkCrafting(const ItemTable& table) {
    // Collects the rows of each grade in table order. Only grades that occur are checked, so a
    // grade without materials demands nothing.
    std::map<int, std::vector<std::size_t>> byGrade;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const ItemType& kind = table.rows[r];
        if (kind.inUse && kind.itemClass == ClassMaterial) byGrade[kind.primaryValue].push_back(r);
    }
    for (const auto& [grade, materials] : byGrade) {
        if (materials.size() < 2)
            throw DataError(table.file, lineOf(table, materials[0]),
                            quoted(table.rows[materials[0]].name) + ": grade " + std::to_string(grade) +
                                " needs a second material to trade it for");
        // Demands that craftingTargetRow finds a kind for this target and that its maximum
        // durability can hold the 30 a crafted piece is given. A missing target is reported at the
        // header, a weak one at its own line.
        auto require = [&](int itemClass, int subKind, int level) {
            const int r = craftingTargetRow(table.rows, itemClass, subKind, level);
            const std::string what = itemClass == ClassArmour ? std::string("Armour, ") + subKindWords[subKind]
                                                              : "Weapon, grip " + std::to_string(subKind);
            if (r < 0)
                throw DataError(table.file, table.headerLine,
                                "no target for grade " + std::to_string(grade) + " crafting: " + what + ", level " +
                                    std::to_string(level));
            const ItemType& target = table.rows[static_cast<std::size_t>(r)];
            if (target.maxDurability < 30)
                throw DataError(table.file, lineOf(table, static_cast<std::size_t>(r)),
                                quoted(target.name) + ": max durability " + std::to_string(target.maxDurability) +
                                    " is below the 30 crafting gives");
        };
        for (std::size_t r : materials) {
            // The use picks the targets: 1 for armour, 2 for bows, 3 for hand weapons, 4 for both
            // armour and hand weapons. Armour is made at one level for each grade, weapons at two.
            const int use = table.rows[r].secondaryValue;
            if (use == 1 || use == 4) {
                // Starts at the head, so no shield target is required. Grade 1 asks for level 5
                // and grade 2 for level 15.
                for (int sub = WearHead; sub <= WearChest; ++sub) require(ClassArmour, sub, 10 * grade - 5);
            }
            if (use == 3 || use == 4) {
                for (int grip = GripOneHanded; grip <= GripTwoHanded; ++grip) {
                    // Grade 2 needs both grips at level 15 and at level 10; grade 1 needs them at
                    // 5 and 0. Each of these levels must match a row exactly.
                    require(ClassWeapon, grip, 10 * grade - 5);
                    require(ClassWeapon, grip, 10 * grade - 10);
                }
            }
            if (use == 2) {
                require(ClassWeapon, GripBow, 10 * grade - 5);
                require(ClassWeapon, GripBow, 10 * grade - 10);
            }
        }
    }
}

// Two kits share each name, so kit k uses entry (k - 1) / 2: kits 1 and 2 give 0, kits 5 and 6
// give 2.
const char* const trainingNames[3] = {"Warrior", "Ranger", "Archer"};

// Runs after checkRequiredNames, which proved that the bows and swords below have rows. Their row
// numbers can therefore be compared and used as indexes without a test for -1.
void checkStartingKits(const ItemTable& table) {
    // Kits 4 and 6 point the swap slot at a pack position that assumes the
    // bow sorts ahead of the one-handed weapon.
    const std::pair<const char*, const char*> bowFirst[] = {{"crude willow bow", "crude copper sword"},
                                                            {"crude juniper bow", "crude bronze hand axe"}};
    for (const auto& [bow, sword] : bowFirst) {
        const int bowRow = findItemKind(table.rows, bow);
        const int swordRow = findItemKind(table.rows, sword);
        if (bowRow > swordRow) {
            const int bowLine = lineOf(table, static_cast<std::size_t>(bowRow));
            const int swordLine = lineOf(table, static_cast<std::size_t>(swordRow));
            throw DataError(table.file, bowLine,
                            quoted(bow) + " (line " + std::to_string(bowLine) + ") must come before " + quoted(sword) +
                                " (line " + std::to_string(swordLine) + ")");
        }
    }
    for (int kit = 1; kit <= 6; ++kit) {
        for (bool shortcut : {false, true}) {
            const int weight = startingKitWeight(table.rows, kit, shortcut);
            const int limit = startingKitWeightLimit(kit);
            // A kit that weighs exactly the limit passes.
            if (weight > limit)
                throw DataError(table.file, table.headerLine,
                                "starting kit " + std::to_string(kit) + " (" + trainingNames[(kit - 1) / 2] +
                                    ") weighs " + std::to_string(weight) + ", more than " + std::to_string(limit));
        }
    }
}

}  // namespace

// The position of a name in this list is the row number its kind must have, and
// expectedMonsterLevel turns that number into a level. Inserting or moving a name therefore shifts
// the expected levels of the kinds after it.
const std::vector<std::string>& monsterKindNames() {
    static const std::vector<std::string> names = splitList(kindNameList);
    return names;
}

// Spreads levels 1 to 50 evenly over rows 0 to 135. The multiplication comes first, so the
// division loses less: row 0 gives 1, row 68 gives 1 + 3332 / 135 = 25 and row 135 gives 50.
int expectedMonsterLevel(int row) { return 1 + 49 * row / 135; }

// Answers whether a kind may appear on a terrain colour. A terrain-specific kind needs its own
// colour. A stalker of colour 11 keeps to terrain 11, while one of colour 15 goes anywhere else;
// stalkers in other colours are not held back. Pack creatures drop out when a variant is wanted.
// Level and hit points are left to the caller.
bool monsterKindPassesGates(const MonsterType& kind, int terrainColour, bool variantWanted) {
    const int colour = screenColourOf(kind.fileColour);
    if (kind.ability == MonsterAbility::TerrainSpecific && colour != terrainColour) return false;
    if (kind.ability == MonsterAbility::Stalker && colour == 11 && terrainColour != 11) return false;
    if (kind.ability == MonsterAbility::Stalker && colour == 15 && terrainColour == 11) return false;
    if (kind.ability == MonsterAbility::PackCreature && variantWanted) return false;
    return true;
}

void checkMonsterKinds(const MonsterTable& table) {
    const std::vector<std::string>& names = monsterKindNames();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const MonsterType& kind = table.rows[r];
        const std::string name = kind.name;
        const int line = lineOf(table, r);
        // The reserved words are tested before the name is compared with its row, so that a
        // demon's name or a variant word gets its own message and not just a mismatch.
        if (!name.empty()) {
            for (const char* demon : demonNames) {
                if (name == demon) throw DataError(table.file, line, "name is reserved for a named demon");
            }
            for (const char* word : variantWords) {
                if (startsWith(name, word))
                    throw DataError(table.file, line, std::string("name begins with the variant word '") + word + "'");
            }
            if (name.size() > 60) throw DataError(table.file, line, "name is longer than 60 characters");
        }
        // Rows up to the length of the name list must carry the listed name and are then checked
        // in full. Rows beyond it may exist, but only empty, with every field 0.
        if (r < names.size()) {
            if (name != names[r])
                throw DataError(table.file, line,
                                "row " + std::to_string(r) + " must be " + quoted(names[r]) + ", not " + quoted(name));
            checkLiveMonster(table, r);
        } else if (!name.empty()) {
            throw DataError(table.file, line, quoted(name) + ": kinds are the 136 names of the description table");
        } else {
            if (kind.level != 0) throw DataError(table.file, line, "an empty row must have level 0");
            // The hit points of 0 are also what makes spawningHole leave these rows out.
            const bool zero = kind.hitPoints == 0 && kind.glyph == 0 && kind.fileColour == 0 &&
                              kind.damageMin == 0 && kind.damageMax == 0 && kind.dodge == 0 && kind.missChance == 0 &&
                              kind.speed == 0 && kind.actionCost == 0 && kind.experience == 0 &&
                              kind.regenPeriod == 0 && kind.regenAmount == 0 && kind.meleeArmour == 0 &&
                              kind.rangedArmour == 0 && kind.spareFlag == 0 && kind.ability == 0 &&
                              kind.hasRangedAttack == 0 && kind.livingBeing == 0;
            if (!zero) throw DataError(table.file, line, "an empty row must have every field 0");
        }
    }
    // Runs only when the table is shorter than the name list, and then reports the first name
    // without a row.
    for (std::size_t r = table.rows.size(); r < names.size(); ++r) {
        throw DataError(table.file, table.headerLine,
                        "row " + std::to_string(r) + " must be " + quoted(names[r]) + ", not \"\"");
    }

    // Asked last, when the names, levels and colours it depends on have been proved row by row.
    const std::string hole = spawningHole(table.rows);
    if (!hole.empty()) throw DataError(table.file, table.headerLine, hole);
}

// Returns a description of the first gap it finds, or an empty string when there is none. It takes
// plain rows and throws nothing itself, so the caller decides what a gap means.
std::string spawningHole(const std::vector<MonsterType>& rows) {
    // Every target level the kind draw can ask for finds a kind on every
    // terrain colour, with and without a variant wanted.
    int highest = 0;
    // The targets go up to the highest level in use. With no live rows that is 0, the loop below
    // does not run, and the result is empty.
    for (const MonsterType& kind : rows) {
        if (kind.hitPoints >= 1) highest = std::max(highest, kind.level);
    }
    for (int target = 1; target <= highest; ++target) {
        for (int colour : {7, 11, 15}) {
            for (bool variant : {false, true}) {
                bool found = false;
                for (const MonsterType& kind : rows) {
                    // A kind counts when it is within two levels of the target and passes the
                    // gates. Target 10 accepts levels 8..12, and target 1 accepts anything up to
                    // 3.
                    if (kind.hitPoints >= 1 && std::abs(kind.level - target) <= 2 &&
                        monsterKindPassesGates(kind, colour, variant))
                        found = true;
                }
                if (!found)
                    return "no monster kind for target level " + std::to_string(target) + " on terrain colour " +
                           std::to_string(colour) + (variant ? " (variant wanted)" : "");
            }
        }
        // Variety: a few kinds that spawn anywhere near every level.
        int ungated = 0;
        // Kinds with any of the three gated abilities are left out altogether, even where their
        // gate would let them through. A stalker does not count here whatever its colour.
        for (const MonsterType& kind : rows) {
            if (kind.hitPoints >= 1 && std::abs(kind.level - target) <= 2 && kind.ability != MonsterAbility::TerrainSpecific &&
                kind.ability != MonsterAbility::Stalker && kind.ability != MonsterAbility::PackCreature)
                ++ungated;
        }
        if (ungated < 5)
            return "only " + std::to_string(ungated) + " kinds without a spawning gate near target level " +
                   std::to_string(target) + ", at least 5 wanted";
    }
    return "";
}

void checkItemKinds(const ItemTable& table) {
    if (table.rows.size() > static_cast<std::size_t>(ItemTypeCount))
        throw DataError(table.file, table.headerLine, "more than " + std::to_string(ItemTypeCount) + " rows");
    int rareCount = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        checkItemRow(table, r);
        // The counter goes up only for a rare row in use, because the tests before it cut the
        // expression short. The sixth rare row passes and the seventh is reported at its own line.
        if (table.rows[r].inUse && table.rows[r].rare && ++rareCount > 6)
            throw DataError(table.file, lineOf(table, r), quoted(table.rows[r].name) + ": more than six rare kinds");
    }
    // The order carries proofs forward: the row loop above has bounded the grades and uses that
    // checkCrafting works with, and checkRequiredNames guarantees the rows that checkStartingKits
    // uses without testing.
    checkIds(table);
    checkRequiredNames(table);
    checkMonotone(table);
    checkRandomChoiceCoverage(table);
    checkCrafting(table);
    checkStartingKits(table);
}

// Returns the first row in use with exactly this name, or -1. Callers that use the result as an
// index must test it or know that the name exists.
int findItemKind(const std::vector<ItemType>& rows, const std::string& name) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].inUse && name == rows[r].name) return static_cast<int>(r);
    }
    return -1;
}

// The first fitting row in table order wins, so adding a row of the same class, sub-kind and level
// further up changes what is crafted. Rare kinds are passed over, and the level must match
// exactly.
int craftingTargetRow(const std::vector<ItemType>& rows, int itemClass, int subKind, int level) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ItemType& kind = rows[r];
        if (kind.inUse && !kind.rare && kind.itemClass == itemClass && kind.subKind == subKind && kind.level == level)
            return static_cast<int>(r);
    }
    return -1;
}

// Adds up the kit's weapons, then the food and throwing pieces each kit gets, then the shortcut's
// armour and clothes. A name without a row weighs 0, so an incomplete table gives too small a sum,
// not an error.
int startingKitWeight(const std::vector<ItemType>& rows, int kit, bool shortcut) {
    auto weigh = [&](const char* name, int count) {
        const int r = findItemKind(rows, name);
        return r < 0 ? 0 : rows[static_cast<std::size_t>(r)].weight * count;
    };
    const char* twoHanded = shortcut ? "crude bronze spear" : "crude copper axe";
    const char* oneHanded = shortcut ? "crude bronze hand axe" : "crude copper sword";
    const char* shield = shortcut ? "bronze triangle shield" : "wooden small shield";
    const char* bow = shortcut ? "crude juniper bow" : "crude willow bow";
    int weight = 0;
    // A kit number outside 1..6 adds no weapons here, though the food and the throwing pieces
    // below are still counted.
    switch (kit) {
        case 1: weight += weigh(twoHanded, 1); break;
        case 2: weight += weigh(oneHanded, 1) + weigh(shield, 1); break;
        case 3: weight += weigh(oneHanded, 2); break;
        case 4: weight += weigh(oneHanded, 1) + weigh(bow, 1) + weigh("arrow", 75); break;
        case 5: weight += weigh(bow, 1) + weigh("arrow", 200); break;
        case 6: weight += weigh(bow, 1) + weigh(oneHanded, 1) + weigh("arrow", 150); break;
        default: break;
    }
    weight += weigh("firemead", shortcut ? 3 : 1);
    // Warriors (kits 1, 2) throw 15, Rangers (3, 4) 25, Archers (5, 6) 20.
    const int throwing[3] = {15, 25, 20};
    // The kit is clamped to 1..6 so that the index stays within 0..2. Kit 4 gives (4 - 1) / 2 = 1
    // and so 25 pieces.
    weight += weigh(shortcut ? "dart" : "flintstone", throwing[(std::clamp(kit, 1, 6) - 1) / 2]);
    if (shortcut) {
        for (const char* piece : shortcutPieces) weight += weigh(piece, 1);
    }
    return weight;
}

int startingKitWeightLimit(int kit) {
    // Strength 11, 9 and 8 of the weakest Warrior, Ranger and Archer; a
    // character carries Str x 25 and is burdened above three quarters.
    const int strength[3] = {11, 9, 8};
    // Multiplies before dividing, since 3 / 4 alone would be 0 in whole numbers. The limits come
    // to 206 for kits 1 and 2, 168 for kits 3 and 4, and 150 for kits 5 and 6, rounded down.
    return strength[(std::clamp(kit, 1, 6) - 1) / 2] * 25 * 3 / 4;
}

}  // namespace datac
