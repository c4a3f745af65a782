// The save hands its packed bytes on in portions of SavePieceSize bytes as
// it packs them. Where the packed bytes end at, just before or just after the
// edge of a portion, the last portion (a whole one, one of a single byte, or
// one a byte short of whole) must still be handed on whole: a save that loses its last
// byte is one byte short on the disk, reported as written, with the old save
// already replaced by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/file_bytes.h"

namespace save_hand_on_tests {

Bytes packWhole(const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    return packed;
}

// Unpacked bytes that pack to exactly size bytes. No byte equals the one
// before it (nor, the first, 0), so each packs to itself; a run of equal
// bytes at the end packs to the byte twice and a count, so that the packed
// bytes end in a count.
Bytes packingTo(std::size_t size, bool endsInARun) {
    const std::size_t plain = endsInARun ? size - 3 : size;
    Bytes bytes(plain);
    for (std::size_t i = 0; i < plain; ++i) bytes[i] = static_cast<std::uint8_t>(1 + i % 251);
    if (endsInARun) bytes.insert(bytes.end(), 200, 0xFE);
    return bytes;
}

struct Handed {
    Bytes bytes;
    std::vector<std::size_t> portions;
};

// The bytes written through a packing image writer, a chunk at a time (the
// writer packs whenever a stretch waits), then finished.
Handed handOn(const Bytes& unpacked, std::size_t chunk) {
    Handed handed;
    PackedPieces packer([&handed](const std::uint8_t* portion, std::size_t size) {
        handed.bytes.insert(handed.bytes.end(), portion, portion + size);
        handed.portions.push_back(size);
        return true;
    });
    Bytes waiting;
    ImageWriter out(waiting, packer);
    for (std::size_t at = 0; at < unpacked.size(); at += chunk) {
        out.raw(unpacked.data() + at, std::min(chunk, unpacked.size() - at));
    }
    out.finish();
    EXPECT_TRUE(packer.taken());
    return handed;
}

// The packed sizes a byte short of, at and a byte past the end of the given
// counts of whole portions.
std::vector<std::size_t> sizesAboutPortionEdges(std::initializer_list<std::size_t> portionCounts) {
    std::vector<std::size_t> sizes;
    for (std::size_t portions : portionCounts) {
        for (std::size_t size :
             {portions * SavePieceSize - 1, portions * SavePieceSize, portions * SavePieceSize + 1}) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

TEST(SaveHandOn, AnEndAtAboutAPortionEdgeIsHandedOnWhole) {
    // The end of the first portion, and of a later one.
    for (std::size_t size : sizesAboutPortionEdges({1, 3})) {
        for (bool endsInARun : {false, true}) {
            const Bytes unpacked = packingTo(size, endsInARun);
            const Bytes whole = packWhole(unpacked);
            ASSERT_EQ(whole.size(), size);
            // Written in small chunks, as the game writes its fields, and
            // in one, as a floor of many items may be.
            for (std::size_t chunk : {std::size_t{1000}, unpacked.size()}) {
                SCOPED_TRACE("packed to " + std::to_string(size) + (endsInARun ? " ending in a count" : "") +
                             ", written " + std::to_string(chunk) + " bytes at a time");
                const Handed handed = handOn(unpacked, chunk);
                EXPECT_TRUE(handed.bytes == whole) << "handed on " << handed.bytes.size() << " bytes";
                // Every portion whole but the last, which holds what is left.
                ASSERT_FALSE(handed.portions.empty());
                for (std::size_t i = 0; i + 1 < handed.portions.size(); ++i) {
                    EXPECT_EQ(handed.portions[i], SavePieceSize);
                }
                EXPECT_EQ(handed.portions.back(), size - (handed.portions.size() - 1) * SavePieceSize);
            }
        }
    }
}

// The game's save, its packed size steered to the same places: the file
// holds the whole image packed at once, in place of the old save.
class SteeredSave : public SaveTest {
protected:
    // Gives the running game an image that packs to target bytes, or fails.
    // A stack of items on a cell, each packing to the same bytes, comes
    // near; the name of a last monster, whose letters pack one to a byte
    // where its zeros packed to a run, makes up the rest.
    static void steerPackedSize(std::size_t target) {
        // No two bytes alike side by side but for the record's two zeros, so
        // that each record packs to nearly its size; the save writes the
        // fields as they are.
        ItemData noisy;
        noisy.type = 0x1d2c3b4a;
        noisy.durability = 0x15263748;
        noisy.blessState = 0x61524334;
        noisy.quantity = 0x2a3b4c5d;
        noisy.identified = 0x6e;
        noisy.knownEmpty = 0x7f;
        noisy.prefixOrWetness = 0x0f1e2d3c;
        std::vector<ItemData>& stack = dungeon[1].at(40, 9).items;
        Monster* last = new Monster;
        last->x = 30;
        last->y = 3;
        last->floor = 8;
        last->glyph = 'Z';
        last->actionCost = 10000;
        appendMonster(last);
        const auto nameOfLength = [last](std::size_t length) {
            std::memset(last->name, 0, sizeof last->name);
            for (std::size_t i = 0; i < length; ++i) last->name[i] = i % 2 ? 'b' : 'a';
        };
        const auto packedSize = [] { return packWhole(SaveTest::image()).size(); };
        // Each letter more of the name packs to a byte more, up to 60
        // letters: the zeros after them still pack to one run with the zero
        // words that follow the name.
        constexpr std::size_t MostMadeUp = 60;
        nameOfLength(1);
        stack.assign(1, noisy);
        const std::size_t withOne = packedSize();
        stack.assign(2, noisy);
        const std::size_t each = packedSize() - withOne;
        ASSERT_GT(each, 0u);
        ASSERT_LT(each, MostMadeUp / 2);
        ASSERT_LT(withOne + MostMadeUp, target) << "the small game packs too large for the target";
        stack.assign(1 + (target - MostMadeUp / 2 - withOne) / each, noisy);
        const std::size_t near = packedSize();
        ASSERT_LT(near, target);
        ASSERT_LE(target - near, MostMadeUp - 1);
        nameOfLength(1 + target - near);
        ASSERT_EQ(packedSize(), target);
    }
};

TEST_F(SteeredSave, AnEndAtAboutAPortionEdgeReachesTheFileWhole) {
    // The small game packs to some portions: the ends of the next two.
    const std::size_t smallGame = packWhole(image()).size();
    const std::size_t portions = (smallGame + SavePieceSize / 2) / SavePieceSize + 1;
    const Bytes old = {1, 2, 3};
    for (std::size_t size : sizesAboutPortionEdges({portions, portions + 1})) {
        SCOPED_TRACE("packed to " + std::to_string(size));
        resetGameState();
        makeSmallGame();
        // The save counts itself before it writes the image.
        ++player.timesSaved;
        steerPackedSize(size);
        --player.timesSaved;
        if (HasFatalFailure()) return;
        writeFileBytes("Tess.shd", old);
        ASSERT_TRUE(writeSave());
        const Bytes file = readFileBytes("Tess.shd");
        const Bytes whole = packWhole(image());
        ASSERT_EQ(whole.size(), size);
        EXPECT_TRUE(file == whole) << "a file of " << file.size() << " bytes";
    }
}

}  // namespace save_hand_on_tests
