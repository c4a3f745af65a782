/*
 * Builds one small game by hand in the global state and gives the save tests the means to take its
 * image apart. SetUp fills the globals, image() turns them into bytes, and writePackedSave() packs
 * such bytes into a file the game can load. The offset helpers work from the live globals as well
 * as the image, so call them while the globals still hold the game the image was built from. Tests
 * rely on the exact places, counts and order set here; a changed value must be followed into them.
 */
#include "tests/lifecycle/save_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "character/skill_table.h"
#include "lifecycle/run_length.h"
#include "lifecycle/save_image.h"
#include "tests/lifecycle/save_layout.h"
#include "tests/support/memory_terminal.h"

namespace {

// Derives the fields from the type so that items differ from each other: type 20 gives durability
// 30, blessState 20 % 3 - 1 = 1, identified 0 and knownEmpty 1.
ItemData item(int type, int quantity, int prefix) {
    ItemData it;
    it.type = type;
    it.durability = 10 + type;
    it.blessState = type % 3 - 1;
    it.quantity = quantity;
    it.identified = static_cast<std::uint8_t>(type % 2);
    it.knownEmpty = static_cast<std::uint8_t>(type % 5 == 0);
    it.prefixOrWetness = prefix;
    return it;
}

// The new monster goes to the list through appendMonster(), and its cell is marked by hand, since
// placing a monster here does nothing else to the map.
Monster* addMonster(const char* name, int x, int y, int floor) {
    auto* m = new Monster;
    std::snprintf(m->name, sizeof m->name, "%s", name);
    m->x = x;
    m->y = y;
    m->floor = floor;
    m->glyph = name[0];
    m->colour = 6;
    m->hitPoints = 7 + floor;
    m->maxHitPoints = 9 + floor;
    m->speed = 10000;
    m->actionCost = 10000;
    // Above 32 bits, so a field cut to four bytes on its way through the save would show.
    m->experience = 5000000000LL + floor;
    appendMonster(m);
    dungeon[floor].at(x, y).occupied = 1;
    return m;
}

}  // namespace

void SaveTest::SetUp() {
    GameTest::SetUp();
    makeSmallGame();
}

// Assigns the pack, the sages and the stacks but appends the monsters, so a second call in one
// test needs resetGameState() first.
void SaveTest::makeSmallGame() {
    dataVersion = 105;
    initSkillTable();
    skills[3].known = 1;
    skills[44].known = 1;
    std::snprintf(player.name, sizeof player.name, "Tess");
    saveName = "Tess";
    player.x = 41;
    player.y = 12;
    player.floorIndex = 3;
    player.deepestFloorIndex = 5;
    player.gold = 777;
    player.level = 4;
    player.experience = 1234567890123LL;
    player.timesSaved = 2;
    player.quickSkill = 3;
    player.training = Ranger;
    player.race = Elf;
    player.fightingStyle = StyleDefensive;
    player.lastThrownType = 249;
    player.identifiedTypes[7] = 1;
    player.demonSlain[2] = 1;
    // The worn slots below are indexes into this list: mainWeapon 0 is the item of type 1, amulet
    // 4 the one of type 100. Reordering the pack changes what is worn.
    player.carriedItems = {item(1, 1, 4), item(20, 3, -1), item(249, 1, 2), item(0, 12, -1), item(100, 1, 30)};
    player.mainWeapon = 0;
    player.amulet = 4;
    player.clothGloves = 2;
    player.mainHandSwap = 1;
    dungeon[3].at(player.x, player.y).occupied = 1;

    sages = {cSage{}, cSage{}, cSage{}};
    // Gives sages at (10, 5), (11, 6) and (12, 7) on floors 0, 7 and 14.
    for (int i = 0; i < 3; ++i) {
        sages[i].x = 10 + i;
        sages[i].y = 5 + i;
        sages[i].floor = 7 * i;
        sages[i].price = 100 + 50 * i;
        sages[i].seen = static_cast<std::uint8_t>(i % 2);
        dungeon[sages[i].floor].at(sages[i].x, sages[i].y).occupied = 1;
    }

    // Stacks of several sizes, two of them on corner cells, make the cell records differ in
    // length.
    dungeon[0].at(10, 10).items = {item(5, 1, -1), item(6, 2, -1), item(7, 1, 3)};
    dungeon[3].at(79, 18).items = {item(8, 4, -1)};
    dungeon[34].at(0, 0).items = {item(9, 1, -1), item(10, 1, -1)};
    dungeon[0].at(10, 10).coins = 55;
    dungeon[2].at(4, 4).trapKind = 18;
    dungeon[2].at(4, 4).featureState = -100;
    dungeon[2].at(5, 5).glyph = '<';
    dungeon[2].at(5, 5).memoryGlyph = '<';
    dungeon[2].at(5, 5).remembered = 1;
    for (int f = 0; f < FloorCount; ++f) {
        dungeon[f].kind = f % 18;
        dungeon[f].layout = f % 6;
        dungeon[f].weather = f % 3;
        dungeon[f].generatorScratch = -f;
    }

    // List order matters: tests expect Vir've as the third and last monster.
    addMonster("rat", 20, 5, 0);
    addMonster("ice wolf", 21, 6, 3);
    addMonster("Vir've", 40, 9, 6)->trickVariant = 1;

    potionAppearances[0].itemType = 30;
    potionAppearances[0].name = "bubbling";
    potionAppearances[0].taken = 1;
    potionAppearances[0].colour = 12;
    wandAppearances[29].itemType = 120;
    // 79 characters and a NUL fill the 80-byte text field exactly.
    wandAppearances[29].name = std::string(79, 'w');
    accessoryAppearances[34].itemType = 200;
    accessoryAppearances[34].isRing = 0;
    accessoryAppearances[34].name = "copper chain";
}

