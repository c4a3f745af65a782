// The premade floors' fuzz target.

#include <string>
#include <vector>

#include "core/floor.h"
#include "dungeon/layout_check.h"
#include "dungeon/premade.h"
#include "tests/fuzz/fuzz_targets.h"

const char* fuzzFloors(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return nullptr;
    const int layoutId = data[0] % PremadeLayoutsNeeded;
    const std::string floors(reinterpret_cast<const char*>(data + 1), size - 1);
    // The data build's check of the whole text must end on anything too.
    checkFloorsText(floors);

    std::vector<std::string> rows;
    if (!readPremadeLayoutRows(floors, layoutId, rows)) return nullptr;
    if (!checkPremadeLayout(rows, layoutId).empty()) return nullptr;
    // The loader reads every cell of every row of a passed layout.
    if (rows.size() != static_cast<std::size_t>(MapHeight)) return "a passed layout has a wrong number of rows";
    for (const std::string& row : rows) {
        if (row.size() < static_cast<std::size_t>(MapWidth)) return "a passed layout has a short row";
        for (int x = 0; x < MapWidth; ++x) {
            if (row[static_cast<std::size_t>(x)] == '\0') return "a passed layout holds a NUL";
        }
    }
    return nullptr;
}
