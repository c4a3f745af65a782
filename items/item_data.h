#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

// One item instance (a stack for the classes that stack), held by value in
// the pack or in the item list of a map cell.
struct ItemData {
    std::int32_t type = 0;             // row of itemTypes
    std::int32_t durability = 0;       // charges for wands
    std::int32_t blessState = 0;       // 1 blessed, 0 normal, -1 cursed
    std::int32_t quantity = 1;
    std::uint8_t identified = 0;       // the item's own bless state and prefix are known
    std::uint8_t knownEmpty = 0;       // the player knows the wand is empty
    std::int32_t prefixOrWetness = -1; // prefix row of armour and weapons, wetness of cloth, -1 none
};

// The image of one record in a saved game: type, durability, bless state and
// quantity (four bytes each), the identified and known-empty bytes, two
// padding bytes (written 0, ignored on reading), then the prefix or wetness.
// Every number is little-endian.
constexpr std::size_t ItemDataImageSize = 24;

void encodeItemData(const ItemData& item, unsigned char (&bytes)[ItemDataImageSize]);
void decodeItemData(const unsigned char (&bytes)[ItemDataImageSize], ItemData& item);

// One record. Reading answers false, and keeps the record unchanged, when the
// stream ends inside it or its type names no item kind.
bool writeItemData(std::ostream& out, const ItemData& item);
bool readItemData(std::istream& in, ItemData& item);

// A list: a four-byte count, then the records in list order. Reading answers
// false for a damaged list (a negative count, a short stream or a bad record)
// and reads nothing past the damage; the list is replaced only on success.
bool writeItemList(std::ostream& out, const std::vector<ItemData>& items);
bool readItemList(std::istream& in, std::vector<ItemData>& items);
