#include "items/equipment_menu.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "items/equipment.h"
#include "items/equipment_slots.h"
#include "items/item_names.h"
#include "lifecycle/save_game.h"
#include "lifecycle/termination.h"

namespace {

using keys::Escape;

// The menu's message area: four lines of at most 20 characters.
constexpr int MessageColumn = 59;
constexpr int FirstMessageRow = 16;
const char* const MessageBlank = "                    ";

// The picker lists every fitting item, this many a page. The first rows are
// lettered 'a' to 'z' across the pages and chosen by their letter from any
// page; the rows after those are lettered 'A', 'B'... afresh on each page
// and chosen by that letter while their page is shown.
constexpr int PickerRowsPerPage = 19;
constexpr int LowerCaseRows = 26;

// The first row of the page that takes an upper-case letter.
int firstUpperCaseRow(int page) { return std::max(LowerCaseRows, page * PickerRowsPerPage); }

char pickerRowLetter(int k) {
    if (k < LowerCaseRows) return static_cast<char>('a' + k);
    return static_cast<char>('A' + k - firstUpperCaseRow(k / PickerRowsPerPage));
}

// The row a key chooses while the page is shown, or -1.
int pickerRowOfKey(int key, int page, int rowCount) {
    if (key >= 'a' && key <= 'z') return key - 'a' < rowCount ? key - 'a' : -1;
    if (key < 'A' || key > 'Z') return -1;
    const int k = firstUpperCaseRow(page) + key - 'A';
    const int pageEnd = std::min(rowCount, (page + 1) * PickerRowsPerPage);
    return k < pageEnd ? k : -1;
}

void printMessageLines(std::initializer_list<const char*> lines, int colour) {
    int row = FirstMessageRow;
    for (const char* line : lines) printTextAt(line, MessageColumn, row++, colour);
}

void eraseMessageRows(int lastRow) {
    for (int row = FirstMessageRow; row <= lastRow; ++row) printTextAt(MessageBlank, MessageColumn, row, Black);
}

// A refusal: its lines and "   (Press space)" in red until the space bar.
void refuseLines(std::initializer_list<const char*> lines) {
    printMessageLines(lines, Red);
    const int pressRow = FirstMessageRow + static_cast<int>(lines.size());
    printTextAt("   (Press space)", MessageColumn, pressRow, Red);
    waitForSpaceKey();
    eraseMessageRows(pressRow);
}

void showBlessMessage(int lastBless) {
    if (lastBless == BlessBlessed) {
        printMessageLines({"A blessed item! It's", "better than a normal", "item of its kind."}, LightCyan);
    } else if (lastBless == BlessCursed) {
        printMessageLines({"A cursed item! It's", "worse than a normal", "one, and you can't", "unequip it!"},
                          LightCyan);
    }
}

// What the picker lists, told by its arguments.
enum class Fit {
    None,
    MainWeapon,
    SecondWeapon,
    MainSwap,
    SecondSwapWeapon,
    Thrown,
    Shield,
    SwapShield,
    Armour,
    Amulet,
    RightRing,
    LeftRing,
    Cloth,
};

Fit fitOf(int slotKind, bool clothOrSwap, bool thrown, bool secondSlot) {
    if (thrown) return Fit::Thrown;
    switch (slotKind) {
        case 1:
            if (clothOrSwap) return secondSlot ? Fit::SecondSwapWeapon : Fit::MainSwap;
            return secondSlot ? Fit::SecondWeapon : Fit::MainWeapon;
        case WearShield: return secondSlot ? Fit::SwapShield : Fit::Shield;
        case WearHead:
        case WearHands:
        case WearLegs:
        case WearFeet:
        case WearChest: return clothOrSwap ? Fit::Cloth : Fit::Armour;
        case WearRing: return secondSlot ? Fit::LeftRing : Fit::RightRing;
        case WearAmulet: return Fit::Amulet;
        default: return Fit::None;
    }
}

bool heldIn(int index, std::initializer_list<int> slotValues) {
    for (int slotValue : slotValues) {
        if (slotValue == index) return true;
    }
    return false;
}

// Whether the pack item is listed. The worn item itself is listed (to take
// it off); items worn in the slot's partner are not, nor a ring or amulet of
// the effect the other hand's ring already gives.
bool fitsSlot(const Player& p, Fit fit, int slotKind, int index) {
    const ItemType* kind = slotItemType(p, index);
    if (kind == nullptr) return false;
    const bool weapon = kind->itemClass == ClassWeapon;
    const bool oneHanded = weapon && kind->subKind == GripOneHanded;
    const bool shield = kind->itemClass == ClassArmour && kind->subKind == WearShield;
    const bool ring = kind->itemClass == ClassAccessory && kind->subKind == WearRing;
    switch (fit) {
        case Fit::MainWeapon: return weapon && !heldIn(index, {p.secondWeapon, p.mainHandSwap, p.secondHandSwap});
        case Fit::SecondWeapon: return oneHanded && !heldIn(index, {p.mainWeapon, p.mainHandSwap, p.secondHandSwap});
        case Fit::MainSwap: return weapon && !heldIn(index, {p.mainWeapon, p.secondWeapon, p.secondHandSwap});
        case Fit::SecondSwapWeapon: return oneHanded && !heldIn(index, {p.mainWeapon, p.secondWeapon, p.mainHandSwap});
        case Fit::Thrown: return kind->itemClass == ClassAmmunition && p.carriedItems[index].type != arrowItemType;
        case Fit::Shield: return shield && index != p.secondHandSwap;
        case Fit::SwapShield: return shield && index != p.shield;
        case Fit::Armour: return kind->itemClass == ClassArmour && kind->subKind == slotKind;
        case Fit::Cloth: return kind->itemClass == ClassCloth && kind->subKind == slotKind;
        case Fit::Amulet:
            if (kind->itemClass != ClassAccessory || kind->subKind != WearAmulet || index == p.leftRing) return false;
            return p.leftRing == -1 || kind->primaryValue != wornAccessoryKind(3);
        case Fit::RightRing:
            if (!ring || index == p.leftRing) return false;
            return p.leftRing == -1 || kind->primaryValue != wornAccessoryKind(3);
        case Fit::LeftRing:
            if (!ring || index == p.rightRing) return false;
            return p.rightRing == -1 || kind->primaryValue != wornAccessoryKind(2);
        case Fit::None: break;
    }
    return false;
}

// Whether the row's letter is red: the item is worn in a slot of the kind the
// picker serves.
bool wornForFit(const Player& p, Fit fit, int index) {
    switch (fit) {
        case Fit::MainWeapon:
        case Fit::SecondWeapon:
        case Fit::MainSwap:
        case Fit::SecondSwapWeapon:
            return heldIn(index, {p.mainWeapon, p.secondWeapon, p.mainHandSwap, p.secondHandSwap});
        case Fit::Thrown: return index == p.thrownWeapon;
        case Fit::Shield:
        case Fit::SwapShield:
        case Fit::Armour:
            return heldIn(index, {p.chestArmour, p.leggings, p.gauntlets, p.boots, p.helmet, p.shield,
                                  p.secondHandSwap});
        case Fit::Amulet:
        case Fit::RightRing:
        case Fit::LeftRing: return heldIn(index, {p.rightRing, p.amulet, p.leftRing});
        case Fit::Cloth:
            return heldIn(index, {p.clothShirt, p.clothTrousers, p.clothGloves, p.clothSocks, p.clothCap});
        case Fit::None: break;
    }
    return false;
}

std::string oneDecimalOf(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

std::string pickerRowText(const ItemData& item) {
    const ItemType& kind = itemTypes[item.type];
    const std::string name = formatItemName(item.type, item.prefixOrWetness, item.identified);
    const std::string durability =
        " (Durability: " + std::to_string(item.durability) + "/" + std::to_string(kind.maxDurability) + ", Base+: ";
    const float meanDamage = static_cast<float>(kind.primaryValue + kind.secondaryValue) * 0.5f;
    switch (kind.itemClass) {
        case ClassWeapon:
            return (kind.subKind == GripOneHanded ? "1H " : "2H ") + name + durability + oneDecimalOf(meanDamage) + ")";
        case ClassArmour:
        case ClassCloth: {
            const int armour = kind.subKind == WearShield ? kind.primaryValue / 2 : kind.primaryValue;
            return name + durability + std::to_string(armour) + ")";
        }
        case ClassAmmunition:
            return std::string(kind.name) + " (Quantity: " + std::to_string(item.quantity) +
                   ", Base+: " + oneDecimalOf(meanDamage) + ")";
        default: return shownItemName(item);
    }
}

int pickerTextColour(const ItemData& item) {
    if (!item.identified) return DarkGrey;
    if (item.blessState == BlessCursed) return LightRed;
    if (item.blessState == BlessBlessed) return Yellow;
    return LightBlue;
}

void drawPickerHeader() {
    printTextAt("    space = exit    red letter = equipped item", 14, 0, Cyan);
    printTextAt("select the equipped item if you want to unequip it", 14, 1, Cyan);
    for (int row = 0; row <= 1; ++row) {
        printCharAt('|', 0, row, Cyan);
        printCharAt('|', 79, row, Cyan);
    }
    printTextAt(std::string(80, '-'), 0, 2, Cyan);
}

// The foot of a page shown once the whole list has gone by, when there is
// more than one: where the player is and how to turn the pages.
void drawPickerFoot(int page, int pages) {
    if (pages < 2) return;
    const std::string foot = "Page " + std::to_string(page + 1) + "/" + std::to_string(pages) +
                             "    - or page up = previous page    + or page down = next page";
    printTextAt(foot, centredColumn(foot), 24, LightCyan);
}

// A full-screen notice in red with "Press a key" under it.
void showPickerNotice(const char* text, int column, int row) {
    printTextAt(text, column, row, Red);
    printTextAt("Press a key", 34, row + 1, Red);
    waitForAnyKey();
    clearScreen();
}

// The refusals that keep the picker of a slot from opening, in the order
// they are checked; null when none applies.
struct Refusal {
    const char* first;
    const char* second;
};

Refusal weaponPairRefusal(const Player& p, char key) {
    const ItemType* main = slotItemType(p, p.mainWeapon);
    const bool mainTwoHanded = main != nullptr && main->subKind != GripOneHanded;
    if (key == 'b') {
        if (main == nullptr) return {"Fill the other", "weapon slot first."};
        if (mainTwoHanded) return {"You already wield", "a two handed weapon!"};
        if (p.shield != -1) return {"You already use", "a shield!"};
    } else if (key == 'd') {
        if (mainTwoHanded) return {"You already wield", "a two handed weapon!"};
        if (p.secondWeapon != -1) return {"You already wield", "two weapons!"};
    } else if (key == 's') {
        const ItemType* readied = slotItemType(p, p.mainHandSwap);
        if (readied == nullptr) return {"Fill the other swap", "slot first."};
        if (readied->subKind != GripOneHanded) return {"You already readied", "a two handed weapon!"};
    }
    return {nullptr, nullptr};
}

// The picker's arguments under each menu letter a..r: slot kind, cloth or
// swap, thrown, second slot. The thrown slot c passes slot kind 4 with the
// thrown flag, which alone decides its list. The letter s asks which one it
// is first.
struct PickerArguments {
    int slotKind;
    bool clothOrSwap;
    bool thrown;
    bool secondSlot;
};
constexpr PickerArguments pickerArguments['r' - 'a' + 1] = {
    {1, false, false, false},         {1, false, false, true},          {WearHead, false, true, false},
    {WearShield, false, false, false}, {WearChest, false, false, false}, {WearLegs, false, false, false},
    {WearHands, false, false, false},  {WearFeet, false, false, false},  {WearHead, false, false, false},
    {WearAmulet, false, false, false}, {WearRing, false, false, false},  {WearRing, false, false, true},
    {WearChest, true, false, false},   {WearLegs, true, false, false},   {WearHands, true, false, false},
    {WearFeet, true, false, false},    {WearHead, true, false, false},   {1, true, false, false},
};

// The second-hand swap slot takes a one-handed weapon or a shield. The
// screen's leave keys walk away from the question: it is taken away, no
// list opens and the screen waits for its next key.
std::optional<PickerArguments> askSecondSwapKind() {
    printMessageLines({"Would you ready a", "one-handed (w)eapon", "or a (s)hield?"}, LightCyan);
    for (;;) {
        const int key = readKey();
        if (key == 'w') return PickerArguments{1, true, false, true};
        if (key == 's') return PickerArguments{WearShield, false, false, true};
        if (isLeaveKey(key)) {
            eraseMessageRows(FirstMessageRow + 2);
            return std::nullopt;
        }
    }
}

}  // namespace

bool Player::checkSlotLocked(char slotLetter) {
    if (slotLetter < 'a' || slotLetter > 'q' || slotLetter == 'c') return false;
    const int slot = slotOfMenuLetter(slotLetter);
    const int cover = armourOverCloth(slot);
    if (cover != -1) {
        const ItemData* armour = slotItem(*this, equipment[cover]);
        if (armour != nullptr && armour->blessState == BlessCursed) {
            refuseLines({"That slot is blocked", "by the cursed armor", "worn over it!"});
            return true;
        }
    }
    const ItemData* item = slotItem(*this, equipment[slot]);
    if (item == nullptr || item->blessState != BlessCursed) return false;
    refuseLines({"That item is cursed!", "You can't remove it."});
    return true;
}

int Player::pickItemForSlot(int slotKind, bool clothOrSwap, bool thrown, bool secondSlot) {
    clearScreen();
    drawPickerHeader();
    const Fit fit = fitOf(slotKind, clothOrSwap, thrown, secondSlot);
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(carriedItems.size()); ++i) {
        if (fitsSlot(*this, fit, slotKind, i)) rows.push_back(i);
    }
    const int rowCount = static_cast<int>(rows.size());
    const auto drawRow = [&](int k) {
        const int row = 4 + k % PickerRowsPerPage;
        const ItemData& item = carriedItems[rows[k]];
        printCharAt('[', 6, row, Green);
        printCharAt(pickerRowLetter(k), 7, row, wornForFit(*this, fit, rows[k]) ? LightRed : LightGreen);
        printCharAt(']', 8, row, Green);
        printTextAt(pickerRowText(item), 10, row, pickerTextColour(item));
    };
    for (int k = 0; k < rowCount; ++k) {
        if (k > 0 && k % PickerRowsPerPage == 0) {
            printTextAt("Remember the items, new page coming.", 25, 24, LightCyan);
            waitForAnyKey();
            clearScreen();
            drawPickerHeader();
        }
        drawRow(k);
    }
    if (rowCount == 0) {
        showPickerNotice("No items of that type!", 30, 10);
        return 0;
    }

