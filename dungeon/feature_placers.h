#pragma once
// The furnishing of a built floor: usable features, deep smiths, altars,
// sages, hidden traps and things buried in the snow. The placers are members
// of Floor (core/floor.h).

#include "core/floor.h"

// Draws of one search for a feature spot (a '.' whose 3 x 3 block is all
// '.'); a search that finds none places nothing.
constexpr int FeatureSpotTries = 50000;
// Draws of one search for a single '.' cell (adventurers' bodies, traps,
// buried things at generation); a search that finds none places no more.
constexpr int OpenCellTries = 100000;
// Failed draws after which the snowfall stops burying things.
constexpr int SnowfallBuryTries = 1000;

// The feature state of a cell with something buried in the snow.
constexpr int BuriedInSnow = -100;

// Whether (x, y) and the eight cells around it are all '.'; cells off the
// map count as rock.
bool isAllFloorSpot(const Floor& floor, int x, int y);

// Whether a smith, altar or sage at distance d floors from the last one is
// forced: d of 10..13 draw below(10) against 20, 40, 60, 80 %, d of 14 or
// more always, less never.
constexpr int AlwaysForcedDistance = 14;
bool forcedByDistance(int d);

// While a dungeon is generated, which of its finished floors hold a deep
// smith ('@') or an altar ('_'), so that the distance checks of the floors
// after them need not read them again. Generation records each floor once
// it is finished, in order, and again whenever it changes one afterwards,
// and forgets them all when it ends; floors not recorded are read.
void recordFinishedFloor(int index);
void forgetFinishedFloors();

// The largest floor index below f whose cells hold the glyph, scanning from
// the first floor the start mode reaches; 0 when there is none.
int lastFloorWithGlyph(char glyph, int f);
// forcedByDistance(f - lastFloorWithGlyph(glyph, f)), with the same draw,
// reading only the floors whose distance can matter.
bool forcedSinceLastGlyph(char glyph, int f);
