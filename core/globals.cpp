// Every global object of the game, defined in this one file so that their
// order of construction is fixed: the order of the definitions below.
#include "core/globals.h"

#include "core/startup.h"

// Plain globals first: they need no construction, only their initial values.
std::int32_t dataVersion = 0;
std::int32_t gameStartTime = 0;
TerminalWindow* mainWindow = nullptr;
std::uint8_t fullRedraw = 1;
std::int32_t arrowItemType = 0;
Monster* monsterList = nullptr;
FieldOfView fieldOfView;
std::uint8_t keyBindings[KeyBindingCount] = {};
std::int32_t quickMoveDelay = 0;
std::int32_t commandCode = 0;
std::int32_t lastRunX = 0;
std::int32_t lastRunY = 0;
std::int32_t runStallCount = 0;
std::bitset<MapWidth * MapHeight> runTrail;
std::int32_t itemTypesVersion = 0;
std::int32_t monsterTypesVersion = 0;
std::int32_t monsterPerceptionRadius = 7;
std::int32_t previousFightingStyle = -1;
std::uint8_t layoutsUnchosen = 1;
std::int32_t blockLayouts[3] = {};
std::int32_t altarsPlaced = 0;
std::uint8_t equipmentChanged = 0;

// The constructed objects, in their order of construction.
Floor dungeon[FloorCount];
Player player;
MessageLog messageLog;
RandomGenerator rng(static_cast<std::uint32_t>(recordGameStartTime()));
MonsterType monsterTypes[MonsterTypeCount];
ItemType itemTypes[ItemTypeCount];
std::vector<cSage> sages;
Appearance potionAppearances[PotionAppearanceCount];
Appearance wandAppearances[WandAppearanceCount];
AccessoryAppearance accessoryAppearances[AccessoryAppearanceCount];
Skill skills[SkillCount];
ScoreEntry hallOfFame[HallOfFameSize];
ItemPrefix itemPrefixes[ItemPrefixCount];
std::vector<const char*> programArgs;
std::string saveName;
