#pragma once
// A started game on an open floor with the player standing on a usable
// feature, and the scripted answers that steer the random item of a find.

#include <vector>

#include "core/random.h"
#include "tests/core/play_fixture.h"
#include "world/sage.h"

class FeatureTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        sages.clear();
        player.hitPoints = player.maxHitPoints = 100;
    }
    static Cell& here() { return dungeon[player.floorIndex].at(player.x, player.y); }
    static void setFeature(char glyph, int state, int colour = 7) {
        here().glyph = glyph;
        here().featureState = state;
        here().colour = static_cast<std::uint16_t>(colour);
    }
    // An empty pack and no slot in use.
    static void emptyPack() {
        player.carriedItems.clear();
        for (std::int32_t& slot : player.equipment) slot = -1;
    }
    static int carry(int type, int quantity = 1, int durability = 10) {
        ItemData item;
        item.type = type;
        item.quantity = quantity;
        item.durability = durability;
        player.carriedItems.push_back(item);
        return static_cast<int>(player.carriedItems.size()) - 1;
    }
    // The answers of a random kind choice (any class) that finds no kind; a
    // level with a fraction first draws whether it counts one up.
    static std::vector<int> noKind(bool fractionalLevel = false) {
        std::vector<int> draws;
        if (fractionalLevel) draws.push_back(50);
        for (int draw : {1, 1, 1, 1, 1, 4}) draws.push_back(draw);
        return draws;
    }
    // The answers that make the same choice find the potion kind (potions
    // come at any level).
    static std::vector<int> potionKind(int kind, bool fractionalLevel = false) {
        std::vector<int> draws;
        if (fractionalLevel) draws.push_back(50);
        for (int draw : {1, 1, 1, 1, 1, 0, 86, kind}) draws.push_back(draw);
        return draws;
    }
    static std::vector<int> concat(std::vector<int> first, const std::vector<int>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    // Fills the player's cell with stacks up to the count.
    static void fillCell(int stacks, int type) {
        here().items.clear();
        for (int i = 0; i < stacks; ++i) {
            ItemData item;
            item.type = type;
            here().items.push_back(item);
        }
    }
    // The use-feature key, with spare spaces for the "-More-" of long
    // messages.
    int use() {
        memterm::reset();
        return press("u          ");
    }
    // Whether the log said the text, across the wrapping of its lines: the
    // history oldest first, then the lines still pending.
    bool said(const std::string& text) { return transcript().find(text) != std::string::npos; }
    static void wall(int x, int y) { dungeon[player.floorIndex].at(x, y).glyph = '#'; }
};
