#pragma once
// Item kinds (the rows of the items file) and the item prefixes.

#include <cstdint>

constexpr int ItemTypeCount = 250;
constexpr int ItemPrefixCount = 35;

enum ItemClass {
    ClassArmour = 0,
    ClassWeapon = 1,
    ClassPotion = 2,
    ClassAccessory = 3,
    ClassAmmunition = 4,
    ClassFood = 5,
    ClassValuable = 6,
    ClassCloth = 7,
    ClassWand = 8,
    ClassMaterial = 9,
};

struct ItemType {
    std::uint8_t inUse = 0;
    std::int32_t fileColour = 0;
    std::uint8_t rare = 0;
    std::int32_t price = 0;
    char name[64] = "Default";
    char glyph = 0;
    std::int32_t maxDurability = 0;
    std::int32_t weight = 0;
    std::int32_t level = -1;
    std::int32_t itemClass = -1;
    std::int32_t subKind = 0;
    std::int32_t primaryValue = 0;
    std::int32_t secondaryValue = 0;
    std::uint16_t colour = 192;  // 192: never mapped from the file colour
};

// The kinds of item prefix: the row index of itemPrefixes, which is also
// its ItemPrefix::id.
enum ItemPrefixKind : int {
    PrefixDeflecting = 0,
    PrefixTargetPainted = 1,
    PrefixHygienic = 2,
    PrefixPoisonProof = 3,
    PrefixStanching = 4,
    PrefixSpiky = 5,
    PrefixPutrid = 6,
    PrefixHeavy = 7,
    PrefixAntiWeight = 8,
    PrefixSturdy = 9,
    PrefixFragile = 10,
    PrefixHighQuality = 11,
    PrefixPoorQuality = 12,
    PrefixUnstable = 13,
    PrefixVaporizing = 14,
    PrefixRegenerating = 15,
    PrefixDegenerating = 16,
    PrefixAccurate = 17,
    PrefixInaccurate = 18,
    PrefixSwift = 19,
    PrefixSlow = 20,
    PrefixHeartSeeking = 21,
    PrefixHarmless = 22,
    PrefixPossessed = 23,
    PrefixPiercing = 24,
    PrefixFrosty = 25,
    PrefixFiery = 26,
    PrefixStunning = 27,
    PrefixHeatDraining = 28,
    PrefixColdDraining = 29,
    PrefixSoullessBane = 30,
    PrefixBloodBane = 31,
};

struct ItemPrefix {
    char name[72] = "Undefined";
    std::int32_t id = -1;
};

// The colour index of a data file colour code; 8 (dark grey) for unknown codes.
std::uint16_t fileColourToColourIndex(std::int32_t fileColour);

// The items file: a version word, then ItemTypeCount records of
// ItemRecordSize bytes, little-endian and without padding.
constexpr int ItemRecordSize = 103;
constexpr long ItemFileSize = 4 + static_cast<long>(ItemTypeCount) * ItemRecordSize;
constexpr int ItemNameSize = 64;

// Reads "items.shd" from the working directory into the table and
// itemTypesVersion. A missing, mismatched or short file shows its error,
// waits for a key and ends the program.
void loadItemTypes(ItemType (&table)[ItemTypeCount]);
// Sets the screen colour of every row in use from its file colour; rows not
// in use keep theirs.
void mapItemTypeColours(ItemType (&table)[ItemTypeCount]);
// Writes rows 0..31 of itemPrefixes, each with its row index as id; rows
// 32..34 keep their defaults.
void initItemPrefixes();

// The first item kind in use whose name is exactly the text; -1 when none.
int findItemType(const char* name);
