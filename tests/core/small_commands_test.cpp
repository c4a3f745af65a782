/*
 * Exercises four small player commands and checks against the memory terminal: swapping readied
 * weapons, switching ammunition pick up, the low hit point warning and the search for hostile
 * monsters in view. The fixture rebuilds the global player, message log, monster list, two floors
 * and item types, then fills a pack whose indices the swap tests use as slot values. Most tests
 * walk a table of cases on one player, so each loop resets whatever the previous case could have
 * changed. Keys must be queued before a call that waits for them.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "tests/support/memory_terminal.h"

namespace small_commands_tests {

// Indices into itemTypes, not into the pack; the pack has its own numbering below.
enum : int { SwordType = 0, ShieldType = 1 };

// The pack of the swap tests: weapons and shields at fixed indices.
enum : int { Sword = 0, Axe = 1, Dagger = 2, Buckler = 3, Tower = 4, Club = 5 };

// Marks an empty slot. Zero cannot do so, because it is the pack index of the sword.
constexpr int None = -1;

// Shared state for the tests below, all of it in globals, with helpers that set and read the five
// slots as one value so that a whole swap can be compared at once.
class SmallCommandsTest : public ::testing::Test {
protected:
    // Globals outlive a test, so everything used here is put back to its default first. The player
    // must be replaced before the pack is filled, or the new items would be lost with the old
    // player.
    void SetUp() override {
        memterm::reset();
        player = Player{};
        messageLog = MessageLog{};
        freeMonsterList();
        sages.clear();
        dungeon[0] = Floor{};
        dungeon[1] = Floor{};
        for (ItemType& type : itemTypes) type = ItemType{};
        itemTypes[SwordType].inUse = 1;
        itemTypes[SwordType].itemClass = ClassWeapon;
        itemTypes[ShieldType].inUse = 1;
        itemTypes[ShieldType].itemClass = ClassArmour;
        itemTypes[ShieldType].subKind = 3;
        // The order has to match the pack indices named above: shields at 3 and 4, weapons at 0,
        // 1, 2 and 5. Adding or moving an entry means changing both.
        const int pack[] = {SwordType, SwordType, SwordType, ShieldType, ShieldType, SwordType};
        for (int type : pack) {
            ItemData item;
            item.type = type;
            item.quantity = 1;
            player.carriedItems.push_back(item);
        }
    }
    void TearDown() override { freeMonsterList(); }

    // The five slots of the swap, in the order main, second, shield, main-hand
    // swap, second-hand swap.
    using Slots = std::array<int, 5>;
    // Writes the slots directly, with no check that an item suits its slot, so a case can set up
    // any combination.
    static void wear(const Slots& s) {
        player.mainWeapon = s[0];
        player.secondWeapon = s[1];
        player.shield = s[2];
        player.mainHandSwap = s[3];
        player.secondHandSwap = s[4];
    }
    static Slots worn() {
        return {player.mainWeapon, player.secondWeapon, player.shield, player.mainHandSwap, player.secondHandSwap};
    }
    // The first message line as the player reads it after the log is shown.
    static std::string shownMessage() {
        messageLog.flush(true);
        return firstMessageRow();
    }
    // Row 19 as it stands, without showing what is still pending.
    static std::string firstMessageRow() {
        std::string row = memterm::rowText(19);
        // A blank row gives an empty string: find_last_not_of then returns npos, and adding 1
        // wraps it to 0.
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }

    // The monster is made on the heap and joins the global list, which freeMonsterList empties.
    // Use the returned pointer only until the next such call.
    static Monster* addMonster(int x, int y, int floor = 0) {
        auto* m = new Monster;
        m->x = x;
        m->y = y;
        m->floor = floor;
        m->glyph = 'k';
        appendMonster(m);
        return m;
    }
};

// The checks have an order. Missing readied weapons are reported before a curse, and a cursed main
// weapon before a cursed shield, whatever order the case lists the cursed items in.
TEST_F(SmallCommandsTest, SwapIsRefusedWithoutReadiedWeaponsOrWithACursedWornItem) {
    struct Case {
        const char* what;
        Slots slots;
        std::vector<int> cursed;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"nothing readied", {Sword, None, Buckler, None, None}, {}, "You haven't readied any weapons!"},
        {"nothing readied, cursed main", {Sword, None, None, None, None}, {Sword}, "You haven't readied any weapons!"},
        {"cursed main", {Sword, None, None, Axe, None}, {Sword}, "Your main weapon is cursed!"},
        {"cursed second", {Sword, Dagger, None, Axe, Club}, {Dagger}, "Your second weapon is cursed!"},
        {"cursed shield", {Sword, None, Buckler, None, Tower}, {Buckler}, "Your shield is cursed!"},
        {"main before shield", {Sword, None, Buckler, Axe, None}, {Buckler, Sword}, "Your main weapon is cursed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        // The pack is kept from case to case, so the curses of the last one must be lifted before
        // the new ones are laid; -1 is the cursed state.
        for (ItemData& item : player.carriedItems) item.blessState = 0;
        for (int index : c.cursed) player.carriedItems[index].blessState = -1;
        wear(c.slots);
        // The return value is 0 for a refusal and for a completed swap alike, so the slots and the
        // message have to tell the two apart.
        EXPECT_EQ(player.swapWeapons(), 0);
        EXPECT_EQ(worn(), c.slots);
        // No turn passes to show it, so the refusal shows at once.
        EXPECT_EQ(firstMessageRow(), c.message);
        // Nothing may be left pending, or the refusal would appear a second time with the next
        // message.
        EXPECT_FALSE(messageLog.lineUsed[0]);
    }
}

// The readied second item goes to the shield slot or the second weapon slot according to its type,
// and the item worn in either takes its place. So Sword and Dagger with Axe and Buckler readied
// become Axe and Buckler, with Sword and Dagger readied.
TEST_F(SmallCommandsTest, SwapExchangesTheWornAndTheReadiedItems) {
    struct Case {
        const char* what;
        Slots before;
        Slots after;
        bool restoredBySecondSwap;
    };
    const std::vector<Case> cases = {
        {"no shield, a shield readied", {Sword, Dagger, None, Axe, Buckler}, {Axe, None, Buckler, Sword, Dagger}, true},
        {"no shield, a weapon readied", {Sword, Dagger, None, Axe, Club}, {Axe, Club, None, Sword, Dagger}, true},
        {"no shield, only a main weapon readied",
         {Sword, Dagger, None, Axe, None},
         {Axe, None, None, Sword, Dagger},
         true},
        {"shield worn, a shield readied", {Sword, None, Buckler, Axe, Tower}, {Axe, None, Tower, Sword, Buckler}, true},
        {"shield worn, a weapon readied", {Sword, None, Buckler, Axe, Club}, {Axe, Club, None, Sword, Buckler}, true},
        {"shield worn, only a main weapon readied",
         {Sword, None, Buckler, Axe, None},
         {Axe, None, None, Sword, Buckler},
         true},
        // The worn main weapon fills the main-hand slot, so the second item stays readied.
        {"only a second weapon readied", {Sword, Dagger, None, None, Club}, {None, Club, None, Sword, Dagger}, false},
        // No main weapon worn and none readied: the readied second item is dropped from its slot.
        {"nothing in the main hand at all", {None, None, Buckler, None, Club}, {None, Club, None, None, None}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memterm::reset();
        // Clears what the previous swap made known; otherwise an item identified earlier would
        // fail the check for the items that were not readied.
        for (ItemData& item : player.carriedItems) item.identified = 0;
        wear(c.before);
        EXPECT_EQ(player.swapWeapons(), 0);
        EXPECT_EQ(worn(), c.after);
        // The message is shown at once, and the panel redrawn.
        EXPECT_EQ(memterm::rowText(19).substr(0, 22), "You swap your weapons.");
        EXPECT_EQ(memterm::rowText(23).substr(0, 9), "HP: 28/28");
        // The readied items of before are known now, nothing else.
        for (int index = 0; index < 6; ++index) {
            // An empty slot holds -1 and the loop starts at 0, so it matches no item.
            bool readied = index == c.before[3] || index == c.before[4];
            EXPECT_EQ(player.carriedItems[index].identified, readied ? 1 : 0) << index;
        }
        // With a main weapon both worn and readied, a second swap is the exact reverse. The last
        // two cases lack one, and so do not come back to where they started.
        if (c.restoredBySecondSwap) {
            player.swapWeapons();
            EXPECT_EQ(worn(), c.before);
        }
    }
}

// Only worn items are checked for a curse. The cursed Axe therefore goes in without complaint, and
// the second swap is refused because it is now the main weapon.
TEST_F(SmallCommandsTest, CursedReadiedWeaponCanBeSwappedInButNotOut) {
    player.carriedItems[Axe].blessState = -1;
    wear({Sword, None, None, Axe, None});
    player.swapWeapons();
    EXPECT_EQ(worn(), (Slots{Axe, None, None, Sword, None}));
    // Wipes the first swap's message, so the row read at the end can only hold the refusal.
    memterm::reset();
    player.swapWeapons();
    EXPECT_EQ(worn(), (Slots{Axe, None, None, Sword, None}));
    EXPECT_EQ(firstMessageRow(), "Your main weapon is cursed!");
}

// Both texts are compared over 39 columns. "on." is one letter shorter than "off.", so the extra
// blank shows that nothing of the earlier message remains behind it.
TEST_F(SmallCommandsTest, AmmunitionPickUpSwitch) {
    EXPECT_EQ(player.autoPickUpAmmo, 1);
    player.toggleAmmoAutoPickUp();
    EXPECT_EQ(player.autoPickUpAmmo, 0);
    EXPECT_EQ(memterm::rowText(19).substr(0, 39), "The auto pick up of ammunition is off. ");
    player.toggleAmmoAutoPickUp();
    EXPECT_EQ(player.autoPickUpAmmo, 1);
    EXPECT_EQ(memterm::rowText(19).substr(0, 39), "The auto pick up of ammunition is on.  ");
}

// The flag makes the warning wait for a recovery. After the warning at 2, a rise to 5 is not
// enough and the next fall to 2 stays silent; a rise to 6 clears the flag, so the following 2
// warns again.
TEST_F(SmallCommandsTest, LowHitPointWarningComesOncePerFall) {
    struct Step {
        int hitPoints;
        bool warned;  // the warning is given at this step
        int flagAfter;
    };
    // Maximum 10: warned below 3, armed again above 5.
    const Step steps[] = {
        {10, false, 0}, {3, false, 0}, {2, true, 1},  {1, false, 1}, {5, false, 1},
        {2, false, 1},  {6, false, 0}, {4, false, 0}, {2, true, 1},
    };
    player.maxHitPoints = 10;
    int beeps = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.hitPoints);
        // Also sets the beep count back to 0, which is why the total over all steps is kept in a
        // separate sum.
        memterm::reset();
        player.hitPoints = step.hitPoints;
        // Any key but space goes unheeded; a read on an empty queue fails the test.
        if (step.warned) memterm::pushKeys("x ");
        player.warnLowHitPoints();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(memterm::beeps(), step.warned ? 1 : 0);
        EXPECT_EQ(player.lowHpWarned, step.flagAfter);
        beeps += memterm::beeps();
        if (step.warned) {
            EXPECT_EQ(memterm::rowText(19).substr(0, 25), "**LOW HP!** Press space. ");
            EXPECT_EQ(memterm::colourAt(0, 19), LightRed);
            // Column 12 is the P of "Press", where the prompt's colour takes over from that of the
            // alarm.
            EXPECT_EQ(memterm::colourAt(12, 19), LightCyan);
        }
    }
    EXPECT_EQ(beeps, 2);
}

// Sleep and paralysis are both running, yet a single space is queued: a second prompt would find
// no key to read. The search from column 25 starts just after the first prompt and confirms that
// it is not repeated.
TEST_F(SmallCommandsTest, LowHitPointWarningAsksForSpaceOnceWhileAsleep) {
    player.maxHitPoints = 30;
    player.hitPoints = 4;
    player.sleepTurns = 5;
    player.paralysisTurns = 2;
    memterm::pushKey(' ');
    player.warnLowHitPoints();
    EXPECT_EQ(player.lowHpWarned, 1);
    EXPECT_EQ(memterm::rowText(19).substr(0, 25), "**LOW HP!** Press space. ");
    EXPECT_EQ(memterm::rowText(19).find("space.", 25), std::string::npos);
}

// At the end of a full screen the warning goes whole to the next screen:
// never "Press" before "-More-" and "space." alone after it.
TEST_F(SmallCommandsTest, LowHitPointWarningStaysWholeAfterMore) {
    player.maxHitPoints = 30;
    player.hitPoints = 4;
    // Two rows of 78 letters and a third of 50 fill the message area. The warning takes 25
    // columns, more than the 20 left, so it has to move to the next screen as one piece.
    const std::string full(78, 'a');
    messageLog.appendWord((full + " ").c_str());
    messageLog.appendWord((full + " ").c_str());
    messageLog.appendWord((std::string(50, 'c') + " ").c_str());  // room for 20 more columns
    memterm::pushKeys("x ");
    player.warnLowHitPoints();
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    // Fifty letters and the seven characters of " -More-" make 57. The colour codes are stripped
    // first because they would shift the columns.
    EXPECT_EQ(stripColourCodes(messageLog.history[1]).substr(0, 57), std::string(50, 'c') + " -More-");
    EXPECT_EQ(memterm::rowText(19).substr(0, 25), "**LOW HP!** Press space. ");
}

// The sight area is a square reaching 6 cells each way: 46,15 is 6 from 40,9 on both axes and
// counts, while 47,9 is 7 away and does not. An ordinary monster counts even when unaware of the
// player, a stalker only once aware.
TEST_F(SmallCommandsTest, HostileMonsterInView) {
    struct Case {
        const char* what;
        int playerX, playerY;
        int monsterX, monsterY, monsterFloor;
        int ability;
        bool aware;
        bool cellVisible;
        bool hostile;
    };
    const std::vector<Case> cases = {
        {"next to the player", 40, 9, 41, 9, 0, 0, false, true, true},
        {"on a cell out of view", 40, 9, 41, 9, 0, 0, false, false, false},
        {"unaware stalker", 40, 9, 41, 9, 0, MonsterAbility::Stalker, false, true, false},
        {"aware stalker", 40, 9, 41, 9, 0, MonsterAbility::Stalker, true, true, true},
        {"corner of the sight square", 40, 9, 46, 15, 0, 0, false, true, true},
        {"beyond the sight radius", 40, 9, 47, 9, 0, 0, false, true, false},
        {"on another floor", 40, 9, 41, 9, 1, 0, false, true, false},
        {"player in the top left corner", 0, 0, 1, 1, 0, 0, false, true, true},
        {"player in the bottom right corner", 79, 18, 78, 17, 0, 0, false, true, true},
        {"a record off the map", 0, 0, -1, -1, 0, 0, false, true, false},
    };
    EXPECT_FALSE(player.seesHostileMonster());  // no monsters at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the monsters and the floor are renewed, since a monster or a visible cell left from
        // an earlier case could decide this one.
        freeMonsterList();
        dungeon[0] = Floor{};
        player.x = c.playerX;
        player.y = c.playerY;
        Monster* m = addMonster(c.monsterX, c.monsterY, c.monsterFloor);
        m->ability = c.ability;
        m->aware = c.aware ? 1 : 0;
        // A record at -1,-1 has no cell to mark, hence the test before indexing. The cell is
        // always marked on floor 0, so the monster on floor 1 has a visible cell at its
        // coordinates and is ruled out by its floor alone.
        if (onMap(c.monsterX, c.monsterY)) dungeon[0].at(c.monsterX, c.monsterY).visible = c.cellVisible ? 1 : 0;
        EXPECT_EQ(player.seesHostileMonster(), c.hostile);
    }
}

}  // namespace small_commands_tests
