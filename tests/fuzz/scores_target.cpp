// The scores file's fuzz target.

#include <cstring>
#include <vector>

#include "core/player.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// Decodes whatever bytes the fuzzer hands over into a table and answers a text naming the first
// broken promise, or null when there is none. The same checks run twice, on the decoded table and
// again after a fixed entry is inserted, so a fault in the second round comes from the insertion.
// Each round looks at the rows first, then writes the table out, reads it back and compares.
template <std::size_t N>
bool endsInside(const char (&text)[N]) {
    return std::memchr(text, '\0', N) != nullptr;
}

const char* rowFault(const ScoreEntry* table) {
    for (int row = 0; row < HallOfFameSize; ++row) {
        const ScoreEntry& e = table[row];
        if (!endsInside(e.race) || !endsInside(e.training) || !endsInside(e.deathText) || !endsInside(e.name)) {
            return "a text runs past its field";
        }
        if (e.used > 1) return "a row's mark is neither 0 nor 1";
    }
    return nullptr;
}

// Texts are compared up to their terminators, so bytes left over behind a terminator make no
// difference.
bool sameTable(const ScoreEntry* a, const ScoreEntry* b) {
    for (int row = 0; row < HallOfFameSize; ++row) {
        const ScoreEntry& l = a[row];
        const ScoreEntry& r = b[row];
        if (l.score != r.score || l.level != r.level || l.floorNumber != r.floorNumber || l.used != r.used ||
            std::strcmp(l.race, r.race) != 0 || std::strcmp(l.training, r.training) != 0 ||
            std::strcmp(l.deathText, r.deathText) != 0 || std::strcmp(l.name, r.name) != 0) {
            return false;
        }
    }
    return true;
}

// The table's promises, and that its file reads back as the same table.
const char* tableFault(const ScoreEntry* table) {
    // This has to come first: sameTable uses strcmp, which would read beyond a field that has no
    // terminator.
    if (const char* fault = rowFault(table)) return fault;
    const std::vector<std::uint8_t> bytes = encodeHallOfFame(table);
    if (bytes.size() != ScoresFileBytes) return "the written table is not a whole file";
    // Reading back into a second table leaves the original untouched for the comparison.
    ScoreEntry again[HallOfFameSize];
    decodeHallOfFame(bytes.data(), bytes.size(), again);
    if (!sameTable(table, again)) return "writing and reading the table changed it";
    return nullptr;
}

// A game ending as the hall of fame's would: a long name and a cause of
// death longer than its field.
ScoreEntry fixedEntry() {
    Player hero;
    std::strcpy(hero.name, "Tess");
    hero.level = 7;
    hero.floorIndex = 12;
    hero.gold = 4321;
    hero.experience = 98765;
    const std::string cause(100, 'x');
    return buildScoreEntry(hero, cause.c_str());
}

}  // namespace

const char* fuzzScores(const std::uint8_t* data, std::size_t size) {
    ScoreEntry table[HallOfFameSize];
    decodeHallOfFame(data, size, table);
    if (const char* fault = tableFault(table)) return fault;
    insertScoreEntry(table, fixedEntry());
    return tableFault(table);
}
