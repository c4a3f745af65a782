// The table of the save image's layout that the save tests share: its
// records have the sizes the writer gives them, and a walk over a whole
// image names the section and field of any byte.
#include "tests/lifecycle/save_layout.h"

#include <gtest/gtest.h>

#include "items/item_data.h"
#include "lifecycle/save_image.h"
#include "monsters/monster_save.h"
#include "tests/lifecycle/save_fixture.h"

namespace {

using SaveLayout = SaveTest;

TEST(SaveLayoutRecords, HaveTheSizesTheWriterGivesThem) {
    const struct {
        const char* record;
        const ImageRecord& fields;
        std::size_t size;
    } records[] = {
        {"sage", sageRecord(), SageImageSize},
        {"appearance", appearanceRecord(), AppearanceImageSize},
        {"ring and amulet appearance", accessoryAppearanceRecord(), AccessoryAppearanceImageSize},
        {"player", playerRecord(), PlayerImageSize},
        {"cell", cellRecord(), CellImageSize},
        {"item", itemRecord(), ItemDataImageSize},
        {"floor words", floorWordsRecord(), FloorWordsSize},
        {"monster", monsterRecord(), MonsterRecordSize},
        {"learned skills", learnedSkillsRecord(), static_cast<std::size_t>(SkillCount)},
    };
    for (const auto& r : records) EXPECT_EQ(recordSize(r.fields), r.size) << r.record;
}

TEST_F(SaveLayout, NamesTheSectionAndFieldOfAnyByte) {
    const Bytes bytes = image();
    const std::size_t floors = floorsOffset();
    // The stack of three on (10, 10) of floor 0 follows 200 cells without
    // items and the cell itself.
    const std::size_t stack = floors + 200 * 36 + 36;
    const std::size_t monsters = monstersOffset(bytes);
    const struct {
        std::size_t offset;
        const char* section;
        const char* field;
    } places[] = {
        {0, "version", "dataVersion"},
        {5, "sage count", "sage count"},
        {8 + 2 * 20 + 8, "sage 2", "floor"},
        {8 + 60 + 87 + 10, "potion appearance 1", "name[3]"},
        {8 + 60 + 30 * 87 + 29 * 87, "wand appearance 29", "itemType"},
        {playerOffset() - 45 + 3, "learned skills", "known[3]"},
        {playerOffset() + 31, "player", "gold"},
        {playerOffset() + 129, "player", "identifiedTypes[2]"},
        {playerOffset() + 732, "player", "pack count"},
        {playerOffset() + 736 + 24 + 12, "pack item 1", "quantity"},
        {floors + 20, "floor 0, cell (0, 0)", "wallDrawn"},
        {floors + 19 * 36 + 21, "floor 0, cell (1, 0)", "trapKind"},
        {stack + 2 * 24 + 20, "floor 0, cell (10, 10), item 2", "prefixOrWetness"},
        {monsters - 16 + 4, "floor 34 words", "kind"},
        {monsters + 2, "monster block", "monster count"},
        {monsters + 4 + 2 * 200 + 11, "monster 2", "name[0]"},
        {bytes.size(), "past the end of the image", ""},
    };
    for (const auto& p : places) {
        const ImagePlace place = placeInImage(bytes, p.offset);
        EXPECT_EQ(place.section, p.section) << p.offset;
        EXPECT_EQ(place.field, p.field) << p.offset;
    }
    const std::vector<ImageSection> sections = imageSections(bytes);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.front().name, "version");
    EXPECT_EQ(sections.back().start, bytes.size());
    for (std::size_t i = 1; i < sections.size(); ++i) EXPECT_LT(sections[i - 1].start, sections[i].start) << i;
}

}  // namespace
