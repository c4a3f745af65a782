/*
 * Runs the pass over the cell the player stands on: it reports what lies there, rolls the chance
 * events, springs the trap and picks up coins and ammunition. onPlayerEnteredCell fixes the order
 * and passes one log to every step. The helpers here look up the global player's cell anew at each
 * call, so when an earlier step has moved him, the later ones work where he now stands. The
 * greeting also depends on a flag kept in the player between passes.
 */
#include "world/step_on.h"

#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_log.h"
#include "core/message_words.h"
#include "items/item_names.h"
#include "lifecycle/termination.h"
#include "world/coins.h"
#include "world/feature_descriptions.h"
#include "world/item_phrases.h"
#include "world/step_events.h"
#include "world/traps.h"

namespace {

// The stairs' wall word gives up after this many draws: a floor whose walls
// all have other colours would otherwise never end the search.
constexpr int WallWordDraws = 100000;

// Null when the floor index or the position is out of range, so callers need only one test before
// they read the cell.
Cell* cellUnderPlayer() {
    if (player.floorIndex < 0 || player.floorIndex >= FloorCount || !onMap(player.x, player.y)) return nullptr;
    return &dungeon[player.floorIndex].at(player.x, player.y);
}

// The palette word of a floor, read from random walls of it: "icy ",
// "snowy " or none.
const char* wallWord(int floorIndex) {
    // The first draw that hits a wall of colour 3, 15 or 7 decides; open cells and walls of other
    // colours only use up a draw. On a floor with walls of mixed colours the word can therefore
    // differ from one call to the next.
    const Floor& floor = dungeon[floorIndex];
    for (int draw = 0; draw < WallWordDraws; ++draw) {
        const int x = rng.below(MapWidth);
        const int y = rng.below(MapHeight);
        const Cell& cell = floor.at(x, y);
        if (cell.glyph != '#') continue;
        if (cell.colour == 3) return "icy ";
        if (cell.colour == 15) return "snowy ";
        if (cell.colour == 7) return "";
    }
    return "";
}

void describeStairs(MessageLog& log, char glyph, int towardsFloor, const char* direction) {
    const Cell* cell = cellUnderPlayer();
    if (!cell || cell->glyph != glyph) return;
    // Stairs up from floor 0 ask for floor -1, which must not reach wallWord as an index; such
    // stairs are still reported, but without a palette word.
    const bool floorThere = towardsFloor >= 0 && towardsFloor < FloorCount;
    log.appendWord("You ");
    log.appendWord("see ");
    const char* word = floorThere ? wallWord(towardsFloor) : "";
    if (*word) log.appendWord(word);
    log.appendWord("stairs ");
    log.appendWord("leading ");
    log.appendWord(direction);
    log.appendWord("here. ");
}

// Speaks only while greetingShown is 0. Smith and sage share the flag, and it is cleared only when
// neither is in reach, so stepping straight from one to the other brings no second greeting.
void greet(MessageLog& log, const char* sentence) {
    if (!player.greetingShown) {
        appendWords(log, sentence);
        appendPressKeyHint(log, Chat, "chat.) ");
    }
    player.greetingShown = 1;
}

// Ammunition other than arrows joins the carried stack of its kind, or
// becomes a stack of its own, readied when it is what was thrown last.
void takeAmmunition(Player& p, const ItemData& item) {
    // Stacks are matched by type alone. A merge returns early, so the pack keeps its order and
    // thrownWeapon stays as it is.
    for (ItemData& carried : p.carriedItems) {
        if (carried.type != item.type) continue;
        carried.quantity += item.quantity;
        return;
    }
    p.carriedItems.push_back(item);
    // The new stack sits at size - 1 only until the sort, so its index has to be taken before
    // sortInventory runs.
    if (item.type == p.lastThrownType && p.thrownWeapon == -1)
        p.thrownWeapon = static_cast<int>(p.carriedItems.size()) - 1;
    p.sortInventory();
}

}  // namespace

void describeStairsUp(MessageLog& log) { describeStairs(log, '<', player.floorIndex - 1, "upwards "); }

void describeStairsDown(MessageLog& log) { describeStairs(log, '>', player.floorIndex + 1, "downwards "); }

