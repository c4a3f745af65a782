#pragma once
// The line read of the name prompts (the new character's name, the saved
// character's name): one key at a time through the game's key read, so that
// a terminate request or a terminal that is gone ends the program at this
// wait as at any other, and a change of the terminal's size paints the
// prompt again with what was typed so far.

#include <cstdint>

enum class OnEscape {
    Ignore,  // Esc is no character: it shows nothing and the line goes on
    Leave,   // Esc gives up the prompt
};

enum class LineEnd {
    Entered,  // Enter ended the line
    Escaped,  // Esc gave up the prompt (OnEscape::Leave only); the buffer is empty
};

// Reads a line of at most maxLength characters into buffer (maxLength + 1
// bytes, ended by a NUL), starting at (x, y): each character shows where it
// goes in the colour; Backspace takes the last one back off the screen; keys
// beyond maxLength, and keys that are no printable character, show nothing.
LineEnd readLine(int x, int y, std::uint16_t colour, char* buffer, int maxLength, OnEscape escape);
