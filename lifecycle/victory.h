#pragma once
// The end of a won game.

[[noreturn]] void showEnding();
