#pragma once
// Character creation: the start mode, the race, the training, the starting
// weaponry, a bonus attribute and the name of a new character.

// The attribute a new character boosts with extra training.
enum BonusAttribute {
    BonusStrength = 1,
    BonusVitality = 2,
    BonusDexterity = 3,
    BonusAgility = 4,
    BonusStamina = 5,
};

// Builds the character of a new game, one screen per question; returns with
// the screen cleared. In the named-player mode the name comes from the
// command line.
void createCharacter();
// The explanations beside the menus: page 1 races, 2 trainings,
// 3 attributes; any other page draws nothing. It never clears.
void drawCreationHelpPanel(int page);
