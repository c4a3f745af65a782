/*
 * Runs the smith's four services from one menu, each of which asks its questions first and takes
 * gold only once the player has settled the deal. Item pickers answer a pack index, negative when
 * nothing was chosen, and the services return on that without a charge. Repairing and crafting
 * share chooseGoldFraction to set the payment, while destroying and exchanging have fixed prices
 * checked against the purse. Payments go through paySmith, so the purse and the running total
 * change together. Services that alter the pack use the index before sorting, because sorting can
 * move the items.
 */
#include "world/deep_smith.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "items/item_names.h"
#include "items/pack.h"
#include "lifecycle/termination.h"
#include "world/item_pickers.h"

namespace {

// Every coin given to a smith is counted for the post-mortem.
void paySmith(Player& p, int amount) {
    p.gold -= amount;
    p.goldPaidToSmiths += amount;
}

// The result is cut to whole coins: 3 tenths of 155 is 46. All of the gold skips the float
// arithmetic, which could round a large sum, and so empties the purse exactly. Under 10 gold the
// smallest share is 0, which is why the callers test for a zero payment.
int goldFraction(int gold, int tenths) {
    if (tenths == 10) return gold;
    return static_cast<int>(static_cast<float>(gold) * (static_cast<float>(tenths) * 0.1f));
}

bool carriesMaterial(const Player& p) {
    return std::any_of(p.carriedItems.begin(), p.carriedItems.end(),
                       [](const ItemData& item) { return itemTypes[item.type].itemClass == ClassMaterial; });
}

// Builds a single, identified, uncursed item. Exchanged materials get -1 for both durability and
// prefix; crafted gear brings its own values.
ItemData newItem(int type, int durability, int prefix) {
    ItemData item;
    item.type = type;
    item.durability = durability;
    item.blessState = BlessNormal;
    item.quantity = 1;
    item.identified = 1;
    item.knownEmpty = 0;
    item.prefixOrWetness = prefix;
    return item;
}

// Waits for one of the letters (either case) and answers its place, or -1
// when the player leaves (a leave key or space: no letter is one of them).
int chooseLetter(const std::string& letters) {
    terminalFlushInput();
    for (;;) {
        const int key = readKey();
        if (isLeaveKey(key) || key == ' ') return -1;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // The lower-case match is computed from the capital, so the letters passed in must be
            // capitals A to Z.
            if (key == letters[i] || key == letters[i] - 'A' + 'a') return static_cast<int>(i);
        }
    }
}

// The first kind in use, not rare, of the class, sub-kind and level; -1
// when the items file has none.
int craftedKind(int itemClass, int subKind, int level) {
    for (int type = 0; type < ItemTypeCount; ++type) {
        const ItemType& kind = itemTypes[type];
        if (kind.inUse && !kind.rare && kind.itemClass == itemClass && kind.subKind == subKind && kind.level == level)
            return type;
    }
    return -1;
}

constexpr const char* CannotCraft = "\"I can't craft anything like that from this material.\"";

}  // namespace

// The list and the answer both come from goldFraction, so the player pays exactly the amount he
// saw. The place of the letter is one less than its tenths: C is place 2 and stands for 3 tenths.
// An empty purse yields 0 for every letter, distinct from the -1 of leaving.
int chooseGoldFraction(const Player& p) {
    std::string first;
    std::string second;
    for (int tenths = 1; tenths <= 10; ++tenths) {
        const std::string entry = std::string("(") + static_cast<char>('A' + tenths - 1) + ") " +
                                  std::to_string(goldFraction(p.gold, tenths)) + "$";
        if (tenths <= 5) {
            first += (tenths > 1 ? ", " : "") + entry;
        } else {
            second += (tenths > 6 ? ", " : "") + entry;
        }
    }
    printMessageText(first, 20);
    printMessageText(second + " (all of your gold)", 21);
    const int letter = chooseLetter("ABCDEFGHIJ");
    return letter < 0 ? -1 : goldFraction(p.gold, letter + 1);
}

// An ordinary kind of level 5 gives 10 / 10 * 120 = 120, then 180 after the factor 1.5; a rare one
// is doubled as well and gives 360. The lower bound of 1 matters because smithRepairItem divides
// by this value.
int repairBase(int itemType) {
    const ItemType& kind = itemTypes[itemType];
    const int t = static_cast<int>(static_cast<float>(kind.level + 5) / 10.0f * 120.0f);
    const int base = kind.rare ? static_cast<int>(static_cast<float>(t) * 2.0f * 1.5f)
                               : static_cast<int>(static_cast<float>(t) * 1.5f);
    return std::max(1, base);
}

