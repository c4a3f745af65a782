#pragma once
// The saved game's image: the whole state of a running game as one stream
// of fields, each little-endian and of a fixed width, never a copy of a
// structure's memory. In order: the version, the sages, the potion, wand
// and ring-and-amulet appearances, the 45 learned flags of the skill table,
// the player, the 35 floors and the monsters.
//
// A save packs the image as it is written and hands the packed bytes on in
// pieces of SavePieceSize bytes, so that neither the whole image nor the
// whole packed save is ever held. A load checks every count, every value
// that the game uses as an index or a position, and every number play
// computes with against the range play can give it
// (lifecycle/save_ranges.h). It reads the packed bytes once, unpacking a
// window at a time, and reads the floors straight into the dungeon, each
// cell checked before it is taken, so the dungeon is the only copy of the
// floors; all else waits for the commit, which comes only when every check
// passed. A damaged save leaves the dungeon blank, as it was: a game loads
// only before it starts.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "character/skill.h"
#include "core/floor.h"
#include "core/player.h"
#include "items/appearance.h"
#include "lifecycle/run_length.h"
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

// A packing image writer packs its unpacked bytes once this many wait.
constexpr std::size_t PackingStretch = std::size_t{16} << 10;

// The most bytes of a packed save handed on at once: the save writes its
// file a piece of this size at a time.
constexpr std::size_t SavePieceSize = std::size_t{64} << 10;

// Takes the packed bytes of a save, a piece at a time, in order; answers
// false when it could not (the file's device is full), which ends the save.
using PackedPieceSink = std::function<bool(const std::uint8_t* piece, std::size_t size)>;

// Packs the bytes of an image as they are written and hands the packed
// bytes to a sink in pieces of SavePieceSize bytes (the last may be
// shorter), holding no more than a piece and a stretch. Once the sink
// refuses a piece nothing more is packed or handed on.
class PackedPieces {
public:
    explicit PackedPieces(PackedPieceSink sink);
    PackedPieces(const PackedPieces&) = delete;
    PackedPieces& operator=(const PackedPieces&) = delete;
    // Packs the unpacked bytes but for a tail that a run may go on from,
    // which is left at their front for the next bytes to follow; hands on
    // the whole pieces packed so far.
    void pack(std::vector<std::uint8_t>& unpacked);
    // Packs the rest and hands on everything: the image is whole.
    void finish(std::vector<std::uint8_t>& unpacked);
    // Whether every piece was taken.
    bool taken() const { return !refused_; }

private:
    void handOn(bool all);
    PackedPieceSink sink_;
    std::vector<std::uint8_t> packed_;
    RunLengthPacker packer_;
    bool refused_ = false;
};

// Appends fields to an image: to bytes, which then hold the whole image, or,
// with packed pieces, to bytes that pack() hands to them as it goes.
class ImageWriter {
public:
    explicit ImageWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    ImageWriter(std::vector<std::uint8_t>& bytes, PackedPieces& pieces) : bytes_(bytes), pieces_(&pieces) {}
    // Packs what was written, but for a tail that a run may go on from;
    // nothing without packed pieces.
    void pack();
    // Packs the rest: the image is whole.
    void finish();
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) { put(value, 2); }
    void i32(std::int32_t value) { put(static_cast<std::uint32_t>(value), 4); }
    void i64(std::int64_t value) { put(static_cast<std::uint64_t>(value), 8); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void raw(const std::uint8_t* data, std::size_t size) {
        bytes_.insert(bytes_.end(), data, data + size);
        // A packing writer packs as it goes, so that the unpacked bytes it
        // holds stay at a stretch and a record, whatever the game holds.
        if (pieces_ != nullptr && bytes_.size() >= PackingStretch) pack();
    }
    // A text field of size bytes: at most size - 1 characters, a NUL, then
    // zeros.
    void text(const char* text, std::size_t size);
    // Room for count more bytes at the end, zeros until the caller fills
    // them, for fields written through a pointer.
    std::uint8_t* extend(std::size_t count) {
        const std::size_t used = bytes_.size();
        bytes_.resize(used + count);
        return bytes_.data() + used;
    }

private:
    void put(std::uint64_t bits, int width) {
        std::uint8_t* at = extend(static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    std::vector<std::uint8_t>& bytes_;
    PackedPieces* pieces_ = nullptr;
};

// Takes fields from an image: one in memory, or a packed one that is
// unpacked a window at a time as the fields are read, so that a load never
// holds the whole unpacked image. A read past the end answers 0 and marks
// the image damaged; callers check whole sections with has() first.
class ImageReader {
public:
    ImageReader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    explicit ImageReader(RunLengthReader& source) : source_(&source) {}
    // Whether count more bytes follow; when they do, they are ready at
    // here() until the next has(), hasRecords() or left().
    bool has(std::size_t count) { return count <= ready() || fill(count); }
    // Whether count records of size bytes each follow, ready as has() makes
    // them.
    bool hasRecords(std::int32_t count, std::size_t size) {
        if (count <= 0) return true;
        const std::uint64_t bytes = static_cast<std::uint64_t>(count) * size;
        return bytes <= std::numeric_limits<std::size_t>::max() && has(static_cast<std::size_t>(bytes));
    }
    // All the bytes that are left, made ready at here().
    std::size_t left();
    const std::uint8_t* here() const { return at_; }
    bool damaged() const { return damaged_; }
    // The fields are read here, in the header, so that the many small reads
    // of a floor's cells cost no call each.
    std::uint8_t u8() { return ready() >= 1 || fill(1) ? *at_++ : refuse(); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(field(2)); }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(field(4))); }
    std::int64_t i64() { return static_cast<std::int64_t>(field(8)); }
    void skip(std::size_t count) {
        // Mostly past bytes that has() made ready.
        if (count <= ready()) {
            at_ += count;
        } else {
            take(count);
        }
    }
    // A text field of size bytes: the text up to its NUL, or its first
    // size - 1 characters when it has none.
    std::string text(std::size_t size);

private:
    std::size_t ready() const { return static_cast<std::size_t>(end_ - at_); }
    const std::uint8_t* take(std::size_t count) {
        if (count > ready() && !fill(count)) {
            refuse();
            return nullptr;
        }
        const std::uint8_t* field = at_;
        at_ += count;
        return field;
    }
    // A little-endian field of width bytes, at most 8.
    std::uint64_t field(std::size_t width) {
        if (width > ready() && !fill(width)) return refuse();
        std::uint64_t bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bits, at_, width);
        } else {
            for (std::size_t i = 0; i < width; ++i) bits |= static_cast<std::uint64_t>(at_[i]) << (8 * i);
        }
        at_ += width;
        return bits;
    }
    // Marks the image damaged: nothing more is read from it.
    std::uint8_t refuse() {
        damaged_ = true;
        at_ = end_;
        return 0;
    }
    // Unpacks more of a packed image until count bytes are ready or none
    // are left to unpack; answers whether count bytes are ready.
    bool fill(std::size_t count);
    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool damaged_ = false;
    RunLengthReader* source_ = nullptr;
    bool sourceEnded_ = false;
    std::vector<std::uint8_t> window_;
};

