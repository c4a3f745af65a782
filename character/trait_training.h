#pragma once
// Traits and the character development screen that the level-up and the
// training room share: the frame, the attribute panel, the trait panel and
// the trait choice; and the training room itself, Player::trainTrait
// (declared in core/player.h).

#include <cstdint>

#include "core/player.h"

constexpr int TraitCount = 13;
constexpr int TraitMaximum = 5;

// One trait as the screens show it, in screen order 'a'..'m'.
struct TraitRow {
    char key;
    // Printed at column 42; the blank before ')' takes the key letter and the
    // blank inside "( /5)" the level.
    const char* text;
    std::int32_t Player::*field;
};
extern const TraitRow traitRows[TraitCount];

// The lines of the development screen, in colour 3.
void drawDevelopmentFrame();
// The five attributes to choose from: in their own colours for the level-up,
// all in dark grey for the training room.
void drawAttributePanel(const Player& p, bool active);
// The five base attribute values inside the panel's brackets, in light cyan.
void printAttributeValues(const Player& p);
void drawTraitPanel(const Player& p);

// Lets the player raise one trait below its maximum by one step and waits for
// space; answers the key letter chosen, or 0 when every trait was at its
// maximum and nothing could be chosen. Extra skill point adds its point here;
// Extra HP and Extra SP raise the maximum points at once in the training room
// and are left to the caller in the level-up.
char chooseTrait(Player& p, bool trainingRoom);