// Answers 1 once the menu has been shown, even if the player only says goodbye or backs out of a
// service, and 0 when the visit could not begin. chatWithAdjacentNpc hands the value on unchanged.
// Keys without a service are ignored and the loop reads the next one.
int Player::openSmithMenu() {
    // A quick sale changes the pack while the list waits for the next one,
    // and a destroyed item is taken off (with its words) after the payment.
    const WholeActionScope wholeVisit;
    if (!wholeVisit.begun()) return 0;
    blankScreenRows(19, 21);
    printTextAt("\"Welcome to my forge adventurer! I offer thee the following services:\"", 4, 19, LightCyan);
    printTextAt("(R)epair an item     | (D)estroy a piece of cursed equipment   | (S)ell items", 1, 20, LightCyan);
    printTextAt("(E)xchange materials | (C)raft an item from supplied materials | (z = Exit)", 1, 21, LightCyan);
    for (;;) {
        switch (readKey()) {
            case 'C':
            case 'c': smithCraftItem(); return 1;
            case 'D':
            // The picker's answer is passed on unchecked; smithDestroyItem itself returns on a
            // negative index.
            case 'd': smithDestroyItem(chooseEquippedItem()); return 1;
            case 'E':
            case 'e': smithExchangeMaterial(); return 1;
            case 'R':
            case 'r': smithRepairItem(); return 1;
            case 'S':
            case 's': sellItem(chooseItemToSell()); return 1;
            case 'Z':
            case 'z':
            case keys::Escape:
            case '`': logSentence("\"Come back soon!\""); return 1;
            default: break;
        }
    }
}

// Turns a freely chosen payment into durability in proportion to repairBase. The item is not
// touched until the player has confirmed the sum.
void Player::smithRepairItem() {
    const int index = chooseItemToRepair(false);
    if (index < 0) return;
    ItemData& item = carriedItems[index];
    const ItemType& kind = itemTypes[item.type];
    const int base = repairBase(item.type);
    blankScreenRows(19, 21);
    printMessageText("\"You may decide how much you pay me and thus decide the amount of repairing:\"", 19);
    const int payment = chooseGoldFraction(*this);
    // Leaving the list only clears the rows, whereas a payment of 0 gets a reply of its own.
    if (payment < 0) {
        blankScreenRows(19, 21);
        return;
    }
    if (payment == 0) {
        logSentence("Zero gold isn't enough.");
        return;
    }
    blankScreenRows(19, 21);
    printMessageText("\"Are you willing to pay " + std::to_string(payment) + " gold for the repairing?\" (y/n)", 19);
    if (!readYesOrNo()) {
        logSentence("\"Well, it's your funeral...\"");
        return;
    }
    paySmith(*this, payment);
    const float points = kind.itemClass == ClassCloth ? 20.0f : 30.0f;
    // With a base of 180, paying 90 restores 15 points, or 10 to cloth. The next line caps the
    // result at the maximum of the kind.
    item.durability += static_cast<int>(static_cast<float>(payment) / static_cast<float>(base) * points);
    item.durability = std::min(item.durability, kind.maxDurability);
    logSentence(
        "The smith takes the item, picks up his tools and starts working at a blinding speed! Your eyes are too "
        "slow to keep up with his hands, but soon he smiles broadly and says: \"Good as new!\"");
}

