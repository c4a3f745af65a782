// The equipment menu through the equipment command: its refusals and locks,
// the item lists of the slots, equipping, and the fumes of putrid armour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/output.h"
#include "items/equipment_menu.h"
#include "tests/support/file_bytes.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace equipment_menu_tests {

enum Kind : int {
    Sword = 1,
    Axe = 2,
    Shield = 3,
    Helmet = 4,
    Mail = 5,
    Shirt = 6,
    Dart = 7,
    Arrow = 8,
    StealthRing = 9,
    SpeedRing = 10,
    StealthAmulet = 11,
    Potion = 12,
};

constexpr char Escape = 27;
const char* const PickerHead = "    space = exit    red letter = equipped item";

class EquipmentMenu : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        defineKind(Sword, "short sword", ClassWeapon, GripOneHanded, 3, 7);
        defineKind(Axe, "axe", ClassWeapon, GripTwoHanded, 4, 9);
        defineKind(Shield, "round shield", ClassArmour, WearShield, 5, 0);
        defineKind(Helmet, "iron helmet", ClassArmour, WearHead, 2, 0);
        defineKind(Mail, "chain mail", ClassArmour, WearChest, 5, 0);
        defineKind(Shirt, "linen shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Dart, "dart", ClassAmmunition, 0, 1, 4);
        defineKind(Arrow, "arrow", ClassAmmunition, 0, 2, 5);
        defineKind(StealthRing, "ring of stealth", ClassAccessory, WearRing, AccessoryStealth, 0);
        defineKind(SpeedRing, "ring of speed", ClassAccessory, WearRing, AccessorySpeed, 0);
        defineKind(StealthAmulet, "amulet of stealth", ClassAccessory, WearAmulet, AccessoryStealth, 0);
        defineKind(Potion, "potion", ClassPotion, 0, PotionHealFull, 0);
        for (int kind : {Sword, Axe, Shield, Helmet, Mail, Shirt}) itemTypes[kind].maxDurability = 30;
        arrowItemType = Arrow;
        for (int kind = 1; kind <= Potion; ++kind) player.identifiedTypes[kind] = 1;
        dungeon[0] = Floor{};
        equipmentChanged = 0;
    }
    void TearDown() override {
        dungeon[0] = Floor{};
        ItemKindsTest::TearDown();
    }

    static int wear(int slot, int kind, int blessState = 0, int identified = 1) {
        const int index = carry(kind, blessState, -1, identified);
        player.carriedItems[index].durability = 20;
        player.equipment[slot] = index;
        return index;
    }
    // The equipment command with the keys; answers whether time passed.
    static int equipmentCommand(const std::string& keys) {
        memterm::pushKeys(keys);
        commandCode = Equipment;
        const int result = executeCommand(player);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        return result;
    }
    static int menu(const std::string& keys) {
        memterm::pushKeys(keys);
        const int result = player.showEquipment(1, 0);
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        return result;
    }
    static bool everPrinted(const std::string& text) {
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == text) return true;
        return false;
    }
    // The history and the pending lines, oldest first, blanks squeezed.
    static std::string everySaid() {
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) all += stripColourCodes(messageLog.history[i]) + " ";
        all += pendingMessage();
        std::string out;
        for (char c : all) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        return out;
    }
    // Whether a picker row's letter was printed for row k (0-based).
    static bool rowLetterPrinted(int k) {
        for (const memterm::Print& print : memterm::printLog())
            if (print.x == 7 && print.y == 4 + k) return true;
        return false;
    }
    // Whether the message area's rows were printed with these lines in the
    // colour, one row each from row 16.
    static bool messageShown(const std::vector<std::string>& lines, int colour) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!memterm::printed(lines[i], 59, 16 + static_cast<int>(i), colour)) return false;
        }
        return true;
    }
};

