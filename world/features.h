#pragma once
// Usable dungeon features, prayer, talking to sages and smiths, looking.
