// The content of the compiled kind tables, read back through the game's own
// loaders from the game folder the build lays out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/monster_type.h"
#include "tests/support/scratch_directory.h"
#include "tools/datac/content_checks.h"

namespace {

// Copies of both tables, with the sizes in bytes of the files in the game folder.
struct LoadedTables {
    std::vector<ItemType> items;
    std::vector<MonsterType> monsters;
    std::uintmax_t itemFileSize = 0;
    std::uintmax_t monsterFileSize = 0;
};

// Loads both files on the first call and hands out the same tables from then on, so the tests
// share one load and must not depend on which of them runs first.
const LoadedTables& loadedTables() {
    static const LoadedTables tables = [] {
        LoadedTables loaded;
        const std::filesystem::path game(SKARN_GAME_DIR);
        loaded.itemFileSize = std::filesystem::file_size(game / "items.shd");
        loaded.monsterFileSize = std::filesystem::file_size(game / "monsters.shd");
        // The loaders are given no path, so the files are copied under their plain names into a
        // scratch working directory.
        ScratchDirectory scratch;
        std::filesystem::copy_file(game / "items.shd", "items.shd");
        std::filesystem::copy_file(game / "monsters.shd", "monsters.shd");
        // The version start-up expects of both files.
        const std::int32_t previousVersion = dataVersion;
        // The version is a global that other code reads too; it is set for the load only and put
        // back afterwards.
        dataVersion = 105;
        // Static, so that the full tables take no stack space; the vectors below receive copies.
        static ItemType items[ItemTypeCount];
        static MonsterType monsters[MonsterTypeCount];
        loadItemTypes(items);
        // Works on the rows just read, so it has to follow loadItemTypes().
        mapItemTypeColours(items);
        loadMonsterTypes(monsters);
        dataVersion = previousVersion;
        loaded.items.assign(items, items + ItemTypeCount);
        loaded.monsters.assign(monsters, monsters + MonsterTypeCount);
        return loaded;
    }();
    return tables;
}

// Wraps the rows read back from the file in the form the content checks take, so the checks judge
// what the game loads.
datac::ItemTable itemTable() {
    datac::ItemTable table;
    table.file = "items.shd";
    table.rows = loadedTables().items;
    return table;
}

datac::MonsterTable monsterTable() {
    datac::MonsterTable table;
    table.file = "monsters.shd";
    table.rows = loadedTables().monsters;
    return table;
}

// The load comes first, so the loaders have run before the two version globals are compared. A
// broken content rule shows as an exception, a spawning hole as a text that is not empty.
TEST(GameContent, LoadedFilesPassEveryContentRule) {
    const LoadedTables& loaded = loadedTables();
    // Exact sizes: a change to the length of either file has to be matched here.
    EXPECT_EQ(loaded.itemFileSize, 25754u);
    EXPECT_EQ(loaded.monsterFileSize, 34504u);
    EXPECT_EQ(itemTypesVersion, 105);
    EXPECT_EQ(monsterTypesVersion, 105);
    EXPECT_NO_THROW(datac::checkItemKinds(itemTable()));
    EXPECT_NO_THROW(datac::checkMonsterKinds(monsterTable()));
    EXPECT_EQ(datac::spawningHole(loaded.monsters), "");
    const int arrow = datac::findItemKind(loaded.items, "arrow");
    // A name that is not found gives a negative row, so the test stops here before using it as an
    // index.
    ASSERT_GE(arrow, 0);
    EXPECT_EQ(loaded.items[static_cast<std::size_t>(arrow)].itemClass, ClassAmmunition);
}

// Finds rows by name, so kinds may move within the table without failing this test.
TEST(GameContent, NamedItemRows) {
    struct Named {
        const char* name;
        int itemClass;
        // For weapons, 0 covers the sword and hand axe, 1 the axe and spear, and 2 the bows.
        int subKind;
        int level;
    };
    const Named named[] = {
        {"arrow", ClassAmmunition, 0, 0},
        {"firemead", ClassFood, 0, 0},
        {"exploding potion of acid", ClassPotion, 0, -1},
        {"crude copper sword", ClassWeapon, 0, 0},
        {"crude bronze hand axe", ClassWeapon, 0, 5},
        {"crude copper axe", ClassWeapon, 1, 0},
        {"crude bronze spear", ClassWeapon, 1, 5},
        {"crude willow bow", ClassWeapon, 2, 0},
        {"crude juniper bow", ClassWeapon, 2, 5},
        {"leather greaves", ClassArmour, 6, 5},
        {"linen shirt", ClassCloth, 8, 0},
    };
    const std::vector<ItemType>& items = loadedTables().items;
    for (const Named& row : named) {
        SCOPED_TRACE(row.name);
        const int r = datac::findItemKind(items, row.name);
        ASSERT_GE(r, 0);
        const ItemType& kind = items[static_cast<std::size_t>(r)];
        EXPECT_EQ(kind.itemClass, row.itemClass);
        EXPECT_EQ(kind.subKind, row.subKind);
        // A level of -1 in the list means "not compared"; only the potion uses it.
        if (row.level >= 0) {
            EXPECT_EQ(kind.level, row.level);
        }
        EXPECT_EQ(kind.rare, 0);
    }
    EXPECT_EQ(items[static_cast<std::size_t>(datac::findItemKind(items, "exploding potion of acid"))].primaryValue, 1);
    // The weightless arrow is what keeps the archer's kit light in StartingKitsStayUnburdened.
    EXPECT_EQ(items[static_cast<std::size_t>(datac::findItemKind(items, "arrow"))].weight, 0);
    // The last row holds no kind: class and level are -1 rather than 0, since 0 is a real level.
    const ItemType& unused = items[ItemTypeCount - 1];
    EXPECT_EQ(unused.inUse, 0);
    EXPECT_EQ(unused.itemClass, -1);
    EXPECT_EQ(unused.level, -1);
    EXPECT_STREQ(unused.name, "");
}

// Unlike the items, monsters are checked by row number, so inserting or moving a kind breaks these
// lines.
TEST(GameContent, NamedMonsterRows) {
    const std::vector<MonsterType>& monsters = loadedTables().monsters;
    EXPECT_STREQ(monsters[0].name, "rat");
    EXPECT_EQ(monsters[0].level, 1);
    EXPECT_STREQ(monsters[135].name, "frost devil");
    EXPECT_EQ(monsters[135].level, 50);
    // The row right after the frost devil is blank, with no name, hit points or level.
    EXPECT_STREQ(monsters[136].name, "");
    EXPECT_EQ(monsters[136].hitPoints, 0);
    EXPECT_EQ(monsters[136].level, 0);
    EXPECT_STREQ(monsters[67].name, "floating wall");
    EXPECT_EQ(monsters[67].level, 25);
    EXPECT_EQ(monsters[67].glyph, '#');
    EXPECT_STREQ(monsters[2].name, "arctic chameleon");
    EXPECT_EQ(monsters[2].ability, 25);
    // Every ability code is somebody's, and the names are the description
    // table's, in order.
    std::vector<int> perAbility(33, 0);
    for (int r = 0; r < datac::OrdinaryMonsterKindCount; ++r) {
        EXPECT_EQ(monsters[static_cast<std::size_t>(r)].name, datac::monsterKindNames()[static_cast<std::size_t>(r)]);
        ++perAbility[static_cast<std::size_t>(monsters[static_cast<std::size_t>(r)].ability)];
    }
    // Code 0 is left out of this loop and pinned to an exact count below: adding a kind with code
    // 0, or giving one of the 48 another code, changes that number.
    for (int code = 1; code <= 32; ++code) EXPECT_GE(perAbility[static_cast<std::size_t>(code)], 1) << code;
    EXPECT_EQ(perAbility[0], 48);
}

// For potions, wands and accessories primaryValue is the id. The counters have one place more than
// there are ids (27 for 1 to 26, 36 for 1 to 35), so an id indexes them directly.
TEST(GameContent, IdTablesAreCompleteAndAccessoriesOnTheirHand) {
    const std::vector<ItemType>& items = loadedTables().items;
    std::vector<int> potions(27, 0), wands(27, 0), rings(36, 0), amulets(36, 0);
    for (const ItemType& kind : items) {
        // Unused rows have to be skipped, as they hold no kind to count.
        if (!kind.inUse) continue;
        const auto id = static_cast<std::size_t>(kind.primaryValue);
        // at() throws on an id beyond the table, which fails the test instead of writing past the
        // end.
        if (kind.itemClass == ClassPotion) ++potions.at(id);
        if (kind.itemClass == ClassWand) ++wands.at(id);
        if (kind.itemClass == ClassAccessory) ++(kind.subKind == 9 ? rings : amulets).at(id);
    }
    for (int id = 1; id <= 26; ++id) {
        EXPECT_EQ(potions[static_cast<std::size_t>(id)], 1) << "potion " << id;
        EXPECT_EQ(wands[static_cast<std::size_t>(id)], 1) << "wand " << id;
    }
    for (int id = 1; id <= 35; ++id) {
        // Ids 1 to 8 and 32 to 35 are amulets, 9 to 31 rings. Both counters are checked for each
        // id, so an accessory of the wrong sub-kind fails twice: once as missing, once as surplus.
        const bool amulet = id <= 8 || id >= 32;
        EXPECT_EQ(rings[static_cast<std::size_t>(id)], amulet ? 0 : 1) << "accessory " << id;
        EXPECT_EQ(amulets[static_cast<std::size_t>(id)], amulet ? 1 : 0) << "accessory " << id;
    }
}

// A sample rather than every combination: armour sub-kinds 4 to 8 appear once each and weapon
// sub-kinds 0 to 2 several times, and together the rows touch each level from 0 to 45 in steps of
// 5.
TEST(GameContent, SmithCraftsANamedKindForEveryGradeAndChoice) {
    struct Target {
        int itemClass;
        int subKind;
        int level;
        const char* name;
    };
    const Target targets[] = {
        {ClassArmour, 4, 5, "leather helmet"},       {ClassArmour, 5, 15, "bronze gauntlets"},
        {ClassArmour, 6, 25, "iron leggings"},       {ClassArmour, 7, 35, "mithril boots"},
        {ClassArmour, 8, 45, "dragon scale mail"},   {ClassWeapon, 0, 0, "crude copper sword"},
        {ClassWeapon, 0, 5, "crude bronze hand axe"}, {ClassWeapon, 1, 15, "iron greataxe"},
        {ClassWeapon, 1, 20, "iron warhammer"},      {ClassWeapon, 0, 30, "steel sabre"},
        {ClassWeapon, 1, 45, "rimefang greatsword"}, {ClassWeapon, 2, 10, "ash shortbow"},
        {ClassWeapon, 2, 35, "ironwood bow"},        {ClassWeapon, 2, 40, "mithril-strung bow"},
    };
    const std::vector<ItemType>& items = loadedTables().items;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        const int r = datac::craftingTargetRow(items, target.itemClass, target.subKind, target.level);
        // A target without a row ends the whole test, so the targets after it are not tried.
        ASSERT_GE(r, 0);
        EXPECT_STREQ(items[static_cast<std::size_t>(r)].name, target.name);
        EXPECT_GE(items[static_cast<std::size_t>(r)].maxDurability, 30);
    }
}