TEST_F(EquipmentMenu, LeavingAtOnceTakesNoTimeAndAnOpenedListDoes) {
    wear(SlotMainWeapon, Sword);
    EXPECT_EQ(equipmentCommand("z"), 0);
    EXPECT_TRUE(memterm::printed("[a] Main weapon:", 6, 1, Cyan));
    EXPECT_FALSE(everPrinted(PickerHead));

    EXPECT_EQ(equipmentCommand("a z"), 1);
    EXPECT_TRUE(memterm::printed(PickerHead, 14, 0, Cyan));
    EXPECT_EQ(equipmentChanged, 1);

    // A list with nothing to choose takes the turn too: nothing to throw.
    memterm::reset();
    EXPECT_EQ(equipmentCommand("c z"), 1);
    EXPECT_TRUE(memterm::printed("No items of that type!", 30, 10, Red));

    // The swap slots leave the flag alone, but the menu still answers 1.
    wear(SlotMainHandSwap, Sword);
    for (const char* keys : {"r z", "sw z"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(menu(keys), 1);
        EXPECT_EQ(equipmentChanged, 0);
    }
    for (char key : {Escape, '`', 'Z'}) EXPECT_EQ(menu(std::string(1, key)), 0);
}

// Opening a slot's list is what costs the turn: one left untouched with
// Escape, or one with nothing for the slot, takes it too, the swap slot's
// list of one-handed weapons as much as any. The manual tells so, both where
// it lists what takes no time and in its account of the screen.
TEST_F(EquipmentMenu, AnOpenedListLeftUntouchedTakesTheTurnAsTheManualSays) {
    struct Case {
        const char* what;
        bool spareSword;
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"the swap slot's empty list of one-handed weapons", false, "sw\033z", "No items of that type!"},
        {"the swap slot's list of one-handed weapons", true, "sw\033z", PickerHead},
        {"the main weapon's list", true, "a\033z", PickerHead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int readied = wear(SlotMainHandSwap, Sword);
        if (c.spareSword) carry(Sword);
        EXPECT_EQ(equipmentCommand(c.keys), 1);
        EXPECT_TRUE(everPrinted(c.shown));
        EXPECT_EQ(player.mainWeapon, -1);
        EXPECT_EQ(player.mainHandSwap, readied);
        EXPECT_EQ(player.secondHandSwap, -1);
        TearDown();
    }

    std::string manual;
    bool blank = false;
    for (const std::uint8_t ch : readFileBytes(std::string(SKARN_SOURCE_DIR) + "/data/Manual.txt")) {
        const bool space = ch == ' ' || ch == '\n';
        if (!space || !blank) manual += space ? ' ' : static_cast<char>(ch);
        blank = space;
    }
    for (const char* words : {
             "leaving the inventory, the equipment screen or the skill screens without doing anything. Opening a "
             "slot's list on the equipment screen is doing something: it takes a turn even when you leave the list "
             "with nothing chosen, or it has nothing for the slot.",
             "Opening a slot's list takes a turn, whether or not you choose from it, and so does one that has nothing "
             "for the slot",
         })
        EXPECT_NE(manual.find(words), std::string::npos) << "the manual no longer says: " << words;
}

// The second swap slot asks for a weapon or a shield first. A leave key
// there walks away from the question alone: it is taken away, no list
// opens, the screen looks as it did before and waits on, and leaving it
// then takes no time.
TEST_F(EquipmentMenu, TheWeaponOrShieldQuestionIsLeftWithNothingOpened) {
    wear(SlotMainHandSwap, Sword);
    carry(Shield);
    const std::vector<std::string> question = {"Would you ready a", "one-handed (w)eapon", "or a (s)hield?"};
    memterm::reset();
    ASSERT_EQ(menu("z"), 0);
    const std::string untouched = memterm::screenText();
    for (char leave : {Escape, '`', 'z', 'Z'}) {
        SCOPED_TRACE(std::string("leave key ") + (leave == Escape ? "Escape" : std::string(1, leave)));
        memterm::reset();
        // Keys that answer nothing leave the question waiting.
        EXPECT_EQ(menu(std::string("sx") + leave + "z"), 0);
        EXPECT_TRUE(messageShown(question, LightCyan));
        EXPECT_FALSE(everPrinted(PickerHead));
        EXPECT_EQ(equipmentChanged, 0);
        EXPECT_EQ(memterm::screenText(), untouched);
        EXPECT_EQ(player.secondHandSwap, -1);

        // The question comes back on the next 's' and answers as before.
        memterm::reset();
        EXPECT_EQ(menu(std::string("s") + leave + "ssa z"), 1);
        EXPECT_TRUE(memterm::printed(PickerHead, 14, 0, Cyan));
        EXPECT_NE(player.secondHandSwap, -1);
        player.secondHandSwap = -1;
    }
}

TEST_F(EquipmentMenu, WithoutHitPointsTheMenuOnlyShows) {
    wear(SlotMainWeapon, Sword);
    player.hitPoints = 0;
    for (char leave : {Escape, '`', 'z', 'Z'}) {
        memterm::reset();
        EXPECT_EQ(menu(std::string("abcs ") + leave), 1);
        EXPECT_TRUE(memterm::printed("[a] Main weapon:", 6, 1, Cyan));
        EXPECT_FALSE(everPrinted(PickerHead));
    }
}

TEST_F(EquipmentMenu, RefusalsWaitForSpaceAndOpenNoList) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> worn;  // slot, kind
        char key;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"b without a main weapon", {}, 'b', {"Fill the other", "weapon slot first."}},
        {"b beside an axe", {{SlotMainWeapon, Axe}}, 'b', {"You already wield", "a two handed weapon!"}},
        {"d beside an axe", {{SlotMainWeapon, Axe}}, 'd', {"You already wield", "a two handed weapon!"}},
        {"b with a shield", {{SlotMainWeapon, Sword}, {SlotShield, Shield}}, 'b', {"You already use", "a shield!"}},
        {"d with two weapons", {{SlotMainWeapon, Sword}, {SlotSecondWeapon, Sword}}, 'd',
         {"You already wield", "two weapons!"}},
        {"s with r empty", {}, 's', {"Fill the other swap", "slot first."}},
        {"s beside a readied axe", {{SlotMainHandSwap, Axe}}, 's', {"You already readied", "a two handed weapon!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (auto [slot, kind] : c.worn) wear(slot, kind);
        // Other keys do not end the wait; space does.
        EXPECT_EQ(menu(std::string(1, c.key) + "xz z"), 0);
        std::vector<std::string> lines = c.lines;
        lines.push_back("   (Press space)");
        EXPECT_TRUE(messageShown(lines, Red));
        for (int row = 16; row <= 18; ++row) EXPECT_EQ(memterm::textAt(59, row, 20), std::string(20, ' '));
        EXPECT_FALSE(everPrinted(PickerHead));
        TearDown();
    }
}

