#pragma once
// The checks of the cell the player has just entered.

struct MessageLog;

void onPlayerEnteredCell(MessageLog& log);
