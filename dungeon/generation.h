#pragma once
// The generation of a new game's dungeon: all 35 floors at once, each a
// demon floor, a premade floor or a built and furnished floor, with one
// progress dot per floor. Floor::generateLayout is declared with the floor
// (core/floor.h).

// The premade floor of block k lies at 7k + 2 or 7k + 3.
constexpr int PremadeBlocks = 5;

// Builds every floor of the dungeon for Player::startMode, printing a '.'
// at column 22 + floor index, row 12 after each floor.
void generateDungeon();
