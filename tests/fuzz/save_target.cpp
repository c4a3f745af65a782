// The save's fuzz target: the packed file as the load reads it.

#include <cstring>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_game.h"
#include "lifecycle/save_image.h"
#include "monsters/monster.h"
#include "monsters/monster_save.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

bool sameItems(const std::vector<ItemData>& a, const std::vector<ItemData>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char left[ItemDataImageSize];
        unsigned char right[ItemDataImageSize];
        encodeItemData(a[i], left);
        encodeItemData(b[i], right);
        if (std::memcmp(left, right, ItemDataImageSize) != 0) return false;
    }
    return true;
}

template <typename Row>
bool sameAppearances(const Row* a, const Row* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (a[i].itemType != b[i].itemType || a[i].name != b[i].name || a[i].taken != b[i].taken ||
            a[i].colour != b[i].colour) {
            return false;
        }
    }
    return true;
}

enum class OccupiedMarks { Compared, Ignored };

// The first part in which two rows of FloorCount floors differ, nullptr when
// none; a load into the dungeon clears the occupied marks, which its commit
// sets afresh.
const char* firstFloorDifference(const Floor* a, const Floor* b, OccupiedMarks marks) {
    for (int f = 0; f < FloorCount; ++f) {
        const Floor& l = a[f];
        const Floor& r = b[f];
        if (l.kind != r.kind || l.layout != r.layout || l.weather != r.weather ||
            l.generatorScratch != r.generatorScratch) {
            return "a floor's words changed";
        }
        for (int c = 0; c < MapWidth * MapHeight; ++c) {
            const Cell& m = l.cells[c];
            const Cell& n = r.cells[c];
            if (m.glyph != n.glyph || m.colour != n.colour || m.coins != n.coins || m.trapKind != n.trapKind ||
                m.featureState != n.featureState || m.memoryGlyph != n.memoryGlyph || m.wallDrawn != n.wallDrawn ||
                (marks == OccupiedMarks::Compared && m.occupied != n.occupied)) {
                return "a cell changed";
            }
            if (!sameItems(m.items, n.items)) return "the items of a cell changed";
        }
    }
    return nullptr;
}

// The first part in which two parsed games differ, nullptr when none. The
// fields are compared one by one here rather than through their images, so
// that a field the writer and the reader disagree on is caught even where
// writing would hide it.
const char* firstDifference(const SavedGame& a, const SavedGame& b) {
    if (a.sages.size() != b.sages.size()) return "the number of sages changed";
    for (std::size_t i = 0; i < a.sages.size(); ++i) {
        const cSage& l = a.sages[i];
        const cSage& r = b.sages[i];
        if (l.x != r.x || l.y != r.y || l.floor != r.floor || l.price != r.price || l.seen != r.seen) {
            return "a sage changed";
        }
    }
    if (!sameAppearances(a.potionAppearances, b.potionAppearances, PotionAppearanceCount) ||
        !sameAppearances(a.wandAppearances, b.wandAppearances, WandAppearanceCount) ||
        !sameAppearances(a.accessoryAppearances, b.accessoryAppearances, AccessoryAppearanceCount)) {
        return "an appearance changed";
    }
    for (int i = 0; i < AccessoryAppearanceCount; ++i) {
        if (a.accessoryAppearances[i].isRing != b.accessoryAppearances[i].isRing) return "an appearance changed";
    }
    if (std::memcmp(a.learnedSkills, b.learnedSkills, sizeof a.learnedSkills) != 0) return "a learned skill changed";

    const Player& p = a.player;
    const Player& q = b.player;
    if (std::strcmp(p.name, q.name) != 0 || p.x != q.x || p.y != q.y || p.floorIndex != q.floorIndex ||
        p.gold != q.gold || p.level != q.level || p.experience != q.experience || p.hitPoints != q.hitPoints ||
        p.timesSaved != q.timesSaved || p.startMode != q.startMode ||
        std::memcmp(p.equipment, q.equipment, sizeof p.equipment) != 0 ||
        std::memcmp(p.identifiedTypes, q.identifiedTypes, sizeof p.identifiedTypes) != 0) {
        return "the player changed";
    }
    if (!sameItems(p.carriedItems, q.carriedItems)) return "the carried items changed";

    if (const char* difference = firstFloorDifference(a.floors.get(), b.floors.get(), OccupiedMarks::Compared)) {
        return difference;
    }

    if (a.monsters.size() != b.monsters.size()) return "the number of monsters changed";
    for (std::size_t i = 0; i < a.monsters.size(); ++i) {
        unsigned char left[MonsterRecordSize];
        unsigned char right[MonsterRecordSize];
        encodeMonsterRecord(*a.monsters[i], left);
        encodeMonsterRecord(*b.monsters[i], right);
        if (std::memcmp(left, right, MonsterRecordSize) != 0) return "a monster changed";
    }
    return nullptr;
}

}  // namespace

const char* fuzzSave(const std::uint8_t* data, std::size_t size) {
    // The load parses the packed save as it unpacks it; it must come to the
    // verdict, and the game, of unpacking it whole first.
    SavedGame streamed;
    const ImageVerdict streamedVerdict = parsePackedSaveImage(data, size, MaxUnpackedSaveSize, streamed);
    // The game's own load checks each cell as it reads the floors straight
    // into the dungeon: it must come to the same verdict and floors, and
    // leave the dungeon blank when it refuses.
    static const std::unique_ptr<Floor[]> blank(new Floor[FloorCount]);
    SavedGameButFloors head;
    const ImageVerdict loadVerdict = readPackedSaveIntoDungeon(data, size, MaxUnpackedSaveSize, head);
    const char* loadFault = nullptr;
    if (loadVerdict != streamedVerdict) {
        loadFault = "the load into the dungeon came to another verdict";
    } else if (loadVerdict != ImageVerdict::Loaded) {
        if (firstFloorDifference(dungeon, blank.get(), OccupiedMarks::Compared)) loadFault = "a refused load left floors";
    } else {
        loadFault = firstFloorDifference(streamed.floors.get(), dungeon, OccupiedMarks::Ignored);
    }
    for (int f = 0; f < FloorCount; ++f) dungeon[f] = Floor{};
    if (loadFault) return loadFault;
    std::vector<std::uint8_t> image;
    if (!rleDecode(data, size, image, MaxUnpackedSaveSize)) {
        return streamedVerdict == ImageVerdict::Damaged ? nullptr : "a save past its limit was not refused as damaged";
    }
    if (image.size() > MaxUnpackedSaveSize) return "the unpacked save passed its limit";
    SavedGame game;
    const ImageVerdict verdict = parseSaveImage(image.data(), image.size(), game);
    if (streamedVerdict != verdict) return "parsing while unpacking came to another verdict";
    if (verdict != ImageVerdict::Loaded) return nullptr;
    if (const char* difference = firstDifference(game, streamed)) return difference;

    const std::vector<std::uint8_t> written = buildSaveImage(game);
    SavedGame again;
    if (parseSaveImage(written.data(), written.size(), again) != ImageVerdict::Loaded) {
        return "an accepted save, written back, is refused";
    }
    if (const char* difference = firstDifference(game, again)) return difference;
    if (buildSaveImage(again) != written) return "writing the reloaded game gives other bytes";
    return nullptr;
}

void prepareFuzzTargets() { dataVersion = FuzzDataVersion; }
