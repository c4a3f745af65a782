#pragma once
// The content rules of the item and monster kind tables. The data compiler
// runs them before it writes a file, and the content test runs them again on
// the tables the game itself loads. Each check throws DataError at the first
// broken rule: at the row's line, or at the header line for a rule that no
// single row breaks.

#include <string>
#include <vector>

#include "tools/datac/data_tables.h"

namespace datac {

// The ordinary monster kinds, rows 0..135 in this order; the game finds a
// kind's description by this name.
constexpr int OrdinaryMonsterKindCount = 136;
const std::vector<std::string>& monsterKindNames();

// The level that row r of the monster table must have: danger rises with the
// rows from 1 ("rat") to 50 ("frost devil").
int expectedMonsterLevel(int row);

// The spawning gates of a kind apart from its level: a terrain-specific kind
// only on terrain of its own colour, a stalker of light cyan only on icy
// floors (terrain colour 11) and of white only elsewhere, and never a pack
// kind when a variant is wanted. terrainColour is a screen colour index.
bool monsterKindPassesGates(const MonsterType& kind, int terrainColour, bool variantWanted);

void checkMonsterKinds(const MonsterTable& table);
// The first spawning hole of a monster table as a message, or "" when every
// target level from 1 to the highest kind level finds a kind on terrain
// colours 7, 11 and 15, with and without a variant wanted, and at least five
// kinds without a spawning gate lie within two levels of it.
std::string spawningHole(const std::vector<MonsterType>& rows);
void checkItemKinds(const ItemTable& table);

// The first row in use named name, or -1.
int findItemKind(const std::vector<ItemType>& rows, const std::string& name);
// The row the smith crafts for a target: the first row in use, not rare, of
// the class, sub-kind and level; -1 when there is none.
int craftingTargetRow(const std::vector<ItemType>& rows, int itemClass, int subKind, int level);
// The weight a new character carries with weaponry kit 1..6 in either start
// mode: weapons, arrows, firemead, throwing weapons and the shortcut's
// armour and clothes. Missing kinds weigh nothing.
int startingKitWeight(const std::vector<ItemType>& rows, int kit, bool shortcut);
// The most a kit may weigh: three quarters of the carrying capacity of the
// weakest character of the kit's training.
int startingKitWeightLimit(int kit);

}  // namespace datac
