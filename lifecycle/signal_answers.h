#pragma once
// What the game does on each signal, from 1 to the last real-time one
// (SIGRTMAX): one table, kept in the order of the signal numbers, which
// docs/signals.md shows and explains. No key and no signal the game can
// catch may lose a character: each is ignored, saves and ends as a
// terminate request does (lifecycle/termination.h), suspends, or is a crash
// that gives the terminal back its modes first; a crash signal that another
// process sent saves and ends.

#include <csignal>
#include <cstddef>

enum class SignalAnswer {
    Ignored,
    SavesAndEnds,   // the terminate request's handler, acted on at a safe point
    Suspends,       // Ctrl-Z's own handler (core/terminal_curses.cpp) or the default stop
    LeftAlone,      // its default does nothing to the game (or curses answers it)
    CannotBeCaught,  // KILL and STOP
    Crash,          // the terminal's modes given back, then the signal's own end;
                    // sent by another process, as SavesAndEnds
};

struct SignalEntry {
    int number;
    const char* name;
    SignalAnswer answer;
    const char* reason;
};

// The table, in the order of the signal numbers. The rows from 32 on are
// worked out at the first call from the C library's SIGRTMIN and SIGRTMAX,
// named as kill -l names them.
const SignalEntry* signalAnswers(std::size_t& count);

// Gives each signal its answer (the crash handler on an alternate stack) and
// keeps the terminal's modes as they are now, before the game changes them,
// for a crash to put back. SIGTSTP is left to the terminal's start, and a
// handler found set (by a program that runs the game inside itself, or the
// C library's own on the two signals it keeps) is kept.
void installSignalAnswers(void (*savesAndEnds)(int));

// Gives the signals a failed write brings (SIGPIPE, SIGXFSZ) their answers
// alone, before any file is written: a write then fails as an error the
// game answers, from the very start.
void answerSignalsOfWrites();

// The bytes that take the terminal out of the game's screen (curses' exit
// strings, worked out while curses runs), written by a crash while the game
// holds the screen; noteGameScreenShown says when it does.
void keepScreenLeavingBytes(const char* bytes, std::size_t size);
void noteGameScreenShown(bool shown);

// Puts back every disposition installSignalAnswers changed (the tests'
// reset between games).
void restoreSignalDispositionsForTests();
