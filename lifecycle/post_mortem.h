#pragma once
// The post-mortem text file written at the end of every game.

void writePostMortem(const char* deathText, int victory);
