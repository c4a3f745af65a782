// The save image: its size, the byte places of the player's and a cell's
// fields, and a whole game coming back field for field.
#include "lifecycle/save_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "lifecycle/save_game.h"
#include "monsters/monster_save.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/memory_terminal.h"

namespace {

using SaveImage = SaveTest;

// Starts from an empty game, since SetUp has already put the small one into the globals, then adds
// one thing at a time so that each step shows the size of one record.
TEST_F(SaveImage, SizeGrowsBySageItemAndMonster) {
    resetGameState();
    dataVersion = 105;
    const std::size_t bare = image().size();
    // The sum of the fixed parts: 8 + 5220 + 3080 + 45 bytes before the player, 736 for the
    // player, 35 floors of 1520 * 36 + 16 bytes, and 4 for the monster count.
    EXPECT_EQ(bare, 1924853u);
    sages.push_back(cSage{});
    EXPECT_EQ(image().size(), bare + 20);
    player.carriedItems.push_back(ItemData{});
    EXPECT_EQ(image().size(), bare + 20 + 24);
    // The last cell of the last floor: an item costs the same 24 bytes on the ground as in the
    // pack.
    dungeon[34].at(79, 18).items.push_back(ItemData{});
    EXPECT_EQ(image().size(), bare + 20 + 24 + 24);
    appendMonster(new Monster);
    EXPECT_EQ(image().size(), bare + 20 + 24 + 24 + 200);
}

// Every field of the player image at its place; the slots, the attributes
// and several counters stand out of their order in the record.
TEST_F(SaveImage, PlayerFieldsStandAtTheirPlaces) {
    // Pairs a place in the record with a pointer to the member, so that one table drives the
    // filling, the reading back and the check against the layout table.
    struct I32Field {
        const char* name;
        std::size_t offset;
        std::int32_t Player::*member;
    };
    // Offsets count from the start of the player's record, whose first 15 bytes are the name.
    // Where two neighbours are more than 4 apart, another field lies between: dodgeChance ends
    // before 387, burdened takes that byte, and hitPoints starts at 388.
    const I32Field i32Fields[] = {
        {"x", 15, &Player::x}, {"y", 19, &Player::y}, {"floorIndex", 23, &Player::floorIndex},
        {"deepestFloorIndex", 27, &Player::deepestFloorIndex}, {"gold", 31, &Player::gold},
        {"carryCapacity", 111, &Player::carryCapacity}, {"carriedWeight", 115, &Player::carriedWeight},
        {"turnCount", 119, &Player::turnCount}, {"level", 123, &Player::level},
        {"dodgeChance", 383, &Player::dodgeChance}, {"hitPoints", 388, &Player::hitPoints},
        {"maxHitPoints", 392, &Player::maxHitPoints}, {"specialPoints", 396, &Player::specialPoints},
        {"maxSpecialPoints", 400, &Player::maxSpecialPoints}, {"sightRadius", 404, &Player::sightRadius},
        {"warmth", 408, &Player::warmth}, {"piety", 414, &Player::piety},
        {"pendingDamageBonus", 418, &Player::pendingDamageBonus}, {"strength", 423, &Player::strength},
        {"dexterity", 427, &Player::dexterity}, {"stamina", 431, &Player::stamina},
        {"agility", 435, &Player::agility}, {"vitality", 439, &Player::vitality}, {"speed", 443, &Player::speed},
        {"actionCost", 447, &Player::actionCost}, {"energy", 451, &Player::energy},
        {"hpRegenCounter", 455, &Player::hpRegenCounter}, {"hpRegenPeriod", 459, &Player::hpRegenPeriod},
        {"hpRegenAmount", 463, &Player::hpRegenAmount}, {"spRegenCounter", 467, &Player::spRegenCounter},
        {"spRegenPeriod", 471, &Player::spRegenPeriod}, {"spRegenAmount", 475, &Player::spRegenAmount},
        {"hitThreshold", 495, &Player::hitThreshold}, {"naturalArmour", 499, &Player::naturalArmour},
        {"race", 503, &Player::race}, {"training", 507, &Player::training},
        {"quickRestTurns", 512, &Player::quickRestTurns}, {"poisonTurns", 518, &Player::poisonTurns},
        {"bleedingTurns", 522, &Player::bleedingTurns}, {"feverTurns", 526, &Player::feverTurns},
        {"sicknessTurns", 530, &Player::sicknessTurns}, {"confusionTurns", 534, &Player::confusionTurns},
        {"sleepTurns", 538, &Player::sleepTurns}, {"paralysisTurns", 542, &Player::paralysisTurns},
        {"clumsinessTurns", 546, &Player::clumsinessTurns}, {"frostbite", 550, &Player::frostbite},
        {"slownessTurns", 554, &Player::slownessTurns}, {"immobilisedTurns", 558, &Player::immobilisedTurns},
        {"horrorTurns", 562, &Player::horrorTurns}, {"berserkState", 566, &Player::berserkState},
        {"berserkTurns", 570, &Player::berserkTurns}, {"oneHandedProficiency", 574, &Player::oneHandedProficiency},
        {"twoHandedProficiency", 578, &Player::twoHandedProficiency},
        {"shieldProficiency", 582, &Player::shieldProficiency},
        {"throwingProficiency", 586, &Player::throwingProficiency},
        {"rangedProficiency", 590, &Player::rangedProficiency},
        {"twoWeaponProficiency", 594, &Player::twoWeaponProficiency},
        {"fightingStyle", 598, &Player::fightingStyle}, {"monstersSlain", 602, &Player::monstersSlain},
        {"preparedAttack", 607, &Player::preparedAttack}, {"timesSaved", 611, &Player::timesSaved},
        {"skillPoints", 615, &Player::skillPoints}, {"strengthBoost", 619, &Player::strengthBoost},
        {"dexterityBoost", 623, &Player::dexterityBoost}, {"agilityBoost", 627, &Player::agilityBoost},
        {"speedBoost", 631, &Player::speedBoost}, {"stoneSkin", 635, &Player::stoneSkin},
        {"quickSkill", 639, &Player::quickSkill}, {"prayersMade", 643, &Player::prayersMade},
        {"goldPaidToSages", 647, &Player::goldPaidToSages}, {"resurrectionBet", 651, &Player::resurrectionBet},
        {"frostbiteMaxHpLoss", 655, &Player::frostbiteMaxHpLoss},
        {"frostbiteHpLoss", 659, &Player::frostbiteHpLoss}, {"resurrections", 664, &Player::resurrections},
        {"goldPaidToSmiths", 668, &Player::goldPaidToSmiths}, {"lastThrownType", 672, &Player::lastThrownType},
        {"extraHp", 676, &Player::extraHp}, {"extraSp", 680, &Player::extraSp},
        {"extraDodge", 684, &Player::extraDodge}, {"extraSpeed", 688, &Player::extraSpeed},
        {"extraSpRegeneration", 692, &Player::extraSpRegeneration},
        {"extraHpRegeneration", 696, &Player::extraHpRegeneration},
        {"extraSkillPoint", 700, &Player::extraSkillPoint},
        {"extraCarryingCapacity", 704, &Player::extraCarryingCapacity},
        {"extraMeleeCritical", 708, &Player::extraMeleeCritical},
        {"extraRangedCritical", 712, &Player::extraRangedCritical},
        {"extraMeleeToHit", 716, &Player::extraMeleeToHit}, {"extraRangedToHit", 720, &Player::extraRangedToHit},
        {"extraThrownDamage", 724, &Player::extraThrownDamage}, {"startMode", 728, &Player::startMode},
    };
    // The slots in the image's order, which differs from the record's.
    const std::pair<std::size_t, EquipmentSlot> slots[] = {
        {35, SlotMainWeapon}, {39, SlotSecondWeapon}, {43, SlotThrownWeapon}, {47, SlotShield},
        {51, SlotChest}, {55, SlotLeggings}, {59, SlotHelmet}, {63, SlotBoots}, {67, SlotGauntlets},
        {71, SlotRightRing}, {75, SlotLeftRing}, {79, SlotAmulet}, {83, SlotClothShirt},
        {87, SlotClothTrousers}, {91, SlotClothCap}, {95, SlotClothSocks}, {99, SlotClothGloves},
        {103, SlotMainHandSwap}, {107, SlotSecondHandSwap},
    };
    Player p;
    // Counted up before each use, so x gets 0x01020301 and y 0x01020302. No two fields share a
    // value, which shows up a swap, and the four bytes of a value differ enough to show a wrong
    // byte order.
    std::int32_t value = 0x01020300;
    for (const I32Field& f : i32Fields) p.*f.member = ++value;
    // The value carries the offset: the main weapon, at 35, holds 7035.
    for (const auto& [offset, slot] : slots) p.equipment[slot] = 7000 + static_cast<int>(offset);
    std::snprintf(p.name, sizeof p.name, "Abcdefghi");
    // The first and the last element fix both ends of the array, at 127 and 376.
    p.identifiedTypes[0] = 1;
    p.identifiedTypes[249] = 2;
    for (int i = 0; i < 5; ++i) p.demonSlain[i] = static_cast<std::uint8_t>(10 + i);
    p.bestEnding = 15;
    p.burdened = 16;
    // Has its top bit set, so it reads back as a negative number from a two-byte field.
    p.glyphColour = 0xBEEF;
    p.glyph = 'G';
    p.experience = 0x1122334455667788LL;
    p.experienceForNextLevel = 0x0102030405060708LL;
    p.repeatKey = 17;
    p.autoPickUpAmmo = 18;
    p.lowHpWarned = 19;
    p.cellTrapHandled = 20;
    p.resurrectionInsured = 21;
    p.carriedItems.push_back(ItemData{});
    p.carriedItems[0].type = 123;
    // Outside the image.
    p.activeBuff = 99;

    // Writes the player alone, so the offsets in the tables apply without adding playerOffset().
    Bytes bytes;
    ImageWriter out(bytes);
    p.writeTo(out);
    // The 736 bytes end with the pack count at 732; the one item follows them.
    ASSERT_EQ(bytes.size(), 736u + 24u);
    // Back to the starting value, so that this loop runs through the same numbers as the one that
    // filled the fields. Both must walk the table in the same order.
    value = 0x01020300;
    for (const I32Field& f : i32Fields) EXPECT_EQ(SaveTest::field(bytes, f.offset, 4), ++value) << f.name;
    // The layout table that the other save tests read agrees.
    for (const I32Field& f : i32Fields) EXPECT_EQ(fieldStartingAt(playerRecord(), f.offset), f.name);
    for (const auto& [offset, slot] : slots) EXPECT_EQ(SaveTest::field(bytes, offset, 4), 7000 + offset) << offset;
    // The fields that are not plain 32-bit members, with their own widths. field() extends the
    // sign, which is why glyphColour is expected as 0xBEEF - 0x10000.
    const struct {
        const char* name;
        std::size_t offset;
        int width;
        std::int64_t value;
    } others[] = {
        {"identifiedTypes[0]", 127, 1, 1}, {"identifiedTypes[249]", 376, 1, 2}, {"demonSlain[0]", 377, 1, 10},
        {"demonSlain[4]", 381, 1, 14}, {"bestEnding", 382, 1, 15}, {"burdened", 387, 1, 16},
        {"glyphColour", 412, 2, 0xBEEF - 0x10000}, {"glyph", 422, 1, 'G'},
        {"experience", 479, 8, 0x1122334455667788LL}, {"experienceForNextLevel", 487, 8, 0x0102030405060708LL},
        {"repeatKey", 511, 1, 17}, {"autoPickUpAmmo", 516, 1, 18}, {"lowHpWarned", 517, 1, 19},
        {"cellTrapHandled", 606, 1, 20}, {"resurrectionInsured", 663, 1, 21}, {"pack count", 732, 4, 1},
        {"first item's type", 736, 4, 123},
    };
    for (const auto& f : others) EXPECT_EQ(SaveTest::field(bytes, f.offset, f.width), f.value) << f.name;
    // The length of 15 is given because the text holds NULs; without it the string would end after
    // the nine letters and the padding would go unchecked.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), std::string("Abcdefghi\0\0\0\0\0\0", 15));
}

// Gives the cell's members values that differ from each other, so that a field written in
// another's place is noticed.
TEST_F(SaveImage, CellFieldsStandAtTheirPlaces) {
    Cell c;
    c.coins = 0x0A0B0C0D;
    c.glyph = '%';
    c.inView = 2;
    c.colour = 0x1234;
    c.shownAsRemembered = 3;
    c.seen = 4;
    c.visible = 5;
    c.remembered = 6;
    c.iceblockCandidate = 7;
    c.occupied = 0x11223344;
    c.wallDrawn = 8;
    c.trapKind = 14;
    c.featureState = -100;
    c.memoryGlyph = '<';
    c.memoryColour = 0x5678;
    c.items.push_back(ItemData{});
    c.items[0].type = 77;
    Bytes bytes;
    ImageWriter out(bytes);
    c.writeTo(out);
    // 36 bytes for the cell itself, the last four being its item count, and 24 for the one item.
    ASSERT_EQ(bytes.size(), 36u + 24u);
    const struct {
        const char* name;
        std::size_t offset;
        int width;
        std::int64_t value;
    } fields[] = {
        {"coins", 0, 4, 0x0A0B0C0D}, {"glyph", 4, 1, '%'}, {"inView", 5, 1, 2}, {"colour", 6, 2, 0x1234},
        {"shownAsRemembered", 8, 1, 3}, {"seen", 9, 1, 4}, {"visible", 10, 1, 5}, {"remembered", 11, 1, 6},
        {"iceblockCandidate", 12, 1, 7}, {"its three filler bytes", 13, 3, 0}, {"occupied", 16, 4, 0x11223344},
        {"wallDrawn", 20, 1, 8}, {"trapKind", 21, 4, 14}, {"featureState", 25, 4, -100},
        {"memoryGlyph", 29, 1, '<'}, {"memoryColour", 30, 2, 0x5678}, {"item count", 32, 4, 1},
        {"first item's type", 36, 4, 77},
    };
    for (const auto& f : fields) EXPECT_EQ(SaveTest::field(bytes, f.offset, f.width), f.value) << f.name;
    // The layout table is compared only below CellImageSize, as an item's fields belong to another
    // record. The filler at 13 is skipped because its label here is a description, not a field
    // name.
    for (const auto& f : fields) {
        if (f.offset < CellImageSize && f.offset != 13) {
            EXPECT_EQ(fieldStartingAt(cellRecord(), f.offset), f.name);
        }
    }
}

// Cell (x, y) has the index x * 19 + y, so (0, 1) is the second record and (1, 0) the twentieth.
// The plain multiples of 36 used below hold only while no earlier cell carries items; the
// fixture's stack on (10, 10) has index 200 and comes later.
TEST_F(SaveImage, FloorsGoColumnByColumnThenTheirFourWords) {
    Floor& floor = dungeon[0];
    floor.at(0, 1).coins = 11;
    floor.at(1, 0).coins = 22;
    // Numbered in the order the words are written, so word n of the four must read n + 1, counting
    // from 0.
    floor.generatorScratch = 1;
    floor.kind = 2;
    floor.layout = 3;
    floor.weather = 4;
    Bytes bytes;
    ImageWriter out(bytes);
    floor.writeTo(out);
    ASSERT_EQ(bytes.size(), 1520u * 36u + 3u * 24u + 16u);  // the fixture's stack of three on (10, 10)
    EXPECT_EQ(SaveTest::field(bytes, 36, 4), 11);       // (0, 1) follows (0, 0)
    EXPECT_EQ(SaveTest::field(bytes, 19 * 36, 4), 22);  // (1, 0) after the first column
    // Counted back from the end, since the items in the stack push the four words further along.
    for (int word = 0; word < 4; ++word) EXPECT_EQ(SaveTest::field(bytes, bytes.size() - 16 + 4 * word, 4), word + 1);
}

// An appearance row of a potion or wand takes 87 bytes: the type at 0 and the 80-byte text at 7.
// The last wand row therefore starts at 8 + 60 + 2610 + 2523 = 5201.
TEST_F(SaveImage, TextFieldsHoldTheNameItsNulAndZeros) {
    const Bytes bytes = image();
    // The 30th wand row holds a name of 79 characters.
    const std::size_t wandRow = 8 + 3 * 20 + 30 * 87 + 29 * 87;
    EXPECT_EQ(SaveTest::field(bytes, wandRow, 4), 120);
    EXPECT_EQ(std::string(bytes.begin() + wandRow + 7, bytes.begin() + wandRow + 7 + 79), std::string(79, 'w'));
    // Byte 86, the last of the row: the longest name still leaves room for its NUL.
    EXPECT_EQ(bytes[wandRow + 7 + 79], 0);
    // A short name: zeros after its NUL.
    const std::size_t potionRow = 8 + 3 * 20;
    // Eight letters and 72 zeros make up the 80 bytes. Stale bytes after a name would make images
    // of equal games differ.
    EXPECT_EQ(std::string(bytes.begin() + potionRow + 7, bytes.begin() + potionRow + 87),
              std::string("bubbling") + std::string(72, '\0'));
    // A name too long for the field is cut to 79 characters.
    potionAppearances[1].name = std::string(100, 'p');
    // The image is a snapshot, so it has to be built again after the name changes.
    const Bytes cut = image();
    const std::size_t secondRow = potionRow + 87;
    // The final NUL is added as a character, which keeps it in the string and makes the comparison
    // 80 bytes long.
    EXPECT_EQ(std::string(cut.begin() + secondRow + 7, cut.begin() + secondRow + 87), std::string(79, 'p') + '\0');
}

// Saves through the game's own writer, clears the globals, loads the file and compares images.
// What the load does not bring back is checked on its own first.
TEST_F(SaveImage, AWholeGameComesBackFieldForField) {
    // A mark that the image holds but the load clears; it serves the loop over the cells below.
    dungeon[1].at(3, 3).wallDrawn = 1;
    player.activeBuff = 31;
    // Never joins the monster list; it only gives the player a target that must not outlive the
    // load.
    Monster stray;
    player.target = &stray;
    player.timesSaved = 2;
    ASSERT_TRUE(writeSave());
    const Bytes saved = image();  // timesSaved now 3, as saved
    ASSERT_EQ(player.timesSaved, 3);

    // Clears the old game, so that a field the load leaves out cannot pass by still holding its
    // earlier value.
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    ASSERT_TRUE(loadGame("Tess"));
    // The load must go through without waiting for a key.
    EXPECT_EQ(memterm::keysRead(), 0u);

    EXPECT_EQ(player.target, nullptr);
    EXPECT_EQ(player.activeBuff, 0);
    // These two are globals outside the player; after a load they must hold these values.
    EXPECT_EQ(previousFightingStyle, -1);
    EXPECT_EQ(monsterPerceptionRadius, 7);
    for (const Floor& floor : dungeon) {
        for (const Cell& cell : floor.cells) ASSERT_EQ(cell.wallDrawn, 0);
    }
    // Stacks come back top first.
    ASSERT_EQ(dungeon[0].at(10, 10).items.size(), 3u);
    // Index 0 is the top of the stack: type 5 was first in the fixture's list, and the item with
    // prefix 3 was last.
    EXPECT_EQ(dungeon[0].at(10, 10).items[0].type, 5);
    EXPECT_EQ(dungeon[0].at(10, 10).items[2].prefixOrWetness, 3);
    EXPECT_EQ(wandAppearances[29].name, std::string(79, 'w'));
    EXPECT_STREQ(player.name, "Tess");
    EXPECT_EQ(sages.size(), 3u);
    // The list keeps the order in which the fixture added its monsters.
    EXPECT_STREQ(monsterList->next->next->name, "Vir've");
    EXPECT_EQ(monsterList->next->next->trickVariant, 1);

    // The saved image has a 1 here and the load cleared it; without putting it back the two images
    // would differ at this cell.
    dungeon[1].at(3, 3).wallDrawn = 1;
    EXPECT_TRUE(sameImage(saved, image()));
}

// The cells' occupied marks come from who stands where, not from the image:
// a save that lost its last monster loads with that monster's cell free, a
// stray mark is dropped, and the player's, the sages' and the other
// monsters' cells are held.
TEST_F(SaveImage, OccupiedMarksFollowThePlayerTheSagesAndTheMonsters) {
    Bytes saved = image();
    // Must be asked for while the globals still hold all three monsters, since it counts the live
    // list to find the place.
    const std::size_t monsterCount = monstersOffset(saved);
    ASSERT_EQ(field(saved, monsterCount, 4), 3);
    // The count and the records must shrink together, or the count would speak of a record that is
    // gone. Cutting the tail removes Vir've because his record is the last; the mark on his cell
    // stays in the image.
    setField(saved, monsterCount, 4, 2);
    saved.resize(saved.size() - MonsterRecordSize);  // Vir've, at (40, 9) of floor 6
    // Cells with items are longer than the others, so their starts are looked up rather than
    // multiplied out.
    const std::vector<std::size_t> cells = recordStarts(saved, cellRecord());
    const std::size_t occupied = fieldOffset(cellRecord(), "occupied");
    // Floor, column and row of the player, the three sages, the rat and the
    // ice wolf.
    const std::vector<std::tuple<int, int, int>> held = {{3, 41, 12}, {0, 10, 5}, {7, 11, 6},
                                                         {14, 12, 7}, {0, 20, 5},  {3, 21, 6}};
    // 1 is what a true mark looks like, so that one cannot be told from a real one by its value; 7
    // and -1 are values no mark should have after the load.
    for (int strayValue : {1, 7, -1}) {
        SCOPED_TRACE("a stray mark of " + std::to_string(strayValue));
        // Index 9 * 1520 + 5 * 19 + 5 = 13780 is cell (5, 5) of floor 9, where nobody stands. Each
        // pass overwrites the same word, so one image serves all three.
        setField(saved, cells.at(9 * MapWidth * MapHeight + 5 * MapHeight + 5) + occupied, 4, strayValue);
        // The altered bytes are packed directly; writeSave() would write the running game instead.
        writePackedSave("Tess", saved);
        // Each pass loads into cleared globals, so marks from the pass before cannot be counted.
        resetGameState();
        dataVersion = 105;
        memterm::reset();
        ASSERT_TRUE(loadGame("Tess"));
        int marked = 0;
        for (int f = 0; f < FloorCount; ++f) {
            for (int x = 0; x < MapWidth; ++x) {
                for (int y = 0; y < MapHeight; ++y) {
                    const int mark = dungeon[f].at(x, y).occupied;
                    if (mark == 0) continue;
                    ++marked;
                    EXPECT_EQ(mark, 1);
                    // A mark left on Vir've's cell, (40, 9) of floor 6, or on the stray one fails
                    // here, as neither is in the list.
                    EXPECT_NE(std::find(held.begin(), held.end(), std::make_tuple(f, x, y)), held.end())
                        << "floor " << f << " (" << x << ", " << y << ") is marked";
                }
            }
        }
        // Completes the check above: no mark lies outside the six cells, and six marks were found,
        // so each of the six is held.
        EXPECT_EQ(marked, static_cast<int>(held.size()));
    }
}

}  // namespace
