// Wishing, identification, bargaining and curse detection, and the
// curse-detection picker.
#include "items/item_wands.h"

#include <gtest/gtest.h>

#include "items/item_factory.h"
#include "tests/items/wand_fixture.h"

namespace {

// Zaps wands with scripted keys and, where chance matters, scripted draws, then checks the message
// log, the cell at the player's feet, the pack and whether the wand's kind became known. zap
// brings its own wand, while zapAt uses one already in the pack, so a test can place other items
// beside it. The pack is sorted when items are added, so an index is good only until the next
// addition; tests keep the kind and call indexOf afterwards. Picker scripts start with a space for
// the message and move down from the first item.
class ItemWands : public WandTest {
protected:
    // Sorting can move the new item, so it is looked up again by kind. The result is the first
    // item of that kind, which matters if one was carried before.
    int carryKind(const char* name, int identified = 0, int blessState = 0) {
        const int type = kindNamed(name);
        EXPECT_GE(type, 0) << name;
        ItemData item;
        item.type = type;
        item.quantity = 1;
        item.durability = 10;
        item.identified = static_cast<std::uint8_t>(identified);
        item.blessState = blessState;
        player.carriedItems.push_back(item);
        player.sortInventory();
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i)
            if (player.carriedItems[i].type == type) return i;
        return -1;
    }
    // The pack index of the kind, after every sort so far.
    static int indexOf(int type) {
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i)
            if (player.carriedItems[i].type == type) return i;
        return -1;
    }
    // One '2' for each row below the first; index 0 gives an empty script.
    static std::string downKeys(int index) { return std::string(static_cast<std::size_t>(index), '2'); }
    // The sage is put on the player's current floor, so player.floorIndex has to be set before the
    // call.
    void addSage(int x, int y, int price) {
        cSage sage;
        sage.x = x;
        sage.y = y;
        sage.floor = player.floorIndex;
        sage.price = price;
        sages.push_back(sage);
    }
};

TEST_F(ItemWands, AWishShowsItsMenuAndWaitsForAWishKey) {
    // Special keys are no letters, whatever their low byte.
    memterm::pushKey(keys::Down);
    // The low byte of this key is 'w', so a menu that cut keys down to a char would take it for a
    // weapon wish.
    memterm::pushKey(256 + 'w');
    // 'x', 'z' and Escape do not close the menu; the wish waits for 'W'. The escape ends before
    // the 'W' because that is no hex digit.
    memterm::pushKeys("xz\x1bW");
    zap(WandWishing);
    EXPECT_TRUE(memterm::printed("You can focus your mind on one of the following:", 0, 19, LightCyan));
    EXPECT_TRUE(memterm::printed("(W)eapon, (A)rmor, (C)loth, Amm(u)nition, (F)ood", 0, 20, LightCyan));
    EXPECT_TRUE(memterm::printed("(M)agical, (V)aluable or C(r)aftable material", 0, 21, LightCyan));
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_NE(said().find("Something appears at your feet. "), std::string::npos);
    EXPECT_TRUE(known(WandWishing));
    const Cell& feet = cell(10, 10);
    ASSERT_EQ(feet.items.size(), 1u);
    EXPECT_EQ(itemTypes[feet.items[0].type].itemClass, ClassWeapon);
    EXPECT_TRUE(player.carriedItems.size() == 1u) << "only the wand is carried";
}

TEST_F(ItemWands, AMagicalWishIsAWandAPotionOrAnAccessory) {
    const int classes[] = {ClassWand, ClassPotion, ClassAccessory};
    // The first draw picks the class: 0 a wand, 1 a potion, 2 an accessory.
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        cell(10, 10).items.clear();
        player.carriedItems.clear();
        memterm::pushKeys("m");
        zap(WandWishing, "", {draw});
        ASSERT_EQ(cell(10, 10).items.size(), 1u);
        EXPECT_EQ(itemTypes[cell(10, 10).items[0].type].itemClass, classes[draw]);
    }
}

TEST_F(ItemWands, AWishWithoutAKindBecomesGold) {
    // No valuable kind exists: the wish at level 1 gives 15 to 24 gold.
    for (ItemType& type : itemTypes)
        if (type.itemClass == ClassValuable) type.inUse = 0;
    player.level = 1;
    memterm::pushKeys("v");
    zap(WandWishing);
    EXPECT_TRUE(cell(10, 10).items.empty());
    // This draw is not scripted, so the test can check just the range.
    EXPECT_GE(cell(10, 10).coins, 15);
    EXPECT_LE(cell(10, 10).coins, 24);

    // At level 20 the wish's level is 60, far above every kind: with no
    // widening draw it is gold, 9 x 20 + 6 and up.
    cell(10, 10).coins = 0;
    player.level = 20;
    memterm::pushKeys("W");
    zap(WandWishing, "", {1, 1, 1, 1, 1, 0});
    // The last request is for the gold: 181 is 9 x 20 + 1, and a draw of 0 gives the smallest
    // amount, 186. The same sum at level 1 is 15 plus a draw from 0 to 9, the range checked above.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{5000, 5000, 40, 20, 7, 181}));
    EXPECT_EQ(cell(10, 10).coins, 186);
}

