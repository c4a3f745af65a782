#pragma once
// The end-of-turn pass: everything that happens with the passing of time.

struct MessageLog;

void applyEndOfTurnEnvironment(MessageLog& log);
