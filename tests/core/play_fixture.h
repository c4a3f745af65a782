#pragma once
// A started game on an open floor, with helpers to place monsters, read the
// message lines and play until the game waits for a key: shared by the quick
// move, targeting, bow and throwing tests.

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/dispatch.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/tick_loop.h"
#include "monsters/monster.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

class PlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startNewGame(1, character());
        openFloor(0, 10, 10);
        // Proficiency 0 never trains, so a scripted hit draws nothing for it.
        player.oneHandedProficiency = player.twoHandedProficiency = player.shieldProficiency = 0;
        player.throwingProficiency = player.rangedProficiency = player.twoWeaponProficiency = 0;
        // Kills pay experience; no level-up screen waits for keys unless a
        // test brings the need within reach.
        player.experienceForNextLevel = std::numeric_limits<std::int64_t>::max();
        messageLog = MessageLog{};
        see();
        memterm::reset();
    }
    void TearDown() override {
        clearScriptedAnswers();
        GameTest::TearDown();
    }
    // The character of the test's new game.
    virtual const char* character() const { return RangerWithBow; }
    // The field of view and the map drawing that marks the visible cells.
    void see() {
        fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
        dungeon[player.floorIndex].drawView();
    }

    Monster* addMonster(int x, int y, const char* name = "rat", int hitPoints = 5) {
        auto* m = new Monster;
        m->x = x;
        m->y = y;
        m->floor = player.floorIndex;
        m->hitPoints = hitPoints;
        m->maxHitPoints = hitPoints;
        m->glyph = 'r';
        m->colour = 6;
        m->livingBeing = 1;
        std::strncpy(m->name, name, sizeof m->name - 1);
        appendMonster(m);
        dungeon[m->floor].at(x, y).occupied = 1;
        return m;
    }
    bool listed(const Monster* wanted) {
        for (const Monster* m = monsterList; m; m = m->next)
            if (m == wanted) return true;
        return false;
    }
    // Runs one command the way the tick loop does; answers the dispatcher's
    // result.
    int press(const std::string& keys) {
        memterm::pushKeys(keys);
        if (readCommand() != 1) return -1;
        return executeCommand(player);
    }
    // Plays whole ticks until the game waits for a key that was not
    // scripted; answers the ticks begun.
    int playUntilIdle(int cap = 200) {
        int ticks = 0;
        try {
            while (ticks < cap) {
                ++ticks;
                runTick();
            }
        } catch (const std::runtime_error&) {
        }
        return ticks;
    }
    // The message lines, without colour codes and padding.
    std::string messages() {
        std::string all;
        for (const std::string& line : messageLog.lines) {
            std::string text = stripColourCodes(line);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) all += text + " ";
        }
        return all;
    }
    // Everything the log printed and still holds, oldest first, then the
    // message lines; a full third line's "-More-" is dropped.
    std::string transcript() {
        std::string all;
        for (int i = MessageHistorySize - 1; i >= 0; --i) {
            std::string text = stripColourCodes(messageLog.history[i]);
            const std::size_t more = text.rfind("-More-");
            if (more != std::string::npos) text.erase(more);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            if (!text.empty()) all += text + " ";
        }
        return all + messages();
    }
    // Whether a message was shown (flushed into the history) or is pending.
    bool shown(const std::string& text) {
        for (const std::string& line : messageLog.history)
            if (stripColourCodes(line).find(text) != std::string::npos) return true;
        return messages().find(text) != std::string::npos;
    }
    // An item kind chosen by name; -1 when the table has none.
    static int kindNamed(const char* name) {
        for (int i = 0; i < ItemTypeCount; ++i)
            if (std::strcmp(itemTypes[i].name, name) == 0) return i;
        return -1;
    }
};
