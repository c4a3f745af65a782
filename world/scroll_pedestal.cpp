#include "world/scroll_pedestal.h"

#include <algorithm>
#include <cstdint>

#include "core/fov.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_log.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/player.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "dungeon/floor_kinds.h"
#include "items/item_factory.h"
#include "lifecycle/termination.h"
#include "monsters/monster.h"
#include "monsters/spawning.h"
#include "world/piety.h"
#include "world/sage.h"
#include "world/sense_screens.h"
#include "world/trap_kind.h"

namespace {

// Every random search of a cell gives up after this many draws, so that a
// floor with too few fitting cells cannot hold the game.
constexpr int SearchDraws = 100000;

constexpr int AddedTraps = 5;
constexpr int AddedMonsters = 8;
constexpr int AddedTreasures = 3;
constexpr int ConfusionOfShockwave = 10;

// Draws cells, over the whole map or inside its frame, until place answers
// true for one (it has used the cell then); false when the draws run out.
template <typename Place>
bool placeOnDrawnCell(bool inner, Place place) {
    for (int draw = 0; draw < SearchDraws; ++draw) {
        int x;
        int y;
        if (inner) {
            const int column = rng.below(MapWidth - 2);
            const int row = rng.below(MapHeight - 2);
            x = column + 1;
            y = row + 1;
        } else {
            x = rng.below(MapWidth);
            y = rng.below(MapHeight);
        }
        if (place(x, y)) return true;
    }
    return false;
}

// Floor cells the player cannot see, where the scroll's newcomers appear.
bool isHiddenFloor(const Cell& cell) { return !cell.visible && cell.glyph == '.'; }

void showMapFromMemory(Floor& floor) {
    clearScreen();
    floor.drawRemembered();
}

void revealOrForget(bool forget) {
    Floor& floor = playerFloor();
    if (floor.kind == KindConfusingPassages) {
        appendWords("The spell fizzles! ");
        return;
    }
    floor.revealOrForgetLayout(forget);
    appendWords(forget ? "Suddenly you forget the layout of the floor! " : "Suddenly you know unknown parts of the dungeon! ");
    showMapFromMemory(floor);
}

// The sense spells: the floor's picture shows until the space bar comes.
void senseFloor(SensedThings things, const char* announcement) {
    showSenseScreen(player.floorIndex, things, announcement, Cyan);
    returnToMap();
}

void senseTraps() { senseFloor(SensedThings::Traps, "You sense the presence of traps! Press space. "); }

void senseMonsters() { senseFloor(SensedThings::Monsters, "You sense the presence of monsters! Press space. "); }

void senseItems() { senseFloor(SensedThings::Items, "You sense the presence of items! Press space. "); }

// Hidden traps of any kind on plain floor; one already there is replaced.
void addTraps() {
    appendWords("The level feels more dangerous now! The spell added more traps to the floor. ");
    Floor& floor = playerFloor();
    for (int placed = 0; placed < AddedTraps; ++placed) {
        const bool found = placeOnDrawnCell(false, [&](int x, int y) {
            Cell& cell = floor.at(x, y);
            if (cell.glyph != '.') return false;
            const int kind = rng.below(TrapKindCount);
            cell.trapKind = kind + 1;
            return true;
        });
        if (!found) return;
    }
}

// Spawns a plain monster of the player's level on a free floor cell.
bool spawnBeside(int x, int y) {
    return spawnMonster(x, y, player.floorIndex, false, VariantMode::Never, -1) != 0;
}

bool isFreeFloor(const Cell& cell, int x, int y) {
    return cell.glyph == '.' && !isSageAt(0, 0, x, y, player.floorIndex) && !isMonsterAt(x, y, player.floorIndex);
}

void addMonsters() {
    appendWords(
        "You hear more monstrous sounds now than a moment ago! The spell added more monsters to the floor. ");
    Floor& floor = playerFloor();
    for (int made = 0; made < AddedMonsters; ++made) {
        const bool found = placeOnDrawnCell(true, [&](int x, int y) {
            const Cell& cell = floor.at(x, y);
            return !cell.visible && isFreeFloor(cell, x, y) && spawnBeside(x, y);
        });
        if (!found) return;
    }
}

// The item level's shift of one treasure: mostly none, now and then up to
// four levels down.
int treasureLevelShift() {
    int shift = 0;
    const int first = rng.below(20);
    if (first == 2) {
        const int step = rng.below(3);
        shift = 4 * step - 4;
    }
    const int second = rng.below(40);
    if (second == 2) {
        const int step = rng.below(3);
        shift = 4 * step - 4;
    }
    return shift;
}

// An item of the depth, or a heap of gold when none comes or the cell is
// full.
void fillWithTreasure(Cell& cell) {
    const int floorIndex = player.floorIndex;
    const int shift = treasureLevelShift();
    const float level = static_cast<float>(floorIndex) * 1.43f + static_cast<float>(shift);
    const int type = chooseRandomItemType(floorIndex, level, -2);
    if (type >= 0 && cell.items.size() < static_cast<std::size_t>(MaxItemStacks)) {
        addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
        return;
    }
    const int depth = static_cast<int>(floorIndex * 1.43);
    const int extra = rng.below(3 * depth + 1);
    cell.coins += extra + 3 * depth + 6;
}

void addTreasures() {
    appendWords("You sense new treasures nearby! The spell added more items to the floor. ");
    Floor& floor = playerFloor();
    for (int filled = 0; filled < AddedTreasures; ++filled) {
        const bool found = placeOnDrawnCell(true, [&](int x, int y) {
            Cell& cell = floor.at(x, y);
            if (!isHiddenFloor(cell)) return false;
            fillWithTreasure(cell);
            return true;
        });
        if (!found) return;
    }
}

bool learnsByIdentifying(int type) { return hasHiddenKinds(itemTypes[type].itemClass); }

void identifySomeKind() {
    appendWords("You receive new knowledge... But you don't know what. Some item has been identified. ");
    for (int draw = 0; draw < SearchDraws; ++draw) {
        const int type = rng.below(ItemTypeCount);
        if (!learnsByIdentifying(type)) continue;
        player.identifiedTypes[type] = 1;
        player.sortInventory();
        return;
    }
}

void forgetSomeKind() {
    bool anyKnown = false;
    for (std::uint8_t known : player.identifiedTypes) anyKnown = anyKnown || known != 0;
    if (!anyKnown) {
        appendWords("Nothing happens. ");
        return;
    }
    appendWords("You forget something... But you don't remember what. Some item has been unidentified. ");
    for (;;) {
        const int type = rng.below(ItemTypeCount);
        if (!player.identifiedTypes[type]) continue;
        player.identifiedTypes[type] = 0;
        player.sortInventory();
        return;
    }
}

// Half of everyone's hit points, rounded in their favour: nobody dies of it.
void fillWithGas() {
    appendWords(
        "The whole level is filled with green, toxic gas. After three seconds of coughing it's gone. Everyone on "
        "the floor has taken damage now. ");
    player.hitPoints -= player.hitPoints / 2;
    for (Monster* m = monsterList; m; m = m->next)
        if (m->floor == player.floorIndex) m->hitPoints -= m->hitPoints / 2;
}

// Only the hidden traps go: a trap the player has found stays.
void destroyTraps() {
    appendWords("The level feels safer now. The spell destroyed all traps on this floor. ");
    for (Cell& cell : playerFloor().cells)
        if (cell.glyph == '.' && cell.trapKind > NoTrap) cell.trapKind = NoTrap;
}

void meltIceblocks() {
    appendWords("You smell dirty steam. The spell destroyed all iceblocks on this floor. ");
    for (Cell& cell : playerFloor().cells)
        if (cell.glyph == '\'') cell.glyph = '.';
}

// Each of the eight cells around the player gets its chance in a fixed
// order; a chance taken on a free floor cell counts even when the monster
// could not be placed. The player's own cell has its chance drawn in turn
// like the others, and taking it places nothing.
void summonGroup() {
    const Floor& floor = playerFloor();
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int chance = rng.below(3);
            if (chance == 0) continue;
            if (dx == 0 && dy == 0) continue;
            const int x = player.x + dx;
            const int y = player.y + dy;
            if (!onMap(x, y) || !isFreeFloor(floor.at(x, y), x, y)) continue;
            spawnBeside(x, y);
            ++count;
        }
    }
    if (count == 0) {
        appendWords("Nothing happens. ");
    } else if (count == 1) {
        appendWords("A monster appears from out of nowhere! ");
    } else {
        appendWords("A group of monsters appears from out of nowhere! ");
    }
}

