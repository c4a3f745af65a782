// The fuzz targets of the item and monster kind files.

#include <cstring>

#include "core/item_type.h"
#include "core/monster_type.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// Looks for the terminator only within the bytes of each name field, so an unterminated name is
// caught without reading on into what follows it. The name must be an array member: for a pointer,
// sizeof would give the pointer's size.
template <typename Row, int Count>
bool namesEndInside(const Row (&table)[Count]) {
    for (const Row& row : table) {
        if (!std::memchr(row.name, '\0', sizeof row.name)) return false;
    }
    return true;
}

}  // namespace

const char* fuzzItems(const std::uint8_t* data, std::size_t size) {
    ItemType rows[ItemTypeCount];  // a table of its own, never the game's
    std::int32_t version = 0;
    // A refusal is a sound outcome and answers nullptr; the rows are examined only after Read.
    if (parseItemTypes(data, size, FuzzDataVersion, rows, version) != ItemFileVerdict::Read) return nullptr;
    if (size < static_cast<std::size_t>(ItemFileSize)) return "a short items file was read";
    if (!namesEndInside(rows)) return "an item name runs past its field";
    return nullptr;
}

const char* fuzzMonsters(const std::uint8_t* data, std::size_t size) {
    MonsterType rows[MonsterTypeCount];
    std::int32_t version = 0;
    if (parseMonsterTypes(data, size, FuzzDataVersion, rows, version) != MonsterFileVerdict::Read) return nullptr;
    // Only input shorter than MonsterFileSize is a fault here; longer input that was read goes on
    // to the name check.
    if (size < static_cast<std::size_t>(MonsterFileSize)) return "a short monsters file was read";
    if (!namesEndInside(rows)) return "a monster name runs past its field";
    return nullptr;
}
