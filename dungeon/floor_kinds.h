#pragma once
// Floor kinds and how a floor announces itself.

// Tells the player about the kind of the floor he has arrived on.
void announceFloorKind();