TEST_F(ItemWands, AWishOnAFullCellFizzles) {
    ItemData item;
    item.type = wandRow(WandFrost);
    item.quantity = 1;
    // Pushed straight into the cell, so the equal items stay separate entries and use up all the
    // room.
    for (int i = 0; i < MaxItemStacks; ++i) cell(10, 10).items.push_back(item);
    // No key is pushed: the wish has to fail before its menu asks for one, and a fizzled wish does
    // not teach the wand.
    zap(WandWishing);
    EXPECT_NE(said().find("The spell fizzles. "), std::string::npos);
    EXPECT_FALSE(known(WandWishing));
    EXPECT_EQ(cell(10, 10).items.size(), static_cast<std::size_t>(MaxItemStacks));
}

TEST_F(ItemWands, IdentifyNamesAnyPotionWandOrAccessory) {
    // Keep the kind and not the index, because adding the wand below sorts the pack again.
    const int ringType = player.carriedItems[carryKind("ring of confusion")].type;
    const int wand = carryWand(WandIdentify);
    const int ring = indexOf(ringType);
    const std::string ringName = itemTypes[ringType].name;
    // Space after the message, then the picker: down to the ring and 'i'.
    zapAt(wand, " " + downKeys(ring) + "i");
    EXPECT_NE(said().find("This wand seems to be able to identify something. It vibrates harder near your items. "
                          "Press space. "),
              std::string::npos);
    EXPECT_NE(said().find("It seems to be " + ringName + ". It "), std::string::npos) << said();
    // Two separate flags: this one belongs to the kind, the next to the single item.
    EXPECT_TRUE(player.identifiedTypes[player.carriedItems[ring].type]);
    EXPECT_EQ(player.carriedItems[ring].identified, 1) << "an accessory is identified as an item too";
    EXPECT_TRUE(known(WandIdentify));
    EXPECT_TRUE(memterm::printed("    2 = down   page up = previous page   z = exit", 0, 1, Cyan));
}

TEST_F(ItemWands, IdentifyWorksOnItselfAndOnAKnownPotion) {
    const int potionType = player.carriedItems[carryKind("potion of healing")].type;
    player.identifiedTypes[potionType] = 1;
    const int wand = carryWand(WandIdentify);
    // Enter chooses just as 'i' does, and a potion whose kind is already known is still accepted.
    zapAt(wand, " " + downKeys(indexOf(potionType)) + "\n");
    EXPECT_NE(said().find("It seems to be potion of healing. "), std::string::npos) << said();

    // The log is emptied so that the next search cannot match text from the first zap.
    messageLog = MessageLog{};
    zapAt(wand, " " + downKeys(wand) + "i");
    EXPECT_NE(said().find("It seems to be wand of identification. "), std::string::npos) << said();
}

TEST_F(ItemWands, LeavingThePickerAsksFirst) {
    const int wand = carryWand(WandIdentify);
    // After the space, 'z' asks, 'x' is ignored, 'n' returns to the list, 'Z' asks again and 'y'
    // leaves.
    zapAt(wand, " zxnZy");
    EXPECT_TRUE(memterm::printed("Exiting will waste the charge. Do you really want to do this? (y/n)", 6, 24,
                                 LightCyan));
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(said().find("It seems to be"), std::string::npos);
    EXPECT_EQ(player.carriedItems[wand].durability, 4) << "the charge is spent";
}

