#pragma once
// One step of wear on one worn piece, shared by the wear of weapons, clothes
// and armour: the chance it loses a point of durability, what the floor and
// the piece's prefix do to that loss, the warning at the last point and the
// piece's end at none.

#include "core/player.h"

enum class WornPiece { Weapon, Cloth, Armour };

// Wears the piece in the slot (nothing for an empty slot). A destroyed piece
// leaves the pack, which is sorted again; a destroyed main weapon gives its
// place to the second weapon.
void wearDownPiece(Player& p, EquipmentSlot slot, WornPiece piece);