void learnCurseStatuses() {
    appendWords("You receive new knowledge concerning your items' curse statuses. ");
    for (ItemData& item : player.carriedItems) item.identified = 1;
}

void lightenPurse() {
    if (player.gold <= 0) {
        appendWords("Nothing happens. ");
        return;
    }
    appendWords("Your purse feels lighter! ");
    player.gold -= player.gold / 4;
}

void fillPurse() {
    appendWords("Your purse feels heavier! ");
    player.gold += static_cast<std::int32_t>(player.gold / 2.5);
}

std::int64_t truncatedShare(std::int64_t value, double share) { return static_cast<std::int64_t>(value * share); }

// Never as far as the next level: the scroll raises no level.
void raiseExperience() {
    appendWords("You feel more experienced. ");
    std::int64_t& e = player.experience;
    e += truncatedShare(e, 0.3);
    if (truncatedShare(e, 0.3) == 0) e += 1;
    if (e >= player.experienceForNextLevel) e = player.experienceForNextLevel - 1;
}

void lowerExperience() {
    std::int64_t& e = player.experience;
    if (e <= 0) {
        appendWords("Nothing happens. ");
        return;
    }
    appendWords("You feel less experienced. ");
    e -= truncatedShare(e, 0.15);
    if (truncatedShare(e, 0.15) == 0) e -= 1;
    if (e < 0) e = 0;
}

