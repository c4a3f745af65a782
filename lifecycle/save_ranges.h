#pragma once
// The ranges of the numbers of a saved game that play computes with. Each
// range holds every value the game's own code can give its field, and
// keeps the sums and products play makes of it well inside an int. A load
// refuses a save with a number outside its range as damaged: a flipped high
// byte turns a field into INT_MAX, INT_MIN or -1, which play would otherwise
// carry into overflowing arithmetic, and a value the game never writes (a
// negative sleep, a living character without hit points) would play on
// wrongly.
//
// A counter that play keeps raising (turns, saves, kills, gold) has room
// above its range: high is already far above any real game, and the load
// takes a further room on top of it, so that a game loaded at high can play
// another long game and its saves still load. A number that play can take
// below low (warmth, piety, a demon's armour) has the same kind of room
// below it. A counter that play only counts down to a floor and stops there
// (gold at 0, an ailment at 0, a living character's hit points at 1) needs
// none: from low it never goes lower.
//
// Not in the tables: the values the parse already holds to an index or a
// position (coordinates, floors, slots, kinds, enumerations); bytes read as
// yes or no, glyphs, colours and the repeat key, which mean something play
// can handle whatever their value; the cells' occupied marks, which the load
// rebuilds from who stands where; and the floors' generator word, which only
// generation reads.

#include <cstdint>
#include <vector>

#include "core/floor.h"
#include "core/player.h"
#include "items/item_data.h"
#include "monsters/monster.h"
#include "world/sage.h"

template <typename Record>
struct NumberRange {
    NumberRange(const char* name, std::int32_t Record::*member, std::int64_t lowest, std::int64_t highest,
                std::int64_t growth = 0, std::int64_t fall = 0)
        : field(name), narrow(member), low(lowest), high(highest), room(growth), roomBelow(fall) {}
    NumberRange(const char* name, std::int64_t Record::*member, std::int64_t lowest, std::int64_t highest,
                std::int64_t growth = 0, std::int64_t fall = 0)
        : field(name), wide(member), low(lowest), high(highest), room(growth), roomBelow(fall) {}

    std::int64_t value(const Record& record) const { return narrow ? record.*narrow : record.*wide; }
    // The largest and the smallest value a load takes.
    std::int64_t top() const { return high + room; }
    std::int64_t bottom() const { return low - roomBelow; }

    const char* field;  // the field's name in the layout of the image
    std::int32_t Record::*narrow = nullptr;
    std::int64_t Record::*wide = nullptr;
    std::int64_t low;
    std::int64_t high;
    // What play may add above high after a load; 0 for a field play does
    // not keep raising.
    std::int64_t room;
    // What play may take below low after a load; 0 for a field play never
    // takes below it.
    std::int64_t roomBelow;
};

const std::vector<NumberRange<Player>>& playerNumberRanges();
const std::vector<NumberRange<ItemData>>& itemNumberRanges();
const std::vector<NumberRange<Cell>>& cellNumberRanges();
const std::vector<NumberRange<cSage>>& sageNumberRanges();
const std::vector<NumberRange<Monster>>& monsterNumberRanges();

template <typename Record>
bool numbersInRange(const Record& record, const std::vector<NumberRange<Record>>& ranges) {
    for (const NumberRange<Record>& range : ranges) {
        const std::int64_t value = range.value(record);
        if (value < range.bottom() || value > range.top()) return false;
    }
    return true;
}