// Prices the item, asks, takes it off and removes it from the pack. The index must refer to an
// equipped item, because the equip calls below act as toggles and are relied on to unequip it.
void Player::smithDestroyItem(int index) {
    if (index < 0) return;
    returnToMap();
    ItemData& item = carriedItems[index];
    const ItemType& kind = itemTypes[item.type];
    // The name is kept as a copy because the closing message needs it after the item has left the
    // pack.
    const std::string name = shownItemName(item);
    // The grade rises by one every seven floors: index 0 to 5 gives 1, index 6 gives 2, index 13
    // gives 3.
    const int grade = (floorIndex + 1) / 7 + 1;
    const bool accessory = kind.itemClass == ClassAccessory;
    // At grade 2 an accessory costs 300, and a piece with 12 durability left costs 120.
    const int price = accessory ? 150 * grade : item.durability * 5 * grade;
    blankScreenRows(19, 20);
    printMessageText("\"Shall I destroy your " + name + " ?\" (y/n)", 19);
    printMessageText(accessory ? "\"It would cost " + std::to_string(price) + " coins as it's an accessory.\""
                  : "\"It would cost " + std::to_string(price) + " coins as it has " +
                        std::to_string(item.durability) + " durability left.\"",
        20);
    if (!readYesOrNo()) {
        logSentence("\"Well, it seems you like being stuck to that piece of junk.\"");
        return;
    }
    if (price > gold) {
        logSentence("You don't have enough money!");
        return;
    }
    paySmith(*this, price);
    // The equipment rules keep a cursed item on, so the curse goes first.
    item.blessState = BlessNormal;
    // The second weapon and the left ring have their own equip call; every other slot goes through
    // the general toggle.
    if (index == secondWeapon || index == leftRing) {
        equipSecondary(index);
    } else {
        toggleEquipItem(index);
    }
    // Equipment slots hold pack indices, so the item has to be off before its entry is removed, or
    // a slot would go on pointing at that place.
    removeCarriedItem(*this, index);
    logSentence(
        "The smith takes from his toolbox a hammer with a single huge spike in the middle of it and tells you to "
        "stand very still. He heaves the hammer above his head, swings at your " +
        name + " and you're thrown on the ground by the force of the blow. When you stand back up, you notice the " +
        name + " on the ground, split in half.");
}

// Swaps one unit of a material for one of another kind with the same primaryValue. The purse is
// checked only after the choice, but nothing has been taken by then, so a refusal leaves pack and
// gold as they were.
void Player::smithExchangeMaterial() {
    blankScreenRows(19, 21);
    if (!carriesMaterial(*this)) {
        logSentence("You don't have any material items to exchange.");
        return;
    }
    printMessageText("\"Which one of your material items would you like to exchange?\" (Press space)", 19);
    waitForSpaceKey();
    const int index = chooseMaterialItem();
    if (index < 0) return;
    // The type is copied out here so that the search below can leave out the player's own
    // material.
    const int ownType = carriedItems[index].type;
    const int grade = itemTypes[ownType].primaryValue;
    std::vector<int> candidates;
    for (int type = 0; type < ItemTypeCount; ++type) {
        const ItemType& kind = itemTypes[type];
        if (kind.inUse && kind.itemClass == ClassMaterial && kind.primaryValue == grade && type != ownType)
            candidates.push_back(type);
    }
    if (candidates.empty()) {
        logSentence("\"I have nothing to trade that material for.\"");
        return;
    }
    const bool two = candidates.size() == 2;
    // A material of grade 3 costs 90 gold.
    const int cost = grade * 30;
    blankScreenRows(19, 21);
    printMessageText("\"Exchanging that costs " + std::to_string(cost) + " gold. I can trade it into:\"", 19);
    printMessageText(two ? std::string("(A) ") + itemTypes[candidates[0]].name + ", (B) " + itemTypes[candidates[1]].name
            : std::string("(A) ") + itemTypes[candidates[0]].name,
        20);
    printMessageText("(z = Exit exchange, Select a material to pay and finish the trade)", 21);
    terminalFlushInput();
    int chosen = -1;
    // Runs until an offered letter or a leave key comes; B counts only when exactly two kinds are
    // on offer.
    while (chosen < 0) {
        const int key = readKey();
        if (isLeaveKey(key)) {
            logSentence("\"Come back if you change your mind!\"");
            return;
        }
        if (key == 'A' || key == 'a') chosen = candidates[0];
        if (two && (key == 'B' || key == 'b')) chosen = candidates[1];
    }
    if (cost > gold) {
        logSentence("You don't have enough money!");
        return;
    }
    paySmith(*this, cost);
    // The last use of the index: using up the unit and the later sort can both shift the pack
    // entries.
    useUpOneCarriedItem(*this, index);
    bool joined = false;
    for (ItemData& item : carriedItems) {
        if (item.type != chosen) continue;
        item.quantity += 1;
        joined = true;
    }
    // A new entry is made only when the pack held none of the chosen kind to add to.
    if (!joined) carriedItems.push_back(newItem(chosen, -1, -1));
    sortInventory();
    updateDerivedStats();
    logSentence("You exchange the materials.");
}

