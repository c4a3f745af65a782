#pragma once
// The kill mode of the replacing file writer, in test programs only: the
// next replaceFile stops the process with SIGKILL at a chosen point, so
// nothing is flushed, closed or cleaned up, as with kill -9. Meant for the
// child process of a death test.

#include <cstddef>
#include <functional>

#include "lifecycle/replacing_file.h"

// When the running byte count reaches bytes: what lies before it is in the
// temporary file, the rest is not. A count at or past the end stops after
// the last write, before the flush to the device.
void killAtByte(std::size_t bytes);
// At one of the named steps after the writing (Written, Synced, Closed,
// Renamed).
void killAtStep(ReplaceStep step);
// Not a kill: runs the action once, in this process, when the next
// replacement reaches the step, as another player's game could act between
// two of its steps.
void actAtStep(ReplaceStep step, std::function<void()> action);