TEST_F(EquipmentMenu, CursesLockTheirSlots) {
    wear(SlotMainWeapon, Sword, BlessCursed);
    EXPECT_EQ(menu("a z"), 0);
    EXPECT_TRUE(messageShown({"That item is cursed!", "You can't remove it.", "   (Press space)"}, Red));

    // A cloth slot under cursed armour is blocked, empty or not.
    memterm::reset();
    wear(SlotChest, Mail, BlessCursed);
    EXPECT_EQ(menu("m z"), 0);
    EXPECT_TRUE(messageShown({"That slot is blocked", "by the cursed armor", "worn over it!", "   (Press space)"}, Red));
    EXPECT_EQ(memterm::textAt(59, 19, 20), std::string(20, ' '));
    EXPECT_FALSE(everPrinted(PickerHead));

    // The thrown slot is never locked: its list opens.
    wear(SlotThrownWeapon, Dart, BlessCursed);
    EXPECT_EQ(menu("c z"), 1);
    EXPECT_TRUE(everPrinted(PickerHead));
}

TEST_F(EquipmentMenu, ThePickerListsWhatFitsWithRedLettersForWornItems) {
    wear(SlotMainWeapon, Sword, BlessBlessed);
    carry(Axe, BlessCursed, -1, 1);
    carry(Sword, 0, -1, 0);
    wear(SlotMainHandSwap, Sword);  // readied: not in a's list
    carry(Potion);
    EXPECT_EQ(menu("a z"), 1);
    EXPECT_TRUE(memterm::printed("select the equipped item if you want to unequip it", 14, 1, Cyan));
    EXPECT_TRUE(memterm::printed(std::string(80, '-'), 0, 2, Cyan));
    for (int row : {0, 1}) {
        EXPECT_TRUE(memterm::printed("|", 0, row, Cyan));
        EXPECT_TRUE(memterm::printed("|", 79, row, Cyan));
    }
    struct Row {
        char letter;
        int letterColour;
        const char* text;
        int colour;
    };
    const std::vector<Row> rows = {
        {'a', LightRed, "1H short sword (Durability: 20/30, Base+: 5.0)", Yellow},
        {'b', LightGreen, "2H axe (Durability: 0/30, Base+: 6.5)", LightRed},
        {'c', LightGreen, "1H short sword (Durability: 0/30, Base+: 5.0)", DarkGrey},
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = 4 + static_cast<int>(k);
        EXPECT_TRUE(memterm::printed("[", 6, row, Green));
        EXPECT_TRUE(memterm::printed(std::string(1, rows[k].letter), 7, row, rows[k].letterColour));
        EXPECT_TRUE(memterm::printed("]", 8, row, Green));
        EXPECT_TRUE(memterm::printed(rows[k].text, 10, row, rows[k].colour)) << rows[k].text;
    }
    EXPECT_FALSE(rowLetterPrinted(3));
}

