/*
 * Chooses ordinary monsters by level and puts them on a floor. spawnMonster works out a level from
 * depth or from the player, rollMonsterKind draws a fitting row of monsterTypes and may strengthen
 * it into a variant, and the resulting template is copied into a new Monster. Adjustments for
 * caves and wall colour come after that copy, then the monster joins the list and a pack leader
 * may get companions. The steps share the global random generator, so adding, dropping or
 * reordering a draw changes what follows it.
 */
#include "monsters/spawning.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "dungeon/floor_layout.h"
#include "monsters/monster.h"
#include "world/sage.h"

namespace {

// A kind draw that has not found a row by then gives up and takes the
// nearest fitting kind instead, so a thin monsters file cannot hang the game.
constexpr int MaxMonsterKindDraws = 100000;

// One variant's name prefix and the amount it adds to the danger rating.
struct VariantRule {
    const char* word;  // put before the kind's name, with its blank
    int dangerBonus;
};

// Rows must stay in the order of MonsterVariant, whose value is the index here. matchTerrainColour
// also searches names for these words to recognise a variant.
constexpr VariantRule variantRules[] = {
    {"superior ", 10}, {"quick ", 8}, {"fierce ", 8}, {"tough ", 8}, {"agile ", 8},
};

// Products with a single-precision factor: formed in float, then truncated.
int scaleSingle(int value, float factor) {
    // Rounding to float before truncating can change the result: 100 times 0.94f rounds to 94 in
    // float, while the same product kept in double falls just short and would truncate to 93.
    float product = static_cast<float>(value) * factor;
    return static_cast<int>(product);
}

// Truncates toward zero: 17 times 1.125 is 19.125 and gives 19.
int scaleDouble(int value, double factor) { return static_cast<int>(static_cast<double>(value) * factor); }

// strnlen stops at the field's end, so a name that fills its field without a closing NUL is still
// read within bounds.
std::string kindName(const MonsterType& kind) { return std::string(kind.name, strnlen(kind.name, sizeof kind.name)); }

// Copies text into a name field, cut to leave room for the closing NUL.
void setNameField(char (&field)[70], const std::string& text) {
    // The parameter is a reference to an array, so sizeof gives 70 and at most 69 characters are
    // kept.
    std::size_t length = std::min(text.size(), sizeof field - 1);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), length);
}

// Gives the cap for target levels. Rows with less than 1 hit point are passed over, as they are
// when drawing; with no usable row the result is 0.
int highestKindLevel() {
    int highest = 0;
    bool any = false;
    for (const MonsterType& kind : monsterTypes) {
        if (kind.hitPoints < 1) continue;
        if (!any || kind.level > highest) highest = kind.level;
        any = true;
    }
    return highest;
}

// Every test of a kind but its level.
bool fitsApartFromLevel(const MonsterType& kind, bool variantWanted, int terrainColour) {
    if (kind.hitPoints < 1) return false;
    // A terrain-bound kind needs an exact colour match. A stalker is looser: colour 11 lives only
    // on terrain 11, colour 15 anywhere but there, and other colours are not restricted.
    if (kind.ability == MonsterAbility::TerrainSpecific && kind.colour != terrainColour) return false;
    if (kind.ability == MonsterAbility::Stalker) {
        if (kind.colour == 11 && terrainColour != 11) return false;
        if (kind.colour == 15 && terrainColour == 11) return false;
    }
    // Pack creatures are never made variants, so they drop out once a variant is wanted.
    if (kind.ability == MonsterAbility::PackCreature && variantWanted) return false;
    return true;
}

// Accepts levels up to two away on either side: a target of 10 takes kinds of level 8 to 12.
bool qualifies(const MonsterType& kind, int targetLevel, bool variantWanted, int terrainColour) {
    return fitsApartFromLevel(kind, variantWanted, terrainColour) && kind.level >= targetLevel - 2 &&
           kind.level <= targetLevel + 2;
}

// Being noreturn lets nearestFittingKind return its row without a further test; quitWithMessage
// therefore must not come back.
[[noreturn]] void refuseMissingKind() {
    quitWithMessage("The monster file has no monster that can appear here!", 20, 20);
}

// The row closest in level among those that fit otherwise (the lowest row
// on a tie); refuses to go on when no row fits at all.
int nearestFittingKind(int targetLevel, bool variantWanted, int terrainColour) {
    int best = -1;
    int bestDistance = 0;
    for (int row = 0; row < MonsterTypeCount; ++row) {
        const MonsterType& kind = monsterTypes[row];
        if (!fitsApartFromLevel(kind, variantWanted, terrainColour)) continue;
        int distance = std::abs(kind.level - targetLevel);
        if (best < 0 || distance < bestDistance) {
            best = row;
            bestDistance = distance;
        }
    }
    if (best < 0) refuseMissingKind();
    return best;
}

