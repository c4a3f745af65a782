/*
 * Stores items as fixed-size little-endian images, and lists as a 4-byte count followed by that
 * many images. The readers fill a local copy and hand it over only when everything was read and
 * accepted, so on false the caller's item or list is unchanged. The encoder and decoder must keep
 * the same field order.
 */
#include "items/item_data.h"

#include <utility>

#include "core/binary_file.h"
#include "core/item_type.h"

namespace {

// Writes the lowest byte first: 300 becomes 44, 1, 0, 0. The unsigned copy makes -1 come out as
// four bytes of 255.
void putI32(unsigned char* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Reads exactly size bytes; false when the stream ends first.
bool readExactly(std::istream& in, unsigned char* bytes, std::size_t size) {
    if (!in) return false;
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
    // A short read shows up as a smaller gcount.
    return in.gcount() == static_cast<std::streamsize>(size);
}

}  // namespace

// Four integers fill bytes 0 to 15, two flags 16 and 17, and the last integer 20 to 23. Bytes 18
// and 19 are zeroed so that equal items give equal images.
void encodeItemData(const ItemData& item, unsigned char (&bytes)[ItemDataImageSize]) {
    putI32(bytes + 0, item.type);
    putI32(bytes + 4, item.durability);
    putI32(bytes + 8, item.blessState);
    putI32(bytes + 12, item.quantity);
    bytes[16] = item.identified;
    bytes[17] = item.knownEmpty;
    bytes[18] = 0;
    bytes[19] = 0;
    putI32(bytes + 20, item.prefixOrWetness);
}

void decodeItemData(const unsigned char (&bytes)[ItemDataImageSize], ItemData& item) {
    LittleEndianReader in(bytes);
    item.type = in.i32();
    item.durability = in.i32();
    item.blessState = in.i32();
    item.quantity = in.i32();
    item.identified = in.u8();
    item.knownEmpty = in.u8();
    // These two reads skip the padding; without them prefixOrWetness would start two bytes early.
    in.u8();
    in.u8();
    item.prefixOrWetness = in.i32();
}

bool writeItemData(std::ostream& out, const ItemData& item) {
    unsigned char bytes[ItemDataImageSize];
    encodeItemData(item, bytes);
    out.write(reinterpret_cast<const char*>(bytes), ItemDataImageSize);
    return static_cast<bool>(out);
}

bool readItemData(std::istream& in, ItemData& item) {
    unsigned char bytes[ItemDataImageSize];
    if (!readExactly(in, bytes, ItemDataImageSize)) return false;
    ItemData read;
    decodeItemData(bytes, read);
    // Map drawing and the item screens index itemTypes by this number.
    if (read.type < 0 || read.type >= ItemTypeCount) return false;
    item = read;
    return true;
}

// An empty list is written as a zero count alone, and reads back as an empty list.
bool writeItemList(std::ostream& out, const std::vector<ItemData>& items) {
    unsigned char countBytes[4];
    putI32(countBytes, static_cast<std::int32_t>(items.size()));
    out.write(reinterpret_cast<const char*>(countBytes), sizeof countBytes);
    for (const ItemData& item : items) {
        if (!writeItemData(out, item)) return false;
    }
    return static_cast<bool>(out);
}

bool readItemList(std::istream& in, std::vector<ItemData>& items) {
    unsigned char countBytes[4];
    if (!readExactly(in, countBytes, sizeof countBytes)) return false;
    LittleEndianReader countReader(countBytes);
    const std::int32_t count = countReader.i32();
    if (count < 0) return false;
    // Records are read one by one, so a wild count costs only the failed read.
    std::vector<ItemData> read;
    for (std::int32_t i = 0; i < count; ++i) {
        ItemData item;
        if (!readItemData(in, item)) return false;
        read.push_back(item);
    }
    // Replaces whatever the list held before; nothing is appended to it.
    items = std::move(read);
    return true;
}
