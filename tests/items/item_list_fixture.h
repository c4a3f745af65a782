#pragma once
// Item kinds of every class, the player on an open floor cell, and helpers to
// read the rows and messages of the item lists: shared by the tests of the
// rows, pick-up, the inventory and eating.

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "items/appearance.h"
#include "items/item_factory.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace itemlist {

enum Kind : int {
    Sword = 1,      // one-handed, damage 3-8
    GreatAxe = 2,   // two-handed
    Plate = 3,      // chest armour of value 6
    Buckler = 4,    // shield of value 3
    Shirt = 5,      // cloth
    Arrow = 6,
    Dart = 7,       // thrown ammunition, damage 2-4
    RedPotion = 8,
    BluePotion = 9,
    Ring = 10,
    Wand = 11,
    Bread = 12,     // food of warmth 500
    Gem = 13,
    Ore = 14,
    Firemead = 15,
    Flameroot = 16,
    SpottedSeed = 17,
};

constexpr int PlayerX = 10;
constexpr int PlayerY = 10;

}  // namespace itemlist

class ItemListTest : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        using namespace itemlist;
        defineKind(Sword, "sword", ClassWeapon, GripOneHanded, 3, 8);
        defineKind(GreatAxe, "great axe", ClassWeapon, GripTwoHanded, 5, 12);
        defineKind(Plate, "plate mail", ClassArmour, WearChest, 6, 0);
        defineKind(Buckler, "buckler", ClassArmour, WearShield, 3, 0);
        defineKind(Shirt, "linen shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Arrow, "arrow", ClassAmmunition, 0, 1, 3);
        defineKind(Dart, "dart", ClassAmmunition, 0, 2, 4);
        defineKind(RedPotion, "potion of healing", ClassPotion, 0, PotionHealHalf, 0);
        defineKind(BluePotion, "potion of energy", ClassPotion, 0, PotionEnergyHalf, 0);
        defineKind(Ring, "ring of speed", ClassAccessory, WearRing, AccessorySpeed, 0);
        defineKind(Wand, "wand of frost", ClassWand, 0, WandFrost, 0);
        defineKind(Bread, "bread", ClassFood, 0, 0, 500);
        defineKind(Gem, "ruby", ClassValuable, 0, 0, 0);
        defineKind(Ore, "iron ore", ClassMaterial, 0, 0, 0);
        defineKind(Firemead, "firemead", ClassFood, 0, 0, 1500);
        defineKind(Flameroot, "flameroot", ClassFood, 0, 0, 800);
        defineKind(SpottedSeed, "spotted seed", ClassFood, 0, 0, 200);
        for (int kind : {Sword, GreatAxe, Plate, Buckler, Shirt}) itemTypes[kind].maxDurability = 30;
        for (int kind = Sword; kind <= SpottedSeed; ++kind) itemTypes[kind].weight = 2;
        arrowItemType = Arrow;
        bindLook(potionAppearances[0], RedPotion, "purple potion");
        bindLook(potionAppearances[1], BluePotion, "murky potion");
        bindLook(wandAppearances[0], Wand, "oak wand");
        accessoryAppearances[0].itemType = Ring;
        accessoryAppearances[0].name = "jade ring";

        player.floorIndex = 0;
        player.x = itemlist::PlayerX;
        player.y = itemlist::PlayerY;
        clearCell();
    }
    void TearDown() override {
        clearCell();
        ItemKindsTest::TearDown();
    }

    static void bindLook(Appearance& look, int kind, const char* name) {
        look.itemType = kind;
        look.name = name;
    }
    static Cell& here() { return dungeon[0].at(itemlist::PlayerX, itemlist::PlayerY); }
    static void clearCell() {
        Cell& cell = here();
        cell = Cell{};
        cell.glyph = '.';
    }
    // Lays an item on the player's cell.
    static ItemData& lay(int type, int quantity = 1, int durability = 10, int identified = 1) {
        ItemData item;
        item.type = type;
        item.quantity = quantity;
        item.durability = durability;
        item.identified = static_cast<std::uint8_t>(identified);
        here().items.push_back(item);
        return here().items.back();
    }
    // Carries an item of a kind with the durability given.
    static ItemData& carryWorn(int type, int durability, int identified = 1, int blessState = 0, int prefix = -1) {
        ItemData& item = player.carriedItems[carry(type, blessState, prefix, identified)];
        item.durability = durability;
        return item;
    }
    // A whole row as shown, and the row from a column on, trailing blanks cut.
    static std::string rowFrom(int row, int column = 0) {
        std::string text = memterm::rowText(row).substr(static_cast<std::size_t>(column));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // The attribute of a highlighted row's text in the colour.
    static TerminalAttr onHighlight(int colour) {
        return colourAttribute(static_cast<std::uint16_t>(static_cast<int>(OnGreen) | colour));
    }
    // Whether the message was added to the log, shown or still pending.
    static bool logged(const std::string& text) {
        for (const std::string& line : messageLog.history) {
            if (stripColourCodes(line).find(text) != std::string::npos) return true;
        }
        return pendingMessage().find(text) != std::string::npos;
    }
};
