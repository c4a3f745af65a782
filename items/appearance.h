#pragma once
// The unidentified looks of potions, wands, rings and amulets.

#include <cstdint>
#include <string>

constexpr int PotionAppearanceCount = 30;
constexpr int WandAppearanceCount = 30;
constexpr int AccessoryAppearanceCount = 35;
// Of the accessory rows, the ring looks and the amulet or necklace looks.
constexpr int RingAppearanceCount = 23;
constexpr int AmuletAppearanceCount = 12;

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

// The appearance name bound to an item kind; "Error potion", "Error wand" or
// "Error accessory" when none is.
std::string potionAppearanceName(int itemType);
std::string wandAppearanceName(int itemType);
std::string accessoryAppearanceName(int itemType);

// Bind every potion, wand, ring and amulet kind to an appearance of its own
// for a new game. Each first puts its table back to the constructed rows, so
// a second new game in one run deals the looks out afresh.
void shufflePotionAppearances();
void shuffleWandAppearances();
void shuffleAccessoryAppearances();

// Puts the three tables back to their constructed rows (nothing bound).
void resetAppearanceTables();