// Scans first to learn whether a level match exists, then draws rows at random until one
// qualifies. When none does, the drawing is skipped, no random number is used and the nearest
// fitting kind is taken.
int drawKindRow(int targetLevel, bool variantWanted, int terrainColour) {
    bool anyQualifies = false;
    for (const MonsterType& kind : monsterTypes) {
        if (qualifies(kind, targetLevel, variantWanted, terrainColour)) {
            anyQualifies = true;
            break;
        }
    }
    if (anyQualifies) {
        for (int draws = 0; draws < MaxMonsterKindDraws; ++draws) {
            int row = rng.below(MonsterTypeCount);
            if (qualifies(monsterTypes[row], targetLevel, variantWanted, terrainColour)) return row;
        }
    }
    return nearestFittingKind(targetLevel, variantWanted, terrainColour);
}

// Copies the statistics only; floor and position are left to the caller. The template's name field
// must be at least as long as the monster's, because the whole destination size is copied.
void fillFromTemplate(Monster& monster, const MonsterTemplate& kind) {
    std::memcpy(monster.name, kind.name, sizeof monster.name);
    monster.name[sizeof monster.name - 1] = '\0';
    monster.colour = kind.colour;
    monster.glyph = kind.glyph;
    monster.hitPoints = kind.hitPoints;
    monster.maxHitPoints = kind.hitPoints;
    monster.damageMin = kind.damageMin;
    monster.damageMax = kind.damageMax;
    monster.dodge = kind.dodge;
    monster.missChance = kind.missChance;
    monster.speed = kind.speed;
    monster.actionCost = kind.actionCost;
    monster.regenPeriod = kind.regenPeriod;
    monster.regenAmount = kind.regenAmount;
    monster.meleeArmour = kind.meleeArmour;
    monster.rangedArmour = kind.rangedArmour;
    monster.dangerRating = kind.dangerRating;
    monster.ability = kind.ability;
    monster.hasRangedAttack = kind.hasRangedAttack;
    monster.livingBeing = kind.livingBeing;
    // A negative experience value in the kind is stored as 0.
    monster.experience = kind.experience < 0 ? 0 : kind.experience;
}

// Cave dwellers are a little weaker: six hundredths off their values.
void weakenForCave(Monster& monster) {
    // Hit points are scaled and truncated, so 10 becomes 9. The other values lose a truncated
    // share instead, so small ones keep their full value: 16 loses nothing, 17 loses 1.
    int hitPoints = scaleSingle(monster.hitPoints, 0.94f);
    monster.hitPoints = hitPoints;
    monster.maxHitPoints = hitPoints;
    monster.damageMin -= scaleSingle(monster.damageMin, 0.06f);
    monster.damageMax -= scaleSingle(monster.damageMax, 0.06f);
    monster.meleeArmour -= scaleSingle(monster.meleeArmour, 0.06f);
    monster.rangedArmour -= scaleSingle(monster.rangedArmour, 0.06f);
}

// Looks at the five by five square centred on the cell, leaving out what lies beyond the map's
// edge.
bool upStairsNear(int floor, int x, int y) {
    for (int cx = x - 2; cx <= x + 2; ++cx) {
        for (int cy = y - 2; cy <= y + 2; ++cy) {
            if (onMap(cx, cy) && dungeon[floor].at(cx, cy).glyph == '<') return true;
        }
    }
    return false;
}

bool isFreePackCell(int x, int y, int floor) {
    if (!onMap(x, y)) return false;
    if (dungeon[floor].at(x, y).glyph != '.') return false;
    if (isMonsterAt(x, y, floor) || isSageAt(0, 0, x, y, floor)) return false;
    // Nothing waits next to the stairs where the player arrives.
    if (floor == player.firstFloorIndex() && upStairsNear(floor, x, y)) return false;
    return true;
}

// Places up to two companions around the leader, column by column.
void addPackCompanions(const Monster& leader, const MonsterTemplate& kind) {
    int placed = 0;
    int firstX = -1;
    int firstY = -1;
    // Both loop conditions test placed, so the second companion ends the current column and the
    // whole walk. With fewer free cells the pack is simply smaller.
    for (int cx = leader.x - 1; cx <= leader.x + 1 && placed < 2; ++cx) {
        for (int cy = leader.y - 1; cy <= leader.y + 1 && placed < 2; ++cy) {
            if (cx == leader.x && cy == leader.y) continue;
            if (cx == firstX && cy == firstY) continue;
            if (!isFreePackCell(cx, cy, leader.floor)) continue;
            auto* companion = new Monster;
            fillFromTemplate(*companion, kind);
            companion->floor = leader.floor;
            companion->x = cx;
            companion->y = cy;
            dungeon[leader.floor].at(cx, cy).occupied = 1;
            appendMonster(companion);
            firstX = cx;
            firstY = cy;
            ++placed;
        }
    }
}

