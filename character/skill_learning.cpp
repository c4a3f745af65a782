// The skill-learning screen: three pages of the skill table with the
// requirement panel of the selected row, three sort orders and learning.
#include "character/skill_learning.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "lifecycle/termination.h"

namespace {

// The 45 rows of the table make three pages, with five rows on the last.
constexpr int RowsPerPage = 20;
constexpr int LastSkillIndex = SkillCount - 1;
// The list fills screen rows 4 to 23, which leaves row 24 free for the notice.
constexpr int FirstListRow = 4;
// Column 40 holds the divider, so the panel has the 39 columns from 41 to 79.
constexpr int PanelColumn = 41;
constexpr int LastTextColumn = 79;

// learnSkills relies on this range before it indexes dungeon with floorIndex.
bool inDungeon(const Player& p) { return p.floorIndex >= 0 && p.floorIndex < FloorCount; }

// The markup colour of a row's name by the verdict of Skill::checkLearnable.
char verdictColourCode(int verdict) {
    switch (verdict) {
        case SkillLearnState::Learnable: return 'G';
        case SkillLearnState::LevelTooLow: return 'P';
        case SkillLearnState::NoSkillPoints: return 'Y';
        // Any verdict without a case of its own shows red.
        default: return 'R';
    }
}

// One requirement line of the panel: light red while the player falls short.
void printRequirementLine(const char* label, const char* gap, int required, int current, int row) {
    char text[80];
    // The gap makes up for the length of the label, and a one-digit requirement gets a blank for
    // its missing digit. "Strength" with 6 blanks and "Level" with 9 both start their second label
    // 22 columns into the panel.
    std::snprintf(text, sizeof text, "%s req: %d%s%s%s now: %d", label, required, required < 10 ? " " : "", gap, label,
                  current);
    printTextAt(text, PanelColumn, row, current < required ? LightRed : LightGreen);
}

// The description from row 15 down; '|' breaks the line, and nothing is drawn
// past the last column of the screen.
void printDescription(const std::string& description) {
    int row = 15;
    std::size_t start = 0;
    // The test lets start equal the size, so an empty description or one ending in '|' makes a
    // last pass with an empty piece. After the final piece start is size + 1 and the loop ends
    // before substr could be given a position past the end.
    while (start <= description.size()) {
        std::size_t end = description.find('|', start);
        if (end == std::string::npos) end = description.size();
        std::string line = description.substr(start, end - start);
        const std::size_t room = LastTextColumn - PanelColumn + 1;
        if (line.size() > room) line.resize(room);
        // An empty piece draws nothing but still moves down a row, so "a||b" leaves a blank row
        // between its two lines.
        if (!line.empty()) printTextAt(line, PanelColumn, row, Cyan);
        ++row;
        start = end + 1;
    }
}

// The row under the list, where a refused learn says why.
constexpr int NoticeRow = 24;

// "Your strength and level are too low to learn this.": the requirements of
// the panel, in its order, that the player falls short of; empty when he
// meets them all.
std::string unmetRequirementsText(const Skill& skill) {
    // The second value is true when the player falls short. A requirement that is exactly met does
    // not count, in agreement with the green lines of the panel.
    const std::pair<const char*, bool> requirements[] = {
        {"strength", skill.strengthRequired > player.strength},
        {"vitality", skill.vitalityRequired > player.vitality},
        {"dexterity", skill.dexterityRequired > player.dexterity},
        {"agility", skill.agilityRequired > player.agility},
        {"stamina", skill.staminaRequired > player.stamina},
        {"level", skill.levelRequired > player.level},
    };
    std::vector<const char*> unmet;
    for (const auto& [word, falls] : requirements) {
        if (falls) unmet.push_back(word);
    }
    // learnSkills takes the empty text as a sign that no requirement stands in the way.
    if (unmet.empty()) return "";
    std::string text = "Your ";
    for (std::size_t i = 0; i < unmet.size(); ++i) {
        // Commas separate the words and "and" comes before the last: three give "Your strength,
        // agility and level are too low to learn this.", one gives "Your level is too low to learn
        // this."
        if (i > 0) text += i + 1 == unmet.size() ? " and " : ", ";
        text += unmet[i];
    }
    text += unmet.size() == 1 ? " is" : " are";
    return text + " too low to learn this.";
}

// Smaller keys come first. The default case serves SortByDefaultOrder, as sortSkillTable turns
// away unknown modes before asking for a key.
int skillSortKey(const Skill& skill, int mode) {
    switch (mode) {
        case SortByAttainability: return skill.computeRequirementShortfall();
        case SortByLevel: return skill.levelRequired;
        default: return skill.defaultOrder;
    }
}

}  // namespace

void sortSkillTable(int mode) {
    if (mode != SortByDefaultOrder && mode != SortByAttainability && mode != SortByLevel) return;
    Skill* const end = skills + SkillCount;
    // Empty rows must lie behind the available ones: the learning screen takes the first
    // unavailable row as the end of the list when it moves down or turns the page.
    Skill* const firstEmpty = std::stable_partition(skills, end, [](const Skill& s) { return s.available != 0; });
    // Sorting moves whole skills between rows, while Player::quickSkill stores a row number. Until
    // the table is back in its default order that number may mean another skill, which is why
    // learnSkills restores the order on leaving.
    std::stable_sort(skills, firstEmpty,
                     [mode](const Skill& a, const Skill& b) { return skillSortKey(a, mode) < skillSortKey(b, mode); });
}

