#pragma once
// The fuzz targets of the game's loaders: each takes one input as a byte
// buffer, runs it through the real parser of its file and checks what a
// sound load promises. A target touches neither the terminal nor the game's
// globals and never ends the process; it answers nullptr, or the promise the
// input broke.
//
// The libFuzzer programs (tests/fuzz/libfuzzer_entry.cpp) call one target
// each; the replay test calls every target over the seeds and the committed
// regression inputs in every build.

#include <cstddef>
#include <cstdint>

using FuzzTarget = const char* (*)(const std::uint8_t* data, std::size_t size);

// A packed save: unpacked within the save's size limit and parsed, whole and
// while unpacking, to the same verdict and game; an accepted game written
// back parses to the same game and writes the same bytes again.
const char* fuzzSave(const std::uint8_t* data, std::size_t size);
// A scores file: every text ends inside its field and every mark is 0 or 1,
// before and after a new entry; writing and reading again keeps the table.
const char* fuzzScores(const std::uint8_t* data, std::size_t size);
// Any bytes: unpacking their packing gives them back, and unpacking them,
// whole or a piece at a time, stays within its limit and gives the same.
const char* fuzzRunLength(const std::uint8_t* data, std::size_t size);
// An items file or a monsters file: refused, or every row's name ends
// inside its field.
const char* fuzzItems(const std::uint8_t* data, std::size_t size);
const char* fuzzMonsters(const std::uint8_t* data, std::size_t size);
// A layout number (the first byte, modulo the number of layouts) and an
// unpacked floors text: refused, or a layout that the loader can apply
// without reading past a row.
const char* fuzzFloors(const std::uint8_t* data, std::size_t size);
// A key-bindings file: refused, or no printable symbol bound twice and the
// codes that no key gives unbound.
const char* fuzzKeyBindings(const std::uint8_t* data, std::size_t size);

struct NamedFuzzTarget {
    const char* name;  // also the folder of its seeds and regression inputs
    FuzzTarget run;
};
inline constexpr NamedFuzzTarget fuzzTargets[] = {
    {"save", fuzzSave},   {"scores", fuzzScores}, {"rle", fuzzRunLength},         {"items", fuzzItems},
    {"monsters", fuzzMonsters}, {"floors", fuzzFloors}, {"keybindings", fuzzKeyBindings},
};

// The data version of the game's files, which the save's parser compares
// with the running game's.
constexpr std::int32_t FuzzDataVersion = 105;
// Sets the running game's data version once before the first input, as
// start-up does.
void prepareFuzzTargets();
