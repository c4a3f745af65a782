#pragma once
// The saved game's image: the whole state of a running game as one stream
// of fields, each little-endian and of a fixed width, never a copy of a
// structure's memory. In order: the version, the sages, the potion, wand
// and ring-and-amulet appearances, the 45 learned flags of the skill table,
// the player, the 35 floors and the monsters.
//
// A load parses the image into a staging copy and checks every count, every
// value that the game uses as an index or a position, and every number play
// computes with against the range play can give it (lifecycle/save_ranges.h);
// only a copy that passed every check is moved into the globals, so a
// damaged save changes nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/skill.h"
#include "core/floor.h"
#include "core/player.h"
#include "items/appearance.h"
#include "monsters/monster.h"
#include "world/sage.h"

// Sizes of the fixed parts of the image.
constexpr std::size_t SageImageSize = 20;
constexpr std::size_t AppearanceImageSize = 87;
constexpr std::size_t AccessoryAppearanceImageSize = 88;
constexpr std::size_t NameFieldSize = 80;
constexpr std::size_t PlayerImageSize = 736;  // without the carried items
constexpr std::size_t CellImageSize = 36;     // without the cell's items
constexpr std::size_t FloorWordsSize = 16;

// Appends fields to an image.
class ImageWriter {
public:
    explicit ImageWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) { put(value, 2); }
    void i32(std::int32_t value) { put(static_cast<std::uint32_t>(value), 4); }
    void i64(std::int64_t value) { put(static_cast<std::uint64_t>(value), 8); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void raw(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    // A text field of size bytes: at most size - 1 characters, a NUL, then
    // zeros.
    void text(const char* text, std::size_t size);

private:
    void put(std::uint64_t bits, int width) {
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    std::vector<std::uint8_t>& bytes_;
};

// Takes fields from an image. A read past the end answers 0 and marks the
// image damaged; callers check whole sections with has() first.
class ImageReader {
public:
    ImageReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }
    bool has(std::size_t count) const { return count <= left(); }
    // Whether count records of size bytes each fit in what is left.
    bool hasRecords(std::int32_t count, std::size_t size) const {
        return count <= 0 || static_cast<std::size_t>(count) <= left() / size;
    }
    const std::uint8_t* here() const { return at_; }
    bool damaged() const { return damaged_; }
    std::uint8_t u8();
    std::uint16_t u16();
    std::int32_t i32();
    std::int64_t i64();
    void skip(std::size_t count);
    // A text field of size bytes: the text up to its NUL, or its first
    // size - 1 characters when it has none.
    std::string text(std::size_t size);

private:
    const std::uint8_t* take(std::size_t count);
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    bool damaged_ = false;
};

// A whole saved game, read but not yet in force.
struct SavedGame {
    std::vector<cSage> sages;
    Appearance potionAppearances[PotionAppearanceCount];
    Appearance wandAppearances[WandAppearanceCount];
    AccessoryAppearance accessoryAppearances[AccessoryAppearanceCount];
    std::uint8_t learnedSkills[SkillCount] = {};
    Player player;
    std::unique_ptr<Floor[]> floors = std::make_unique<Floor[]>(FloorCount);
    std::vector<std::unique_ptr<Monster>> monsters;
};

// The image of the running game.
std::vector<std::uint8_t> buildSaveImage();
// The image of a parsed game, without putting it in force: a sound image
// parsed and written back gives an image that parses to the same game.
std::vector<std::uint8_t> buildSaveImage(const SavedGame& game);

enum class ImageVerdict {
    Loaded,
    WrongVersion,
    Damaged,          // before the monster block
    MonstersDamaged,  // in the monster block
    OutOfMemory,      // no room for the monster records
};
// Parses and checks an image into game; on any verdict but Loaded the copy
// is only fit to be thrown away.
ImageVerdict parseSaveImage(const std::uint8_t* data, std::size_t size, SavedGame& game);
// Puts a parsed game in force: the sages, the appearances, the skill table
// rebuilt with the learned flags, the player, the floors and the monster
// list. Player fields outside the image keep the values of this run, except
// the ranged target and a prepared buff, which are cleared. The cells'
// occupied marks are set afresh from the player, the sages and the monsters.
void commitSavedGame(SavedGame& game);
