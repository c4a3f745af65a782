// The item record's image in a saved game.
#include "items/item_data.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace item_data_tests {

// Every field distinct, and every byte of a field distinct, so a field
// written at the wrong offset or in the wrong byte order shows.
ItemData distinctItem() {
    ItemData item;
    // 0xC8 is 200, within the 0 to 249 that a list accepts. A type made of four different bytes
    // would be refused when read back.
    item.type = 0xC8;
    item.durability = 0x11223344;
    // A negative value shows that the sign survives: it is stored as four 0xFF bytes.
    item.blessState = -1;
    item.quantity = 0x0A0B0C0D;
    item.identified = 0x5A;
    item.knownEmpty = 0xA5;
    item.prefixOrWetness = 0x31323334;
    return item;
}

// Goes member by member, so padding plays no part in the comparison.
void expectSameItem(const ItemData& a, const ItemData& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.durability, b.durability);
    EXPECT_EQ(a.blessState, b.blessState);
    EXPECT_EQ(a.quantity, b.quantity);
    EXPECT_EQ(a.identified, b.identified);
    EXPECT_EQ(a.knownEmpty, b.knownEmpty);
    EXPECT_EQ(a.prefixOrWetness, b.prefixOrWetness);
}

std::string imageOf(const ItemData& item) {
    std::ostringstream out;
    EXPECT_TRUE(writeItemData(out, item));
    return out.str();
}

TEST(ItemDataImage, FieldsSitAtTheirOffsetsLittleEndian) {
    const std::string bytes = imageOf(distinctItem());
    const std::vector<unsigned char> expected = {
        0xC8, 0x00, 0x00, 0x00,  // type
        0x44, 0x33, 0x22, 0x11,  // durability
        0xFF, 0xFF, 0xFF, 0xFF,  // bless state
        0x0D, 0x0C, 0x0B, 0x0A,  // quantity
        0x5A, 0xA5,              // identified, known empty
        0x00, 0x00,              // padding
        0x34, 0x33, 0x32, 0x31,  // prefix or wetness
    };
    // Four 4-byte fields, two flags, two bytes of padding and a last 4-byte field add up to 24.
    ASSERT_EQ(bytes.size(), ItemDataImageSize);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), expected);
}

TEST(ItemDataImage, PaddingIsIgnoredOnReading) {
    std::string bytes = imageOf(distinctItem());
    // The padding follows 16 bytes of fields and the flags at 16 and 17, so it lies at 18 and 19.
    bytes[18] = '\x77';
    bytes[19] = '\x88';
    std::istringstream in(bytes);
    ItemData read;
    ASSERT_TRUE(readItemData(in, read));
    expectSameItem(read, distinctItem());
}

TEST(ItemDataImage, ListRoundTrips) {
    std::vector<ItemData> items(3, distinctItem());
    // Types 0 and 249 are the two ends of the accepted range.
    items[1].type = 0;
    items[1].prefixOrWetness = -1;
    items[2].type = 249;
    items[2].quantity = 1;
    std::ostringstream out;
    ASSERT_TRUE(writeItemList(out, items));
    EXPECT_EQ(out.str().size(), 4 + 3 * ItemDataImageSize);
    // The length is given because the literal contains zero bytes; without it the string would end
    // after the first byte.
    EXPECT_EQ(out.str().substr(0, 4), std::string("\x03\x00\x00\x00", 4));

    std::istringstream in(out.str());
    // Starts with one item, so the size check also shows that reading replaces the list instead of
    // adding to it.
    std::vector<ItemData> read = {ItemData{}};
    ASSERT_TRUE(readItemList(in, read));
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) expectSameItem(read[i], items[i]);

    std::ostringstream empty;
    ASSERT_TRUE(writeItemList(empty, {}));
    std::istringstream emptyIn(empty.str());
    ASSERT_TRUE(readItemList(emptyIn, read));
    EXPECT_TRUE(read.empty());
}

// A damaged list is reported, the list kept, and nothing after the damage
// is read.
TEST(ItemDataImage, DamagedListIsReportedAndNothingIsReadPastIt) {
    const std::vector<ItemData> three(3, distinctItem());
    std::ostringstream out;
    writeItemList(out, three);
    const std::string good = out.str();
    auto withType = [&](int record, std::int32_t type) {
        std::string bytes = good;
        // Overwrites the type field, which comes first in a record, low byte first. Record 1
        // starts at 4 + 24 = 28. The cast to unsigned lets -1 be taken apart like any other value.
        for (int i = 0; i < 4; ++i) bytes[4 + 24 * record + i] = static_cast<char>(static_cast<std::uint32_t>(type) >> (8 * i));
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        // Bytes that must remain in the stream. A bad type is noticed after its whole record is
        // read, so an error in the second of three leaves 24, while a negative count leaves all
        // 72.
        std::size_t leftUnread;
    } cases[] = {
        {"negative count", std::string("\xFF\xFF\xFF\xFF", 4) + good.substr(4), 3 * 24},
        {"no count", std::string("\x03\x00", 2), 0},
        {"ends inside the second record", good.substr(0, 4 + 24 + 10), 0},
        {"count beyond the records", std::string("\x04\x00\x00\x00", 4) + good.substr(4), 0},
        {"type 250 in the second record", withType(1, 250), 24},
        {"type -1 in the first record", withType(0, -1), 2 * 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        std::vector<ItemData> list = {ItemData{}};
        EXPECT_FALSE(readItemList(in, list));
        EXPECT_EQ(list.size(), 1u) << "the list is kept";
        // A failed read can leave the stream in an error state, in which the rest could not be
        // counted.
        in.clear();
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rest.size(), c.leftUnread);
    }
}

TEST(ItemDataImage, ShortRecordKeepsTheTarget) {
    // One byte less than a full record.
    const std::string bytes = imageOf(distinctItem()).substr(0, 23);
    std::istringstream in(bytes);
    ItemData target;
    target.type = 7;
    EXPECT_FALSE(readItemData(in, target));
    EXPECT_EQ(target.type, 7);
}

}  // namespace item_data_tests
