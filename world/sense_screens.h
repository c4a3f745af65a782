#pragma once
// The sense screens of the detection wand and the scroll pedestal: one kind of
// the floor's hidden contents shown on a blank screen.

#include <cstdint>

enum class SensedThings { Traps, Monsters, Items };

// Logs the announcement and waits for the space bar, then shows the things
// of the floor on a blank screen under "Press space." in the colour and waits
// for the space bar again. Sensed traps also become known on the map. The
// caller puts the map back.
void showSenseScreen(int floorIndex, SensedThings things, const char* announcement, std::uint16_t pressSpaceColour);
