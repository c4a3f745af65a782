// The skill-use menu and the quick skill.
#include "character/skill_menu.h"

#include <cstdio>
#include <string>
#include <vector>

#include "character/skill.h"
#include "character/skill_effects.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/status_panel.h"
#include "core/terminal.h"
#include "dungeon/floor_kinds.h"
#include "lifecycle/termination.h"

namespace {

constexpr int PageRows = 20;
constexpr int FirstSkillRow = 4;
// A mark, not a price. If a passive skill got past the isPassive tests, its -1 would pass as
// affordable and paying it would add a point.
constexpr int PassiveCost = -1;

bool isPassive(const Skill& skill) { return skill.spCost == PassiveCost; }

// The rows the player may pick from, in table order: every known row, or
// only those that can be used.
std::vector<int> knownSkillRows(bool withPassives) {
    // The result holds row numbers of the skill table. A place in this list and a row of the table
    // are different numbers, and quickSkill stores the latter.
    std::vector<int> rows;
    for (int row = 0; row < SkillCount; ++row) {
        const Skill& skill = skills[row];
        if (!skill.available || !skill.known) continue;
        if (!withPassives && isPassive(skill)) continue;
        rows.push_back(row);
    }
    return rows;
}

bool onStupidFloor(const Player& p) { return floorKindOf(p.floorIndex) == KindStupid; }

// The refusals of the quick skill show at once, outside the log.
int refuseQuickly(const char* text) {
    // Printed straight to the screen, so the callers blank the message rows first.
    printTextAt(text, 0, 19, LightCyan);
    return 0;
}

int refuseThroughLog(const char* text) {
    appendWords(text);
    messageLog.flush(false);
    return 0;
}

// A boost costs what the use will take: the full price while the points
// cover more than it, else every point left (and 1 with none).
int shownCost(const Player& p, const Skill& skill) {
    // At level 10 the full price is 18 + 1 = 19: with 25 points the menu shows 19, with 12 it
    // shows 12. This mirrors what payAndUse and boostAttribute take together.
    switch (skill.effect) {
        case SkillEffect::WarriorsStrength:
        case SkillEffect::ArchersDexterity:
        case SkillEffect::RangersAgility: {
            // A cost of 1 against 0 points makes the row show as too expensive, where a cost of 0
            // would look usable.
            if (p.specialPoints == 0) return 1;
            const int full = attributeBoostPrice(p.level).extraCost + 1;
            return p.specialPoints > full ? full : p.specialPoints;
        }
        default: return skill.spCost;
    }
}

// Whether the skill can be used right now; the menu ignores its use key
// otherwise, the quick skill tells why.
bool alreadyActive(const Player& p, const Skill& skill) {
    // Stops the player from paying twice for what he already has. A different technique or buff
    // passes and replaces the current one.
    return skill.effect == p.preparedAttack || skill.effect == p.activeBuff;
}
bool dashWhileImmobilised(const Player& p, const Skill& skill) {
    return skill.effect == SkillEffect::Dash && p.immobilisedTurns > 0;
}

// Pays and uses the skill; a use that took no turn shows its words at once.
int payAndUse(Player& p, const Skill& skill) {
    // A skill aimed in a direction asks for it after the points are paid.
    const WholeActionScope wholeUse;
    // A use that cannot begin returns before any points are taken.
    if (!wholeUse.begun()) return 0;
    // Payment must come before the use: boostAttribute gives the point back or spends from what is
    // left, and both count on the 1 being gone. The callers have checked that the points suffice.
    p.specialPoints -= skill.spCost;
    const int used = p.useSkill(skill.effect);
    // Drawn after the use, since the use itself can change the points again.
    drawStatusPanel();
    if (used != 0) return used;
    messageLog.flush(false);
    return 0;
}

// A piece of fixed text with the column and row it starts at.
struct FrameText {
    const char* text;
    int x;
    int y;
};

// The blanks after "SP now:" leave room for the number that drawSkillUsePage prints at column 10.
constexpr FrameText menuFrame[] = {
    {"SP now:        8 = up    page down = next page    d or enter = use skill", 2, 0},
    {"z = exit       2 = down  page up = previous page  s = set the quick skill", 2, 1},
    {"|", 0, 0},
    {"|", 79, 0},
    {"|", 0, 1},
    {"|", 79, 1},
    {"SP cost   Quick selection   Name", 0, 3},
};

}  // namespace

