#pragma once
// Usable dungeon features, prayer, looking.
