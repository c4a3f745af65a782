#pragma once
// The data compiler's library: reads the readable tables of item and monster
// kinds (data/items.txt, data/monsters.txt) into the game's own records and
// encodes them in the binary layout that the game's loaders read.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/item_type.h"
#include "core/monster_type.h"

namespace datac {

constexpr std::int32_t DataVersion = 105;
// Longest kind names the records hold. The content checks keep monster names
// to 60 characters, so "superior " and the name fill the game's 70-byte
// monster name.
constexpr std::size_t MaxItemNameLength = ItemNameSize - 1;

// A bad table: what() reads "file:line: message".
class DataError : public std::runtime_error {
public:
    DataError(const std::string& file, int line, const std::string& message);
    std::string file;
    int line;
    std::string message;
};

// A parsed table: all rows of the file (rows that no line fills keep the
// record's defaults), the line of the header and the line of each filled row.
template <typename Row>
struct Table {
    std::string file;
    int headerLine = 0;
    std::vector<Row> rows;
    std::vector<int> rowLines;  // one per filled row, in row order
};
using ItemTable = Table<ItemType>;
using MonsterTable = Table<MonsterType>;

// Parse a table; throw DataError at the first bad line. fileName is only used
// in the messages.
ItemTable parseItemTable(std::istream& in, const std::string& fileName);
MonsterTable parseMonsterTable(std::istream& in, const std::string& fileName);

// The bytes of "items.shd" and "monsters.shd" for ItemTypeCount or
// MonsterTypeCount rows (fewer rows are padded with default records).
std::vector<std::uint8_t> encodeItemFile(const std::vector<ItemType>& rows, std::int32_t version = DataVersion);
std::vector<std::uint8_t> encodeMonsterFile(const std::vector<MonsterType>& rows, std::int32_t version = DataVersion);

// Writes the bytes to a temporary file beside path and renames it over path,
// so a failed run never leaves half a file. Throws std::runtime_error.
void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace datac
