#include "world/look.h"

#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "core/player.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "items/item_names.h"
#include "monsters/monster.h"
#include "monsters/named_demons.h"
#include "world/item_phrases.h"
#include "world/sage.h"
#include "world/trap_kind.h"

namespace {

using keys::Escape;
constexpr int TerrainRow = 19;
constexpr int OccupantRow = 20;
constexpr int ItemRow = 21;
// Each text covers at least this much of a longer one shown before it.
constexpr std::size_t FixedTextWidth = 59;
constexpr std::size_t MonsterTextWidth = 70;
constexpr std::size_t ItemTextWidth = 70;

void showExitHint() { printTextAt("z = exit", 72, 21, LightCyan); }

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A line of the terrain row and the width it is padded to.
struct TerrainText {
    const char* words = nullptr;  // null: the row is left as it is
    std::size_t width = FixedTextWidth;
};

// What the player learns of a revealed trap: its colour, and the kind where
// two kinds share one.
TerrainText trapText(const Cell& cell) {
    switch (cell.colour) {
        case 1: return {"a freezing trap"};
        case 2: return {"a trap of durability reduction"};
        case 3: return {"a cursing trap"};
        case 4: return {"an alarm trap"};
        case 5: return {"a teleport trap"};
        case 6: return {cell.trapKind == TrapPurseTeleportRay ? "a trap of money destruction" : "a damage trap"};
        case 7: return {"a paralyzing trap"};
        case 8: return {"an iceblock trap", FixedTextWidth + 1};
        case 9: return {"a trap of item destruction"};
        case 10: return {"a poison trap"};
        case 11: return {"a damage trap"};
        case 12: return {"a fire trap"};
        case 13: return {"an energy drain trap"};
        case 14: return {cell.trapKind == TrapBlowpipePowder ? "a blinding trap" : "a sleep trap"};
        case 15: return {"a trapdoor"};
        default: return {};
    }
}

TerrainText terrainText(const Cell& cell) {
    const int colour = cell.colour;
    switch (cell.glyph) {
        case '#':
            if (colour == Red || colour == LightRed) return {"bloodstained wall"};
            return {colour == Cyan ? "icy wall" : "wall"};
        case '\'': return {"an iceblock", FixedTextWidth + 1};
        case '+': return {colour == LightBlue ? "an ice mirror" : "a bloody stand"};
        case ',': return {"sticky slush"};
        case '-': return {"a spirit veil"};
        case '.':
            if (colour == Red || colour == LightRed) return {"bloodstained floor"};
            if (colour == White) return {"snowy floor"};
            if (colour == LightCyan) return {"icy floor"};
            // Magenta too: without a name of its own it reads as plain floor
            // rather than keeping the line of the last cell.
            return {"floor"};
        case '0': return {cell.featureState != 0 ? "a hole in the ice" : "the frozen surface of a pool"};
        case ':': return {cell.featureState == 1 ? "a snowman" : "a heap of snow"};
        case ';': return {"a mask, rotating aimlessly on the ground"};
        case '<': return {"stairs up"};
        case '>': return {"stairs down"};
        case '?': return {"a pedestal with a scroll"};
        case '^': return trapText(cell);
        case '_': return {"an altar of the Goddess"};
        case '`': return {"a strange hovering light"};
        case '|': return {"a frozen body of an adventurer"};
        case '~': return {"an abandoned camp"};
        case '@': return {"floor"};  // under a deep smith
        default: return {};
    }
}

// "a hostile rat, badly injured (e = examine)"; a named demon goes by his
// name alone.
std::string monsterText(const Monster& m) {
    const int h = m.hitPoints;
    const int most = m.maxHitPoints;
    const int twoThirds = static_cast<int>(most / 1.5);
    const char* health;
    if (h >= twoThirds && h < most) {
        health = ", barely injured";
    } else if (h >= most / 2 && h < twoThirds) {
        health = ", injured";
    } else if (h >= most / 3 && h < most / 2) {
        health = ", badly injured";
    } else if (h >= most / 3) {
        health = "";
    } else {
        health = m.livingBeing == 1 ? ", almost dead" : ", almost destroyed";
    }
    std::string text = isNamedDemon(m.name) ? std::string(m.name) : std::string("a hostile ") + m.name;
    return padded(text + health + " (e = examine)", MonsterTextWidth);
}

// The items and money of the cell; empty when there are none.
std::string itemText(const Cell& cell) {
    const bool money = cell.coins >= 1;
    if (cell.items.empty()) return money ? padded("some money", FixedTextWidth) : "";
    if (cell.items.size() >= 2)
        return padded(money ? "several objects and some money" : "several objects", FixedTextWidth);
    const ItemData& item = cell.items.front();
    std::string text = nameForQuantity(shownItemName(item), item.quantity);
    if (money) text += "and some money";
    return padded(text, ItemTextWidth);
}

// Arrows and the bound move keys become keypad digits, Escape and '`' leave,
// Enter examines.
int translateLookKey(int key) {
    switch (key) {
        case keys::Down: key = '2'; break;
        case keys::Up: key = '8'; break;
        case keys::Left: key = '4'; break;
        case keys::Right: key = '6'; break;
        case Escape:
        case '`': key = 'z'; break;
        case '\n':
        case '\r':
        case keys::Enter: key = 'e'; break;
        default: break;
    }
    const char digit = boundMoveDigit(key);
    return digit != 0 ? digit : key;
}

}  // namespace

