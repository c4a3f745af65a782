/*
 * Runs a visit to a sage: openSageMenu finds one beside the player, shows the prices and hands a
 * single key to a single service. Services that need an item get its pack index from a chooser
 * first and do nothing on -1. A purchase checks the gold, pays through paySage and, except for the
 * resurrection, raises that sage's own price, from which his other charges are worked out. The
 * amount to pay is therefore always fixed before the price goes up.
 */
#include "world/sage_services.h"

#include <cstring>
#include <string>

#include "core/ailments.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "core/status_panel.h"
#include "items/appearance.h"
#include "items/item_names.h"
#include "lifecycle/termination.h"
#include "world/item_pickers.h"
#include "world/sage.h"

namespace {

using keys::Escape;
// Index into demonSlain; the resurrection price and the choice between heating and cooling depend
// on it.
constexpr int FinalDemon = 4;

bool finalDemonSlain(const Player& p) { return p.demonSlain[FinalDemon] != 0; }

// Every coin given to a sage is counted for the post-mortem.
void paySage(Player& p, int amount) {
    // Nothing is checked here: each caller compares the gold with the amount first, or the gold
    // would fall below 0.
    p.gold -= amount;
    p.goldPaidToSages += amount;
}

// The last sage of the list within one cell of the player on his floor.
int sageNextToPlayer(const Player& p) {
    // Stays -1 when no sage is near, and openSageMenu then returns without a menu.
    int found = -1;
    for (int i = 0; i < static_cast<int>(sages.size()); ++i) {
        const cSage& sage = sages[i];
        if (sage.floor == p.floorIndex && sage.x >= p.x - 1 && sage.x <= p.x + 1 && sage.y >= p.y - 1 &&
            sage.y <= p.y + 1)
            found = i;
    }
    return found;
}

// Cuts off the fraction: 0.75 of 110 is 82.5 and costs 82 coins.
int percentOf(int price, double fraction) { return static_cast<int>(price * fraction); }

// These amounts are worked out again in the services that charge them, so a formula must be
// changed in both places. At a price of 100 the menu shows healing 50, uncursing 90, potions 33,
// others 75, heating 50 and five arrows 4.
void showMenu(const Player& p, int price) {
    blankScreenRows(19, 21);
    printMessageText("                \"How may I help you today, traveller?\"               (z = Exit)", 19);
    printCentredAt("H(e)aling[" + std::to_string(price / 2) + "] | (U)ncursing[" +
                       std::to_string(percentOf(price, 0.9)) + "] | (I)dentifying[Potions " +
                       std::to_string(price / 3) + "/Others " + std::to_string(percentOf(price, 0.75)) + "]",
                   20, LightCyan);
    const std::string heating = finalDemonSlain(p) ? "(H)Cooling[" : "(H)eating/Food[";
    printCentredAt(heating + std::to_string(price / 2) + "] | (A)rrows[5=" + std::to_string(price / 25) +
                       "$] | (S)ell | Prepaid (R)esurrection[" + std::to_string(resurrectionPrice(p)) + "]",
                   21, LightCyan);
}

// Nothing the sage's potion would mend: special points below their maximum
// are no need.
bool healthy(const Player& p) { return p.hitPoints == p.maxHitPoints && !hasCurableAilment(p, Cure::Sage); }

// The kind is found by its exact name, so renaming it in the item table would leave the sage with
// no firemead to sell.
bool isFiremead(int type) { return std::strcmp(itemTypes[type].name, "firemead") == 0; }

void giveFiremead(Player& p) {
    // A bottle already carried just grows by one; a new pack entry is made only when there is
    // none.
    for (ItemData& item : p.carriedItems) {
        if (isFiremead(item.type)) {
            item.quantity += 1;
            return;
        }
    }
    // Would end without handing anything over if no kind matched, which is why buyHeatingOrFood
    // asks firemeadExists before it takes the money.
    for (int type = 0; type < ItemTypeCount; ++type) {
        if (!isFiremead(type)) continue;
        ItemData bottle;
        bottle.type = type;
        bottle.durability = itemTypes[type].maxDurability;
        bottle.blessState = BlessNormal;
        bottle.quantity = 1;
        bottle.identified = 1;
        bottle.knownEmpty = 0;
        bottle.prefixOrWetness = -1;
        p.carriedItems.push_back(bottle);
        p.sortInventory();
        p.updateDerivedStats();
        return;
    }
}

bool firemeadExists() {
    for (int type = 0; type < ItemTypeCount; ++type) {
        if (isFiremead(type)) return true;
    }
    return false;
}

}  // namespace

int resurrectionPrice(const Player& p) {
    if (finalDemonSlain(p)) return 2000;
    // Counted from the deepest floor reached, so climbing back up does not make it cheaper. Whole
    // division makes it rise in steps: deepest index 0 to 5 costs 500, 6 costs 750 and 20 costs
    // 1250.
    return ((p.deepestFloorIndex + 1) / 7 + 2) * 250;
}