    // Keys are read on the last page; the pages before can be shown again.
    const int pages = (rowCount + PickerRowsPerPage - 1) / PickerRowsPerPage;
    int page = pages - 1;
    drawPickerFoot(page, pages);
    // 'z' leaves only while it names no row.
    int chosen = -1;
    while (chosen < 0) {
        const int key = readKey();
        if (key == Escape || key == '`' || key == ' ' || (key == 'z' && rowCount <= 'z' - 'a')) {
            clearScreen();
            return 0;
        }
        const bool previous = key == '-' || key == keys::PreviousPage;
        const bool next = key == '+' || key == keys::NextPage;
        if ((previous && page > 0) || (next && page < pages - 1)) {
            page += previous ? -1 : 1;
            clearScreen();
            drawPickerHeader();
            for (int k = page * PickerRowsPerPage; k < std::min(rowCount, (page + 1) * PickerRowsPerPage); ++k)
                drawRow(k);
            drawPickerFoot(page, pages);
            continue;
        }
        const int k = pickerRowOfKey(key, page, rowCount);
        if (k >= 0) chosen = rows[k];
    }

    int result;
    if (slotKind == WearShield) {
        result = secondSlot ? toggleReadiedItem(chosen, true) : toggleEquipItem(chosen);
    } else if (slotKind == 1 && clothOrSwap) {
        result = toggleReadiedItem(chosen, secondSlot);
    } else {
        result = secondSlot ? equipSecondary(chosen) : toggleEquipItem(chosen);
    }
    clearScreen();
    if (result == -2) {
        showPickerNotice("Couldn't equip the item. You can't wield that many items at a time.", 6, 11);
        return 0;
    }
    return result;
}

