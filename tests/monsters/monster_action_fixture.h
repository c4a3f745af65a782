#pragma once
// Monster tests that need the player and the message lines: the clean slate
// of MonsterTest, plus an empty message log and item tables, a player at
// (10, 10) of floor 0, and floor 0 carved open inside its wall frame.

#include <string>

#include "core/item_type.h"
#include "core/message_log.h"
#include "core/output.h"
#include "tests/monsters/monster_fixture.h"

class MonsterActionTest : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        messageLog = MessageLog{};
        for (ItemType& type : itemTypes) type = ItemType{};
        initItemPrefixes();
        carve(0, 1, 1, MapWidth - 2, MapHeight - 2);
        player.x = 10;
        player.y = 10;
        player.floorIndex = 0;
    }

    // A living monster with full hit points, normal speed and cost.
    static Monster* fighter(const char* name, int x, int y, int hitPoints = 10, int floor = 0) {
        Monster* m = addMonster(name, x, y, floor);
        m->hitPoints = hitPoints;
        m->maxHitPoints = hitPoints;
        m->livingBeing = 1;
        m->speed = 1000;
        m->regenPeriod = 1000;
        return m;
    }

    static void see(int x, int y, int floor = 0) {
        dungeon[floor].at(x, y).visible = 1;
        dungeon[floor].at(x, y).remembered = 1;
    }

    // Wears an accessory of the effect in slot 1 (amulet), 2 or 3 (rings).
    static void wearAccessory(int slot, int effect) {
        const int kind = 200 + slot;
        itemTypes[kind].inUse = 1;
        itemTypes[kind].itemClass = ClassAccessory;
        itemTypes[kind].primaryValue = effect;
        ItemData item;
        item.type = kind;
        player.carriedItems.push_back(item);
        const int index = static_cast<int>(player.carriedItems.size()) - 1;
        if (slot == 1) player.amulet = index;
        if (slot == 2) player.rightRing = index;
        if (slot == 3) player.leftRing = index;
    }

    // Prints the pending message lines and answers rows 19-21 as the player
    // sees them, blanks squeezed.
    static std::string shown() {
        messageLog.flush(true);
        std::string rows;
        for (int row = 19; row <= 21; ++row) rows += memterm::rowText(row) + " ";
        std::string out;
        for (char c : rows) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    // The colour of the first character of a text on rows 19-21; -2 when the
    // text is not there (call after shown()).
    static int colourOfText(const std::string& text) {
        for (int row = 19; row <= 21; ++row) {
            const std::size_t at = memterm::rowText(row).find(text);
            if (at != std::string::npos) return memterm::colourAt(static_cast<int>(at), row);
        }
        return -2;
    }
};
