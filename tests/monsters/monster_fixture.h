#pragma once
// A clean slate for monster tests: an empty monster list, fresh floors, a
// default player, no sages, an empty kind table, a blank in-memory screen and
// no scripted random answers (left-over answers fail the test).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/globals.h"
#include "core/random.h"
#include "monsters/monster.h"
#include "tests/support/memory_terminal.h"

class MonsterTest : public ::testing::Test {
protected:
    void SetUp() override {
        freeMonsterList();
        for (Floor& floor : dungeon) floor = Floor{};
        player = Player{};
        // Kills pay experience; no level-up screen waits for keys here.
        player.experienceForNextLevel = std::numeric_limits<std::int64_t>::max();
        sages.clear();
        for (MonsterType& kind : monsterTypes) kind = MonsterType{};
        memterm::reset();
        clearScriptedAnswers();
        rng.seed(1234);
    }

    void TearDown() override {
        EXPECT_EQ(scriptedAnswersLeft(), 0u) << "scripted random answers were left over";
        clearScriptedAnswers();
        freeMonsterList();
        sages.clear();
    }

    // Sets the wall colour every floor-colour rule reads from cell (0, 0).
    static void setWallColour(int floor, std::uint16_t colour) { dungeon[floor].at(0, 0).colour = colour; }

    // Turns a rectangle of a floor into plain '.' ground.
    static void carve(int floor, int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) dungeon[floor].at(x, y).glyph = '.';
    }

    static Monster* addMonster(const char* name, int x, int y, int floor) {
        auto* m = new Monster;
        std::strncpy(m->name, name, sizeof m->name - 1);
        m->x = x;
        m->y = y;
        m->floor = floor;
        m->glyph = name[0];
        m->colour = 2;
        m->actionCost = 1000;
        dungeon[floor].at(x, y).occupied = 1;
        appendMonster(m);
        return m;
    }

    static std::string listNames() {
        std::string names;
        for (const Monster* m = monsterList; m; m = m->next) {
            if (!names.empty()) names += ",";
            names += m->name;
        }
        return names;
    }

    static int listLength() {
        int n = 0;
        for (const Monster* m = monsterList; m; m = m->next) ++n;
        return n;
    }
};
