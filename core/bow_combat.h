#pragma once
// Bow combat: Player::shootCommand, Player::shootAt, Player::dropSpentArrow
// and Player::countArrows (declared in core/player.h), and the pack
// bookkeeping of spent missiles.

#include "core/player.h"

// Values of Player::preparedAttack that bow shots use.
namespace PreparedShot {
enum Code : int {
    Critical = 4,
    Double = 6,
    Brutal = 8,
    Stunning = 10,
    Accurate = 12,
    Desperate = 14,
    Mad = 16,
    Penetrating = 18,
    Vampiric = 20,
    Piercing = 22,
    ArchersRending = 43,
    RangersRendingThrow = 44,
};
}

// Takes one item from the carried stack at the pack index; the last one
// leaves the pack, and every equipment slot that held it is emptied.
// Answers whether the stack left the pack.
bool useUpOneCarriedItem(Player& p, int packIndex);
// Takes one arrow from the carried arrow stack, if there is one.
void useUpOneArrow(Player& p);
// "You miss the rat." for result 1, "The rat dodges your attack." for 2.
void reportMissOrDodge(const Monster& m, int result);
// Whether Player::target names a live monster of the list whose cell on the
// player's floor is in view.
bool targetStillInView(const Player& p);
