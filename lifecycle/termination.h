#pragma once
// The terminate signal, the hang-up of the terminal and the other signals
// that save and end (lifecycle/signal_answers.h), in both start modes. The
// handler only notes the request; the game acts on it at a safe
// point (between actions, and in the terminal's blocking key read, which
// every wait for a key goes through), where saving and leaving curses are
// safe.

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

extern volatile std::sig_atomic_t terminateRequested;
// A need that found no memory and drew on the reserve (lifecycle/
// memory_reserve.h) asks for the end as a terminate signal does; the game
// saves at its next safe point and ends saying why.
void requestTerminateForMemory();
// Takes back the request a want of memory made, where the game goes on past
// it; a terminate signal's or a hang-up's stays.
void dropShortageTerminateRequest();
// Set once there is a game to save: from the moment a saved game is put in
// force by its load, and for a new game once the start-up has put it on the
// map. Before that (the creation of a character, the generation, a load not
// yet done) a request ends the program leaving every file as it was.
extern bool gameUnderWay;

// Failed key reads in a row, with no key between them, that mean the
// terminal is gone: a dead terminal fails every read at once.
constexpr int HangUpReadFailures = 100;

// The handler of every signal that saves and ends.
void onTerminateSignal(int signalNumber);
// Gives every signal its answer (lifecycle/signal_answers.h, docs/
// signals.md), the handler of those that save and end (and of a crash
// signal another process sent) such that a blocking key read is
// interrupted.
void answerEverySignal();
// When the signal came: saves the game and ends the program; a save that
// fails leaves the old one as it was, and the program ends with "Saving
// failed: " and why on standard error. Inside a whole action
// (WholeActionScope) the game saved is the one from before the action; an
// ending under way is finished (EndingScope). Where the request came of a
// want of memory, the program ends saying so on standard error, with the
// file the game is saved in; a save that fails then leaves the game going
// on, its failure shown at the next command (noteSaveFailureGoingOn), unless
// a terminate signal or a hang-up came too. Each ending for want of memory
// names the limit to raise where the player set one below the game's need
// (memoryLimitAdvice, core/startup.h). It returns at once without a
// request, and with one at an acknowledgement read that presses on.
void actOnTerminateRequest();

// Whether a wait that only lets the player read (a "-More-", a "Press
// space.") goes on as though the key had been pressed. Once a request is
// noted the game runs on to its next safe point instead of saving between
// the steps of what is under way: a trap's effect, a monster's death, the
// death check after a blow, a fallen character's comeback and the rest of
// its tick all happen as they would for a player who pressed on. Not inside
// a whole action, whose waits keep saving the game from before it; but at
// death's door the death check (and a comeback) comes first, in a whole
// action too. An ending's waits press on as well, so that its words reach
// the message history whole. A wait that decides something always acts on
// the request.
bool waitsPressOn();

// A read of such a wait. While one is open, a request that the game presses
// on through ends the read instead of the program: the terminal's blocking
// read returns keys::Error, and the wait goes on as though its key had come.
class AcknowledgementRead {
public:
    AcknowledgementRead();
    ~AcknowledgementRead();
    AcknowledgementRead(const AcknowledgementRead&) = delete;
    AcknowledgementRead& operator=(const AcknowledgementRead&) = delete;
};

// Whether the player's turns of this tick are over: his energy then already
// holds the gain for the next tick. A save taken then holds his energy as a
// save at the command prompt would, one action's cost lower, so that the
// action a load gives back leaves him the same number of actions before the
// monsters' next move as pressing on would.
void notePlayerTurnsOver(bool over);
// While it lives the player's command is being carried out: the loop opens
// it around the dispatch of each command he gave.
class PlayerCommandScope {
public:
    PlayerCommandScope();
    ~PlayerCommandScope();
    PlayerCommandScope(const PlayerCommandScope&) = delete;
    PlayerCommandScope& operator=(const PlayerCommandScope&) = delete;
};
// While it lives the cell the player's command took him to acts on him (the
// step-on pass of a move, the stairs or a quick move): his command has made
// its change, and a whole action opened now comes of it.
class StepOnScope {
public:
    StepOnScope();
    ~StepOnScope();
    StepOnScope(const StepOnScope&) = delete;
    StepOnScope& operator=(const StepOnScope&) = delete;
};
// Called by the terminal's blocking key read after every read that brought
// no key, with the number of such reads in a row. Acts on a terminate
// request or a hang-up; for anything else it returns and the wait goes on.
void actOnFailedKeyRead(int failedReadsInRow);

// An action that waits for a key between two changes of the game's state (a
// level-up, a trait or a skill learned, a service bought, an altar, a
// scroll) must never be saved half done. While the outermost scope is open
// it keeps the packed save of the game as it stood when the scope opened,
// built as writeSave builds it, and a terminate request or a hang-up at any
// of the action's waits saves that image instead of the state between the
// action's steps. A scope opened inside another one does nothing. Opening
// the outermost scope builds one image, so an action opens it only once it
// knows that it goes ahead. A dead character is dead also inside a scope:
// the hall of fame may already hold him.
//
// A whole action that comes of the player's command while it is under way
// (PlayerCommandScope) is saved with that command done: a monster's death
// (his blow, shot, throw or skill) and whatever the cell he stepped on opens
// (StepOnScope: the ball of light's training). Its image holds his energy
// one action's cost lower and the turn counted, so that a load, which gives
// the paid action back, leaves him where pressing on would have. A command
// that is itself the whole action (a potion drunk, a service bought), and
// actions outside his command, keep the game from before them.
enum class WholeAction { Other, MonsterDeath };
// Where the outermost scope finds no memory for its image, the action has
// not begun: the game is saved as it stands and the program ends with
// "Cannot allocate memory. The game is saved in K.shd." on standard error;
// where that save fails, the scope is not opened (begun() is false), the
// action must not begin, and the game goes on with the failed save's line
// shown at the next command.
class WholeActionScope {
public:
    explicit WholeActionScope(WholeAction action = WholeAction::Other);
    ~WholeActionScope();
    WholeActionScope(const WholeActionScope&) = delete;
    WholeActionScope& operator=(const WholeActionScope&) = delete;
    // False where the action must not begin: its caller returns having
    // changed nothing.
    bool begun() const;

private:
    bool notBegun = false;
};

// For the tests: the next outermost WholeActionScope finds no memory for
// its image.
void injectWholeActionMemoryFault();

// Ends the program once the game was saved for a want of memory, saying
// so, where, and which limit to raise where the player set one lower than
// the game needs: "Cannot allocate memory. The game is saved in K.shd. The
// game needs about 16 MB of data: raise ulimit -d to 16384 or more."
[[noreturn]] void quitSavedForWantOfMemory();

// The packed save writeSave would write now, counting itself among the
// saves (the count as it was afterwards, a packing that failed too); empty
// where writeSave would write nothing (no game under way, no name).
std::vector<std::uint8_t> buildImageAsSaved();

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
// Puts every state of this file back as before a game, the reserve of
// memory given up (the tests' reset between games).
void resetTerminationForTests();

// The ending's post-mortem (writePostMortem, lifecycle/post_mortem.h),
// written once: a later call answers the first one's failure. Empty when it
// was written, else why not in one line, a want of memory included ("Can't
// write Mortems/...: Cannot allocate memory").
std::string writeEndingPostMortem(const char* deathText, int victory);
// Ends an ending that found no memory for its screens, its files left as
// pressing on leaves them: the terminal restored, and on standard error the
// post-mortem's failure where there is one, else wantOfMemoryText().
[[noreturn]] void quitEndingWithoutMemory(const std::string& postMortemFailure);