int Player::showEquipment(int reset, int lastBless) {
    if (reset) equipmentChanged = 0;
    bool picked = false;
    int bless = lastBless;
    // A pick changes what is worn while the screen stays open for more of
    // them, the time passing only once it closes: from the first pick on,
    // the visit is one whole action.
    std::optional<WholeActionScope> wholeVisit;
    for (;;) {
        clearScreen();
        drawEquipmentScreen(false);
        showBlessMessage(bless);
        if (hitPoints < 1) {
            waitForOneOfKeys(LeaveKeys);
            return 1;
        }
        bool redraw = false;
        while (!redraw) {
            const int key = readKey();
            if (isLeaveKey(key)) return picked || equipmentChanged ? 1 : 0;
            if (bless != 0) eraseMessageRows(FirstMessageRow + 3);
            if (key < 'a' || key > 's') continue;
            const Refusal refusal = weaponPairRefusal(*this, static_cast<char>(key));
            if (refusal.first != nullptr) {
                refuseLines({refusal.first, refusal.second});
                continue;
            }
            if (checkSlotLocked(static_cast<char>(key))) continue;
            const std::optional<PickerArguments> args =
                key == 's' ? askSecondSwapKind() : std::optional(pickerArguments[key - 'a']);
            if (!args) continue;
            if (!wholeVisit) wholeVisit.emplace();
            if (!wholeVisit->begun()) {
                // No memory to keep the game from before the pick, nor to
                // save it: the pick is not made.
                wholeVisit.reset();
                showSaveFailureGoingOn();
                redraw = true;
                continue;
            }
            // Readying a swap weapon changes nothing the player wears.
            if (key <= 'q') equipmentChanged = 1;
            bless = pickItemForSlot(args->slotKind, args->clothOrSwap, args->thrown, args->secondSlot);
            picked = true;
            redraw = true;
        }
    }
}

void Player::triggerNoxiousArmour(int packIndex) {
    const ItemData* item = slotItem(*this, packIndex);
    if (item == nullptr || item->prefixOrWetness < 0 || prefixKindOf(*item) != PrefixPutrid) return;
    appendWords(
        "As you were putting on the piece of armor, the piece started slowly glowing green. Now that you're "
        "finished the glow suddenly dims and explodes into a cloud of noxious fumes! You feel ill, and so should "
        "anyone nearby. ");
    const int fever = rng.below(150);
    feverTurns += 150 + fever;
    const int sickness = rng.below(50);
    sicknessTurns += 50 + sickness;
    const int poison = rng.below(15);
    poisonTurns += 10 + poison;
}