// Answers 1 even when the player buys nothing; only a missing sage, a scope that did not begin and
// the resurrection offer give 0.
int Player::openSageMenu() {
    const int sage = sageNextToPlayer(*this);
    if (sage < 0) return 0;
    // A quick sale changes the pack while the list waits for the next one.
    const WholeActionScope wholeVisit;
    // wholeVisit lives until the method returns, so it spans whichever service is called below.
    if (!wholeVisit.begun()) return 0;
    showMenu(*this, sages[sage].price);
    // Healing is bought by its letter alone.
    terminalFlushInput();
    for (;;) {
        switch (readKey()) {
            case 'A':
            case 'a': buyArrows(sage); return 1;
            case 'E':
            case 'e': buyHealing(sage); return 1;
            case 'H':
            case 'h': buyHeatingOrFood(sage); return 1;
            case 'I':
            case 'i': buyIdentification(chooseItemToIdentify(0), sage); return 1;
            case 'R':
            case 'r': buyResurrectionInsurance(); return 0;
            case 'S':
            case 's': sellItem(chooseItemToSell()); return 1;
            case 'U':
            case 'u': buyUncursing(chooseEquippedItem(), sage); return 1;
            case 'Z':
            case 'z':
            case Escape:
            case '`': logSentence("\"Good luck on your quest.\""); return 1;
            default: break;
        }
    }
}

void Player::buyHealing(int sage) {
    // A reference, so that the rise below stays with this sage for the next purchase.
    int& price = sages[sage].price;
    if (gold < price / 2) {
        logSentence("You don't have enough gold.");
        return;
    }
    if (healthy(*this)) {
        logSentence("\"You are already healthy enough.\"");
        return;
    }
    takeAilmentsAway(*this, Cure::Sage);
    hitPoints = maxHitPoints;
    // Refilled along with the rest, although lacking special points alone does not get a player
    // past the healthy check.
    specialPoints = maxSpecialPoints;
    paySage(*this, price / 2);
    // From a price of 100 the player pays 50 and the price becomes 116, so the next healing costs
    // 58.
    price += price / 6;
    logSentence(
        "The sage gives you a bottle of strange liquid. You drink the whole potion, which tastes like mud. Before "
        "you notice, you are already healthy again.");
}

void Player::buyUncursing(int index, int sage) {
    if (index < 0) return;
    // chooseEquippedItem leaves its screen up when an item is chosen, so the map has to come back
    // before the question.
    returnToMap();
    int& base = sages[sage].price;
    ItemData& item = carriedItems[index];
    // Copied before blessState changes, so the question and the closing sentence use the same
    // words.
    const std::string name = shownItemName(item);
    const int price = percentOf(base, 0.9);
    blankScreenRows(19, 20);
    printMessageText("\"Shall I uncurse your " + name + " ?\" (y/n)", 19);
    printMessageText("\"It would cost " + std::to_string(price) + " coins.\"", 20);
    if (!readYesOrNo()) {
        logSentence("\"Oh..\"");
        return;
    }
    if (gold < price) {
        logSentence("You don't have enough money!");
        return;
    }
    paySage(*this, price);
    // The rise is a third of what was paid, not of the base: 100 charges 90 and goes up to 130.
    base += price / 3;
    item.blessState = BlessNormal;
    logSentence("The sage stares at your cursed " + name + " and begins to scream a spell! Your " + name +
                " begins to glow as the sage finishes his spell. " + name + " feels much lighter now.");
}

void Player::buyIdentification(int index, int sage) {
    if (index < 0) return;
    int& base = sages[sage].price;
    ItemData& item = carriedItems[index];
    const ItemType& type = itemTypes[item.type];
    // Kept from before the kind is known, because the last sentence pairs the looks with the true
    // name.
    std::string appearance;
    if (type.itemClass == ClassPotion) {
        appearance = potionAppearanceName(item.type);
    } else if (type.itemClass == ClassWand) {
        appearance = wandAppearanceName(item.type);
    } else {
        // Anything that is neither potion nor wand is taken for a ring or amulet, which holds
        // because chooseItemToIdentify accepts no other class.
        appearance = accessoryAppearanceName(item.type);
    }
    const int price = type.itemClass == ClassPotion ? base / 3 : percentOf(base, 0.75);
    showMapBehindDialogue(*this);
    blankScreenRows(19, 20);
    printMessageText("\"Shall I identify your " + appearance + "?\" (y/n)", 19);
    printMessageText("\"It would cost " + std::to_string(price) + " coins.\"", 20);
    if (!readYesOrNo()) {
        logSentence("\"Oh..\"");
        return;
    }
    if (gold < price) {
        logSentence("You don't have enough money.");
        return;
    }
    // Knowledge is kept by kind, so other items of this type become known too. A ring or amulet
    // also has a mark of its own, set for the chosen one alone.
    identifiedTypes[item.type] = 1;
    if (type.itemClass == ClassAccessory) item.identified = 1;
    paySage(*this, price);
    base += price / 3;
    appendWords("The sage tells you the true identity of ");
    appendWords(appearance + ": " + std::string(type.name) + ". ");
    describeItemEffect(index);
}

