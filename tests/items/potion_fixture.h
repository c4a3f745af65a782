#pragma once
// A started game on an open floor with an empty pack, the shipped potion
// kinds found by their effect, and helpers to drink and to count what the
// screen steps printed: shared by the tests of potions and item pickers.

#include <gtest/gtest.h>

#include <string>

#include "core/output.h"
#include "items/appearance.h"
#include "tests/core/play_fixture.h"

class PotionTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
        player.updateDerivedStats();
        player.level = 1;
        player.hitPoints = 20;
        player.maxHitPoints = 30;
        player.specialPoints = 5;
        player.maxSpecialPoints = 10;
    }

    // The shipped potion kind of an effect.
    static int potionKind(int effect) {
        for (int row = 0; row < ItemTypeCount; ++row) {
            if (itemTypes[row].inUse && itemTypes[row].itemClass == ClassPotion && itemTypes[row].primaryValue == effect)
                return row;
        }
        ADD_FAILURE() << "no potion kind of effect " << effect;
        return 0;
    }
    // Carries an item; answers its pack index (the pack stays sorted).
    static int carry(int type, int quantity = 1, int durability = 0, int blessState = 0, int identified = 1) {
        ItemData item;
        item.type = type;
        item.quantity = quantity;
        item.durability = durability;
        item.blessState = blessState;
        item.identified = static_cast<std::uint8_t>(identified);
        player.carriedItems.push_back(item);
        player.sortInventory();
        return indexOf(type);
    }
    // The pack index of the first item of the kind; -1 when none.
    static int indexOf(int type) {
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i)
            if (player.carriedItems[i].type == type) return i;
        return -1;
    }
    // Carries one potion of the effect, its kind known or not, and drinks it.
    static void drink(int effect, bool known = true) {
        const int type = potionKind(effect);
        player.identifiedTypes[type] = known ? 1 : 0;
        player.drinkPotion(carry(type));
    }
    // How the drink is reported.
    static std::string taken(int effect) {
        return std::string("You take the ") + itemTypes[potionKind(effect)].name + ". ";
    }
    // How often the player's glyph was printed: once per drawing of the map.
    static int mapDrawings() {
        int count = 0;
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == "@" && print.x == player.x && print.y == player.y) ++count;
        return count;
    }
    // Every message line printed or pending, oldest first, as one text.
    std::string allMessages() {
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) {
            std::string text = stripColourCodes(messageLog.history[i]);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (text.size() >= 6 && text.compare(text.size() - 6, 6, "-More-") == 0) text.resize(text.size() - 6);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) all += text + " ";
        }
        return all + messages();
    }
    bool said(const std::string& text) { return allMessages().find(text) != std::string::npos; }
    // Whether the text went to the history, so that it was printed at once.
    static bool flushed(const std::string& text) {
        for (const std::string& line : messageLog.history)
            if (stripColourCodes(line).find(text) != std::string::npos) return true;
        return false;
    }
};