// Returns 0 when the player is on no valid floor or cell, which matches none of the glyphs
// spawnMonster compares it with.
char playerCellGlyph() {
    if (!isFloorIndex(player.floorIndex) || !onMap(player.x, player.y)) return 0;
    return dungeon[player.floorIndex].at(player.x, player.y).glyph;
}

}  // namespace

// The corner cell's colour stands for the walls of the whole floor. The index is not checked here;
// spawnMonster does that before calling.
int terrainColourOf(int floor) {
    std::uint16_t wall = dungeon[floor].at(0, 0).colour;
    if (wall == 3) return 11;
    if (wall == 7) return 7;
    return 15;
}

MonsterTemplate rollMonsterKind(int level, VariantMode variantMode, int terrainColour) {
    int mode = static_cast<int>(variantMode);
    bool variantWanted = false;
    if (mode == 0) {
        // Only mode 0 spends a random draw on this question, and one result in 80 asks for a
        // variant.
        int variantRoll = rng.below(80);
        variantWanted = variantRoll == 0;
    } else if (mode > 0) {
        variantWanted = true;
    }

    // Aims one level above the request, but not above the strongest usable kind and not below 1: a
    // request of 50 with a highest kind of 45 gives 45.
    int targetLevel = std::min(level + 1, highestKindLevel());
    if (targetLevel < 1) targetLevel = 1;

    const MonsterType& kind = monsterTypes[drawKindRow(targetLevel, variantWanted, terrainColour)];

    MonsterTemplate result;
    setNameField(result.name, kindName(kind));
    result.colour = kind.colour;
    result.glyph = kind.glyph;
    result.damageMin = kind.damageMin;
    result.damageMax = kind.damageMax;
    result.hitPoints = kind.hitPoints;
    result.dodge = kind.dodge;
    result.missChance = kind.missChance;
    // The rating is the level aimed at, not the kind's own: a level 8 kind drawn for a target of
    // 10 is rated 10.
    result.dangerRating = targetLevel;
    result.speed = kind.speed;
    result.actionCost = kind.actionCost;
    result.experience = kind.experience;
    result.regenPeriod = kind.regenPeriod;
    result.regenAmount = kind.regenAmount;
    result.meleeArmour = kind.meleeArmour;
    result.rangedArmour = kind.rangedArmour;
    result.ability = kind.ability;
    result.hasRangedAttack = kind.hasRangedAttack;
    result.livingBeing = kind.livingBeing;
    if (!variantWanted) return result;

    // The variant is drawn even when the mode has already chosen it.
    int variantRoll = rng.below(6);
    // The draw runs from 0 to 5 and there are five variants; 5 falls back to Superior, which thus
    // takes two of the six results. Superior mode ignores the draw.
    MonsterVariant variant = MonsterVariant::Superior;
    if (variantMode != VariantMode::Superior && variantRoll != 5) variant = static_cast<MonsterVariant>(variantRoll);

    // The integer division lowers the factor in steps of ten levels: target 9 gives 1.5, target 34
    // gives 1.35, and mPlus is 0.2 higher in both cases.
    float m = 1.5f - 0.05f * static_cast<float>(targetLevel / 10);
    float mPlus = m + 0.2f;
    switch (variant) {
        case MonsterVariant::Superior:
            result.hitPoints = scaleSingle(kind.hitPoints, m);
            result.damageMin = scaleSingle(kind.damageMin, m);
            result.damageMax = scaleSingle(kind.damageMax, m);
            result.regenAmount = scaleSingle(kind.regenAmount, m);
            result.dodge = kind.dodge + 80;
            result.missChance = scaleDouble(kind.missChance, 0.8);
            result.meleeArmour = scaleDouble(kind.meleeArmour, 1.125);
            result.rangedArmour = scaleDouble(kind.rangedArmour, 1.125);
            break;
        case MonsterVariant::Quick:
            result.speed = kind.speed * 2;
            break;
        case MonsterVariant::Fierce:
            result.damageMin = scaleSingle(kind.damageMin, mPlus);
            result.damageMax = scaleSingle(kind.damageMax, mPlus);
            break;
        case MonsterVariant::Tough:
            result.hitPoints = scaleSingle(kind.hitPoints, mPlus);
            result.meleeArmour = scaleDouble(kind.meleeArmour, 1.25);
            result.rangedArmour = scaleDouble(kind.rangedArmour, 1.25);
            break;
        case MonsterVariant::Agile:
            result.dodge = kind.dodge + 150;
            result.missChance = scaleDouble(kind.missChance, 0.7);
            break;
    }
    // Superior doubles the experience, the others add half and truncate: 25 becomes 50 or 37.
    if (variant == MonsterVariant::Superior) {
        result.experience = kind.experience * 2;
    } else {
        result.experience = static_cast<std::int64_t>(static_cast<double>(kind.experience) * 1.5);
    }
    const VariantRule& rule = variantRules[static_cast<int>(variant)];
    // Replaces the rating set above: a quick variant at target 10 is rated 18.
    result.dangerRating = targetLevel + rule.dangerBonus;
    setNameField(result.name, std::string(rule.word) + kindName(kind));
    // Adds 16 to colours 4 and 12 and 64 to the others, so 4 becomes 20 and 7 becomes 71. A
    // stalker keeps its kind's colour.
    if (kind.ability != MonsterAbility::Stalker && kind.ability != MonsterAbility::PackCreature) {
        bool reddish = kind.colour == 4 || kind.colour == 12;
        result.colour = static_cast<std::uint16_t>(kind.colour + (reddish ? 16 : 64));
    }
    return result;
}

