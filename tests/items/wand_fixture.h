#pragma once
// A started game on an open grey floor with the shipped wands: helpers to
// carry a wand of a kind, zap it with scripted keys and draws, and read
// what the zap drew and said. Shared by the tests of the zap and its
// effects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "core/random.h"
#include "items/appearance.h"
#include "tests/core/play_fixture.h"
#include "tests/support/memory_terminal.h"

class WandTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
        player.level = 2;
        player.hitPoints = player.maxHitPoints = 200;
        // A grey floor: walls 7, plain floor 15.
        Floor& floor = dungeon[0];
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                Cell& cell = floor.at(x, y);
                cell.colour = cell.glyph == '#' ? LightGrey : White;
            }
        }
        see();
        memterm::reset();
    }

    // The row of the shipped wand of the kind.
    static int wandRow(int kind) {
        for (int row = 0; row < ItemTypeCount; ++row) {
            const ItemType& t = itemTypes[row];
            if (t.inUse && t.itemClass == ClassWand && t.primaryValue == kind) return row;
        }
        ADD_FAILURE() << "no wand of kind " << kind;
        return 0;
    }
    // Carries a wand of the kind with the charges, its look named "purple
    // wand"; answers its pack index.
    static int carryWand(int kind, int charges = 5) {
        const int row = wandRow(kind);
        for (Appearance& look : wandAppearances) {
            if (look.itemType == row) look.name = "purple wand";
        }
        ItemData wand;
        wand.type = row;
        wand.quantity = 1;
        wand.durability = charges;
        player.carriedItems.push_back(wand);
        player.sortInventory();
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i)
            if (player.carriedItems[i].type == row) return i;
        return -1;
    }
    static bool known(int kind) { return player.identifiedTypes[wandRow(kind)] != 0; }

    // Zaps a freshly carried wand of the kind with the keys and draws given.
    void zap(int kind, const std::string& keys = "", const std::vector<int>& draws = {}) {
        const int index = carryWand(kind);
        zapAt(index, keys, draws);
    }
    void zapAt(int index, const std::string& keys = "", const std::vector<int>& draws = {}) {
        memterm::pushKeys(keys);
        if (!draws.empty()) scriptRandomAnswers(draws);
        player.zapWand(index);
    }

    Cell& cell(int x, int y) { return dungeon[0].at(x, y); }
    void wall(int x, int y) {
        cell(x, y).glyph = '#';
        cell(x, y).colour = LightGrey;
    }
    // Everything said since the test began, shown or pending.
    std::string said() {
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) {  // the newest line comes first
            const std::string& line = messageLog.history[i];
            std::string text = stripColourCodes(line);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) all += text + " ";
        }
        return all + messages();
    }
    // How many 50 ms pauses the terminal made.
    static int pauses() {
        int count = 0;
        for (std::uint32_t micros : memterm::sleeps()) count += micros == 50000;
        return count;
    }
    // How many prints put the character at (x, y) in the colour.
    static int drawnAt(char ch, int x, int y, int colour) {
        int count = 0;
        for (const memterm::Print& print : memterm::printLog()) {
            if (print.x == x && print.y == y && print.text == std::string(1, ch) &&
                print.attr == colourAttribute(static_cast<std::uint16_t>(colour)))
                ++count;
        }
        return count;
    }
};
