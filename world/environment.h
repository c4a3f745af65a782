#pragma once
// The end-of-turn pass: everything that happens with the passing of time.

struct MessageLog;

void applyEndOfTurnEnvironment(MessageLog& log);

// Its own steps.
// Now and then a monster comes out of sight of the player.
void spawnWanderingMonster(MessageLog& log);
// A vaporizing item melts every iceblock in view.
void meltIceblocksInView(MessageLog& log);
// A ring of domination now and then compels the visible archers into melee.
void pulseDominationRing(MessageLog& log);
// Slush under the player slows him and may wet his clothes.
void applySlush(MessageLog& log);