void describeItemsHere(MessageLog& log) {
    const Cell* cell = cellUnderPlayer();
    if (!cell) return;
    const bool money = cell->coins > 0;
    if (cell->items.empty()) {
        if (money) appendWords(log, "You see some money here. ");
        return;
    }
    if (cell->items.size() >= 2) {
        appendWords(log, money ? "You see several items and some money here. " : "You see several items here. ");
        return;
    }
    const ItemData& item = cell->items.front();
    log.appendWord("You ");
    log.appendWord("see ");
    if (item.quantity > 1) log.appendWord((std::to_string(item.quantity) + " ").c_str());
    log.appendWord(nameForQuantity(shownItemName(item), item.quantity).c_str());
    if (money) appendWords(log, "and some money ");
    log.appendWord("here. ");
}

void greetAdjacentNpc(MessageLog& log) {
    const Floor& floor = dungeon[player.floorIndex];
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = player.x + dx;
            const int y = player.y + dy;
            if (onMap(x, y) && floor.at(x, y).glyph == '@') {
                greet(log, "The smith waves a hello to you. ");
                return;
            }
            if (isSageAtPlayerOffset(dx, dy)) {
                greet(log, "The sage nods a greeting to you. ");
                return;
            }
        }
    }
    player.greetingShown = 0;
}

void autoPickUpMoneyAndArrows(MessageLog& log) {
    Cell* cell = cellUnderPlayer();
    if (!cell) return;
    pickUpCoins(player, log);
    if (!player.autoPickUpAmmo) return;

    std::vector<ItemData>& items = cell->items;
    for (std::size_t i = 0; i < items.size();) {
        if (items[i].type != arrowItemType) {
            ++i;
            continue;
        }
        appendWords(log, items[i].quantity == 1 ? "You pick up the arrow. " : "You pick up the arrows. ");
        // Copied before the erase, after which items[i] is the next item or past the end; for the
        // same reason i does not advance.
        const int quantity = items[i].quantity;
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        player.addArrows(quantity);
    }
    // Each pick-up sorts the pack, so the walk starts over after it.
    for (std::size_t i = 0; i < items.size();) {
        // A copy, not a reference: takeAmmunition still needs the item after the erase has removed
        // it from the cell.
        const ItemData item = items[i];
        if (item.type < 0 || item.type >= ItemTypeCount || itemTypes[item.type].itemClass != ClassAmmunition) {
            ++i;
            continue;
        }
        appendWords(log, "You pick up the ammunition. ");
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        takeAmmunition(player, item);
        i = 0;
    }
}

void onPlayerEnteredCell(MessageLog& log) {
    if (!cellUnderPlayer()) return;
    // What the cell opens (the ball of light's training) comes of the move
    // that brought him here, and is saved with that move done.
    const StepOnScope stepOn;
    rollRandomTeleport(log);
    describeStairsUp(log);
    describeStairsDown(log);
    // Has to come before autoPickUpMoneyAndArrows, which removes coins and arrows from the cell;
    // the other way round they would be gone before they were named.
    describeItemsHere(log);
    describeCamp(log);
    describeAltar(log);
    describeSnowHeap(log);
    describeIceMirror(log);
    describeIceHole(log);
    describeSpiritVeil(log);
    describeScrollPedestal(log);
    describeAdventurerBody(log);
    describeBloodStand(log);
    enterLightBall(log);
    meetRotatingMask(log);
    greetAdjacentNpc(log);
    rollMonsterAmbushEvent(log);
    rollCatchColdEvent(log);
    rollSlipOnIce(log);
    rollSnowHoleEvent(log);
    rollFallingStalactite(log);
    rollEarthquakeEvent(log);
    rollColdWindEvent(log);
    rollWarmBreezeEvent(log);
    rollPriestPrayerEvent(log);
    rollAvalancheEvent(log);
    // A trap can move the player to another cell or floor. The pick-up below then works on the
    // landing cell, although nothing in this pass has described what lies there.
    triggerTrap(log);
    revealAdjacentTraps(log);
    rollBuriedItemFind(log);
    autoPickUpMoneyAndArrows(log);
}
