#pragma once
// A clean slate for the tests of combat and the player's upkeep: a default
// player on an open floor 0, an empty monster list, fresh item kinds with a
// few weapons, clothes and accessories, the prefix table, a blank screen and
// message log, and no scripted random answers (left-over answers fail).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/globals.h"
#include "core/random.h"
#include "monsters/monster.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace upkeep {

// Item kinds the tests equip.
enum Kind : int {
    Sword = 10,      // one-handed 2-6
    Greatsword = 11, // two-handed 4-12
    Bow = 12,
    Dagger = 13,     // one-handed 1-3
    Shirt = 20,      // cloth, warmth 3
    Socks = 21,      // cloth, warmth 1
    Ring = 30,       // accessory kinds are set per test
    Ring2 = 31,
    Amulet = 32,
    Shield = 40,
};

}  // namespace upkeep

class UpkeepTest : public ::testing::Test {
protected:
    void SetUp() override {
        freeMonsterList();
        for (Floor& floor : dungeon) floor = Floor{};
        for (int x = 1; x < MapWidth - 1; ++x)
            for (int y = 1; y < MapHeight - 1; ++y) dungeon[0].at(x, y).glyph = '.';
        player = Player{};
        player.x = 10;
        player.y = 10;
        messageLog = MessageLog{};
        for (ItemType& type : itemTypes) type = ItemType{};
        for (Skill& skill : skills) skill = Skill{};
        for (MonsterType& kind : monsterTypes) kind = MonsterType{};
        initItemPrefixes();
        sages.clear();
        programArgs.clear();
        memterm::reset();
        clearScriptedAnswers();
        rng.seed(4321);
        defineKinds();
    }

    void TearDown() override {
        EXPECT_EQ(scriptedAnswersLeft(), 0u) << "scripted random answers were left over";
        clearScriptedAnswers();
        freeMonsterList();
    }

    static void defineKinds() {
        using namespace upkeep;
        defineKind(Sword, "sword", ClassWeapon, 0, 2, 6);
        defineKind(Greatsword, "greatsword", ClassWeapon, 1, 4, 12);
        defineKind(Bow, "bow", ClassWeapon, 2, 3, 8);
        defineKind(Dagger, "dagger", ClassWeapon, 0, 1, 3);
        defineKind(Shirt, "shirt", ClassCloth, 0, 3, 0);
        defineKind(Socks, "socks", ClassCloth, 0, 1, 0);
        defineKind(Ring, "ring", ClassAccessory, 0, 0, 0);
        defineKind(Ring2, "ring", ClassAccessory, 0, 0, 0);
        defineKind(Amulet, "amulet", ClassAccessory, 1, 0, 0);
        defineKind(Shield, "shield", ClassArmour, 3, 2, 0);
    }

    // Puts an item into the pack and the slot field; answers its index.
    static int equip(std::int32_t& slot, int type, int prefix = -1, int bless = 0) {
        ItemData item;
        item.type = type;
        item.prefixOrWetness = prefix;
        item.blessState = bless;
        player.carriedItems.push_back(item);
        slot = static_cast<int>(player.carriedItems.size()) - 1;
        return slot;
    }

    // Wears an accessory of the given effect in the slot (1 amulet, 2 right
    // ring, 3 left ring).
    static void wearAccessory(int slotNumber, int effect) {
        using namespace upkeep;
        const int kind = slotNumber == 1 ? Amulet : slotNumber == 2 ? Ring : Ring2;
        itemTypes[kind].primaryValue = effect;
        std::int32_t& slot = slotNumber == 1 ? player.amulet : slotNumber == 2 ? player.rightRing : player.leftRing;
        equip(slot, kind);
    }

    static Monster* addMonster(const char* name, int x, int y, int hitPoints = 20) {
        auto* m = new Monster;
        std::strncpy(m->name, name, sizeof m->name - 1);
        m->x = x;
        m->y = y;
        m->floor = player.floorIndex;
        m->glyph = name[0];
        m->colour = 2;
        m->hitPoints = hitPoints;
        m->maxHitPoints = hitPoints;
        m->livingBeing = 1;
        dungeon[player.floorIndex].at(x, y).occupied = 1;
        appendMonster(m);
        return m;
    }

    // The text of the message lines not yet printed, colour codes removed and
    // runs of blanks made one.
    static std::string pendingText() {
        std::string all;
        for (const std::string& line : messageLog.lines) all += line + " ";
        return squeeze(stripColourCodes(all));
    }

    // Every line printed so far (oldest first), then the pending lines.
    static std::string allText() {
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) {
            if (!messageLog.history[i].empty()) all += messageLog.history[i] + " ";
        }
        for (const std::string& line : messageLog.lines) all += line + " ";
        return squeeze(stripColourCodes(all));
    }

    // Prints the pending lines and answers rows 19-21 as the player sees them.
    static std::string shownText() {
        messageLog.flush(true);
        std::string rows;
        for (int row = 19; row <= 21; ++row) rows += memterm::rowText(row) + " ";
        return squeeze(rows);
    }

    static std::string squeeze(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
};
