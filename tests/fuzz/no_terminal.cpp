// The terminal of the fuzz programs: a loader must never draw, read a key or
// wait, so every call ends the run with the name of the call, which
// libFuzzer reports as a crash with its input.

#include <cstdio>
#include <cstdlib>

#include "core/terminal.h"

namespace {

[[noreturn]] void refuse(const char* call) {
    std::fprintf(stderr, "a fuzz target touched the terminal: %s\n", call);
    std::abort();
}

}  // namespace

TerminalWindow* terminalStart() { refuse("terminalStart"); }
void terminalEnd() { refuse("terminalEnd"); }
bool terminalHasColours() { refuse("terminalHasColours"); }
void terminalStartColours() { refuse("terminalStartColours"); }
void terminalInitPair(short, short, short) { refuse("terminalInitPair"); }
int terminalColumns() { refuse("terminalColumns"); }
int terminalLines() { refuse("terminalLines"); }
void terminalAttrOn(TerminalAttr) { refuse("terminalAttrOn"); }
void terminalAttrOff(TerminalAttr) { refuse("terminalAttrOff"); }
bool terminalMove(int, int) { refuse("terminalMove"); }
void terminalAddChar(char) { refuse("terminalAddChar"); }
void terminalAddText(const char*) { refuse("terminalAddText"); }
void terminalRefresh() { refuse("terminalRefresh"); }
void terminalClear() { refuse("terminalClear"); }
int terminalReadKey() { refuse("terminalReadKey"); }
int terminalReadKeyNoWait() { refuse("terminalReadKeyNoWait"); }
void terminalFlushInput() { refuse("terminalFlushInput"); }
void terminalSetCursor(int) { refuse("terminalSetCursor"); }
void terminalNoEcho() { refuse("terminalNoEcho"); }
void terminalKeypad(bool) { refuse("terminalKeypad"); }
void terminalBeep() { refuse("terminalBeep"); }
void terminalSleepMicros(std::uint32_t) { refuse("terminalSleepMicros"); }
int terminalReadKeyAfterEnd() { refuse("terminalReadKeyAfterEnd"); }