// Answers the table row of the quick skill, or -1 when it is unset, out of range, unknown or
// passive. The range is tested before the row is read, so callers may index skills with any answer
// but -1.
int usableQuickSkill(const Player& p) {
    const int row = p.quickSkill;
    if (row < 0 || row >= SkillCount) return -1;
    const Skill& skill = skills[row];
    if (!skill.available || !skill.known || isPassive(skill)) return -1;
    return row;
}

// The index is a row of the skill table, not a place in the menu's list. The caller must pass a
// valid one, as it is not checked here.
void Player::drawSkillUseLine(bool selected, int screenRow, int skillIndex) {
    const Skill& skill = skills[skillIndex];
    const int cost = shownCost(*this, skill);
    // A one-digit cost gets an extra blank. With either width the quick mark then stands in column
    // 10 and the name starts in column 28, under their headings.
    const char* pad = cost >= 10 ? "" : " ";
    const char mark = skillIndex == usableQuickSkill(*this) ? '*' : ' ';
    char line[160];
    if (isPassive(skill)) {
        std::snprintf(line, sizeof line, "@C                            @B%s", skill.name);
    } else if (cost > specialPoints) {
        std::snprintf(line, sizeof line, "@C%d    %s    %c                 @R%s", cost, pad, mark, skill.name);
    } else {
        std::snprintf(line, sizeof line, "@C%d  %s      %c                 @G%s", cost, pad, mark, skill.name);
    }
    std::string text = line;
    // Colour codes take no column on the screen, so the width is measured without them. Padding to
    // MapWidth makes the highlight span the row and wipes what was there before.
    const std::size_t shown = stripColourCodes(text).size();
    if (shown < MapWidth) text.append(MapWidth - shown, ' ');
    printMarkupAt(text.c_str(), 0, screenRow, selected ? OnLightGrey : OnBlack);
}

void Player::drawSkillUsePage(int page, const std::vector<int>& list) {
    clearScreen();
    for (const FrameText& frame : menuFrame) printTextAt(frame.text, frame.x, frame.y, Cyan);
    printNumberAt(specialPoints, 10, 0, LightGreen);
    printTextAt(std::string(MapWidth, '-'), 0, 2, Cyan);
    const int first = page * PageRows;
    // The last page may be short: with 23 skills page 1 starts at entry 20 and draws three rows.
    for (int i = 0; i < PageRows && first + i < static_cast<int>(list.size()); ++i)
        drawSkillUseLine(false, FirstSkillRow + i, list[first + i]);
}

