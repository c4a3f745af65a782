#pragma once
// The terminate signal, and the hang-up of the terminal, in both start
// modes. The handler only notes the request; the game acts on it at a safe
// point (between actions, and in the terminal's blocking key read, which
// every wait for a key goes through), where saving and leaving curses are
// safe.

#include <csignal>
#include <cstdint>
#include <vector>

extern volatile std::sig_atomic_t terminateRequested;
// Set once there is a game to save: from the moment a saved game is put in
// force by its load, and for a new game once the start-up has put it on the
// map. Before that (the creation of a character, the generation, a load not
// yet done) a request ends the program leaving every file as it was.
extern bool gameUnderWay;

// Failed key reads in a row, with no key between them, that mean the
// terminal is gone: a dead terminal fails every read at once.
constexpr int HangUpReadFailures = 100;

// The handler of both the terminate signal and the hang-up signal.
void onTerminateSignal(int signalNumber);
// Installs the handler for both signals so that a blocking key read is
// interrupted.
void installTerminateHandler();
// When the signal came: saves the game (silently; a failed save leaves the
// old one as it was) or, for a dead character, removes the named player's
// save, and ends the program. Inside a whole action (WholeActionScope) the
// game saved is the one from before the action. Otherwise returns at once.
void actOnTerminateRequest();
// Called by the terminal's blocking key read after every read that brought
// no key, with the number of such reads in a row. Acts on a terminate
// request or a hang-up; for anything else it returns and the wait goes on.
void actOnFailedKeyRead(int failedReadsInRow);

// An action that waits for a key between two changes of the game's state (a
// level-up, a trait or a skill learned, a service bought, an altar, a
// scroll) must never be saved half done. While the outermost scope is open
// it keeps the save image of the game as it stood when the scope opened,
// built as writeSave builds it, and a terminate request or a hang-up at any
// of the action's waits saves that image instead of the state between the
// action's steps. A scope opened inside another one does nothing. Opening
// the outermost scope builds one image, so an action opens it only once it
// knows that it goes ahead. A dead character is dead also inside a scope
// (unless he comes back, see ComebackScope):
// the hall of fame may already hold him.
class WholeActionScope {
public:
    WholeActionScope();
    ~WholeActionScope();
    WholeActionScope(const WholeActionScope&) = delete;
    WholeActionScope& operator=(const WholeActionScope&) = delete;
};

// The save image writeSave would write now, counting itself among the saves;
// empty where writeSave would write nothing (no game under way, no name).
std::vector<std::uint8_t> buildImageAsSaved();

// A fallen character who comes back (a bet won, an amulet, the insurance) is
// shown dead before he stands up again. While this scope is open a terminate
// request or a hang-up saves the image given, the character as he stands up,
// instead of ending him. An empty image keeps the ending of a dead one.
class ComebackScope {
public:
    explicit ComebackScope(std::vector<std::uint8_t> imageAfter);
    ~ComebackScope();
    ComebackScope(const ComebackScope&) = delete;
    ComebackScope& operator=(const ComebackScope&) = delete;
};

// The game's ending (a victory or a death for good) is shown after its
// outcome is settled. While this scope is open a terminate request or a
// hang-up calls `finish` instead of saving: it completes the ending as
// pressing on would (the hall of fame, the post-mortem) and ends the
// program without showing or waiting for anything.
class EndingScope {
public:
    explicit EndingScope(void (*finish)());
    ~EndingScope();
    EndingScope(const EndingScope&) = delete;
    EndingScope& operator=(const EndingScope&) = delete;
};
