/*
 * Carries out one player command by passing its code to a Player method or to a helper here, and
 * reports whether the turn was used up. The helpers add what the plain methods leave to their
 * caller: refusals beforehand, and sorting, recomputed statistics, redrawing or the effects of the
 * entered cell afterwards. Moves take their own road, in which attacking comes before walking.
 * Commands that only show or switch something answer 0 whatever happens in them.
 */
#include "core/dispatch.h"

#include <vector>

#include "core/globals.h"
#include "core/message_words.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "lifecycle/help.h"
#include "lifecycle/save_game.h"
#include "world/step_on.h"

namespace {

// Resting speeds up recovery by pushing both regeneration counters, the special points' one twice
// as far. A move attempted while immobilised counts as such a rest too.
void restOneTurn(Player& p) {
    p.hpRegenCounter += 1;
    p.spRegenCounter += 2;
}

int rest(Player& p) {
    restOneTurn(p);
    // Only a repeated rest is counted. The repeat ends once the count reaches 50, and this turn
    // still passes.
    if (p.repeatKey == keyBindings[Rest]) {
        ++p.quickRestTurns;
        if (p.quickRestTurns > 49) p.repeatKey = NoRepeatKey;
    }
    return 1;
}

int useStairs(Player& p, bool up) {
    if (p.immobilisedTurns > 0) {
        appendWords("You can't move! ");
        messageLog.flush(false);
        return 0;
    }
    int used = up ? p.ascendStairs() : p.descendStairs();
    if (used == 0) return 0;
    // The player now stands on another cell, so its entry effects run just as after a step.
    onPlayerEnteredCell(messageLog);
    return 1;
}

int pickUpCommand(Player& p) {
    const Cell& cell = dungeon[p.floorIndex].at(p.x, p.y);
    // On a bare '|' cell the pick-up key uses the feature instead; items lying there come first.
    if (cell.items.empty() && cell.glyph == '|') return p.useDungeonFeature();
    if (p.pickUp() == 0) return 0;
    // The pack has changed, so its order and the load that follows from it are brought up to date.
    p.sortInventory();
    p.updateDerivedStats();
    return 1;
}

// Shooting, quick moves and throwing need a clear head.
bool refusedWhileConfused(const Player& p) {
    if (p.confusionTurns <= 0) return false;
    blankMessageRows();
    printTextAt("You are too confused to do that", 0, 19, LightCyan);
    return true;
}

// Whether the pack item sits in one of the eight slots whose items can
// carry a prefix.
bool inPrefixSlot(const Player& p, int index) {
    const int slots[8] = {p.mainWeapon, p.secondWeapon, p.shield, p.chestArmour,
                          p.leggings,   p.gauntlets,    p.helmet, p.boots};
    for (int slot : slots)
        if (slot == index) return true;
    return false;
}

int equipmentCommand(Player& p) {
    // Prefixes worn before the screen opens are noted by value, not by pack index, as the screen
    // may change what sits where. Swapping in an item with the same prefix row therefore counts as
    // nothing new.
    std::vector<int> notedPrefixes;
    for (int i = 0; i < static_cast<int>(p.carriedItems.size()); ++i) {
        int prefix = p.carriedItems[i].prefixOrWetness;
        if (inPrefixSlot(p, i) && prefix >= 0) notedPrefixes.push_back(prefix);
    }
    // The placeholder matches nothing later, because negative prefixes are skipped there.
    if (notedPrefixes.empty()) notedPrefixes.push_back(-1);

    if (p.showEquipment(1, 0) == 0) {
        returnToMap();
        return 0;
    }
    // The statistics come first, then the map is rebuilt over the cleared screen: remembered
    // cells, the current view, and the redraw.
    p.updateDerivedStats();
    clearScreen();
    dungeon[p.floorIndex].drawRemembered();
    fieldOfView.compute(dungeon[p.floorIndex], p.x, p.y, p.sightRadius);
    redrawScreen();

    int counted = 0;
    for (int i = 0; i < static_cast<int>(p.carriedItems.size()); ++i) {
        int prefix = p.carriedItems[i].prefixOrWetness;
        if (!inPrefixSlot(p, i) || prefix < 0) continue;
        bool noted = false;
        for (int n : notedPrefixes) noted = noted || n == prefix;
        if (noted) continue;
        // The range test guards the table lookup; a row beyond the table is still counted as a new
        // prefix below.
        if (prefix < ItemPrefixCount && itemPrefixes[prefix].id == PrefixBloodBane) {
            appendWords(
                "As your hand grips the weapon and it senses the blood coursing through your veins, a large "
                "bleeding wound appears on your arm to feed its thirst. ");
            int extra = rng.below(8);
            p.bleedingTurns += 10 + extra;
        }
        p.triggerNoxiousArmour(i);
        ++counted;
    }
    // The hint is given once for the whole visit, worded by the number of newly worn prefixes.
    if (counted == 1) {
        appendWords(
            "You have equipped an item that has a prefix. You can examine it in the inventory screen to check its "
            "effect. ");
    } else if (counted > 1) {
        appendWords(
            "You have equipped items that have a prefix. You can examine them in the inventory screen to check "
            "their effects. ");
    }
    return 1;
}

}  // namespace