Monster* describeMapCell(const Player& p, int x, int y) {
    if (x == -1 && y == -1) {
        blankMessageRows();
        return nullptr;
    }
    if (!onMap(x, y) || p.floorIndex < 0 || p.floorIndex >= FloorCount) return nullptr;
    const Cell& cell = dungeon[p.floorIndex].at(x, y);
    if (!cell.visible) {
        printMessageText(padded("You can't see there", FixedTextWidth), TerrainRow);
        blankScreenRow(OccupantRow);
        blankScreenRow(ItemRow);
        return nullptr;
    }

    const TerrainText terrain = terrainText(cell);
    if (terrain.words) printMessageText(padded(terrain.words, terrain.width), TerrainRow);

    // Of the sage, the deep smith, the monster and the player, the last that
    // applies names the occupant.
    std::string occupant;
    if (isSageAt(0, 0, x, y, p.floorIndex)) occupant = padded("a sage", FixedTextWidth);
    if (cell.glyph == '@') occupant = padded("a deep smith", FixedTextWidth);
    Monster* monster = findMonsterAt(x, y, p.floorIndex);
    if (monster) occupant = monsterText(*monster);
    if (x == p.x && y == p.y) occupant = padded("you (e = examine)", FixedTextWidth + 2);
    if (occupant.empty()) {
        blankScreenRow(OccupantRow);
    } else {
        printMessageText(occupant, OccupantRow);
    }

    const std::string items = itemText(cell);
    if (items.empty()) {
        blankScreenRow(ItemRow);
    } else {
        printMessageText(items, ItemRow);
    }
    return monster;
}

// The look cursor. It starts on the player and may wander off the map, where
// it finds nothing; no game time passes.
void Player::lookAround() {
    blankMessageRows();
    int cursorX = x;
    int cursorY = y;
    Monster* selected = nullptr;
    describeMapCell(*this, cursorX, cursorY);
    showExitHint();
    showCursor();
    moveCursor(cursorX, cursorY);

    enum class Then { Nothing, Examine, CharacterPages };
    Then then = Then::Nothing;
    for (;;) {
        const int key = translateLookKey(readKey());
        int dx = 0;
        int dy = 0;
        if (key != '5' && digitStep(key, dx, dy)) {
            cursorX += dx;
            cursorY += dy;
            selected = describeMapCell(*this, cursorX, cursorY);
            showExitHint();
            moveCursor(cursorX, cursorY);
        } else if (key == 'e' || key == 'E') {
            if (selected) {
                then = Then::Examine;
                break;
            }
            if (cursorX == x && cursorY == y) {
                then = Then::CharacterPages;
                break;
            }
        } else if (key == 'z' || key == 'Z') {
            break;
        }
    }

    terminalSetCursor(accessibilityFileExists() ? 1 : 0);
    describeMapCell(*this, -1, -1);
    moveCursorToPlayer();
    if (then == Then::Examine) selected->showExamination("");
    if (then == Then::CharacterPages) showCharacterInfo();
}
