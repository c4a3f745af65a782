#pragma once
// The new Warrior of the progression screens: the default player (strength
// 12, dexterity and agility 9, stamina 9, one skill point) with the real
// skill table adapted to his training and his derived statistics, on the
// open floor 0 of UpkeepTest, named "Adventurer", with 'L' bound to learning.

#include <string>
#include <vector>

#include "character/skill_table.h"
#include "core/key_bindings.h"
#include "tests/core/upkeep_fixture.h"

class ProgressionTest : public UpkeepTest {
protected:
    void SetUp() override {
        UpkeepTest::SetUp();
        initSkillTable();
        player.applyTrainingToSkills(0);
        player.updateDerivedStats();
        std::snprintf(player.name, sizeof player.name, "%s", "Adventurer");
        keyBindings[LearnSkills] = 'L';
    }
    void TearDown() override {
        keyBindings[LearnSkills] = 0;
        for (Skill& skill : skills) skill = Skill{};
        UpkeepTest::TearDown();
    }

    static void keys(const std::vector<int>& codes) {
        for (int code : codes) memterm::pushKey(code);
    }
    // The visible text at (x, y) without its trailing blanks.
    static std::string trimmedText(int x, int y, int length) {
        std::string text = memterm::textAt(x, y, length);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // How often a text was printed at (x, y), in any colour.
    static int printCount(const std::string& text, int x, int y) {
        int n = 0;
        for (const memterm::Print& print : memterm::printLog())
            if (print.text == text && print.x == x && print.y == y) ++n;
        return n;
    }
};
