// The table of the save image's layout that the save tests share: its
// records have the sizes the writer gives them, every field the game writes
// lands where the table places it, and a walk over a whole image names the
// section and field of any byte.
#include "tests/lifecycle/save_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "character/skill.h"
#include "items/item_data.h"
#include "lifecycle/save_image.h"
#include "monsters/monster_save.h"
#include "tests/lifecycle/save_fixture.h"

namespace {

using SaveLayout = SaveTest;

// Compares the summed widths with the sizes the game's code declares. Two fields of equal width
// that changed places would still pass here; the test of the single fields below catches that.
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

// A field of the layout table, how the running game takes a value for it
// and how many bytes that value has in the game; a list count takes the
// small value given instead of one of its own.
struct Probe {
    std::string field;
    // Stores the value in the live game object. The probes hold references to those objects, so a
    // probe is usable only while its object stays in place.
    std::function<void(std::int64_t)> set;
    // Comes from the game's type, not from the table, so that a disagreement between the two shows
    // up in the value read back.
    int bytes;
    // Left empty by the helpers below, which makes the test choose a value by size.
    std::optional<std::int64_t> value = std::nullopt;
};

// Works for a class and a member type deduced from the member pointer, so sizeof gives the width
// the game itself uses. For a MonsterCoordinate member the overload below is more specialised and
// is chosen instead.
template <typename Object, typename Member>
Probe assign(const char* field, Object& object, Member Object::*member) {
    return {field, [&object, member](std::int64_t value) { object.*member = static_cast<Member>(value); },
            static_cast<int>(sizeof(Member))};
}

// A monster's coordinate is a 32-bit number, whatever else its class keeps
// to move the record in the index of occupied cells.
template <typename Object>
Probe assign(const char* field, Object& object, MonsterCoordinate Object::*member) {
    // The size is written out as 4 because sizeof would count everything the coordinate class
    // holds. The value still goes in through the class's own assignment.
    return {field, [&object, member](std::int64_t value) { object.*member = static_cast<std::int32_t>(value); }, 4};
}

// A probe whose field has the member's own name.
#define MEMBER(object, name) assign(#name, object, &std::remove_reference_t<decltype(object)>::name)

// A text or byte array: the probe's value goes into its first byte.
template <typename Element>
Probe firstOf(const char* field, Element* elements) {
    // Size 1 makes the test pick a one-byte value and, as the table's field is wide, read one byte
    // back.
    return {field, [elements](std::int64_t value) { elements[0] = static_cast<Element>(value); }, 1};
}

Probe textOf(const char* field, std::string& text) {
    // Replaces the whole text with one character, so the first byte of the name field is the one
    // to check.
    return {field, [&text](std::int64_t value) { text = std::string(1, static_cast<char>(value)); }, 1};
}

// Returns 0 for an unknown name instead of throwing like fieldOffset. The test compares the two
// sets of names before it calls this, so each name it asks for is in the table.
std::size_t widthOf(const ImageRecord& record, const std::string& name) {
    for (const ImageField& f : record)
        if (name == f.name) return f.width;
    return 0;
}

// For each kind of record listed, plants a different value in every field of one game object,
// writes an image, and reads the values back at the places the table gives. A field that is
// missing, misplaced or too narrow in the table gives a wrong value or a wrong set of names.
TEST_F(SaveLayout, EveryFieldTheGameWritesLandsWhereTheTableSays) {
    struct Case {
        const char* record;
        const ImageRecord& fields;
        std::size_t index;  // which record of its kind in the image
        // A function and not a ready list: the cases are built before the loop renews the
        // fixture's state, and the references have to be taken to the objects that exist
        // afterwards.
        std::function<std::vector<Probe>()> probes;
    };
    const Case cases[] = {
        {"version", versionRecord(), 0,
         [] {
             // dataVersion is a plain global and no class member, so its setter is written by
             // hand.
             return std::vector<Probe>{
                 {"dataVersion", [](std::int64_t v) { dataVersion = static_cast<int>(v); }, sizeof dataVersion}};
         }},
        {"sage 1", sageRecord(), 1,
         [] {
             cSage& s = sages[1];
             return std::vector<Probe>{MEMBER(s, x), MEMBER(s, y), MEMBER(s, floor), MEMBER(s, price),
                                       MEMBER(s, seen)};
         }},
        {"potion appearance 2", appearanceRecord(), 2,
         [] {
             // Potions come before wands among the records of this kind, so index 2 is the potion
             // appearance with that number.
             Appearance& a = potionAppearances[2];
             return std::vector<Probe>{MEMBER(a, itemType), MEMBER(a, taken), MEMBER(a, colour),
                                       textOf("name", a.name)};
         }},
        {"ring and amulet appearance 3", accessoryAppearanceRecord(), 3,
         [] {
             AccessoryAppearance& a = accessoryAppearances[3];
             return std::vector<Probe>{MEMBER(a, itemType), MEMBER(a, taken), MEMBER(a, colour), MEMBER(a, isRing),
                                       textOf("name", a.name)};
         }},
        {"learned skills", learnedSkillsRecord(), 0,
         [] {
             // The first skill's flag is the first byte of the field, so offset 0 is the place to
             // read.
             return std::vector<Probe>{assign("known", skills[0], &Skill::known)};
         }},
        {"player", playerRecord(), 0,
         [] {
             Player& p = player;
             // The pack count can't be assigned like a member: it follows from the number of
             // items, so its setter resizes the list. It is given 7, as the usual four-byte value
             // would ask for more than 100000 items.
             return std::vector<Probe>{
                 firstOf("name", p.name), MEMBER(p, x), MEMBER(p, y), MEMBER(p, floorIndex),
                 MEMBER(p, deepestFloorIndex), MEMBER(p, gold), MEMBER(p, mainWeapon), MEMBER(p, secondWeapon),
                 MEMBER(p, thrownWeapon), MEMBER(p, shield), MEMBER(p, chestArmour), MEMBER(p, leggings),
                 MEMBER(p, helmet), MEMBER(p, boots), MEMBER(p, gauntlets), MEMBER(p, rightRing), MEMBER(p, leftRing),
                 MEMBER(p, amulet), MEMBER(p, clothShirt), MEMBER(p, clothTrousers), MEMBER(p, clothCap),
                 MEMBER(p, clothSocks), MEMBER(p, clothGloves), MEMBER(p, mainHandSwap), MEMBER(p, secondHandSwap),
                 MEMBER(p, carryCapacity), MEMBER(p, carriedWeight), MEMBER(p, turnCount), MEMBER(p, level),
                 firstOf("identifiedTypes", p.identifiedTypes), firstOf("demonSlain", p.demonSlain),
                 MEMBER(p, bestEnding), MEMBER(p, dodgeChance), MEMBER(p, burdened), MEMBER(p, hitPoints),
                 MEMBER(p, maxHitPoints), MEMBER(p, specialPoints), MEMBER(p, maxSpecialPoints),
                 MEMBER(p, sightRadius), MEMBER(p, warmth), MEMBER(p, glyphColour), MEMBER(p, piety),
                 MEMBER(p, pendingDamageBonus), MEMBER(p, glyph), MEMBER(p, strength), MEMBER(p, dexterity),
                 MEMBER(p, stamina), MEMBER(p, agility), MEMBER(p, vitality), MEMBER(p, speed), MEMBER(p, actionCost),
                 MEMBER(p, energy), MEMBER(p, hpRegenCounter), MEMBER(p, hpRegenPeriod), MEMBER(p, hpRegenAmount),
                 MEMBER(p, spRegenCounter), MEMBER(p, spRegenPeriod), MEMBER(p, spRegenAmount),
                 MEMBER(p, experience), MEMBER(p, experienceForNextLevel), MEMBER(p, hitThreshold),
                 MEMBER(p, naturalArmour), MEMBER(p, race), MEMBER(p, training), MEMBER(p, repeatKey),
                 MEMBER(p, quickRestTurns), MEMBER(p, autoPickUpAmmo), MEMBER(p, lowHpWarned),
                 MEMBER(p, poisonTurns), MEMBER(p, bleedingTurns), MEMBER(p, feverTurns), MEMBER(p, sicknessTurns),
                 MEMBER(p, confusionTurns), MEMBER(p, sleepTurns), MEMBER(p, paralysisTurns),
                 MEMBER(p, clumsinessTurns), MEMBER(p, frostbite), MEMBER(p, slownessTurns),
                 MEMBER(p, immobilisedTurns), MEMBER(p, horrorTurns), MEMBER(p, berserkState),
                 MEMBER(p, berserkTurns), MEMBER(p, oneHandedProficiency), MEMBER(p, twoHandedProficiency),
                 MEMBER(p, shieldProficiency), MEMBER(p, throwingProficiency), MEMBER(p, rangedProficiency),
                 MEMBER(p, twoWeaponProficiency), MEMBER(p, fightingStyle), MEMBER(p, monstersSlain),
                 MEMBER(p, cellTrapHandled), MEMBER(p, preparedAttack), MEMBER(p, timesSaved),
                 MEMBER(p, skillPoints), MEMBER(p, strengthBoost), MEMBER(p, dexterityBoost),
                 MEMBER(p, agilityBoost), MEMBER(p, speedBoost), MEMBER(p, stoneSkin), MEMBER(p, quickSkill),
                 MEMBER(p, prayersMade), MEMBER(p, goldPaidToSages), MEMBER(p, resurrectionBet),
                 MEMBER(p, frostbiteMaxHpLoss), MEMBER(p, frostbiteHpLoss), MEMBER(p, resurrectionInsured),
                 MEMBER(p, resurrections), MEMBER(p, goldPaidToSmiths), MEMBER(p, lastThrownType),
                 MEMBER(p, extraHp), MEMBER(p, extraSp), MEMBER(p, extraDodge), MEMBER(p, extraSpeed),
                 MEMBER(p, extraSpRegeneration), MEMBER(p, extraHpRegeneration), MEMBER(p, extraSkillPoint),
                 MEMBER(p, extraCarryingCapacity), MEMBER(p, extraMeleeCritical), MEMBER(p, extraRangedCritical),
                 MEMBER(p, extraMeleeToHit), MEMBER(p, extraRangedToHit), MEMBER(p, extraThrownDamage),
                 MEMBER(p, startMode),
                 {"pack count", [&p](std::int64_t v) { p.carriedItems.resize(static_cast<std::size_t>(v)); }, 4, 7},
             };
         }},
        {"pack item 1", itemRecord(), 1,
         [] {
             // The pack's items precede those on the floors, so index 1 among the item records is
             // the second pack item. The fixture has to provide at least two.
             ItemData& i = player.carriedItems[1];
             return std::vector<Probe>{MEMBER(i, type),       MEMBER(i, durability), MEMBER(i, blessState),
                                       MEMBER(i, quantity),   MEMBER(i, identified), MEMBER(i, knownEmpty),
                                       MEMBER(i, prefixOrWetness)};
         }},
        {"floor 2, cell (7, 3)", cellRecord(), 2 * MapWidth * MapHeight + 7 * MapHeight + 3,
         [] {
             // The index counts cells in the walk's order: two whole floors, then 7 columns of 19
             // cells and 3 more, which is 136 cells into floor 2.
             Cell& c = dungeon[2].at(7, 3);
             return std::vector<Probe>{
                 MEMBER(c, coins), MEMBER(c, glyph), MEMBER(c, inView), MEMBER(c, colour),
                 MEMBER(c, shownAsRemembered), MEMBER(c, seen), MEMBER(c, visible), MEMBER(c, remembered),
                 MEMBER(c, iceblockCandidate), MEMBER(c, occupied), MEMBER(c, wallDrawn), MEMBER(c, trapKind),
                 MEMBER(c, featureState), MEMBER(c, memoryGlyph), MEMBER(c, memoryColour),
                 {"item count", [&c](std::int64_t v) { c.items.resize(static_cast<std::size_t>(v)); }, 4, 2},
             };
         }},
        {"floor 4 words", floorWordsRecord(), 4,
         [] {
             // One such record closes each floor, so its index is the floor's number.
             Floor& f = dungeon[4];
             return std::vector<Probe>{MEMBER(f, generatorScratch), MEMBER(f, kind), MEMBER(f, layout),
                                       MEMBER(f, weather)};
         }},
        {"monster 1", monsterRecord(), 1,
         [] {
             // Follows the list to its second monster, which must exist, and relies on the image
             // holding the monsters in list order.
             Monster& m = *monsterList->next;
             return std::vector<Probe>{
                 MEMBER(m, x), MEMBER(m, y), MEMBER(m, colour), MEMBER(m, glyph), firstOf("name", m.name),
                 MEMBER(m, alive), MEMBER(m, dangerRating), MEMBER(m, previousX), MEMBER(m, previousY),
                 MEMBER(m, floor), MEMBER(m, experience), MEMBER(m, hitPoints), MEMBER(m, maxHitPoints),
                 MEMBER(m, damageMin), MEMBER(m, damageMax), MEMBER(m, dodge), MEMBER(m, meleeArmour),
                 MEMBER(m, rangedArmour), MEMBER(m, speed), MEMBER(m, actionCost), MEMBER(m, energy),
                 MEMBER(m, regenCounter), MEMBER(m, regenPeriod), MEMBER(m, regenAmount), MEMBER(m, missChance),
                 MEMBER(m, ability), MEMBER(m, hasRangedAttack), MEMBER(m, livingBeing), MEMBER(m, lastDirection),
                 MEMBER(m, aware), MEMBER(m, seenPlayer), MEMBER(m, stunTurns), MEMBER(m, tauntTurns),
                 MEMBER(m, bleedDamage), MEMBER(m, bleedTurns), MEMBER(m, trickVariant),
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Starts each case from a fresh state, so that planted values, such as a pack resized to
        // 7, don't carry over. GoogleTest has already called SetUp once and will call TearDown at
        // the end, so this order keeps the calls paired.
        TearDown();
        SetUp();
        const std::vector<Probe> probes = c.probes();
        // Every field but the padding is probed, and nothing else.
        std::set<std::string> tableFields;
        for (const ImageField& f : c.fields)
            if (std::string(f.name) != "filler") tableFields.insert(f.name);
        std::set<std::string> probed;
        for (const Probe& probe : probes) probed.insert(probe.field);
        // Fatal on purpose: with a name that is not in the table, the width lookup below would
        // give 0 and fieldOffset would throw.
        ASSERT_EQ(probed, tableFields);

        // A value of its own for each field that fills the game's value: above
        // 8 bits in two bytes, 16 in four, 32 in eight, so that a narrower
        // field in the table cuts it; a single byte, or the first of a text or
        // an array, stays printable. The table's width reads it back.
        std::vector<std::int64_t> values;
        std::vector<int> widths;
        int narrow = 0;
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const std::size_t width = widthOf(c.fields, probes[i].field);
            // Other widths belong to texts and arrays, such as 15, 80 or 250 bytes, of which the
            // probe sets just the first byte.
            const bool scalar = width == 1 || width == 2 || width == 4 || width == 8;
            const int read = scalar ? static_cast<int>(width) : 1;
            std::int64_t value = 0;
            switch (probes[i].bytes) {
                // Counts one-byte fields separately instead of using i. The player's
                // resurrectionInsured is probe 105, and 33 + 105 = 138 would be outside printable
                // ASCII.
                case 1: value = 33 + narrow++; break;
                case 2: value = 1000 + static_cast<std::int64_t>(i); break;
                // 100000 is 0x186A0. If the table gave this field two bytes, 0x86A0 would be read
                // and the comparison would fail. Adding i makes neighbours differ, so swapped
                // fields are noticed.
                case 4: value = 100000 + static_cast<std::int64_t>(i); break;
                // Bit 40 lies above the low four bytes, so a table width of 4 would lose it and
                // read back just i.
                default: value = (std::int64_t{1} << 40) + static_cast<std::int64_t>(i); break;
            }
            // Applied last, so a list count replaces the value chosen by size.
            if (probes[i].value) value = *probes[i].value;
            probes[i].set(value);
            values.push_back(value);
            widths.push_back(read);
        }
        // Written once after the last probe is set, so the planted counts and the lists behind
        // them agree and the walk can step over the added items.
        const Bytes bytes = image();
        const std::vector<std::size_t> starts = recordStarts(bytes, c.fields);
        // Guards the indexing below: a walk that ended early would return too few starts.
        ASSERT_GT(starts.size(), c.index);
        for (std::size_t i = 0; i < probes.size(); ++i) {
            // For the floor of sage 1 this is 28 + 8 = 36: the start of the second sage plus the
            // field's place in its record.
            const std::size_t at = starts[c.index] + fieldOffset(c.fields, probes[i].field);
            EXPECT_EQ(field(bytes, at, widths[i]), values[i]) << probes[i].field << " at " << describePlace(bytes, at);
        }
    }
}

#undef MEMBER

// Checks the walk against places worked out by hand from record sizes, so an error in following
// the counts can't cancel itself out.
TEST_F(SaveLayout, NamesTheSectionAndFieldOfAnyByte) {
    const Bytes bytes = image();
    const std::size_t floors = floorsOffset();
    // The stack of three on (10, 10) of floor 0 follows 200 cells without
    // items and the cell itself.
    const std::size_t stack = floors + 200 * 36 + 36;
    // Needs the image itself, unlike floorsOffset.
    const std::size_t monsters = monstersOffset(bytes);
    // The first 8 bytes are the version and the sage count, the next 60 are three sages of 20, and
    // appearances take 87 each. So 8 + 60 + 87 + 10 is byte 10 of the second potion appearance,
    // whose name starts at 7, giving "name[3]".
    const struct {
        // Later rows start from the fixture's offsets. 736 steps over the player record, 24 over
        // one item and 19 * 36 over the first column of cells, and the 16 bytes just before the
        // monsters are the last floor's words.
        std::size_t offset;
        const char* section;
        // The index appears for fields wider than 8 bytes. The final row asks for the first offset
        // after the image, where there is no field and the name stays empty.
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
    // front() and back() below need at least one entry.
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.front().name, "version");
    EXPECT_EQ(sections.back().start, bytes.size());
    // Strictly rising starts mean that no section is empty or listed twice at the same place, and
    // that the closing entry lies beyond the last real section.
    for (std::size_t i = 1; i < sections.size(); ++i) EXPECT_LT(sections[i - 1].start, sections[i].start) << i;
}

}  // namespace