int spawnMonster(int x, int y, int floor, bool byFloor, VariantMode variantMode, int forcedLevel) {
    // A refused call returns before the first draw, so it leaves the random sequence as it was.
    if (!isFloorIndex(floor) || !onMap(x, y)) return 0;
    if (dungeon[floor].at(x, y).occupied == 1) return 0;

    int base = 0;
    if (byFloor) {
        // The level grows by 1.43 a floor: index 34 gives 48.62, so a base of 48, and the fraction
        // decides the chance of one more.
        float depth = static_cast<float>(floor) * 1.43f;
        base = static_cast<int>(depth);
        int chance = fractionToPercentChance(depth);
        if (chance > 0) {
            int roundUpRoll = rng.below(100);
            if (roundUpRoll <= chance) base += 1;
        }
    } else {
        // Three levels of monster for one of the player: a level 5 player gives a base of 14.
        base = player.level * 3 - 1;
    }

    // Two rare rolls, one in 500 each, move the level up or down by 0 to 4. The one in 20 roll
    // after them replaces their sum with -2, 0 or 2.
    int tweak = 0;
    int raiseRoll = rng.below(500);
    if (raiseRoll == 0) tweak = rng.below(5);
    int lowerRoll = rng.below(500);
    if (lowerRoll == 0) {
        int drop = rng.below(5);
        tweak -= drop;
    }
    int shiftRoll = rng.below(20);
    if (shiftRoll == 0) {
        int shift = rng.below(3);
        tweak = 2 * shift - 2;
    }
    if (!byFloor) {
        // Comes after the rolls because the last of them overwrites tweak. The glyph is that of
        // the player's cell, while the limits apply to the floor being spawned on.
        char underPlayer = playerCellGlyph();
        if (underPlayer == ':' && floor <= 31) tweak += 4;
        if (underPlayer == '?' && floor > 3) tweak -= 4;
    }
    int level = std::clamp(base + tweak, 0, 50);

    int terrainColour = terrainColourOf(floor);
    // A forced level bypasses the clamp, though the level draws above have been made all the same.
    MonsterTemplate kind = rollMonsterKind(forcedLevel != -1 ? forcedLevel : level, variantMode, terrainColour);

    auto* monster = new Monster;
    monster->floor = floor;
    monster->x = x;
    monster->y = y;
    fillFromTemplate(*monster, kind);
    if (dungeon[floor].layout == LayoutCave) weakenForCave(*monster);
    // Needs the name, glyph, ability, colour and floor already filled in, since it decides from
    // them.
    monster->matchTerrainColour();
    dungeon[floor].at(x, y).occupied = 1;
    appendMonster(monster);
    // The leader is already on its cell and in the list here. Monsters spawned by the player's
    // level come without a pack.
    if (kind.ability == MonsterAbility::PackCreature && byFloor) addPackCompanions(*monster, kind);
    return 1;
}

// Recolours chameleons and two kinds known by their exact names; others return unchanged.
void Monster::matchTerrainColour() {
    bool matches = ability == MonsterAbility::Chameleon || std::strcmp(name, "floating wall") == 0 ||
                   std::strcmp(name, "rolling boulder") == 0;
    if (!matches || !isFloorIndex(floor)) return;
    std::uint16_t wall = dungeon[floor].at(0, 0).colour;
    // A '#' glyph takes the wall's own colour so that it blends in. Other glyphs get 11 on walls
    // of colour 3 and 15 elsewhere, including walls of colour 7.
    if (glyph == '#') {
        colour = wall;
    } else {
        colour = wall == 3 ? 11 : 15;
    }
    // The assignment above dropped the variant's colour change, so a variant word in the name puts
    // 64 back.
    for (const VariantRule& rule : variantRules) {
        if (std::strstr(name, rule.word)) {
            colour |= 64;
            break;
        }
    }
}