void raisePiety() {
    appendWords("You feel closer to the Goddess. ");
    const int cost = prayerCost(player);
    const int raise = cost < player.piety ? player.piety / 2 : cost / 2;
    player.piety = player.piety > PietyCeiling - raise ? std::max(player.piety, PietyCeiling) : player.piety + raise;
}

// Measured by the current floor alone, whatever the deepest floor or the
// demons; piety may fall below zero.
void lowerPiety() {
    appendWords("You feel further away from the Goddess. ");
    const int cost = PietyPerStep * ((player.floorIndex + 1) / 7 + 1);
    player.piety -= cost < player.piety ? player.piety / 3 : cost / 3;
}

// The inner walls turn to iceblocks; the frame of the map stays.
void sendShockwave() {
    appendWords("A huge shockwave travels through this floor. You feel dizzy. ");
    player.confusionTurns += ConfusionOfShockwave;
    Floor& floor = playerFloor();
    for (int x = 1; x < MapWidth - 1; ++x) {
        for (int y = 1; y < MapHeight - 1; ++y) {
            Cell& cell = floor.at(x, y);
            if (cell.glyph == '#') cell.glyph = '\'';
        }
    }
    floor.clearWallDrawnFlags();
}

// The letter is the shape of the monster the player bets will kill him.
void offerResurrectionBet() {
    appendWords(
        "You hear a mysterious voice inside your head: \"I shall resurrect you once if you can predict the shape "
        "(letter) of the monster that will kill you!\" Enter a lower case letter. (Affects both cases) ");
    messageLog.flush(false);
    // The bet is for good: only a letter typed once the offer shows takes it.
    terminalFlushInput();
    int key = 0;
    do {
        key = readKey();
    } while (key < 'a' || key > 'z');
    appendWords("\"So be it.\" ");
    player.resurrectionBet = key;
}

void cast(int spell) {
    switch (spell) {
        case SpellRevealFloor: revealOrForget(false); break;
        case SpellForgetFloor: revealOrForget(true); break;
        case SpellSenseTraps: senseTraps(); break;
        case SpellSenseMonsters: senseMonsters(); break;
        case SpellSenseItems: senseItems(); break;
        case SpellMoreTraps: addTraps(); break;
        case SpellMoreMonsters: addMonsters(); break;
        case SpellMoreItems: addTreasures(); break;
        case SpellIdentify: identifySomeKind(); break;
        case SpellUnidentify: forgetSomeKind(); break;
        case SpellToxicGas: fillWithGas(); break;
        case SpellDestroyTraps: destroyTraps(); break;
        case SpellMeltIceblocks: meltIceblocks(); break;
        case SpellMonsterGroup: summonGroup(); break;
        case SpellCurseKnowledge: learnCurseStatuses(); break;
        case SpellPurseLighter: lightenPurse(); break;
        case SpellPurseHeavier: fillPurse(); break;
        case SpellExperienceUp: raiseExperience(); break;
        case SpellExperienceDown: lowerExperience(); break;
        case SpellPietyUp: raisePiety(); break;
        case SpellPietyDown: lowerPiety(); break;
        case SpellShockwave: sendShockwave(); break;
        case SpellResurrectionBet: offerResurrectionBet(); break;
        default: break;
    }
}

}  // namespace

bool Player::readPedestalScroll() {
    if (floorIndex < 0 || floorIndex >= FloorCount || !onMap(x, y)) return true;
    Cell& cell = dungeon[floorIndex].at(x, y);
    if (cell.featureState != PedestalUnread) {
        appendWords("This scroll is blank. ");
        return true;
    }
    // The scroll is blank before its spell shows a floor or asks for a bet.
    const WholeActionScope wholeReading;
    if (!wholeReading.begun()) return false;
    cell.featureState = PedestalBlank;
    appendWords(
        "As you read the last magical word, the writing bursts into flames and is consumed by the flames in "
        "seconds. Now there is only a blank scroll in front of you. ");
    int spell = rng.below(PedestalSpellCount);
    // One bet at a time: while one stands the draw is made again, so the
    // other spells keep equal chances.
    while (spell == SpellResurrectionBet && resurrectionBet != '-') spell = rng.below(PedestalSpellCount);
    cast(spell);
    return true;
}
