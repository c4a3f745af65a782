#pragma once
// Item kinds (the rows of the items file) and the item prefixes.

#include <cstddef>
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
constexpr int ItemClassCount = 10;

// Whether the kinds of the class hide behind looks until they are identified:
// potions, wands, rings and amulets.
inline bool hasHiddenKinds(int itemClass) {
    return itemClass == ClassPotion || itemClass == ClassWand || itemClass == ClassAccessory;
}

// The bless state of an item instance.
enum BlessState : int {
    BlessCursed = -1,
    BlessNormal = 0,
    BlessBlessed = 1,
};

// ItemType::subKind of a weapon.
enum WeaponGrip : int {
    GripOneHanded = 0,
    GripTwoHanded = 1,
    GripBow = 2,
};

// ItemType::secondaryValue of a material: what a smith can make of it.
enum MaterialUse : int {
    MaterialArmour = 1,
    MaterialBow = 2,
    MaterialMeleeWeapon = 3,
    MaterialArmourOrMeleeWeapon = 4,
};

// ItemType::subKind of armour, cloth and accessories.
enum WearLocation : int {
    WearWeapon = 1,  // no kind's sub-kind: the weapon slots where a slot is asked by location
    WearShield = 3,
    WearHead = 4,
    WearHands = 5,
    WearLegs = 6,
    WearFeet = 7,
    WearChest = 8,
    WearRing = 9,
    WearAmulet = 10,
};

// ItemType::primaryValue of a ring or amulet: its effect.
enum AccessoryKind : int {
    AccessoryNone = 0,
    AccessoryClearMind = 1,
    AccessoryNimbleness = 2,
    AccessoryFreeAction = 3,
    AccessoryResurrection = 4,
    AccessoryChill = 5,
    AccessoryWarmth = 6,
    AccessoryDurability = 7,
    AccessorySleep = 8,
    AccessoryConfusion = 9,
    AccessoryTrapSight = 10,
    AccessoryCarrying = 11,
    AccessoryFastLearning = 12,
    AccessoryStealth = 13,
    AccessoryAccuracy = 14,
    AccessoryColdImmunity = 15,
    AccessoryHeatImmunity = 16,
    AccessorySpeed = 17,
    AccessoryDodge = 18,
    AccessoryDamage = 19,
    AccessoryClumsiness = 20,
    AccessoryProtection = 21,
    AccessoryVulnerability = 22,
    AccessoryIllnessCure = 23,
    AccessoryPoisonCure = 24,
    AccessoryPiety = 25,
    AccessoryFightingStyle = 26,
    AccessoryRegeneration = 27,
    AccessoryCritWeakness = 28,
    AccessorySureFooting = 29,
    AccessoryGreed = 30,
    AccessoryMeleeOnly = 31,
    AccessoryArrowKeeping = 32,
    AccessoryCritResistance = 33,
    AccessoryDegeneration = 34,
    AccessoryQuickDrying = 35,
};
constexpr int AccessoryKindCount = 36;

// ItemType::primaryValue of a potion: its effect.
enum PotionKind : int {
    PotionNone = 0,
    PotionAcid = 1,
    PotionWeakness = 2,
    PotionHealHalf = 3,
    PotionHealFull = 4,
    PotionEnergyHalf = 5,
    PotionEnergyFull = 6,
    PotionRestoration = 7,
    PotionAttribute = 8,
    PotionCureAilments = 9,
    PotionParalysis = 10,
    PotionSpeed = 11,
    PotionSickness = 12,
    PotionVision = 13,
    PotionAntidote = 14,
    PotionRandom = 15,
    PotionHolyWater = 16,
    PotionHot = 17,
    PotionCold = 18,
    PotionTimeStop = 19,
    PotionWeaponSkill = 20,
    PotionBitter = 21,
    PotionOil = 22,
    PotionStrength = 23,
    PotionDexterity = 24,
    PotionAgility = 25,
    PotionMud = 26,
};
constexpr int PotionKindCount = 27;

// ItemType::primaryValue of a wand: its effect.
enum WandKind : int {
    WandNone = 0,
    WandLightning = 1,
    WandFrost = 2,
    WandFire = 3,
    WandFireball = 4,
    WandSnowstorm = 5,
    WandRandom = 6,
    WandAcidRain = 7,
    WandSummonVariant = 8,
    WandSummon = 9,
    WandTeleport = 10,
    WandDetection = 11,
    WandDigging = 12,
    WandIceblock = 13,
    WandWishing = 14,
    WandDrain = 15,
    WandHaste = 16,
    WandQuartering = 17,
    WandLifeDrain = 18,
    WandCampfire = 19,
    WandBloodRain = 20,
    WandRays = 21,
    WandIdentify = 22,
    WandBargain = 23,
    WandDetectCurse = 24,
    WandSlowing = 25,
    WandBloodIgnition = 26,
};
constexpr int WandKindCount = 27;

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
    PrefixNone = -1,  // a weapon or armour piece without prefix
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

enum class ItemFileVerdict { Read, WrongVersion, Damaged };
// Parses the bytes of an items file into the table. version takes the
// file's version word when there is one. Damaged: too short for its rows, or
// more potion, wand, ring or amulet kinds than there are looks for them (or
// an accessory worn elsewhere). The table is only fit to use after Read.
ItemFileVerdict parseItemTypes(const std::uint8_t* bytes, std::size_t size, std::int32_t expectedVersion,
                               ItemType (&table)[ItemTypeCount], std::int32_t& version);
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