// Narrows the material's use down to an item class and sub-kind, lets the payment set level,
// durability and prefix, and only then takes the gold and one unit of the material.
void Player::smithCraftItem() {
    blankScreenRows(19, 21);
    if (!carriesMaterial(*this)) {
        logSentence("You don't have any material items to craft.");
        return;
    }
    printMessageText("\"Which one of your material items would you like to craft?\"", 19);
    printMessageText("\"Don't worry, I'll ask for a confirmation after you've given me the specifics.\"", 20);
    printTextAt("(Press space)", 33, 21, LightCyan);
    waitForSpaceKey();
    const int index = chooseMaterialItem();
    if (index < 0) return;
    // This refers to the type table and not to the pack, so it stays valid when the pack changes.
    const ItemType& material = itemTypes[carriedItems[index].type];
    const int grade = material.primaryValue;
    const int use = material.secondaryValue;
    // The range test depends on the material uses being numbered in one run from MaterialArmour to
    // MaterialArmourOrMeleeWeapon.
    if (grade < 1 || use < MaterialArmour || use > MaterialArmourOrMeleeWeapon) {
        logSentence(CannotCraft);
        return;
    }
    bool armour = use == MaterialArmour;
    // The bow grip stands unless a question below replaces it, so a material that is for neither
    // armour nor melee weapons becomes a bow without further questions.
    int subKind = GripBow;
    // Each question can still be left: nothing is taken before the payment
    // is agreed.
    if (use == MaterialArmourOrMeleeWeapon) {
        printMessageText("\"What would you like to craft using that material?\"", 19);
        printMessageText("A piece of (A)rmor or a (M)elee weapon", 20);
        const int letter = chooseLetter("AM");
        blankScreenRows(19, 20);
        if (letter < 0) return;
        armour = letter == 0;
    }
    if (use == MaterialMeleeWeapon || (use == MaterialArmourOrMeleeWeapon && !armour)) {
        printMessageText("\"What kind of a melee weapon do you want?\"", 19);
        printMessageText("A (O)ne handed weapon or a (T)wo handed weapon", 20);
        const int letter = chooseLetter("OT");
        blankScreenRows(19, 20);
        if (letter < 0) return;
        subKind = letter == 0 ? GripOneHanded : GripTwoHanded;
    }
    if (armour) {
        printMessageText("\"Which piece of armor do you want?\"", 19);
        printMessageText("(C)hest piece, (L)eggings, (G)auntlets, (B)oots or (H)elmet", 20);
        // The order must match the letters CLGBH, as the place of the letter indexes this table.
        static const int pieces[] = {WearChest, WearLegs, WearHands, WearFeet, WearHead};
        const int letter = chooseLetter("CLGBH");
        blankScreenRows(19, 20);
        if (letter < 0) return;
        subKind = pieces[letter];
    }
    printMessageText("\"You may decide how much you pay me and thus decide the quality of the item:\"", 19);
    const int payment = chooseGoldFraction(*this);
    if (payment < 0) {
        blankScreenRows(19, 21);
        return;
    }
    if (payment == 0) {
        logSentence("Zero gold isn't enough.");
        return;
    }
    blankScreenRows(19, 21);
    printMessageText("\"Are you willing to pay " + std::to_string(payment) + " gold for the crafting?\" (y/n)", 19);
    if (!readYesOrNo()) {
        logSentence("\"Perhaps some other time then.\"");
        return;
    }
    // At grade 3 armour is of level 25 whatever is paid; a weapon reaches 25 from 300 gold and is
    // of level 20 below that.
    const int level = armour || payment >= grade * 100 ? grade * 10 - 5 : grade * 10 - 10;
    // The kind is looked up before the payment, so a missing one costs the player nothing.
    const int type = craftedKind(armour ? ClassArmour : ClassWeapon, subKind, level);
    if (type < 0) {
        logSentence(CannotCraft);
        return;
    }
    paySmith(*this, payment);
    // At grade 2, paying 200 gives 200 / 400 * 30 = 15. The roll adds 1 to 5, for a durability of
    // 16 to 20, and the cap of 30 holds for larger sums.
    const int quality = static_cast<int>(static_cast<float>(payment) / static_cast<float>(grade * 200) * 30.0f);
    const int roll = rng.below(5);
    const int durability = std::min(30, roll + 1 + quality);
    int prefix = -1;
    // At grade 2 less than 150 gold brings the poor prefix and 400 or more the high one; anything
    // between keeps -1.
    if (payment < grade * 75) {
        prefix = PrefixPoorQuality;
    } else if (payment >= grade * 200) {
        prefix = PrefixHighQuality;
    }
    useUpOneCarriedItem(*this, index);
    carriedItems.push_back(newItem(type, durability, prefix));
    sortInventory();
    updateDerivedStats();
    logSentence(
        "The smith takes your material and payment, weighs the amount of gold in his hand and gets to work. The "
        "sounds of forging fill the vicinity. A short moment passes before the deep smith turns back to you and "
        "hands you the still warm product.");
}
