#pragma once
// Shared helpers of the layout tests: scripted draws, floors drawn from
// pictures, and a fixture that resets what the builders touch.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "dungeon/layout.h"

namespace layout_test {

// Queues the answers of the next below() calls; afterwards drawsUsedUp()
// tells whether every answer was taken and no other draw was made.
struct ScriptedDraws {
    std::uint32_t before[5];

    explicit ScriptedDraws(std::initializer_list<int> answers) {
        rng.seed(1);
        clearScriptedAnswers();
        scriptRandomAnswers(std::vector<int>(answers));
        for (int i = 0; i < 5; ++i) before[i] = rng.state[i];
    }
    ~ScriptedDraws() { clearScriptedAnswers(); }

    bool drawsUsedUp() const {
        if (scriptedAnswersLeft() != 0) return false;
        for (int i = 0; i < 5; ++i)
            if (rng.state[i] != before[i]) return false;
        return true;
    }
};

// A floor of solid rock with the picture's rows laid at (left, top); a blank
// in the picture leaves the rock.
inline std::unique_ptr<Floor> floorFromPicture(const std::vector<std::string>& rows, int left = 0, int top = 0) {
    auto floor = std::make_unique<Floor>();
    for (int j = 0; j < static_cast<int>(rows.size()); ++j)
        for (int i = 0; i < static_cast<int>(rows[j].size()); ++i)
            if (rows[j][i] != ' ' && onMap(left + i, top + j)) floor->at(left + i, top + j).glyph = rows[j][i];
    return floor;
}

// Every cell of the rectangle becomes the glyph.
inline void paint(Floor& floor, int x, int y, int w, int h, char glyph) {
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j)
            if (onMap(i, j)) floor.at(i, j).glyph = glyph;
}

inline int countGlyph(const Floor& floor, char glyph) {
    int n = 0;
    for (const auto& cell : floor.cells)
        if (cell.glyph == glyph) ++n;
    return n;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        layoutLimits = LayoutLimits{};
        clearScriptedAnswers();
        rng.seed(1);
    }
    void TearDown() override {
        layoutLimits = LayoutLimits{};
        clearScriptedAnswers();
    }
};

}  // namespace layout_test
