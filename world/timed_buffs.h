#pragma once
// Two steps of the end-of-turn pass: the upkeep of the wild rage and the
// fading of the timed boosts.

struct MessageLog;

// While the wild rage lasts: pushes the body warmth 30 further along its
// trend and drains the special points by the level; the rage ends when they
// are gone.
void endRage(MessageLog& log);
// Takes 1 from every timed boost, with a warning when one is about to end.
void expireTimedBuffs(MessageLog& log);
