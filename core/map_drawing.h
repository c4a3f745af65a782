#pragma once
// Drawing the player's floor and composing the game screen.

#include <cstdint>

#include "items/item_data.h"

// The colour an item is shown in on the map.
std::uint16_t shownItemColour(const ItemData& item);
// Keeps the memory glyph of every visible cell of the player's floor up to date.
void refreshFloorItemGlyphs();
// The whole game screen without the message lines.
void redrawScreen();
// The per-action screen update, message lines included.
void refreshGameScreen();
// Clears the screen and paints the floor memory of the player's floor, the
// way every screen returns to the map.
void returnToMap();
// The same, ending in redrawScreen: pending messages wait for the next
// refresh.
void returnToMapQuietly();