// Compares this skill with the global player and redraws the whole panel.
void Skill::drawRequirements() const {
    const std::string blanks(39, ' ');
    // The texts of two skills differ in length and number of lines, so the old panel is wiped
    // first or its remains would show beside the new one. The 39 blanks reach from column 41 to
    // 79.
    for (int row = FirstListRow; row <= 24; ++row) printTextAt(blanks, PanelColumn, row, Black);

    printRequirementLine("Strength", "      ", strengthRequired, player.strength, 4);
    printRequirementLine("Vitality", "      ", vitalityRequired, player.vitality, 5);
    printRequirementLine("Dexterity", "     ", dexterityRequired, player.dexterity, 6);
    printRequirementLine("Agility", "       ", agilityRequired, player.agility, 7);
    printRequirementLine("Stamina", "       ", staminaRequired, player.stamina, 8);
    printRequirementLine("Level", "         ", levelRequired, player.level, 9);

    // A known skill is reported as such even when the player has no points. The second message
    // speaks of the points alone; unmet requirements show in the lines above.
    if (known) {
        printTextAt("You know this skill", PanelColumn, 11, LightGreen);
    } else if (player.skillPoints == 0) {
        printTextAt("No skill points to learn this", PanelColumn, 11, LightRed);
    } else {
        printTextAt("You have a skill point to learn this", PanelColumn, 11, LightGreen);
    }

    // A cost of 1 marks the attribute boosts, which take further points during use, and -1 marks a
    // passive skill. Neither is shown as a plain number.
    if (spCost == 1) {
        printTextAt("SP consumption: Variable", PanelColumn, 13, LightCyan);
    } else if (spCost == -1) {
        printTextAt("SP consumption: No cost, passive effect", PanelColumn, 13, LightCyan);
    } else {
        printTextAt("SP consumption: " + std::to_string(spCost), PanelColumn, 13, LightCyan);
    }
    printDescription(description);
}

// Besides the list row this redraws the requirement panel for the same skill. Whichever row is
// drawn last decides what the panel shows, so callers must draw the selected row last.
void Player::drawSkillLearnLine(bool selected, int screenRow, int skillIndex) {
    if (skillIndex < 0 || skillIndex > LastSkillIndex) return;
    const Skill& skill = skills[skillIndex];
    char text[96];
    const char mark = skill.known ? '*' : ' ';
    // The '*' of a known skill stands in the first column and the name starts in the ninth, in the
    // colour of its verdict.
    std::snprintf(text, sizeof text, "@C%c       @%c%s", mark, verdictColourCode(skill.checkLearnable()), skill.name);
    // 44 characters: the two colour codes take no column, so the row fills
    // the 40 columns left of the panel.
    std::string line = text;
    if (line.size() < 44) line.append(44 - line.size(), ' ');
    printMarkupAt(line.c_str(), 0, screenRow, selected ? OnLightGrey : OnBlack);
    skill.drawRequirements();
}

// The page number counts from 0 and is shown from 1. Drawing the rows leaves the panel on the last
// of them, so showPage draws the selected row once more afterwards.
void Player::drawSkillLearnPage(int page) {
    clearScreen();
    printTextAt(" 8 = up    page down = next page    z = exit  | sort by:   D = default order", 1, 0, Cyan);
    printTextAt(" 2 = down  page up = previous page  l = learn | L = level  A = attainability", 1, 1, Cyan);
    for (int row = 0; row <= 1; ++row) {
        printCharAt('|', 0, row, Cyan);
        printCharAt('|', LastTextColumn, row, Cyan);
    }
    printTextAt(std::string(80, '-'), 0, 2, Cyan);
    printTextAt("Known   Name", 0, 3, Cyan);
    printTextAt("Skill points:", 33, 3, LightCyan);
    printNumberAt(skillPoints, 47, 3, White);
    printTextAt("Page:  /3", 67, 3, Cyan);
    printNumberAt(page + 1, 73, 3, Cyan);
    for (int i = 0; i < RowsPerPage; ++i) {
        const int index = page * RowsPerPage + i;
        // The bound is tested before the row is read: on page 2 the sixth line would be index 45,
        // one past the table.
        if (index <= LastSkillIndex && skills[index].available) drawSkillLearnLine(false, FirstListRow + i, index);
    }
    for (int row = FirstListRow; row <= 24; ++row) printCharAt('|', 40, row, Cyan);
}

