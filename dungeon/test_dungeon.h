#pragma once
// A simple dungeon to walk while the real generation is being built.

// Builds the 35 floors, printing one progress dot per floor.
void generateDungeon();
