#pragma once
// The field of view of the player.

struct FieldOfView {};