// Answers what payAndUse answers when a skill is used, and 0 when the menu is refused or left.
int Player::chooseSkillToUse() {
    if (onStupidFloor(*this)) {
        blankMessageRows();
        return refuseQuickly("You feel too stupid to use any skills on this floor!");
    }
    if (confusionTurns > 0) return refuseThroughLog("You are too confused to use your skills. ");
    // Passive skills are listed so that the player can see them, but the keys for using and
    // setting refuse them.
    const std::vector<int> list = knownSkillRows(true);
    // Past this point the list has at least one entry, which the selection below depends on.
    if (list.empty()) return refuseThroughLog("You haven't learned any skills yet. ");

    const int count = static_cast<int>(list.size());
    int page = 0;
    int row = 0;
    auto selected = [&] { return page * PageRows + row; };
    // Works on the current page and row, so the highlight has to be taken off before row changes.
    auto highlight = [&](bool on) { drawSkillUseLine(on, FirstSkillRow + row, list[selected()]); };
    auto showPage = [&](int newPage, int newRow) {
        page = newPage;
        row = newRow;
        drawSkillUsePage(page, list);
        highlight(true);
    };
    auto moveTo = [&](int index) {
        // From entry 19 to 20 the page changes from 0 to 1 and the whole screen is redrawn; within
        // a page redrawing two rows is enough.
        if (index / PageRows != page) {
            showPage(index / PageRows, index % PageRows);
            return;
        }
        highlight(false);
        row = index % PageRows;
        highlight(true);
    };

    showPage(0, 0);
    for (;;) {
        terminalRefresh();
        const int key = readKey();
        const int index = selected();
        if (key == keys::Down || key == '2') {
            if (index == count - 1) {
                // With a single skill there is nowhere to wrap to, and the selection stays.
                if (count >= 2) moveTo(0);
            } else {
                moveTo(index + 1);
            }
        } else if (key == keys::Up || key == '8') {
            if (index > 0) {
                moveTo(index - 1);
            } else if (count >= 2) {
                moveTo(count - 1);
            }
        } else if (key == keys::NextPage || key == '+') {
            // Twenty skills fill one page exactly, and 20 < 20 keeps an empty second page from
            // opening; the twenty-first opens it.
            if ((page + 1) * PageRows < count) showPage(page + 1, 0);
        } else if (key == keys::PreviousPage || key == '-') {
            if (page > 0) showPage(page - 1, 0);
        } else if (key == 's') {
            const Skill& skill = skills[list[index]];
            if (isPassive(skill) || list[index] == quickSkill) continue;
            quickSkill = list[index];
            // The whole page is drawn again because the '*' must also vanish from the former quick
            // skill.
            showPage(page, row);
        } else if (key == 'd' || isEnterKey(key)) {
            const Skill& skill = skills[list[index]];
            // The test uses spCost, not the shown cost: a boost can be used with fewer points than
            // its full price and is then smaller.
            if (isPassive(skill) || skill.spCost > specialPoints || alreadyActive(*this, skill) ||
                dashWhileImmobilised(*this, skill))
                continue;
            // The map must be back before the skill runs, as line attacks draw on its cells and
            // ask for a direction.
            returnToMap();
            return payAndUse(*this, skill);
        } else if (isLeaveKey(key)) {
            returnToMap();
            return 0;
        }
    }
}

// Makes the menu's checks without opening it, and each refusal says its reason and answers 0.
int Player::useQuickSkill() {
    blankMessageRows();
    if (onStupidFloor(*this)) return refuseQuickly("You feel too stupid to use any skills on this floor!");
    const int row = usableQuickSkill(*this);
    // This test has to precede the reading of skills[row], since row may be -1.
    if (row < 0) return refuseQuickly("You haven't defined a quick skill. You can do that in the skill menu.");
    if (confusionTurns > 0) return refuseQuickly("You are too confused to use your skills.");
    const Skill& skill = skills[row];
    if (specialPoints < skill.spCost) return refuseQuickly("Not enough special points.");
    if (alreadyActive(*this, skill)) return refuseQuickly("You have already prepared that.");
    if (dashWhileImmobilised(*this, skill)) return refuseQuickly("You can't dash while you're immobilized.");
    return payAndUse(*this, skill);
}

// Moves the quick skill to the next usable one in table order and takes no turn. Without a usable
// skill nothing changes and nothing is said.
void Player::cycleQuickSkill() {
    const std::vector<int> list = knownSkillRows(false);
    if (list.empty()) return;
    // A quick skill missing from the list starts it over at its first entry.
    std::size_t next = 0;
    // With rows 3, 7 and 12 in the list, a quick skill of 7 becomes 12, and 12 goes round to 3. A
    // value of 5 matches nothing and gives 3.
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k] == quickSkill) next = (k + 1) % list.size();
    quickSkill = list[next];
    for (const char* word : {"Changed ", "quick ", "skill ", "to: "}) messageLog.appendWord(word);
    messageLog.appendWord(skills[quickSkill].name);
    messageLog.flush(false);
}
