#pragma once
// The global objects of the game. They are defined, in their order of
// construction, in globals.cpp.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "character/skill.h"
#include "core/floor.h"
#include "core/fov.h"
#include "core/item_type.h"
#include "core/message_log.h"
#include "core/monster_type.h"
#include "core/player.h"
#include "core/random.h"
#include "core/terminal.h"
#include "items/appearance.h"
#include "lifecycle/hall_of_fame.h"
#include "monsters/monster.h"
#include "world/sage.h"

constexpr int KeyBindingCount = 40;

// Constructed objects, in their order of construction.
extern Floor dungeon[FloorCount];
extern Player player;
extern MessageLog messageLog;
extern RandomGenerator rng;
extern MonsterType monsterTypes[MonsterTypeCount];
extern ItemType itemTypes[ItemTypeCount];
extern std::vector<cSage> sages;
extern Appearance potionAppearances[PotionAppearanceCount];
extern Appearance wandAppearances[WandAppearanceCount];
extern AccessoryAppearance accessoryAppearances[AccessoryAppearanceCount];
extern Skill skills[SkillCount];
extern ScoreEntry hallOfFame[HallOfFameSize];
extern ItemPrefix itemPrefixes[ItemPrefixCount];
extern std::vector<const char*> programArgs;
// The name the running game saves under and whose save it removes: the name
// a saved game was loaded under, the command-line name of a named player
// (cut to the length of a name), or a new character's name.
extern std::string saveName;

// Plain globals.
extern std::int32_t dataVersion;
extern std::int32_t gameStartTime;
extern TerminalWindow* mainWindow;
extern std::uint8_t fullRedraw;
extern std::int32_t arrowItemType;
extern Monster* monsterList;
extern FieldOfView fieldOfView;
extern std::uint8_t keyBindings[KeyBindingCount];
extern std::int32_t quickMoveDelay;
extern std::int32_t commandCode;
extern std::int32_t lastRunX;
extern std::int32_t lastRunY;
extern std::int32_t runStallCount;
// The cells of the player's floor the running quick move has stood on, by
// x * MapHeight + y (core/quick_move.h).
extern std::bitset<MapWidth * MapHeight> runTrail;
extern std::int32_t itemTypesVersion;
extern std::int32_t monsterTypesVersion;
extern std::int32_t monsterPerceptionRadius;
extern std::int32_t previousFightingStyle;
extern std::uint8_t layoutsUnchosen;
extern std::int32_t blockLayouts[3];
extern std::int32_t altarsPlaced;
// Set while one use of the equipment command has opened an item list.
extern std::uint8_t equipmentChanged;
