#pragma once
// The loose items, gold piles and monsters a floor starts with:
// Floor::scatterItemsAndGold and Floor::populateWithMonsters (core/floor.h).

// Bound on the random spot searches of the floor contents: a search that
// finds no fitting cell in this many tries stops placing.
constexpr int ContentSearchTries = 100000;
