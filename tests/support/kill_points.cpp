/*
 * Lets a test stop or interrupt a file replacement at a chosen point. The functions that arm it
 * share one state, so a later call replaces an earlier one, and the file writer's checkpoint calls
 * act on it.
 */
#include "tests/support/kill_points.h"

#include <signal.h>
#include <unistd.h>

#include <limits>
#include <utility>

namespace {

enum class Armed { Nothing, Byte, Step, Action };
Armed armed = Armed::Nothing;
std::size_t killByte = 0;
ReplaceStep killStep = ReplaceStep::Written;
std::function<void()> stepAction;

[[noreturn]] void killNow() {
    ::kill(::getpid(), SIGKILL);
    // Never returns, even if the signal has not yet taken effect.
    for (;;) ::pause();
}

}  // namespace

void killAtByte(std::size_t bytes) {
    armed = Armed::Byte;
    killByte = bytes;
}

void killAtStep(ReplaceStep step) {
    armed = Armed::Step;
    killStep = step;
}

void actAtStep(ReplaceStep step, std::function<void()> action) {
    armed = Armed::Action;
    killStep = step;
    stepAction = std::move(action);
}

// Overrides the writer's empty checkpoint in the program this file is linked
// into: the unit tests, whose death tests arm it.
std::size_t replaceFileCheckpoint(ReplaceStep step, std::size_t written) {
    constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();
    switch (armed) {
        case Armed::Nothing: return NoLimit;
        case Armed::Byte:
            if (written >= killByte && (step == ReplaceStep::Writing || step == ReplaceStep::Written)) killNow();
            // With killByte 100 and 60 written, this allows 40 more; a call at 100 is stopped
            // above, so the subtraction cannot wrap.
            return step == ReplaceStep::Writing ? killByte - written : NoLimit;
        case Armed::Step:
            if (step == killStep) killNow();
            return NoLimit;
        case Armed::Action:
            if (step == killStep) {
                // Disarmed and moved out before it runs, so an action that replaces a file itself
                // does not set itself off again.
                armed = Armed::Nothing;
                const std::function<void()> action = std::move(stepAction);
                action();
            }
            return NoLimit;
    }
    return NoLimit;
}
