#pragma once
// The help screen: every command that can be bound, with its key.

struct Player;

// Shows the list until a key is pressed, then brings the map back; takes no
// game time.
void helpCommand(Player& player);
