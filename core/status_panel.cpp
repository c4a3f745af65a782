/*
 * Paints rows 22 to 24 from the global player's current values. Both text rows are built as
 * strings in which '@' and a letter switch the colour and take no room on screen, so byte length
 * and visible width differ. The condition tags follow the second row's text at its visible width,
 * as far as they fit. Each call rewrites both text rows and blanks what longer earlier text may
 * have left, while the separator waits for fullRedraw.
 */
#include "core/status_panel.h"

#include <cstdio>
#include <string>

#include "core/gear_queries.h"
#include "core/globals.h"
#include "core/output.h"

namespace {

const char* shortStyleWord(int style) {
    switch (style) {
        case StyleNormal: return "Norm";
        case StyleAggressive: return "Aggr";
        case StyleDefensive: return "Def";
        case StyleAccurate: return "Acc";
        case StyleFast: return "Fast";
        default: return "";
    }
}

// An attribute in light cyan, or in magenta with its boost added.
std::string attributeField(int value, int boost) {
    char buffer[32];
    // A negative boost takes the magenta branch too: 12 with a boost of -2 gives "@p10".
    if (boost == 0) std::snprintf(buffer, sizeof buffer, "@C%d", value);
    else std::snprintf(buffer, sizeof buffer, "@p%d", value + boost);
    return buffer;
}

// Columns the text fills on screen: each '@' and the letter after it are subtracted, so "@C12 " is
// 5 bytes but 3 columns. A literal '@' in the text would make the result too small.
int panelWidthOf(const std::string& text) {
    int width = static_cast<int>(text.size());
    for (char c : text)
        if (c == '@') width -= 2;
    return width;
}

struct Tag {
    bool shown;
    const char* text;
    std::uint16_t colour;
};

struct TemperatureWord {
    const char* text;
    std::uint16_t colour;
};

// Fever wins over warmth. After that the first matching upper bound decides, so the tests must
// stay in ascending order: 2000 is "Cold ", 2001 "Cool ". From 4001 to 6000 the word is empty,
// which hides the tag.
TemperatureWord temperatureWord(const Player& p) {
    if (p.feverTurns > 0) return {"Hot ", LightRed};
    if (p.warmth <= 0) return {"Freezing ", Cyan};
    if (p.warmth <= 2000) return {"Cold ", LightCyan};
    if (p.warmth <= 4000) return {"Cool ", White};
    if (p.warmth <= 6000) return {"", 0};
    if (p.warmth <= 8000) return {"Warm ", Yellow};
    if (p.warmth <= 10000) return {"Hot ", LightRed};
    return {"Boiling ", Red};
}

}  // namespace

void drawStatusPanel() {
    const Player& p = player;
    std::string arrows;
    if (wieldsBow(p)) arrows = "@gArw: @C" + std::to_string(player.countArrows()) + " ";

    char line1[256];
    std::snprintf(line1, sizeof line1,
                  "@BHP: @R%d@B/@R%d @BSP: @G%d@B/@G%d @BStyle: @C%s @BStr: %s @BVit: @C%d @BDex: %s @BAgi: %s "
                  "@BSta: @C%d",
                  p.hitPoints, p.maxHitPoints, p.specialPoints, p.maxSpecialPoints, shortStyleWord(p.fightingStyle),
                  attributeField(p.strength, p.strengthBoost).c_str(), p.vitality,
                  attributeField(p.dexterity, p.dexterityBoost).c_str(),
                  attributeField(p.agility, p.agilityBoost).c_str(), p.stamina);
    std::string status1 = line1;
    // The line holds 20 colour codes of 2 bytes each, so 120 bytes fill exactly 80 columns and
    // overwrite a longer earlier line. Adding or removing a code changes this figure.
    if (status1.size() <= 119) status1.resize(120, ' ');

    float percentage = 0.0f;
    // Without a positive requirement the percentage stays 0 and nothing is divided by zero. The
    // cast below drops the fraction: 199 of 200 shows as 99.
    if (p.experienceForNextLevel > 0) {
        float fraction = static_cast<float>(p.experience) / static_cast<float>(p.experienceForNextLevel);
        percentage = fraction * 100.0f;
    }
    char line2[256];
    std::snprintf(line2, sizeof line2, "%s@B$: @C%d @BXp: @C%d@B%c @BCL: @C%d @BDL: @C%d @BT: @C%d ", arrows.c_str(),
                  p.gold, static_cast<int>(percentage), '%', p.level, p.floorIndex + 1, p.turnCount);
    std::string status2 = line2;

    if (fullRedraw) {
        printTextAt(std::string(80, '-'), 0, 22, Blue);
        fullRedraw = 0;
    }
    printMarkupAt(status1.c_str(), 0, 23, 0);
    printMarkupAt(status2.c_str(), 0, 24, 0);

    TemperatureWord temperature = temperatureWord(p);
    // Array order is priority: earlier tags claim the room first. The space ending each text
    // separates it from the next and counts in its length.
    const Tag tags[] = {
        {p.paralysisTurns > 0, "Par ", Blue},
        {p.sleepTurns > 0, "Sle ", LightBlue},
        {p.confusionTurns > 0, "Con ", LightMagenta},
        {p.sicknessTurns > 0, "Sic ", Green},
        {p.feverTurns > 0, "Fev ", Cyan},
        {p.bleedingTurns > 0, "Ble ", LightRed},
        {p.poisonTurns > 0, "Poi ", LightGreen},
        {p.immobilisedTurns > 0, "Imm ", White},
        {p.horrorTurns > 0, "Fea ", Magenta},
        {p.clumsinessTurns > 0, "Clu ", Yellow},
        {p.slownessTurns > 0, "Slo ", LightGrey},
        {p.frostbite > 0, "Fro ", LightCyan},
        {p.berserkState == MaskAbsorbed, "Mask ", Red},
        {p.berserkState >= 2, "Ber ", Red},
        {p.speedBoost > 0, "Spd+ ", LightGreen},
        {p.stoneSkin > 0, "Armr+ ", Brown},
        {p.burdened != 0, "Burd ", Brown},
        {temperature.text[0] != '\0', temperature.text, temperature.colour},
    };
    int column = panelWidthOf(status2);
    for (const Tag& tag : tags) {
        if (!tag.shown) continue;
        int length = static_cast<int>(std::char_traits<char>::length(tag.text));
        // A tag that does not fit is skipped, yet a shorter one later may still go in: at column
        // 74 "Armr+ " would reach 80 and is left out, while "Burd " ends at 79 and is drawn.
        if (column + length > 79) continue;
        printTextAt(tag.text, column, 24, tag.colour);
        column += length;
    }
    // Erases up to 30 columns of tags left from an earlier draw, when more conditions were
    // showing.
    printMarkupAt(std::string(30, ' ').c_str(), column, 24, 0);
}
