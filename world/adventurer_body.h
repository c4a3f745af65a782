#pragma once
// An adventurer's body hugging a bag (Player::lootAdventurerBody, declared
// in core/player.h): opened once, the bag holds an item or money, explodes
// in the player's hands, or was the bait of an ambush.

#include "core/player.h"