TEST_F(ItemWands, BargainingWithSages) {
    struct Case {
        int floor;
        int price;
        int after;
    };
    // Floor, price before, price after. The cut is no fixed share: 150 falls to 100 but 100 to 80.
    // A price of 50 on floor 3 stays as it is, yet the sage still agrees and the wand becomes
    // known.
    const Case cases[] = {{0, 150, 100}, {0, 100, 80}, {5, 60, 50}, {3, 50, 50}, {6, 200, 160}, {12, 120, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Emptied so that sages[0] below is the sage of this case.
        sages.clear();
        messageLog = MessageLog{};
        player.floorIndex = c.floor;
        dungeon[c.floor].at(11, 10).glyph = '.';
        addSage(11, 10, c.price);
        zap(WandBargain, "6");
        EXPECT_EQ(sages[0].price, c.after);
        EXPECT_NE(said().find("An ethereal man appears in front of the sage and starts talking. After a short "
                              "discussion the sage agrees to lower his prices. The man disappears. "),
                  std::string::npos);
        EXPECT_TRUE(known(WandBargain));
        // Forget the kind and drop the wand, so the next case has to learn it anew.
        player.identifiedTypes[wandRow(WandBargain)] = 0;
        player.carriedItems.clear();
    }
    // The player is shared, so the floor is put back after the loop.
    player.floorIndex = 0;
}

TEST_F(ItemWands, BargainingWithOthers) {
    // The orc stands to the right with the sage behind it, the smith's '@' is below the player,
    // and the test puts nothing above.
    sages.clear();
    addSage(12, 10, 150);
    addMonster(11, 10, "orc", 10);
    cell(10, 11).glyph = '@';
    struct Case {
        const char* key;
        const char* words;
        bool learnt;
    };
    const Case cases[] = {
        {"5",
         "An ethereal man appears in front of you! He starts persuading you, and after a minute you're ready to sell "
         "everything you own to him. Luckily the man fades away without a warning. ",
         true},
        {"6",
         "An ethereal man appears in front of the monster and starts talking. The monster attacks the image and the "
         "spell fizzles. ",
         true},
        {"2",
         "An ethereal man appears in front of the deep smith and starts talking. The smith laughs at both of you and "
         "says: \"Haha, that trick only works on those foolish old Sages!\" The spell fizzles. ",
         true},
        {"8", "You zap the purple wand. ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        messageLog = MessageLog{};
        // The kind is forgotten before each zap; otherwise the last case would find the wand known
        // from the earlier ones and its learnt flag would prove nothing.
        player.identifiedTypes[wandRow(WandBargain)] = 0;
        zap(WandBargain, c.key);
        EXPECT_NE(said().find(c.words), std::string::npos) << said();
        EXPECT_EQ(known(WandBargain), c.learnt);
    }
    // The zap to the right stopped at the orc, so the sage behind it kept his price.
    EXPECT_EQ(sages[0].price, 150);
}

TEST_F(ItemWands, DetectCurseAcceptsOnlyUnknownWearables) {
    // The ring is cursed and unidentified, the one item here that the picker should take; the bow
    // is wearable but already identified.
    const int ringType = player.carriedItems[carryKind("ring of confusion", 0, BlessCursed)].type;
    const int bowType = player.carriedItems[carryKind("crude willow bow", 1)].type;
    const int wand = carryWand(WandDetectCurse);
    const int ring = indexOf(ringType);
    const int bow = indexOf(bowType);
    // From the top: to the wand, 'd' (refused); back up, to the identified
    // bow, 'd' (refused); back up, to the ring, 'd'.
    std::string script = " ";
    script += downKeys(wand) + "d";
    // A refused 'd' leaves the cursor where it was, so as many '8' as there were '2' return it to
    // the top. A wand at index 2 takes "22d", then "88" before the next way down.
    script += std::string(static_cast<std::size_t>(wand), '8') + downKeys(bow) + "d";
    script += std::string(static_cast<std::size_t>(bow), '8') + downKeys(ring) + "d";
    zapAt(wand, script);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_NE(said().find("This wand seems to be able to detect curses. It vibrates harder near your wearable items. "
                          "Press space. "),
              std::string::npos);
    EXPECT_NE(said().find("It seems to be cursed. "), std::string::npos) << said();
    EXPECT_EQ(player.carriedItems[ring].identified, 1);
    // This title starts with three blanks, where the bless and repair titles have four.
    EXPECT_TRUE(memterm::printed("   8 = up     page down = next page     d = detect curse on an equipment item", 0, 0,
                                 Cyan));
    EXPECT_TRUE(memterm::printed("Eq.  Qty.  Durab.  Base+  Weight  Name", 0, 3, Cyan));
    EXPECT_TRUE(memterm::printed("|", 79, 1, Cyan));
}

TEST_F(ItemWands, DetectCurseWithTheWandWrenchedAwayFindsAnEmptyPack) {
    // The wand has no charges left. The scripted draw of 0 lets the zap work all the same but
    // costs the wand, so the pack is empty when the picker opens, and the kind is learnt even so.
    const int wand = carryWand(WandDetectCurse, 0);
    zapAt(wand, " ", {0});
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_NE(said().find("Your inventory is empty! "), std::string::npos) << said();
    EXPECT_TRUE(known(WandDetectCurse));
}

}  // namespace
