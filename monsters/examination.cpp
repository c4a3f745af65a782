// The monster examination sheet: one modal screen of a monster's figures and
// the description of its kind. It only reads and takes no game time.
#include "monsters/examination.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "monsters/monster_descriptions.h"
#include "monsters/named_demons.h"

namespace {

// Each label is padded with blanks to reach its value column: 16 characters from column 2 end at
// 18, and 17 from column 42 end at 59. Moving a column means changing the padding as well.
constexpr std::uint16_t LabelColour = Cyan;
constexpr std::uint16_t ValueColour = LightCyan;
constexpr int LeftLabel = 2;
constexpr int LeftValue = 18;
constexpr int RightLabel = 42;
constexpr int RightValue = 59;
// A name of 23 characters starting at column 18 ends at column 40, just short of the right-hand
// labels at 42. A longer one keeps 20 characters plus three dots, which is 23 again.
constexpr std::size_t LongestWholeName = 23;
constexpr std::size_t ShortenedName = 20;
constexpr std::size_t DescriptionWidth = 60;
constexpr int DescriptionRow = 16;
constexpr int DescriptionColumn = 10;

// The position in this table is the ability code, so the order must not change and a new text goes
// at the end.
const char* const abilityNotes[] = {
    "None",
    "Causes confusion",
    "Drains life",
    "Blinks",
    "Contagious sickness",
    "Poisonous",
    "Cold touch",
    "Warm touch",
    "Knockbacks",
    "Causes bleeding",
    "Paralyzes",
    "Reincarnates",
    "Explodes",
    "Deflects missiles",
    "Summons help",
    "Burns energy",
    "Slowing touch",
    "Frostbites",
    "Immobilizes",
    "Causes clumsiness",
    "Deteriorates items",
    "Crumbles walls",
    "Terrain specific",
    "Spiky",
    "Stalker",
    "Chameleon",
    "Pack creature",
    "Three-strikes",
    "Charges",
    "Counter attacks",
    "Still deciding",
    "Causes fear",
    "Soaks clothes",
};
constexpr int AbilityNoteCount = static_cast<int>(sizeof abilityNotes / sizeof abilityNotes[0]);

std::string percent(int value) {
    char text[24];
    std::snprintf(text, sizeof text, "%d%c", value, '%');
    return text;
}

// A copy of Uramesiel is worth no experience; the demon itself is.
bool isUramesielCopy(const Monster& m) { return std::strcmp(m.name, "Uramesiel") == 0 && m.experience == 0; }

// Takes the first record that still carries experience, on whatever floor it stands; null when the
// list holds none.
const Monster* findRealUramesiel() {
    for (const Monster* m = monsterList; m; m = m->next)
        if (std::strcmp(m->name, "Uramesiel") == 0 && m->experience != 0) return m;
    return nullptr;
}

void label(const char* text, int x, int y) { printTextAt(text, x, y, LabelColour); }
void value(const std::string& text, int x, int y) { printTextAt(text, x, y, ValueColour); }

void drawName(const Monster& m) {
    const std::string name = m.name;
    if (name.size() <= LongestWholeName) {
        value(name, LeftValue, 3);
        return;
    }
    value(name.substr(0, ShortenedName), LeftValue, 3);
    value("...", LeftValue + static_cast<int>(ShortenedName), 3);
}

// Speed against the cost of an action, in single precision; a cost below 1
// would divide by zero, so it counts as 1.
int monsterSpeedPercent(const Monster& m) {
    // The fraction is cut off, not rounded: speed 100 at cost 150 gives 66.
    const int cost = m.actionCost < 1 ? 1 : m.actionCost;
    const float ratio = static_cast<float>(m.speed) / static_cast<float>(cost);
    return static_cast<int>(ratio * 100.0f);
}

void drawSheet(const Monster& m, const std::string& statusText) {
    clearScreen();
    label("Monster Examination", 30, 0);
    label("Press a key to exit", 30, 24);

    label("Name:           ", LeftLabel, 3);
    label("Exterior looks: ", LeftLabel, 4);
    label("Danger rating:  ", LeftLabel, 5);
    drawName(m);
    printCharAt(m.glyph, LeftValue, 4, m.colour);
    printNumberAt(m.dangerRating, LeftValue, 5, ValueColour);

    label("Health status:  ", LeftLabel, 7);
    label("Maximum health: ", LeftLabel, 8);
    label("Damage range:   ", LeftLabel, 9);
    label("Melee armor:    ", LeftLabel, 10);
    label("Ranged armor:   ", LeftLabel, 11);
    label("Ailments:       ", LeftLabel, 12);
    // An empty status text means the monster's own health word; a caller passes a text to show
    // another record's health here.
    value(statusText.empty() ? monsterHealthWord(m) : statusText, LeftValue, 7);
    printNumberAt(m.maxHitPoints, LeftValue, 8, ValueColour);
    value(std::to_string(m.damageMin) + "-" + std::to_string(m.damageMax), LeftValue, 9);
    printNumberAt(m.meleeArmour, LeftValue, 10, ValueColour);
    printNumberAt(m.rangedArmour, LeftValue, 11, ValueColour);
    value(monsterAilments(m), LeftValue, 12);

    label("Speed:           ", RightLabel, 3);
    label("Chance to hit:   ", RightLabel, 4);
    label("Chance to dodge: ", RightLabel, 5);
    value(percent(monsterSpeedPercent(m)), RightValue, 3);
    // Both chances are kept in tenths of a percent, and the integer division drops the last digit:
    // a miss chance of 255 becomes 25 and shows as 75%.
    value(percent(100 - m.missChance / 10), RightValue, 4);
    value(percent(m.dodge / 10), RightValue, 5);

    label("Ranged weapon:   ", RightLabel, 7);
    label("Living being:    ", RightLabel, 8);
    label("Special notes:   ", RightLabel, 9);
    value(m.hasRangedAttack == 1 ? "Yes" : "No", RightValue, 7);
    value(m.livingBeing == 1 ? "Yes" : "No", RightValue, 8);
    value(monsterSpecialNote(m), RightValue, 9);

    int row = DescriptionRow;
    // The quotation marks are added before wrapping, so they count towards the line width. Eight
    // lines fit above the key prompt on row 24.
    for (const std::string& line : wrapDescription("\"" + monsterDescription(m.name) + "\"")) {
        value(line, DescriptionColumn, row);
        ++row;
    }
}

}  // namespace

