#pragma once
// The look command: a cursor over the player's floor that reads out what lies
// under it on the message rows (Player::lookAround is declared in
// core/player.h).

struct Player;
struct Monster;

// Writes what the player knows of the cell (x, y) of his floor on rows 19-21:
// the terrain or feature, who stands there, the items and money. Answers the
// monster standing there when the cell is in view, else null. (-1, -1) only
// clears the three rows; any other position off the map prints nothing.
Monster* describeMapCell(const Player& p, int x, int y);
