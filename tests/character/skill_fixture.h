#pragma once
// A started game on an open floor for the skill tests, with helpers to read
// the marks the skills draw and to fix the outcome of the player's attacks.

#include <string>
#include <utility>
#include <vector>

#include "core/output.h"
#include "tests/core/play_fixture.h"

class SkillTest : public PlayTest {
protected:
    using Spot = std::pair<int, int>;

    // Where a character was printed in a colour, in the order of printing.
    static std::vector<Spot> marks(char ch, int colour) {
        std::vector<Spot> spots;
        const TerminalAttr attr = colourAttribute(static_cast<std::uint16_t>(colour));
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == std::string(1, ch) && print.attr == attr) spots.emplace_back(print.x, print.y);
        return spots;
    }
    // Every blow and shot of the player lands, or none does.
    static void alwaysHit() { player.hitThreshold = -1000000; }
    static void neverHit() { player.hitThreshold = 1000000; }
    void setArrows(int count) {
        for (ItemData& item : player.carriedItems)
            if (item.type == arrowItemType) item.quantity = count;
    }
    void wieldBow() {
        const int bow = kindNamed("crude willow bow");
        for (int i = 0; i < static_cast<int>(player.carriedItems.size()); ++i)
            if (player.carriedItems[i].type == bow) player.mainWeapon = i;
    }
    // The player's floor as open ground to its very edge, without the wall
    // frame that keeps every walk on the map.
    void openToTheEdge(int x, int y) {
        openFloor(0, x, y);
        for (Cell& cell : dungeon[0].cells) {
            cell.glyph = '.';
            cell.colour = 15;
        }
        see();
    }
    // Uses the skill with the keys queued for its prompt.
    int use(int effect, const std::string& keys = "") {
        memterm::pushKeys(keys);
        return player.useSkill(effect);
    }
    bool monsterGone(const Monster* m) { return !listed(m); }
};
