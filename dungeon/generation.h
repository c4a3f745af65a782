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

// A block whose built floors placed neither altar nor sage gets one: on
// floor g = f - below(6), drawn again while g is one of the premade indices,
// an altar when below(2) is 1 and a sage when it is 0. Answers g.
int forceAltarOrSage(int f, const int premade[PremadeBlocks]);
