#pragma once
// The features a player uses while standing on them (declared in
// core/player.h): Player::useDungeonFeature picks the handler by the glyph
// under him; Player::useIceMirror, Player::kickSnowman and
// Player::diveIntoPool are the three small ones. Each feature is used once
// and keeps its glyph; its state says it is spent.

#include <vector>

#include "core/player.h"

// trunc(floorIndex x 1.43): the depth the features' gold grows with.
int featureDepth(int floorIndex);

// The item level of a find floorIndex x 1.43 + bonus, in single precision
// as the factory takes it.
float featureItemLevel(int floorIndex, float bonus);

// Makes a random item of the kind on the list and answers true, or answers
// false when there is no kind or the list is full, so the find turns into
// gold.
bool placeFoundItem(std::vector<ItemData>& items, int itemType);

// The cell of a monster springing out next to the player: the first of his
// eight neighbours (north-west, west, south-west, north, south, north-east,
// east, south-east) that is plain floor with no monster and no sage on it.
// False when none is.
bool findAmbushCell(const Player& p, int& x, int& y);
