/*
 * Turns a text layout from the packed floors file into a playable floor. unpackFloorsFile decodes
 * the file into one string, pickPremadeLayoutIds draws which layouts to use, and loadPremadeLayout
 * reads the rows of one layout, checks them and applies them cell by cell, drawing traps,
 * monsters, items and gold from the game's generator. What a rich spot may become depends on the
 * sages list and on the floors before this one in the dungeon, so those must be in place first.
 * Remaining monsters, colours and blood follow once all glyphs are set.
 */
#include "dungeon/premade.h"

#include <algorithm>

#include "core/binary_file.h"
#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "dungeon/floor_layout.h"
#include "dungeon/layout_check.h"
#include "dungeon/palette.h"
#include "dungeon/patches.h"
#include "items/item_factory.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/run_length.h"
#include "monsters/spawning.h"
#include "world/trap_kind.h"

namespace {

// An 'm' costs 1 and an 's' costs 2; what is left is spent on monsters at places the layout does
// not name.
constexpr int PremadeMonsterBudget = 23;

// Reads one line up to '\n' from pos on; false at the end of the text with
// nothing read.
bool readTextLine(const std::string& text, std::size_t& pos, std::string& line) {
    line.clear();
    if (pos >= text.size()) return false;
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
        line = text.substr(pos);
        pos = text.size();
        return true;
    }
    line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

// The largest floor index below f holding the glyph, looking back through
// the given number of floors only (a whole floor is read for each); -1 when
// none of them does.
int lastFloorWithin(char glyph, int f, int floors) {
    // For f = 10 and 7 floors this reads indexes 9 down to 3. The min keeps the first index inside
    // the dungeon when f lies past its end.
    for (int index = std::min(f, FloorCount) - 1; index >= 0 && index >= f - floors; --index) {
        for (const Cell& cell : dungeon[index].cells)
            if (cell.glyph == glyph) return index;
    }
    return -1;
}

// What a layout lets this floor still receive on its rich spots.
struct RichSpotRules {
    // Each permission is withdrawn when it is used, so a layout gets at most one sage, one smith
    // and one altar.
    bool sageAllowed = false;
    bool smithAllowed = false;
    bool altarAllowed = false;
    int sagePrice = 0;
};

// Draws kinds 1 to TrapKindCount and repeats until the trap is neither a teleport nor a trapdoor.
int drawTrapKind() {
    while (true) {
        int kindDraw = rng.below(TrapKindCount);
        int trap = kindDraw + 1;
        if (trap != TrapTeleport && trap != TrapTrapdoor) return trap;
    }
}

// For depth 14, 4 a depth and base 20 this gives 4 * 14 + 20 = 76 plus 0 to 13. At depth 0 nothing
// is drawn and the base alone remains.
int drawGold(int depth, int perDepth, int base) {
    int spread = depth >= 1 ? rng.below(depth) : 0;
    return spread + perDepth * depth + base;
}

void fillItemSpot(Cell& cell, int f) {
    int depth = static_cast<int>(f * 1.43);
    float level = static_cast<float>(f) * 1.43f + 3;
    int pick = rng.below(8);
    static const int classes[7] = {ClassPotion, ClassWand,   ClassAccessory, ClassMaterial,
                                   ClassCloth,  ClassWeapon, ClassArmour};
    // One spot in eight holds gold. It is tested before the table is read, because classes has
    // entries for 0 to 6 only.
    if (pick == 7) {
        cell.coins += drawGold(depth, 4, 20);
        return;
    }
    // Pick 3 is ClassMaterial, which is chosen one level higher than the rest.
    float spotLevel = pick == 3 ? level + 1 : level;
    int type = chooseRandomItemType(f, spotLevel, classes[pick]);
    if (type != -1) {
        addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
    } else {
        // When no item type fits, the spot gets gold and does not stay empty.
        cell.coins += drawGold(depth, 4, 20);
    }
}

void fillRichSpot(Floor& floor, int x, int y, int f, RichSpotRules& rules) {
    Cell& cell = floor.at(x, y);
    int depth = static_cast<int>(f * 1.43);
    float base = static_cast<float>(f) * 1.43f;
    // A draw for a sage, smith or altar that is not allowed is thrown away and made again, so the
    // other outcomes share its chance. The loop ends because weapons, gold and others need no
    // permission.
    while (true) {
        int r = rng.below(34);
        // Of the 34 draws, 0 to 3 give a weapon, 4 to 7 armour, and 24 and 25 cloth. Taking 24 and
        // 25 here leaves 26 to 30 for the later item branch.
        if (r <= 7 || r == 24 || r == 25) {
            int itemClass = r <= 3 ? ClassWeapon : r <= 7 ? ClassArmour : ClassCloth;
            int type = chooseRandomItemType(f, base + 7, itemClass);
            if (type != -1) {
                addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
            } else {
                cell.coins += drawGold(depth, 5, 40);
            }
            return;
        }
        if (r <= 11) {
            cell.coins += drawGold(depth, 5, 40);
            return;
        }
        if (r <= 15) {
            if (!rules.sageAllowed) continue;
            cSage sage;
            sage.x = x;
            sage.y = y;
            sage.floor = f;
            sage.price = rules.sagePrice;
            sage.seen = 0;
            sages.push_back(sage);
            // A sage leaves the glyph as '.'; the entry in sages and this flag are what mark the
            // cell.
            cell.occupied = 1;
            rules.sageAllowed = false;
            return;
        }
        if (r <= 19) {
            if (!rules.smithAllowed) continue;
            cell.glyph = '@';
            cell.colour = 4;
            rules.smithAllowed = false;
            return;
        }
        if (r <= 23) {
            if (!rules.altarAllowed) continue;
            cell.glyph = '_';
            cell.colour = 7;
            rules.altarAllowed = false;
            return;
        }
        if (r <= 30) {
            int itemClass = r <= 27 ? ClassMaterial : r == 28 ? ClassWand : r == 29 ? ClassAccessory : ClassPotion;
            float level = base + (r <= 27 ? 9 : 6);
            int type = chooseRandomItemType(f, level, itemClass);
            if (type != -1) {
                addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
            } else {
                cell.coins += drawGold(depth, 5, 40);
            }
            return;
        }
        // Reached by draws 31 to 33.
        cell.glyph = '`';
        cell.colour = 13;
        return;
    }
}

}  // namespace