// A saved game but for its floors, read but not yet in force.
struct SavedGameButFloors {
    std::vector<cSage> sages;
    Appearance potionAppearances[PotionAppearanceCount];
    Appearance wandAppearances[WandAppearanceCount];
    AccessoryAppearance accessoryAppearances[AccessoryAppearanceCount];
    std::uint8_t learnedSkills[SkillCount] = {};
    Player player;
    std::vector<std::unique_ptr<Monster>> monsters;
};

// A whole saved game, read but not yet in force.
struct SavedGame : SavedGameButFloors {
    std::unique_ptr<Floor[]> floors = std::make_unique<Floor[]>(FloorCount);
};

// Writes the packed save of the running game to the sink, packing the
// image as it is written: the bytes rleEncode gives for the whole image, in
// pieces of SavePieceSize bytes. False when the sink refused a piece.
bool writePackedSaveImage(const PackedPieceSink& sink);
// The same bytes held whole, as writeSave writes them.
std::vector<std::uint8_t> buildPackedSaveImage();
// Makes the next packing find no memory part-way, once it has packed a
// stretch (the tests' stand-in for a player's limit on his memory); false
// takes the fault back.
void injectPackingMemoryFault(bool on = true);
// The unpacked image of the running game.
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
// The same for a packed image, unpacked a window at a time; packed bytes
// that would unpack past the source's limit are Damaged, as when unpacking
// them whole had come first. The source is read to its end.
ImageVerdict parsePackedSaveImage(RunLengthReader& source, SavedGame& game);
ImageVerdict parsePackedSaveImage(const std::uint8_t* packed, std::size_t size, std::size_t limit, SavedGame& game);

// The load of a packed save, in one read of its bytes from the source: the
// whole image is read and checked, all but the floors kept in head and the
// floors read straight into the dungeon, each cell checked before it is
// taken; packed bytes that would unpack past the source's limit, and a
// source whose reading failed (failed() tells), are Damaged. On Loaded head
// is ready for commitSavedGameButFloors. On any other verdict the dungeon is
// left blank, as a game's dungeon is before its start, the only time a game
// loads, and nothing else has changed.
ImageVerdict readPackedSaveIntoDungeon(RunLengthReader& source, SavedGameButFloors& head);
// Blanks every floor of the dungeon, as before a game's start: what a load
// that stops part-way leaves.
void blankDungeon();
// The same from packed bytes held in memory.
ImageVerdict readPackedSaveIntoDungeon(const std::uint8_t* packed, std::size_t size, std::size_t limit,
                                       SavedGameButFloors& head);
// The same and the commit: the whole load but for the file.
ImageVerdict loadPackedSaveImage(const std::uint8_t* packed, std::size_t size, std::size_t limit);

// Puts a parsed game in force: the sages, the appearances, the skill table
// rebuilt with the learned flags, the player, the floors and the monster
// list. Player fields outside the image keep the values of this run, except
// the ranged target and a prepared buff, which are cleared. The cells'
// occupied marks are set afresh from the player, the sages and the monsters.
void commitSavedGame(SavedGame& game);
// The same for a load whose floors readPackedSaveIntoDungeon put in the
// dungeon, every cell read unoccupied.
void commitSavedGameButFloors(SavedGameButFloors& head);
