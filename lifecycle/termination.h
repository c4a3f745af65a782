#pragma once
// The terminate signal of the named-player mode. The handler only notes the
// request; the game acts on it at a safe point (between actions and after a
// key read), where saving and leaving curses are safe.

#include <csignal>

extern volatile std::sig_atomic_t terminateRequested;

void onTerminateSignal(int signalNumber);
// Installs the handler so that a blocking key read is interrupted.
void installTerminateHandler();
// Saves (or, for a dead character, deletes the save) and ends the program
// when the signal came; otherwise returns at once.
void actOnTerminateRequest();