TEST_F(EquipmentMenu, RowTextsOfArmourAmmunitionAndRings) {
    struct Case {
        const char* keys;
        int kind;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"d z", Shield, "round shield (Durability: 0/30, Base+: 2)"},
        {"i z", Helmet, "iron helmet (Durability: 0/30, Base+: 2)"},
        {"m z", Shirt, "linen shirt (Durability: 0/30, Base+: 3)"},
        {"c z", Dart, "dart (Quantity: 7, Base+: 2.5)"},
        {"k z", SpeedRing, "ring of speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        carry(c.kind, 0, -1, 1, 7);
        menu(c.keys);
        EXPECT_TRUE(memterm::printed(c.text, 10, 4, LightBlue));
        TearDown();
    }
}

TEST_F(EquipmentMenu, EmptyListsAndRingsOfTheOtherHandsEffect) {
    carry(Arrow, 0, -1, 1, 30);
    EXPECT_EQ(menu("c z"), 1);
    EXPECT_TRUE(memterm::printed("No items of that type!", 30, 10, Red));
    EXPECT_TRUE(memterm::printed("Press a key", 34, 11, Red));

    memterm::reset();
    wear(SlotLeftRing, StealthRing);
    carry(StealthRing, 0, -1, 1);
    carry(SpeedRing, 0, -1, 1);
    carry(StealthAmulet, 0, -1, 1);
    EXPECT_EQ(menu("k z"), 1);
    EXPECT_TRUE(memterm::printed("ring of speed", 10, 4, LightBlue));
    EXPECT_FALSE(rowLetterPrinted(1)) << "no other ring of stealth";
    memterm::reset();
    EXPECT_EQ(menu("j z"), 1);
    EXPECT_TRUE(memterm::printed("No items of that type!", 30, 10, Red));
}