// Limits are rounded down: 11 x 25 x 3 / 4 = 206.25 gives 206, 9 gives 168 and 8 gives 150. Kits
// count from 1, so place 0 is a filler.
TEST(GameContent, StartingKitsStayUnburdened) {
    // Limits: three quarters of Str x 25 for Str 11, 9 and 8.
    const int limits[7] = {0, 206, 206, 168, 168, 150, 150};
    const std::vector<ItemType>& items = loadedTables().items;
    for (int kit = 1; kit <= 6; ++kit) {
        EXPECT_EQ(datac::startingKitWeightLimit(kit), limits[kit]);
        // Each kit is weighed for both ways of starting, and a weight equal to the limit still
        // passes.
        for (bool shortcut : {false, true}) {
            SCOPED_TRACE("kit " + std::to_string(kit) + (shortcut ? " shortcut" : " main entrance"));
            EXPECT_LE(datac::startingKitWeight(items, kit, shortcut), limits[kit]);
        }
    }
    // An archer's 200 arrows weigh nothing: bow 3, firemead 1, 20 flintstones.
    EXPECT_EQ(datac::startingKitWeight(items, 5, false), 3 + 1 + 20);
    // Row order matters here: within each pair the level is the same (0, then 5), and the bow has
    // to stand before the one-handed weapon.
    EXPECT_LT(datac::findItemKind(items, "crude willow bow"), datac::findItemKind(items, "crude copper sword"));
    EXPECT_LT(datac::findItemKind(items, "crude juniper bow"), datac::findItemKind(items, "crude bronze hand axe"));
}

}  // namespace