void pickPremadeLayoutIds(std::vector<int>& ids) {
    // The whole set is drawn again on any repeat. About 4 sets in 5 are distinct at the first try
    // (50 * 49 * 48 * 47 * 46 out of 50 to the fifth).
    while (true) {
        ids.clear();
        for (int i = 0; i < 5; ++i) {
            int id = rng.below(PremadeLayoutsNeeded);
            ids.push_back(id);
        }
        bool distinct = true;
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j)
                if (ids[i] == ids[j]) distinct = false;
        if (distinct) return;
    }
}

void unpackFloorsFile(const char* name, std::string& floors) {
    floors.clear();
    std::vector<std::uint8_t> packed;
    const int reason = readGameFolderFile(name, packed);
    if (nothingThere(reason)) quitWithMessage("Couldn't open decompressed floors file!", 20, 20);
    if (reason != 0) {
        // Named as the game folder's file, without a folder it was named by.
        const std::string whole = name;
        // Without a '/' in the name find_last_of answers npos, and npos + 1 wraps to 0, which
        // keeps the whole name.
        refuseUnreadableFile(whole.substr(whole.find_last_of('/') + 1), reason, 20);
    }
    std::vector<std::uint8_t> raw;
    rleDecode(packed.data(), packed.size(), raw);
    floors.assign(raw.begin(), raw.end());
}

bool readPremadeLayoutRows(const std::string& floors, int layoutId, std::vector<std::string>& rows) {
    rows.clear();
    std::string line;
    std::size_t pos = 0;
    int separators = 0;
    // Layout 0 skips nothing; layout n starts after the nth line whose first non-blank character
    // is '!'. On false, rows may hold part of a layout and must not be used.
    while (separators < layoutId) {
        if (!readTextLine(floors, pos, line)) return false;
        for (char c : line) {
            if (c == ' ' || c == '\t' || c == '\r') continue;
            if (c == '!') ++separators;
            break;
        }
    }
    for (int y = 0; y < MapHeight; ++y) {
        if (!readTextLine(floors, pos, line)) return false;
        // Cuts off what follows column 80, such as a '\r'. A short row is not padded, so the
        // caller's check refuses it.
        if (line.size() > static_cast<std::size_t>(MapWidth)) line.resize(MapWidth);
        rows.push_back(line);
    }
    return true;
}

