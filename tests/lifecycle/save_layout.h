#pragma once
// The layout of the save image as one table: the fields of each of its
// records in order, with their widths, and a walk over a whole image that
// follows its counts. Tests that read fields by place, compare images or cut
// them at their section boundaries all take their places from here, so a
// failure names the section and the field of a byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ImageField {
    const char* name;
    std::size_t width;
};
using ImageRecord = std::vector<ImageField>;

// The records of the image, each field in the order it is written.
const ImageRecord& sageRecord();
const ImageRecord& appearanceRecord();
const ImageRecord& accessoryAppearanceRecord();
const ImageRecord& playerRecord();  // without the pack's items
const ImageRecord& cellRecord();    // without the cell's items
const ImageRecord& itemRecord();
const ImageRecord& floorWordsRecord();
const ImageRecord& monsterRecord();
// The image's own version and counts, each a record of one field.
const ImageRecord& versionRecord();
const ImageRecord& sageCountRecord();
const ImageRecord& learnedSkillsRecord();
const ImageRecord& monsterCountRecord();

std::size_t recordSize(const ImageRecord& record);
// The name of the field that starts at offset within the record; "" when no
// field starts there.
std::string fieldStartingAt(const ImageRecord& record, std::size_t offset);

// Where the named field starts within the record.
std::size_t fieldOffset(const ImageRecord& record, const std::string& name);
// Where every record of the given kind starts in the image (the cells of all
// floors, say), in order.
std::vector<std::size_t> recordStarts(const std::vector<std::uint8_t>& image, const ImageRecord& record);

// The section and field of one byte of an image, as "sage 2, floor" or
// "floor 3, cell (10, 12), item 0: quantity".
struct ImagePlace {
    std::string section;
    std::string field;  // "identifiedTypes[7]" for a byte inside a wide field
};
ImagePlace placeInImage(const std::vector<std::uint8_t>& image, std::size_t offset);
std::string describePlace(const std::vector<std::uint8_t>& image, std::size_t offset);

// Where the image's sections start, in order, with the image's end last:
// the version, the sage count, the sages, the three appearance tables, the
// learned skills, the player, the pack, each floor, the monster block's
// count and the monsters.
struct ImageSection {
    std::string name;
    std::size_t start;
};
std::vector<ImageSection> imageSections(const std::vector<std::uint8_t>& image);
