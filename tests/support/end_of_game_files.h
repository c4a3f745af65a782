#pragma once
// What a finished game left in the working folder: the first row of the
// scores file and the post-mortem file in "Mortems", for the death tests
// that end the process and report from an exit handler.

#include <string>

// The text of the one post-mortem file in "Mortems"; empty unless there is
// exactly one.
std::string postMortemText();
// "hall of fame: <death text of row 0>; post-mortem: <cause>", the cause
// being what follows the major-demon line of the post-mortem up to the map
// or the item list.
std::string endOfGameReport();
