#pragma once
// The stack's room, made once at the start. The stack is address space too,
// mapped as calls first go deeper: under a player's limit on the address
// space (ulimit -v) a call deeper than any before could find no room left,
// and under a stack limit (ulimit -s) lower than the game's deepest call it
// could not grow at all; either ends the program with a fault, not words.
// So the start maps the stack as deep as the game goes, where the limits
// allow it, and otherwise ends saying which limit to raise (docs/memory.md).

#include <cstddef>
#include <cstdint>
#include <string_view>

// How deep the game's calls go, with room to spare: its deepest (a load's
// blanked dungeon, about 85 KB, below the title menu's frames) stays well
// within it.
inline constexpr std::size_t GameStackDepth = std::size_t{256} << 10;

// What the start's look at the stack found.
enum class StackRoom {
    // The stack is mapped GameStackDepth below the caller's frames.
    Made,
    // The stack limit is lower than that depth and what the stack already
    // holds (the arguments, the environment, the start's frames).
    OverStackLimit,
    // The address space has no room for the stack that deep.
    NoAddressSpace,
    // The stack limit could not be read: nothing was mapped, and the game
    // goes on as a program whose stack grows as it is used.
    NotLooked,
};

// Maps the stack GameStackDepth deep below the caller, where both limits
// leave room for it; without room it maps nothing and says which limit.
// The stack's top is the end of the mapping that holds the caller's frame
// in /proc/self/maps, or the one the kernel told at the start (below the
// program's file name, AT_EXECFN), the higher of the two where both are
// credible. Where neither is, the stack is mapped only under a limit of at
// least the one advised, which holds any start's stack; under a lower one
// the start is refused as over the stack limit.
StackRoom makeStackRoom();
// The same with the two sources given, for the tests: the top the kernel
// told (0 where it did not) and the text of /proc/self/maps (empty where it
// could not be read).
StackRoom makeStackRoomFrom(std::uintptr_t toldTop, std::string_view maps);

// The stack limit the start advises, in KB: a round figure safely above the
// least under which the title menu shows (about 290 KB). It holds the game's
// depth whatever the arguments and the environment: the kernel starts no
// program whose arguments and environment take more than a quarter of the
// stack limit, so a start refused for its stack holds less than about 100
// KB above its first frames, and the same start under this limit fits.
inline constexpr std::size_t StackLimitAdvisedKb = 512;
