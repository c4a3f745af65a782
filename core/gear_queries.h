#pragma once
// Small queries of what the player wields and wears and of his passive
// skills, shared by combat and upkeep.

#include "core/item_type.h"
#include "core/player.h"

// Whether either ring slot holds an accessory of that kind (the amulet does
// not count); a rule applies once even with two such rings.
bool ringHas(int accessoryKind);
// Whether some available row of the skill table is known with that effect.
bool knowsPassiveSkill(int skillEffect);
// The carried item a slot field points at; null for an empty slot or an index
// that names no carried item of a known kind.
const ItemData* slotItem(const Player& p, int slotValue);
// The item kind of a slot's item; null when slotItem is null.
const ItemType* slotItemType(const Player& p, int slotValue);
// The prefix kind (ItemPrefix::id) of an item's prefix row; -1 for none and
// for a value outside the table.
int prefixKindOf(const ItemData& item);
// The prefix kind (ItemPrefix::id) of a slot's item; -1 for none.
int slotPrefixKind(const Player& p, int slotValue);
// Whether one of the equipment slots holds the carried item at index.
bool isEquipped(const Player& p, int index);
// Whether the main weapon is a bow.
bool wieldsBow(const Player& p);
