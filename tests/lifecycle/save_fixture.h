#pragma once
// A small game to save and load, made by hand (no generation): a player
// with a pack and worn items, sages, item stacks on cells of several floors,
// monsters on different floors and bound appearances. The fixture works in
// a scratch folder, like every GameTest.

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "tests/support/game_fixture.h"

using Bytes = std::vector<std::uint8_t>;

class SaveTest : public GameTest {
protected:
    void SetUp() override;

public:
    // Puts the small game into the globals, saveName "Tess".
    static void makeSmallGame();
    // The image of the running game; with the monster list walked and every
    // field written, two equal images mean two equal games.
    static Bytes image();
    // Writes the image, packed, as "<name>.shd".
    static void writePackedSave(const std::string& name, const Bytes& image);
    static Bytes readFile(const std::string& path);
    static bool exists(const std::string& path);
    // Little-endian fields of an image.
    static std::int64_t field(const Bytes& image, std::size_t offset, int width);
    static void setField(Bytes& image, std::size_t offset, int width, std::int64_t value);
    // Where the parts of the small game's image start.
    static std::size_t playerOffset();
    static std::size_t floorsOffset();
    static std::size_t monstersOffset(const Bytes& image);
};

// Compares two images and names the first byte that differs.
::testing::AssertionResult sameImage(const Bytes& expected, const Bytes& actual);