void Player::buyHeatingOrFood(int sage) {
    int& base = sages[sage].price;
    const int price = base / 2;
    if (gold < price) {
        logSentence("You don't have enough gold.");
        return;
    }
    // With the final demon slain there is no choice to make: the service only cools, down to 1000,
    // where before it offers food or a warmth of 9000.
    if (finalDemonSlain(*this)) {
        if (warmth <= 999) {
            logSentence("\"You are already cold enough.\".");
            return;
        }
        warmth = 1000;
        paySage(*this, price);
        base += base / 6;
        logSentence(
            "The sage points his wand at you! Suddenly you are surrounded by shimmering light. The sweaty heat "
            "seems to lift from your body. You feel cold.");
        return;
    }
    blankScreenRows(19, 21);
    printMessageText("\"The cost of either (H)eating or (F)ood is " + std::to_string(price) + " gold. How about it?\"", 19);
    printMessageText("(Upper case, z = exit)", 21);
    // A second upper case H waiting from the menu would buy heating at once, so keys typed ahead
    // are dropped.
    terminalFlushInput();
    for (;;) {
        const int key = readKey();
        if (isLeaveKey(key)) return;
        if (key == 'F') {
            // Without a firemead kind there is nothing to hand over, so
            // nothing is charged.
            if (!firemeadExists()) {
                logSentence("\"I have no firemead left.\"");
                return;
            }
            paySage(*this, price);
            base += base / 6;
            logSentence("The sage takes the money and hands you a bottle of firemead.");
            giveFiremead(*this);
            return;
        }
        if (key == 'H') {
            if (warmth >= 9001) {
                logSentence("\"You are already warm enough.\".");
                return;
            }
            warmth = 9000;
            paySage(*this, price);
            base += base / 6;
            logSentence(
                "The sage points his wand at you! Suddenly you are surrounded by shimmering light. The cold seems "
                "to lift from your body. You feel hot.");
            // The counter is not passed on: dryClothes is simply called five times with the same
            // 1500.
            for (int piece = 0; piece < 5; ++piece) dryClothes(1500);
            return;
        }
    }
}

void Player::buyArrows(int sage) {
    int& base = sages[sage].price;
    // Lines up with counts by position. At a base of 100 the three offers cost 4, 20 and 40, each
    // cut to whole coins.
    const int prices[] = {base / 25, base / 5, static_cast<int>(static_cast<float>(base) * 0.4f)};
    const int counts[] = {5, 25, 50};
    blankScreenRows(19, 21);
    printMessageText("\"How many arrows would you like to buy?\"", 19);
    printMessageText("(A) Five [" + std::to_string(prices[0]) + " gold]  |  (B) Twenty five [" + std::to_string(prices[1]) +
            " gold]  |  (C) Fifty [" + std::to_string(prices[2]) + " gold]",
        20);
    printMessageText("(Upper case, z = exit)", 21);
    // Drops keys typed ahead, since a waiting upper case A would buy five arrows unasked.
    terminalFlushInput();
    int choice = -1;
    while (choice < 0) {
        const int key = readKey();
        if (isLeaveKey(key)) return;
        // The letter becomes the index into both arrays: 'B' gives 1, twenty-five arrows. Lower
        // case letters from the menu habit do not count here.
        if (key >= 'A' && key <= 'C') choice = key - 'A';
    }
    const int price = prices[choice];
    if (gold < price) {
        logSentence("You don't have enough money.");
        return;
    }
    addArrows(counts[choice]);
    paySage(*this, price);
    // A large order raises the base more: five arrows for 4 add 1, fifty for 40 add 13.
    base += price / 3;
    logSentence("\"Here you go.\"");
}

void Player::buyResurrectionInsurance() {
    if (resurrectionInsured) {
        logSentence("\"You have already insured yourself.\"");
        messageLog.flush(false);
        return;
    }
    // Depends on the player's progress and not on a sage's price, so this service needs no sage
    // index and makes nothing dearer.
    const int price = resurrectionPrice(*this);
    blankScreenRows(19, 21);
    printMessageText("\"If you pay me the meager price of " + std::to_string(price) + " gold pieces, I can resurrect you once",
        19);
    // The sentence begun on row 19 gets one of two endings on row 20, depending on whether the
    // gold is enough.
    if (gold < price) {
        printMessageText("if you die in the depths. Unfortunately you don't have the money to pay that.\"", 20);
        return;
    }
    printMessageText("if you die in the depths. Would you like to take this small.. Insurance?\" (y/n)", 20);
    const bool yes = readYesOrNo();
    blankScreenRows(19, 20);
    if (!yes) {
        logSentence("\"Do come back if you change your mind.\"");
        messageLog.flush(false);
        return;
    }
    logSentence(
        "The sage nods approvingly and writes something in his tiny notebook. You feel a small tingle inside.");
    messageLog.flush(false);
    paySage(*this, price);
    resurrectionInsured = 1;
    // Comes after the payment and the insurance mark, so the panel is drawn from the new values.
    drawStatusPanel();
}
