/*
 * Turns gold and carried items into piety, and piety into a heal or an uncursing. A sacrifice
 * takes two steps: Player::chooseSacrifice answers an item's index, -2 for gold or another
 * negative number for nothing, and Player::sacrificeAtAltar carries that answer out. Quick
 * sacrifices skip the second step, since they change the pack and the piety while the list is
 * still open. Player::prayToGoddess answers 1 for a prayer that was granted and 0 otherwise.
 */
#include "world/altar.h"

#include <algorithm>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "dungeon/floor_kinds.h"
#include "items/item_picker.h"
#include "items/list_cursor.h"
#include "items/pack.h"
#include "monsters/named_demons.h"
#include "world/deep_smith.h"
#include "world/item_pickers.h"
#include "world/piety.h"

namespace {

// Waits for one of the keys and answers it. Every question here gives or
// spends for good, so only a key pressed once it shows answers.
int readOneOf(const std::string& accepted) {
    terminalFlushInput();
    for (;;) {
        const int key = readKey();
        if (isOneOfKeys(key, accepted)) return key;
    }
}

// "113%": the piety as a share of one prayer.
std::string pietyPercentText(const Player& p) { return std::to_string(pietyPercent(p)) + "%"; }

void healByPrayer(Player& p) {
    appendWords("A breeze carries snow-flakes which melt on you. You feel better. ");
    // The larger of the two is kept, so points already above their maximum are not lost.
    p.hitPoints = std::max(p.hitPoints, p.maxHitPoints);
    p.specialPoints = std::max(p.specialPoints, p.maxSpecialPoints);

    const int kind = floorKindOf(p.floorIndex);
    // Until this demon is slain, warmth outside the tropical floors is brought up to at least
    // 9000: 3000 becomes 9000, while 9500 stays. Afterwards, away from the cold walls, 0 to 1000
    // is left alone and anything outside it becomes 1000, so 400 stays and -50 turns into 1000.
    if (!p.demonSlain[Uramesiel]) {
        if (kind == KindTropical) {
            p.warmth = 2001;
        } else if (p.warmth < 9000) {
            p.warmth = 9000;
        } else if (p.warmth > 10000) {
            p.warmth = 8000;
        }
    } else if (kind == KindColdWalls) {
        p.warmth = 8000;
    } else if (p.warmth > 1000 || p.warmth < 0) {
        p.warmth = 1000;
    }

    // The points were filled first, so a frostbite's return lifts the
    // maximum above them.
    p.cureAilments();
}

void uncurseByPrayer(Player& p) {
    appendWords(
        "A warm and thin ice layer covers you. After a second of immobilized standing the layer is shattered. Your "
        "equipment feels lighter. ");
    // Player::prayToGoddess makes the same call with false beforehand, and offers the uncursing
    // only where that answers something other than 0.
    p.uncurseWornItems(true);
}

// Answers whether the player, asked on the message rows, chose to pray.
bool confirmPrayer() {
    blankScreenRows(19, 21);
    printMessageText("You sense the Goddess' presence. Do you really want to pray? (Y/n)", 19);
    const bool yes = readYesOrNo(YesKeys::CapitalOnly);
    blankScreenRows(19, 19);
    return yes;
}

enum class PrayerGift { Heal, Uncursing, None };

// Asks for the heal or the uncursing. A leave key walks away from the
// prayer as a no to it does: nothing is asked of the Goddess.
PrayerGift chooseGift() {
    blankScreenRows(19, 21);
    printMessageText("You can focus your mind on your physical well-being or your equipment.", 19);
    printMessageText("Do you want a full (H)eal or full (U)ncursing of what you're wearing?", 20);
    const int key = readOneOf(std::string("HU").append(LeaveKeys));
    blankScreenRows(19, 20);
    if (isLeaveKey(key)) return PrayerGift::None;
    // readOneOf lets through H, U and the leave keys alone, and those last have returned above, so
    // any other key here is U.
    return key == 'H' ? PrayerGift::Heal : PrayerGift::Uncursing;
}

constexpr const char* EquippedNotice = "You can't sacrifice equipped items! (Press space)";
constexpr const char* WorthlessNotice = "The Goddess doesn't accept such worthless items! (Press space)";

// Shows the notice when the item may not be offered.
bool refusedOffering(const Player& p, int index) {
    // Tested before the class, so equipped ammunition gets the notice about equipped items.
    if (isEquipped(p, index)) {
        showListNotice(EquippedNotice, 15);
        return true;
    }
    if (itemTypes[p.carriedItems[index].type].itemClass == ClassAmmunition) {
        showListNotice(WorthlessNotice, 8);
        return true;
    }
    return false;
}

// Offers one unit of the item under the cursor while the list stays open;
// answers -1 when the pack ran empty and the list must close.
int quickSacrifice(Player& p, ListCursor& cursor) {
    const int index = cursor.index();
    const int cost = prayerCost(p);
    // The value is looked up by index, so it is taken before the unit is used up, after which the
    // index may no longer stand for this item. The percentage below is read after the gain and so
    // counts this gift.
    p.piety += itemSellValue(p, index);
    const std::string feeling = pietyFeeling(p.piety, cost);
    const std::string percent = pietyPercentText(p);
    const std::string text = feeling.empty() ? "You sacrifice it. Your piety is at " + percent + "."
                                             : "You sacrifice it. " + feeling + " (Piety " + percent + ")";
    // With the pack empty there is no list left to write under, so the sentence goes to the
    // message log instead.
    if (!useUpOneFromOpenList(p, cursor)) {
        appendWords(text + " ");
        return -1;
    }
    redrawItemList(p, cursor);
    // A text wider than the screen starts at its left edge and is cut at
    // its right.
    printTextAt(text, centredColumn(text), 24, LightCyan);
    return PickerKeepGoing;
}

// Logs how the Goddess takes the gift, by the piety it brought.
void reportGift(const Player& p) {
    // Callers add the gift to the piety first, so both the feeling and the percentage show the new
    // total.
    const int cost = prayerCost(p);
    const std::string feeling = pietyFeeling(p.piety, cost);
    if (!feeling.empty()) appendWords(feeling + " ");
    appendWords("(Piety " + pietyPercentText(p) + ") ");
}

int offerGold(Player& p) {
    blankScreenRows(19, 20);
    printMessageText("How much would you like to sacrifice? (z = exit)", 19);
    const int amount = chooseGoldFraction(p);
    // A negative amount is the exit and passes without a word, while zero gets an answer. Neither
    // touches the gold or the piety.
    if (amount < 0) return 0;
    if (amount == 0) {
        appendWords("Zero gold isn't enough. ");
        return 0;
    }
    // Gold counts one for one: 50 gold pieces bring 50 piety.
    p.piety += amount;
    p.gold -= amount;
    appendWords(
        "You place the money at the altar and pray. The money freezes completely and shatters into pieces! You feel "
        "that the Goddess accepts your gift. ");
    reportGift(p);
    return 0;
}

int offerItem(Player& p, int index) {
    const ItemData& item = p.carriedItems[index];
    // The worth of a single unit: at 12 each, a stack of three brings 36 when all are offered and
    // 12 when one is.
    const int value = itemSellValue(p, index);
    bool all = false;
    // A single unit is offered without a question, with all left false.
    if (item.quantity >= 2) {
        blankScreenRows(19, 19);
        printMessageText("Sacrifice (O)ne, (A)ll or (N)one of your items?", 19);
        // Escape offers none, as it answers no.
        const int key = readOneOf("yYoOaAnN\033");
        if (isNoKey(key)) return 0;
        // Y falls through to a single unit just as O does.
        all = key == 'a' || key == 'A';
    }
    if (all) {
        appendWords(
            "You place the items at the altar and pray. The items freeze completely and shatter into pieces! You "
            "feel that the Goddess accepts your gift. ");
        p.piety += value * item.quantity;
    } else {
        appendWords(
            "You place the item at the altar and pray. The item freezes completely and shatters into pieces! You "
            "feel that the Goddess accepts your gift. ");
        p.piety += value;
    }
    reportGift(p);
    // The pack changes last, because item refers into carriedItems and its quantity is still read
    // above.
    if (all) {
        removeCarriedItem(p, index);
    } else {
        useUpOneCarriedItem(p, index);
    }
    p.updateDerivedStats();
    return 0;
}

}  // namespace

