#pragma once
// Experience levels: Player::levelUp (declared in core/player.h), with the
// choice of an attribute, the bonus attribute, the skill-point notices, the
// trait choice and the gain of hit and special points.

#include "core/player.h"