// Twenty fitting items: a second page with row 't'; up to 25 'z' leaves,
// from 26 it is a row. Rows after 'z' are lettered 'A'... afresh on each
// page and chosen while their page is shown, so every fitting item can be
// reached: on the second page 'A' is row 27 and 'H' row 34; on the fourth
// page of 60, 'A' is row 58.
TEST_F(EquipmentMenu, LongListsGoOnOnASecondPage) {
    struct Case {
        int items;
        std::string keys;  // after the letter of the slot
        int wornIndex;     // -1: nothing chosen
    };
    const std::vector<Case> cases = {
        {20, " t", 19}, {20, " z", -1}, {25, " z", -1}, {26, " z", 25}, {31, " D", 29}, {19, "z", -1},
        {34, " H", 33}, {34, " I ", -1}, {60, "   A", 57}, {60, "   c", 2}, {60, "   D ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        SetUp();
        for (int i = 0; i < c.items; ++i) carry(Helmet, 0, -1, 1);
        EXPECT_EQ(menu("i" + c.keys + "z"), 1);
        EXPECT_EQ(player.helmet, c.wornIndex);
        EXPECT_EQ(everPrinted("Remember the items, new page coming."), c.items > 19);
        if (c.items > 19) {
            EXPECT_TRUE(memterm::printed("Remember the items, new page coming.", 25, 24, LightCyan));
        }
        TearDown();
    }
}

// Once the list has gone by, '-' and '+' (or page up and down) show the
// pages again, each with its foot; upper-case letters name the rows of the
// page shown, lower-case ones any row.
TEST_F(EquipmentMenu, ThePagesOfALongListCanBeTurned) {
    // Three spaces pass the notices of the first three pages of 60 rows.
    const auto afterTheList = [](const std::string& typed) {
        std::vector<int> keys = {'i', ' ', ' ', ' '};
        keys.insert(keys.end(), typed.begin(), typed.end());
        return keys;
    };
    struct Case {
        const char* what;
        std::vector<int> keys;
        int wornIndex;
        const char* foot;  // the last foot shown
    };
    const std::vector<Case> cases = {
        {"the last page's own letters", afterTheList("B"), 58, "Page 4/4"},
        {"back one page", afterTheList("-S"), 56, "Page 3/4"},
        {"back to the second page", afterTheList("--A"), 26, "Page 2/4"},
        {"back with page up, on with page down",
         {'i', ' ', ' ', ' ', keys::PreviousPage, keys::PreviousPage, keys::NextPage, 'E'}, 42, "Page 3/4"},
        {"no page before the first", afterTheList("----+-a"), 0, "Page 1/4"},
        {"no page after the last", afterTheList("+C"), 59, "Page 4/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int i = 0; i < 60; ++i) carry(Helmet, 0, -1, 1);
        for (int key : c.keys) memterm::pushKey(key);
        EXPECT_EQ(menu("z"), 1);
        EXPECT_EQ(player.helmet, c.wornIndex);
        const std::string foot = std::string(c.foot) + "    - or page up = previous page    + or page down = next page";
        const int column = (80 - static_cast<int>(foot.size())) / 2;
        EXPECT_TRUE(memterm::printed(foot, column, 24, LightCyan)) << foot;
        TearDown();
    }

    // A list of one page has no foot; of two, the first page keeps its
    // notice while the list goes by and only the last page gets a foot.
    for (int items : {19, 20}) {
        SCOPED_TRACE(items);
        SetUp();
        for (int i = 0; i < items; ++i) carry(Helmet, 0, -1, 1);
        memterm::pushKeys(items > 19 ? "i z" : "iz");
        menu("z");
        std::vector<std::string> feet;
        for (const memterm::Print& print : memterm::printLog()) {
            if (print.y == 24 && print.text.rfind("Page ", 0) == 0) feet.push_back(print.text.substr(0, 8));
        }
        EXPECT_EQ(feet, items > 19 ? std::vector<std::string>{"Page 2/2"} : std::vector<std::string>{});
        TearDown();
    }
}

TEST_F(EquipmentMenu, ARefusedEquipSaysSoAndBlessStatesAreTold) {
    wear(SlotShield, Shield);
    carry(Axe, 0, -1, 1);
    EXPECT_EQ(menu("aa z"), 1);
    EXPECT_TRUE(memterm::printed("Couldn't equip the item. You can't wield that many items at a time.", 6, 11, Red));
    EXPECT_TRUE(memterm::printed("Press a key", 34, 12, Red));
    EXPECT_EQ(player.mainWeapon, -1);

    // Putting on unknown blessed and cursed items tells what they are; the
    // next key erases the lines.
    SetUp();
    carry(Helmet, BlessBlessed, -1, 0);
    carry(StealthRing, BlessCursed, -1, 0);
    memterm::pushKeys("ia");
    memterm::pushKeys("x");
    memterm::pushKeys("ka");
    memterm::pushKeys("x");
    memterm::pushKeys("z");
    EXPECT_EQ(player.showEquipment(1, 0), 1);
    EXPECT_TRUE(messageShown({"A blessed item! It's", "better than a normal", "item of its kind."}, LightCyan));
    EXPECT_TRUE(messageShown({"A cursed item! It's", "worse than a normal", "one, and you can't", "unequip it!"},
                             LightCyan));
    for (int row = 16; row <= 19; ++row) EXPECT_TRUE(memterm::printed(std::string(20, ' '), 59, row, Black));
    EXPECT_EQ(memterm::textAt(59, 19, 20), std::string(20, ' '));
    EXPECT_EQ(player.helmet, 0);
    EXPECT_EQ(player.rightRing, 1);
    EXPECT_EQ(player.carriedItems[0].identified, 1);

    // Choosing the worn helmet (its letter red) takes it off.
    EXPECT_EQ(menu("ia z"), 1);
    EXPECT_EQ(player.helmet, -1);
}

TEST_F(EquipmentMenu, PutridArmourGivesOffFumesOnceWhenPutOn) {
    const int helmet = carry(Helmet, 0, PrefixPutrid, 1);
    scriptRandomAnswers({149, 0, 14});
    // The last key answers the "-More-" of the long message.
    EXPECT_EQ(equipmentCommand("ia z "), 1);
    EXPECT_EQ(player.helmet, helmet);
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{150, 50, 15}));
    EXPECT_EQ(player.feverTurns, 299);
    EXPECT_EQ(player.sicknessTurns, 50);
    EXPECT_EQ(player.poisonTurns, 24);
    EXPECT_NE(everySaid().find(
                  "As you were putting on the piece of armor, the piece started slowly glowing green. Now that you're "
                  "finished the glow suddenly dims and explodes into a cloud of noxious fumes! You feel ill, and so "
                  "should anyone nearby. "),
              std::string::npos);

    // A second putrid piece put on later, while the first is worn: nothing.
    carry(Mail, 0, PrefixPutrid, 1);
    messageLog = MessageLog{};
    clearScriptedAnswers();
    EXPECT_EQ(equipmentCommand("ea z"), 1);
    EXPECT_NE(player.chestArmour, -1);
    EXPECT_TRUE(scriptedDrawRequests().empty());
    EXPECT_EQ(everySaid().find("glowing green"), std::string::npos);
    EXPECT_EQ(player.feverTurns, 299);
}

}  // namespace equipment_menu_tests
