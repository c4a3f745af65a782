#pragma once
// A reserve of room for memory, taken at the start and given up to the first
// need that finds no memory (a player's own limit on it, ulimit -v or -d).
// That need is then met, the command in hand finishes whole, and the game
// acts as on a terminate request: it saves at its next safe point and ends
// saying why (lifecycle/termination.h). Without the reserve a title-menu game,
// whose save its load took away, could find no memory for its save at the
// very moment it must end. docs/memory.md says the whole policy.

// Takes the reserve and the heap kept for the throw, each where it is not
// held already and there is room for it now (at the start, and again after
// they went to a need), and makes the game's allocations give the reserve up
// when they fail; true when both are held. A game cannot start without them.
bool takeMemoryReserve();
// Whether a need drew on the reserve and the game has not gone on past it
// (goOnAfterMemoryShortage): the terminate request it made stands.
bool memoryShortageRequest();
// The game goes on after a want of memory it could not save for (a failed
// save is no reason to lose the game in memory): the request the shortage
// made (if the need drew on the reserve) is dropped, a terminate signal's
// stays, and the reserve is taken again where there is room for it.
void goOnAfterMemoryShortage();
// Gives the reserve up and forgets the handler, as the game stood before
// its start (the tests' reset).
void dropMemoryReserve();
// For the tests: the next take of the heap kept for the throw finds no
// room, as under a limit that leaves none for it.
void injectThrowRoomFault();
// What a need that finds no memory does (installed by takeMemoryReserve):
// gives up the reserve and requests the end, or, with the reserve already
// gone, throws std::bad_alloc to the game's catches.
void onAllocationFailure();