Bytes SaveTest::image() { return buildSaveImage(); }

// Packs the given bytes as they are, so a test can save an image it has altered.
void SaveTest::writePackedSave(const std::string& name, const Bytes& image) {
    Bytes packed;
    rleEncode(image.data(), image.size(), packed);
    std::ofstream out(name + ".shd", std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
}

// A file that cannot be opened reads as empty.
Bytes SaveTest::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SaveTest::exists(const std::string& path) {
    std::ifstream in(path);
    return in.is_open();
}

// Takes widths of 1 to 8; at() throws past the image's end. The two bytes EF BE read as 0xBEEF,
// whose top bit is set, so the result is -16657.
std::int64_t SaveTest::field(const Bytes& image, std::size_t offset, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(image.at(offset + i)) << (8 * i);
    // Sign-extend the narrower fields.
    if (width < 8 && (value >> (8 * width - 1)) & 1) value |= ~std::uint64_t{0} << (8 * width);
    return static_cast<std::int64_t>(value);
}

// Keeps the low width bytes only: -100 in four bytes is 9C FF FF FF.
void SaveTest::setField(Bytes& image, std::size_t offset, int width, std::int64_t value) {
    for (int i = 0; i < width; ++i) image.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

// With three sages: 8 + 60 + 5220 + 3080 + 45 = 8413.
std::size_t SaveTest::playerOffset() { return 8 + 20 * sages.size() + 30 * 87 * 2 + 35 * 88 + 45; }

std::size_t SaveTest::floorsOffset() { return playerOffset() + 736 + 24 * player.carriedItems.size(); }

// Counted from the end, because item stacks vary the floors' length. The result is the place of
// the four-byte count, with the 200-byte records after it.
std::size_t SaveTest::monstersOffset(const Bytes& image) {
    std::size_t count = 0;
    for (const Monster* m = monsterList; m; m = m->next) ++count;
    return image.size() - 4 - 200 * count;
}

::testing::AssertionResult sameImage(const Bytes& expected, const Bytes& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // If one image is the start of the other, this stops at the shorter one's length.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    return ::testing::AssertionFailure() << "images of " << expected.size() << " and " << actual.size()
                                         << " bytes differ first at " << describePlace(expected, at);
}