// Answers 1 when a skill was learned and 0 otherwise. Each key is handled in full before the next
// is read, and page and cursor together name the selected table row.
int Player::learnSkills(int viewOnly) {
    // The screen sorts the skill table, which a save holds in its order.
    const WholeActionScope wholeVisit;
    // Leaving here is harmless to the table, since nothing has been drawn or sorted yet.
    if (!wholeVisit.begun()) return 0;
    // Only a living player in the dungeon who opened the screen himself can
    // learn, and only he goes back to the map from here.
    const bool canLearn = hitPoints > 0 && inDungeon(*this) && viewOnly == 0;
    int page = 0;
    int cursor = 0;
    // Worked out anew at each call, so it follows page and cursor: page 2 with cursor 4 is row 44,
    // the last one.
    const auto index = [&] { return page * RowsPerPage + cursor; };
    const auto showPage = [&](int newPage, int newCursor) {
        page = newPage;
        cursor = newCursor;
        drawSkillLearnPage(page);
        drawSkillLearnLine(true, FirstListRow + cursor, index());
    };
    // The old row has to lose its highlight before cursor changes, because index() reads it. The
    // new row comes second so that the panel ends on the selected skill.
    const auto moveCursorTo = [&](int newCursor) {
        drawSkillLearnLine(false, FirstListRow + cursor, index());
        cursor = newCursor;
        drawSkillLearnLine(true, FirstListRow + cursor, index());
    };
    // On page 2 the next page would start at row 60, and the bound stops the test before that row
    // is read.
    const auto nextPageStarts = [&] {
        const int first = (page + 1) * RowsPerPage;
        return first <= LastSkillIndex && skills[first].available;
    };

    // The notice of a refused learn stands until the next key.
    bool noticeShown = false;
    // The notice covers the full width of row 24, including the divider and the foot of the panel.
    // Both are put back, the panel by drawing the selected row again.
    const auto takeNoticeAway = [&] {
        printTextAt(std::string(ScreenColumns, ' '), 0, NoticeRow, Black);
        printCharAt('|', 40, NoticeRow, Cyan);
        drawSkillLearnLine(true, FirstListRow + cursor, index());
        noticeShown = false;
    };

    showPage(0, 0);
    while (true) {
        const int key = readKey();
        // The key that removes the notice is not used up and still does its work below.
        if (noticeShown) takeNoticeAway();
        if (key == '8' || key == keys::Up) {
            if (cursor > 0) {
                moveCursorTo(cursor - 1);
            } else if (page > 0) {
                // Moving up from the top of a page lands on the bottom row of the one before,
                // which is a full page.
                showPage(page - 1, RowsPerPage - 1);
            } else {
                // Up from the very first row wraps to the last: 44 / 20 is page 2, and 44 - 40 is
                // cursor 4.
                const int lastPage = LastSkillIndex / RowsPerPage;
                showPage(lastPage, LastSkillIndex - lastPage * RowsPerPage);
            }
        } else if (key == '2' || key == keys::Down) {
            // The last row wraps to the first before any "next row" is read.
            if (index() >= LastSkillIndex) {
                showPage(0, 0);
            } else if (cursor < RowsPerPage - 1) {
                // When the next row is empty the list has ended, and the key does nothing.
                if (skills[index() + 1].available) moveCursorTo(cursor + 1);
            } else if (nextPageStarts()) {
                showPage(page + 1, 0);
            }
        } else if (key == '+' || key == keys::NextPage) {
            if (nextPageStarts()) showPage(page + 1, 0);
        } else if (key == '-' || key == keys::PreviousPage) {
            if (page > 0) showPage(page - 1, 0);
        } else if (key == 'D' || key == 'A' || key == 'L') {
            // Capital letters sort, whereas a small 'l' learns, so the case of the key must be
            // kept.
            sortSkillTable(key == 'D' ? SortByDefaultOrder : key == 'A' ? SortByAttainability : SortByLevel);
            // After a sort the old row number means another skill, so the cursor returns to the
            // top.
            showPage(0, 0);
        } else if (key == 'l' || isEnterKey(key)) {
            if (!canLearn) continue;
            // The reference names a row, not a skill. The message with the skill's name is
            // therefore made before the table is sorted back, when another skill may move into
            // this row.
            Skill& skill = skills[index()];
            if (skill.known) continue;
            const std::string unmet = unmetRequirementsText(skill);
            if (!unmet.empty()) {
                printTextAt(unmet.substr(0, ScreenColumns), 0, NoticeRow, LightRed);
                noticeShown = true;
                continue;
            }
            // Reached with every listed requirement met; what still forbids learning, such as
            // having no skill points, is passed over without a notice because the panel already
            // shows it.
            if (skill.checkLearnable() != SkillLearnState::Learnable) continue;
            skill.known = 1;
            skillPoints -= 1;
            messageLog.appendWord(("You learn a new skill: " + std::string(skill.name) + ". ").c_str());
            clearScreen();
            // canLearn has made sure that floorIndex lies within the dungeon.
            dungeon[floorIndex].drawRemembered();
            sortSkillTable(SortByDefaultOrder);
            return 1;
        } else if (isLeaveKey(key)) {
            if (canLearn) returnToMap();
            // This exit needs the default order restored just as the learning one does, whoever
            // opened the screen.
            sortSkillTable(SortByDefaultOrder);
            return 0;
        }
    }
}