std::string pietyFeeling(int piety, int cost) {
    if (piety < cost) return "";
    // The highest band is tested first. At a cost of 100, a piety of 99 earns nothing and 200 the
    // firm touch; between them the light touch begins at 100 + PietyPerStep.
    if (piety >= 2 * cost) return "You feel a firm godly touch on your shoulder.";
    if (piety >= cost + PietyPerStep) return "You feel a light divine touch on your shoulder.";
    return "You can almost feel Her touching your shoulder.";
}

int Player::prayToGoddess() {
    // Kept from before prayersMade grows, so the price taken at the end is the one the piety was
    // measured against.
    const int cost = prayerCost(*this);
    bool refused = false;
    if (piety < cost) {
        appendWords("You can't sense the Goddess' presence. You need to sacrifice more to reach Her. ");
        refused = true;
    } else if (confirmPrayer()) {
        // With no curse to lift there is nothing to choose between, and the prayer heals without
        // asking.
        const PrayerGift gift = uncurseWornItems(false) == 0 ? PrayerGift::Heal : chooseGift();
        // Walking away spends no piety and counts no prayer; it goes on to the altar hint below,
        // as a no to the first question does.
        if (gift != PrayerGift::None) {
            ++prayersMade;
            if (gift == PrayerGift::Heal) {
                healByPrayer(*this);
            } else {
                uncurseByPrayer(*this);
            }
            updateDerivedStats();
            piety -= cost;
            return 1;
        }
    }
    bool hinted = false;
    // Praying works away from altars too, so the floor and the position are checked before they
    // index the map.
    if (floorIndex >= 0 && floorIndex < FloorCount && onMap(x, y) && dungeon[floorIndex].at(x, y).glyph == '_') {
        appendWords(std::string("(To sacrifice at this altar, press '") + static_cast<char>(keyBindings[UseFeature]) +
                    "'.) ");
        hinted = true;
    }
    if (refused || hinted) messageLog.flush(false);
    return 0;
}

