/*
 * Fills the table of item kinds from the items file and the table of prefixes from built-in names.
 * Loading reads the whole file into memory, parses it against dataVersion and ends the program on
 * any verdict but Read. The colours are a separate pass that needs the loaded rows, since it goes
 * by their inUse and fileColour.
 */
#include "core/item_type.h"

#include <cstring>
#include <vector>

#include "core/binary_file.h"
#include "core/globals.h"
#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/game_file_open.h"

namespace {

// The reads follow the order of the file, not of the struct's fields, and must not be rearranged.
// They take 16 + 64 + 1 + 16 + 2 + 4 = 103 bytes, which is ItemRecordSize; colour is not among
// them.
void readItemRecord(LittleEndianReader& in, ItemType& row) {
    row.fileColour = in.i32();
    row.maxDurability = in.i32();
    row.primaryValue = in.i32();
    row.secondaryValue = in.i32();
    in.text(row.name, sizeof row.name);
    row.glyph = static_cast<char>(in.u8());
    row.price = in.i32();
    row.level = in.i32();
    row.subKind = in.i32();
    row.itemClass = in.i32();
    row.rare = in.u8();
    row.inUse = in.u8();
    row.weight = in.i32();
}

// Whether the kinds fit the appearance tables: at most 30 potion and 30 wand
// kinds, 23 ring and 12 amulet kinds, and no accessory of another location.
// Every row counts, in use or not, since the appearances are dealt by class.
bool appearancesSuffice(const ItemType (&table)[ItemTypeCount]) {
    int potions = 0, wands = 0, rings = 0, amulets = 0;
    for (const ItemType& row : table) {
        if (row.itemClass == ClassPotion) ++potions;
        if (row.itemClass == ClassWand) ++wands;
        // From here on only accessories remain, so the sub-kind of another class cannot fail the
        // table.
        if (row.itemClass != ClassAccessory) continue;
        if (row.subKind == WearRing) {
            ++rings;
        } else if (row.subKind == WearAmulet) {
            ++amulets;
        } else {
            return false;
        }
    }
    return potions <= PotionAppearanceCount && wands <= WandAppearanceCount && rings <= RingAppearanceCount &&
           amulets <= AmuletAppearanceCount;
}

}  // namespace

// Codes 0 to 14 index the table: 0 gives 4 and 14 gives 7, while -1 or 15 gives 8.
std::uint16_t fileColourToColourIndex(std::int32_t fileColour) {
    static const std::uint16_t table[15] = {4, 1, 2, 8, 6, 5, 3, 12, 10, 9, 14, 13, 11, 15, 7};
    if (fileColour < 0 || fileColour > 14) return 8;
    return table[fileColour];
}

ItemFileVerdict parseItemTypes(const std::uint8_t* bytes, std::size_t size, std::int32_t expectedVersion,
                               ItemType (&table)[ItemTypeCount], std::int32_t& version) {
    // A file too short for its rows would leave them partly read; it is
    // refused like a wrong version is.
    if (size < 4) return ItemFileVerdict::Damaged;
    LittleEndianReader in(bytes);
    version = in.i32();
    // Tested before the full length, so a file of another version is reported as such even when
    // its size differs too.
    if (version != expectedVersion) return ItemFileVerdict::WrongVersion;
    // The rows need 4 + 250 * 103 = 25754 bytes. One byte less is Damaged; bytes beyond that are
    // ignored.
    if (size < static_cast<std::size_t>(ItemFileSize)) return ItemFileVerdict::Damaged;
    // The rows are written in place, so a table refused by the check below has already been
    // overwritten.
    for (ItemType& row : table) readItemRecord(in, row);
    // A file with more kinds than looks would make the new game's shuffle of
    // appearances search for a free one for ever.
    if (!appearancesSuffice(table)) return ItemFileVerdict::Damaged;
    return ItemFileVerdict::Read;
}

void loadItemTypes(ItemType (&table)[ItemTypeCount]) {
    std::vector<std::uint8_t> bytes;
    const int reason = readGameFolderFile("items.shd", bytes);
    if (nothingThere(reason)) quitWithMessage("You don't have the items.shd file!", 23, 20);
    if (reason != 0) refuseUnreadableFile("items.shd", reason, 20);
    // An empty file is caught by the size check before its bytes are touched. quitWithMessage does
    // not return, so WrongVersion never runs on into the next case.
    switch (parseItemTypes(bytes.data(), bytes.size(), dataVersion, table, itemTypesVersion)) {
        case ItemFileVerdict::Read: return;
        case ItemFileVerdict::WrongVersion: quitWithMessage("Item file's version isn't correct.", 22, 20);
        case ItemFileVerdict::Damaged: break;
    }
    quitWithMessage("The items.shd file is damaged.", 22, 20);
}

void mapItemTypeColours(ItemType (&table)[ItemTypeCount]) {
    for (ItemType& row : table) {
        if (row.inUse) row.colour = fileColourToColourIndex(row.fileColour);
    }
}

void initItemPrefixes() {
    static const char* const names[32] = {
        "deflecting",    "target painted", "hygienic",   "poison-proof", "stanching",     "spiky",
        "putrid",        "heavy",          "anti-weight", "sturdy",      "fragile",       "high quality",
        "poor quality",  "unstable",       "vaporizing", "regenerating", "degenerating",  "accurate",
        "inaccurate",    "swift",          "slow",       "heart seeking", "harmless",     "possessed",
        "piercing",      "frosty",         "fiery",      "stunning",     "heat draining", "cold draining",
        "soulless bane", "blood bane",
    };
    for (int row = 0; row < 32; ++row) {
        // strncpy adds no terminator when the text fills its limit, so the last byte is set by
        // hand.
        std::strncpy(itemPrefixes[row].name, names[row], sizeof itemPrefixes[row].name - 1);
        itemPrefixes[row].name[sizeof itemPrefixes[row].name - 1] = '\0';
        itemPrefixes[row].id = row;
    }
}

int findItemType(const char* name) {
    // Rows not in use are skipped even if their name matches, and among equal names the lowest
    // index wins. The comparison is case-sensitive.
    for (int i = 0; i < ItemTypeCount; ++i)
        if (itemTypes[i].inUse && std::strcmp(itemTypes[i].name, name) == 0) return i;
    return -1;
}
