#pragma once
// The help screen.

struct Player;

void helpCommand(Player& player);