int Player::chooseSacrifice() {
    if (carriedItems.empty()) {
        // Without items there is no list to open, so gold is offered directly.
        if (gold > 0) return -2;
        appendWords("Your inventory is empty! ");
        moveCursorToPlayer();
        return -1;
    }
    // The picker's -1 also stands for leaving the list, so this flag, set through the capture,
    // tells the choice of money apart from it.
    bool money = false;
    const ItemPicker picker{
        "   8 = up     page down = next page     s = sacrifice     S = quick sacrifice",
        "   2 = down   page up = previous page   m = offer money   z = exit",
        0,
        [](const ItemData&) { return false; },
        nullptr,
        [&money](Player& p, ListCursor& cursor, int key) {
            if (key == 'm') {
                if (p.gold < 1) return PickerKeepGoing;
                money = true;
                return -1;
            }
            const bool offer = key == 's';
            const bool quick = key == 'S' || isEnterKey(key);
            if (!offer && !quick) return PickerKeepGoing;
            if (refusedOffering(p, cursor.index())) return PickerKeepGoing;
            return offer ? cursor.index() : quickSacrifice(p, cursor);
        },
    };
    const int index = pickCarriedItem(*this, picker);
    // The offer that follows asks its questions on the message rows, so the map is put back behind
    // them; leaving the list skips this.
    if (money || index >= 0) showMapBehindDialogue(*this);
    return money ? -2 : index;
}

int Player::sacrificeAtAltar(int choice) {
    if (choice == -2) return offerGold(*this);
    // Turns away the -1 of a closed list and any index past the end of the pack.
    if (choice < 0 || choice >= static_cast<int>(carriedItems.size())) return 0;
    return offerItem(*this, choice);
}