void Floor::loadPremadeLayout(const std::string& floors, int layoutId, int floorIndex) {
    const int f = floorIndex;
    int paletteDraw = rng.below(3);
    static const std::uint16_t wallColours[3] = {7, 15, 3};
    // The order matches the values Grey, Snowy and Icy, so the same draw can be cast to a
    // FloorPalette below. Setting the colour now lets code called while the cells are filled read
    // the scheme from cell (0, 0).
    at(0, 0).colour = wallColours[paletteDraw];

    int deepestSage = -1;
    for (const cSage& sage : sages)
        if (sage.floor > deepestSage) deepestSage = sage.floor;
    RichSpotRules rules;
    // Without any sage deepestSage is -1, so the first one can appear at f = 5, where 5 + 1 > 5.
    rules.sageAllowed = f - deepestSage > 5;
    // A floor further back than 7 allows as surely as none at all.
    rules.smithAllowed = f - lastFloorWithin('@', f, 7) > 7;
    // A find lies 1 to 7 floors back and forbids. With none the answer is -1, and f + 1 > 7 holds
    // from f = 7 on.
    rules.altarAllowed = f - lastFloorWithin('_', f, 7) > 7;
    // 85 for f from 0 to 5, 170 from 6 to 12, 255 from 13 on to 19.
    rules.sagePrice = ((f + 1) / 7 + 1) * 85;
    if (f >= 1 && f <= FloorCount) {
        // Trapdoors on the floor before this one become ice dart traps. The first floor has none
        // before it, hence the test for f >= 1.
        for (Cell& cell : dungeon[f - 1].cells)
            if (cell.trapKind == TrapTrapdoor) cell.trapKind = TrapIceDart;
    }

    std::vector<std::string> rows;
    bool complete = readPremadeLayoutRows(floors, layoutId, rows);
    // The rows are read and checked before any of them is applied, so a
    // damaged file can neither read past a row nor leave a floor without
    // stairs or frame.
    if (!complete || !checkPremadeLayout(rows, layoutId).empty())
        quitWithMessage("The decompressed floors file is damaged!", 20, 20);

    int budget = PremadeMonsterBudget;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            char code = rows[y][x];
            Cell& cell = at(x, y);
            switch (code) {
                case ',':
                    cell.glyph = ',';
                    cell.colour = 5;
                    break;
                case '^':
                    cell.glyph = '.';
                    // The trap is held in trapKind alone; the cell looks like plain floor.
                    cell.trapKind = drawTrapKind();
                    break;
                case 'm':
                    cell.glyph = '.';
                    spawnMonster(x, y, f, true, VariantMode::Never, -1);
                    budget -= 1;
                    break;
                case 's':
                    cell.glyph = '.';
                    spawnMonster(x, y, f, true, VariantMode::Always, -1);
                    budget -= 2;
                    break;
                case 'a':
                    cell.glyph = '.';
                    fillItemSpot(cell, f);
                    break;
                case 'A':
                    cell.glyph = '.';
                    fillRichSpot(*this, x, y, f, rules);
                    break;
                // Rock, plain floor, '\'' and both stairs are their own glyphs.
                default: cell.glyph = code; break;
            }
        }
    }

    // Five 'm' and four 's' leave 23 - 5 - 8 = 10 to place. An 's' can take the budget from 1 to
    // -1, so -1 is treated like 0 and adds 1 to 4 monsters; a layout further over gets none.
    if (budget > 0) {
        populateWithMonsters(f, budget);
    } else if (budget == 0 || budget == -1) {
        int extra = rng.below(4);
        populateWithMonsters(f, extra + 1);
    }
    layout = LayoutPremade;
    // Needs the final glyphs, since it colours by glyph. Slush, smith, altar and '`' keep the
    // colours set above.
    applyPalette(static_cast<FloorPalette>(paletteDraw));
    // Monsters were spawned before the floor had its colours, so the match waits until now. The
    // list also holds monsters of other floors, which are passed over.
    for (Monster* monster = monsterList; monster; monster = monster->next)
        if (monster->floor == f) monster->matchTerrainColour();
    // Last, because applyPalette would paint over the blood on walls and floor.
    paintPatches(PatchBlood);
}