// The bands are tested from the top down with integer bounds. For a maximum of 100, 66 to 99 is
// barely injured, 50 to 65 injured and 33 to 49 badly injured.
std::string monsterHealthWord(const Monster& m) {
    const int hp = m.hitPoints;
    const int max = m.maxHitPoints;
    const int twoThirds = static_cast<int>(max / 1.5);
    if (hp >= twoThirds && hp < max) return "barely injured";
    if (hp >= max / 2 && hp < twoThirds) return "injured";
    if (hp >= max / 3 && hp < max / 2) return "badly injured";
    // The bands above have taken everything from a third up to one below the maximum, so only full
    // health or more gets here.
    if (hp >= max / 3) return "uninjured";
    return m.livingBeing == 1 ? "almost dead" : "almost destroyed";
}

std::string monsterAilments(const Monster& m) {
    std::string text;
    if (m.stunTurns > 0) text += "Stunned";
    if (m.tauntTurns > 0) text += text.empty() ? "Taunted" : ", Taunted";
    if (m.bleedTurns > 0) text += text.empty() ? "Bleeding" : ", Bleeding";
    return text.empty() ? "None" : text;
}

std::string monsterSpecialNote(const Monster& m) {
    // This test must come first: a demon's ability field holds its trick state, so 0 would read as
    // "None" and -1 as "Error".
    if (isNamedDemon(m.name)) return "Demonic tricks";
    if (m.ability < 0 || m.ability >= AbilityNoteCount) return "Error";
    return abilityNotes[m.ability];
}

std::vector<std::string> wrapDescription(std::string text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        if (text.size() <= DescriptionWidth) {
            lines.push_back(text);
            break;
        }
        // The blank stays in front of the rest. A word too long for a line
        // has no blank to break at and is cut at the line's width.
        std::size_t cut = DescriptionWidth;
        // The search starts at index 60, because a blank there still leaves a full line of 60
        // characters; the text is longer than that, so the index is valid. It stops at 1, since
        // the rest of a broken text begins with its blank, and a cut at 0 would remove nothing and
        // loop forever.
        for (std::size_t p = DescriptionWidth; p >= 1; --p) {
            if (text[p] == ' ') {
                cut = p;
                break;
            }
        }
        lines.push_back(text.substr(0, cut));
        text.erase(0, cut);
    }
    return lines;
}

// Examining a copy shows the sheet of the real demon with only the health word taken from the
// copy; the ailments are the real one's too. The record found has experience, so the call goes one
// level deep at most. When no real one is found, the copy's own figures are shown.
void Monster::showExamination(std::string statusText) const {
    if (isUramesielCopy(*this)) {
        if (const Monster* real = findRealUramesiel()) {
            real->showExamination(monsterHealthWord(*this));
            return;
        }
    }
    drawSheet(*this, statusText);
    terminalRefresh();
    waitForAnyKey();
    returnToMap();
}
