#pragma once
// The unidentified looks of potions, wands, rings and amulets.

#include <cstdint>
#include <string>

constexpr int PotionAppearanceCount = 30;
constexpr int WandAppearanceCount = 30;
constexpr int AccessoryAppearanceCount = 35;

struct Appearance {
    std::int32_t itemType = -1;
    std::string name = "Noname";
    std::uint8_t taken = 0;
    std::uint16_t colour = 0;
};

struct AccessoryAppearance {
    std::int32_t itemType = -1;
    std::string name = "Noname";
    std::uint8_t taken = 0;
    std::uint16_t colour = 0;
    std::uint8_t isRing = 1;
};

// The map colour of an item kind by its appearance; the kind's own colour
// while no appearance is bound to it, 0 for a number that is no item kind.
std::uint16_t potionAppearanceColour(int itemType);
std::uint16_t wandAppearanceColour(int itemType);
std::uint16_t accessoryAppearanceColour(int itemType);

// Bind every potion, wand, ring and amulet kind to an appearance for a new game.
void shufflePotionAppearances();
void shuffleWandAppearances();
void shuffleAccessoryAppearances();
