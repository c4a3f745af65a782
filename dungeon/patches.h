#pragma once
// Irregular spots of blood, snow and ice, and sticky slush:
// Floor::paintPatches and Floor::spreadSlush (core/floor.h).

enum PatchMode : int {
    PatchBlood = 0,  // at generation
    PatchSnow = 1,   // from the weather
    PatchIce = 2,    // from the weather
};

// Bound on the random spot draws of one patch or slush spot; a search that
// reaches it stops painting.
constexpr int PatchSearchTries = 100000;