int executeMove(Player& p, int direction) {
    // An answer of -1 ends the command without using time, any other nonzero one uses the turn,
    // and 0 lets the walk go on.
    int attack = p.attackInDirection(direction);
    if (attack == -1) return 0;
    if (attack != 0) return 1;
    // Tested after the attack, so an immobilised player can still strike a neighbour; trying to
    // walk costs him the turn.
    if (p.immobilisedTurns > 0) {
        restOneTurn(p);
        return 1;
    }
    int dx = directionDx(direction);
    int dy = directionDy(direction);
    // Each of these refusals leaves the player in place and costs no time. The entry effects run
    // only after a step that succeeded.
    if (isSageAtPlayerOffset(dx, dy)) return 0;
    if (p.checkOverburdened()) return 0;
    if (p.checkBerserkMove(dx, dy)) return 0;
    if (p.stepInDirection(direction) == 0) return 0;
    onPlayerEnteredCell(messageLog);
    return 1;
}

int executeCommand(Player& p) {
    switch (commandCode) {
        case Rest: return rest(p);
        case Quit: quitWithoutSavingCommand(p); return 0;
        case MoveNorth:
        case MoveSouth:
        case MoveWest:
        case MoveEast:
        case MoveNorthWest:
        case MoveNorthEast:
        case MoveSouthWest:
        // The move codes double as directions, so the command code is passed on unchanged.
        case MoveSouthEast: return executeMove(p, commandCode);
        case Ascend: return useStairs(p, true);
        case Descend: return useStairs(p, false);
        case PickUp: return pickUpCommand(p);
        case Inventory: return p.showInventory();
        case Equipment: return equipmentCommand(p);
        // The confusion test comes first, so a confused player never reaches the shooting command
        // and loses no time.
        case ShootBow: return refusedWhileConfused(p) ? 0 : p.shootCommand();
        case Chat: return p.chatWithAdjacentNpc();
        case SwapWeapons: p.swapWeapons(); return 0;
        case QuickMove: return refusedWhileConfused(p) ? 0 : p.quickMove();
        case ToggleAmmoPickUp: p.toggleAmmoAutoPickUp(); return 0;
        case Look: p.lookAround(); return 0;
        case Throw: return refusedWhileConfused(p) ? 0 : p.throwCommand();
        case UseFeature: return p.useDungeonFeature();
        case Pray: return p.prayToGoddess();
        case LearnSkills: return p.learnSkills(0);
        case UseSkills: return p.chooseSkillToUse();
        case Save: return saveAndQuitCommand(p);
        case Help: helpCommand(p); return 0;
        case MessageBuffer: messageLog.showHistoryScreen(); return 0;
        case CharacterInfo: p.showCharacterInfo(); return 0;
        case ChangeStyle: p.chooseFightingStyle(); return 0;
        case QuickUseSkill: return p.useQuickSkill();
        case CycleQuickSkill: p.cycleQuickSkill(); return 0;
        case ChangeTarget: p.changeTargetCommand(); return 0;
        default: return 0;
    }
}
