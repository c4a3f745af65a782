// Wear of worn weapons, armour and clothes: the draws of one step, the
// warning at the last point, and the end of a piece.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "dungeon/floor_kinds.h"
#include "items/armour_wear.h"
#include "items/weapon_wear.h"
#include "tests/support/item_kinds_fixture.h"
#include "tests/support/memory_terminal.h"

namespace wear_tests {

// Runs single wear steps on worn pieces and checks which draws they ask for, what durability is
// left and what the player is told. The fixture defines its own item kinds under these numbers,
// wear() puts a piece into an equipment slot, and a test then scripts the answers and calls a
// wearDown method. Keys must be queued before a step that warns or breaks, because its message
// waits for the space bar. The floor kind, the pack and the equipment are shared globals that
// change the outcome, so table tests rebuild them for each case.
enum Kind : int {
    Sword = 1,
    Dagger = 2,
    Mail = 3,
    Helmet = 4,
    Boots = 5,
    Shield = 6,
    Shirt = 7,
    Trousers = 8,
    Cap = 9,
    Gloves = 10,
    Socks = 11,
    Amulet = 12,
    Dart = 13,
};

// Equipment slots hold indices into carriedItems, with -1 for an empty slot, so erasing or sorting
// records means the slots must be renumbered too.
class Wear : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        // The floor kind can add a draw and change the loss, so each test starts from the kind
        // that does neither.
        dungeon[0].kind = KindOrdinary;
        defineKind(Sword, "iron sword", ClassWeapon, GripOneHanded, 3, 7);
        defineKind(Dagger, "dagger", ClassWeapon, GripOneHanded, 1, 4);
        defineKind(Mail, "chain mail", ClassArmour, WearChest, 5, 0);
        defineKind(Helmet, "iron helmet", ClassArmour, WearHead, 2, 0);
        defineKind(Boots, "iron boots", ClassArmour, WearFeet, 2, 0);
        defineKind(Shield, "round shield", ClassArmour, WearShield, 4, 0);
        defineKind(Shirt, "linen shirt", ClassCloth, WearChest, 3, 0);
        defineKind(Trousers, "linen trousers", ClassCloth, WearLegs, 2, 0);
        defineKind(Cap, "wool cap", ClassCloth, WearHead, 2, 0);
        defineKind(Gloves, "silk gloves", ClassCloth, WearHands, 1, 0);
        defineKind(Socks, "linen socks", ClassCloth, WearFeet, 1, 0);
        // Wearing this amulet adds a draw out of 2 ahead of the piece's own chance.
        defineKind(Amulet, "amulet", ClassAccessory, WearAmulet, AccessoryDurability, 0);
        defineKind(Dart, "dart", ClassAmmunition, 0, 1, 3);
    }
    void TearDown() override {
        dungeon[0].kind = KindOrdinary;
        ItemKindsTest::TearDown();
    }

    // Carries a piece of the durability and wears it in the slot.
    static int wear(int slot, int kind, int durability, int blessState = 0, int prefixOrWetness = -1) {
        // The third argument depends on the class: armour and weapons read it as a prefix, clothes
        // as wetness, and -1 stands for neither.
        const int index = carry(kind, blessState, prefixOrWetness, 1);
        // Set after carrying, so the piece starts at exactly the durability the test asks for.
        player.carriedItems[index].durability = durability;
        player.equipment[slot] = index;
        return index;
    }

    // The message rows as the player sees them, blanks squeezed.
    static std::string shownRows() {
        std::string out;
        for (int row = 19; row <= 21; ++row) {
            // The blank added to each row keeps the last word of one row from running into the
            // first word of the next.
            for (char c : memterm::rowText(row) + " ") {
                if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
                out += c;
            }
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
};

// The draws of one step, in order, for each piece and what protects it, and
// the durability left.
TEST_F(Wear, DrawsOfOneStepInOrder) {
    enum Call { Weapon, Clothes, Armour };
    struct Case {
        const char* what;
        Call call;
        int kind;
        int blessState;
        int prefix;
        bool covered;
        bool durabilityAmulet;
        int floorKind;
        // Answers are handed out in the order of the draws, and requests lists the bound of each
        // draw in that same order.
        std::vector<int> answers;
        std::vector<int> requests;
        int durabilityAfter;
    };
    // A 0 on the piece's own chance costs one point; the bound is 20 for a weapon, 21 for armour,
    // 17 for cloth and 10 when cursed. Protection draws out of 2 come first, and a 1 there spares
    // the piece though its chance is still drawn. Then the floor or the prefix may draw out of 3,
    // where 0 changes the loss by one. For the fragile sword on a hard floor, 10 loses 1, the
    // floor's 1 does nothing, and the prefix's 0 takes another, leaving 8.
    const std::vector<Case> cases = {
        {"weapon spared", Weapon, Sword, 0, -1, false, false, KindOrdinary, {1}, {20}, 10},
        {"weapon worn", Weapon, Sword, 0, -1, false, false, KindOrdinary, {0}, {20}, 9},
        {"cursed weapon", Weapon, Sword, -1, -1, false, false, KindOrdinary, {0}, {10}, 9},
        {"amulet spares, chance still drawn", Weapon, Sword, 0, -1, false, true, KindOrdinary, {1, 0}, {2, 20}, 10},
        {"amulet lets it wear", Weapon, Sword, 0, -1, false, true, KindOrdinary, {0, 0}, {2, 20}, 9},
        {"cloth under armour spared", Clothes, Shirt, 0, -1, true, false, KindOrdinary, {1, 0}, {2, 17}, 10},
        {"cloth under armour, amulet", Clothes, Shirt, 0, -1, true, true, KindOrdinary, {0, 0, 0}, {2, 2, 17}, 9},
        {"bare cloth", Clothes, Shirt, 0, -1, false, false, KindOrdinary, {0}, {17}, 9},
        {"cursed cloth", Clothes, Shirt, -1, -1, false, false, KindOrdinary, {0}, {10}, 9},
        {"armour", Armour, Mail, 0, -1, false, false, KindOrdinary, {0}, {21}, 9},
        {"worn-out floor takes one more", Armour, Mail, 0, -1, false, false, KindWornOut, {0, 0}, {21, 3}, 8},
        {"worn-out floor spares the extra", Armour, Mail, 0, -1, false, false, KindWornOut, {0, 1}, {21, 3}, 9},
        {"hard floor gives it back", Weapon, Sword, 0, -1, false, false, KindHard, {0, 0}, {20, 3}, 10},
        {"sturdy gives it back", Weapon, Sword, 0, PrefixSturdy, false, false, KindOrdinary, {0, 0}, {20, 3}, 10},
        {"fragile takes one more", Armour, Mail, 0, PrefixFragile, false, false, KindOrdinary, {0, 0}, {21, 3}, 8},
        {"no prefix roll once the floor acted", Weapon, Sword, 0, PrefixSturdy, false, false, KindWornOut, {0, 0},
         {20, 3}, 8},
        {"a floor that does not act leaves the prefix its roll", Weapon, Sword, 0, PrefixFragile, false, false, KindHard,
         {0, 1, 0}, {20, 3, 3}, 8},
        {"other prefixes draw nothing", Armour, Mail, 0, PrefixHighQuality, false, false, KindOrdinary, {0}, {21}, 9},
        {"cloth never rolls a prefix", Clothes, Shirt, 0, PrefixFragile, false, false, KindOrdinary, {0}, {17}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once and will run TearDown once more after the body,
        // so both must bear being repeated.
        SetUp();
        dungeon[0].kind = c.floorKind;
        const int slot = c.call == Weapon ? SlotMainWeapon : c.call == Clothes ? SlotClothShirt : SlotChest;
        // This index is read again after the covering mail and the amulet are carried, so the case
        // counts on later pieces not moving it.
        const int index = wear(slot, c.kind, 10, c.blessState, c.prefix);
        // Only the clothes step is called in these cases, so the mail adds its protection draw
        // without wearing itself.
        if (c.covered) wear(SlotChest, Mail, 10);
        if (c.durabilityAmulet) wear(SlotAmulet, Amulet, 0);
        scriptRandomAnswers(c.answers);
        if (c.call == Weapon) player.wearDownWeapon(false);
        if (c.call == Clothes) player.wearDownClothes();
        if (c.call == Armour) player.wearDownArmour();
        EXPECT_EQ(scriptedDrawRequests(), c.requests);
        EXPECT_EQ(player.carriedItems[index].durability, c.durabilityAfter);
        TearDown();
    }
}

// A warning at the last point, given once; the next wearing step ends the
// piece. Each message waits for the space bar alone.
TEST_F(Wear, LastPointWarnsOnceThenThePieceBreaks) {
    wear(SlotMainWeapon, Sword, 2);
    scriptRandomAnswers({0});
    // The x must be swallowed without closing the message. If it closed it, the space would stay
    // queued and the count of pending keys below would not be 0.
    memterm::pushKeys("x ");
    player.wearDownWeapon(false);
    EXPECT_EQ(shownRows(), "Your iron sword is about to break down. Press space.");
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.carriedItems[0].durability, 1);

    // Back at 1 on a hard floor: no second warning, nothing waits.
    dungeon[0].kind = KindHard;
    // The first 0 takes the last point and the second lets the hard floor return it. The return
    // counts before the piece is judged, so the sword stays at 1 instead of breaking.
    scriptRandomAnswers({0, 0});
    player.wearDownWeapon(false);
    EXPECT_EQ(player.carriedItems[0].durability, 1);
    EXPECT_EQ(messageLog.lines[0], "");

    dungeon[0].kind = KindOrdinary;
    scriptRandomAnswers({0});
    memterm::pushKeys(" ");
    player.wearDownWeapon(false);
    EXPECT_EQ(shownRows(), "Your iron sword is cut in half! Press space.");
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.mainWeapon, -1);
}

TEST_F(Wear, FragileBreaksFromTwoWithoutAWarning) {
    wear(SlotChest, Mail, 2, 0, PrefixFragile);
    // The first 0 takes one point and the second takes the fragile extra, so 2 falls straight to
    // 0. The step never rests at 1, where the warning is given, and one space is enough.
    scriptRandomAnswers({0, 0});
    memterm::pushKeys(" ");
    player.wearDownArmour();
    EXPECT_EQ(shownRows(), "Your fragile chain mail is torn into pieces! Press space.");
    EXPECT_TRUE(player.carriedItems.empty());
    EXPECT_EQ(player.chestArmour, -1);
}

TEST_F(Wear, MessagesNameThePieceAndItsNumber) {
    struct Case {
        int slot;
        int kind;
        int durability;
        // Passed to wear() as its last argument; 40 puts "wet" into the name, while -1 adds no
        // word.
        int wetness;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {SlotClothGloves, Gloves, 1, -1, "Your silk gloves are torn into pieces! Press space."},
        {SlotClothGloves, Gloves, 2, -1, "Your silk gloves are about to break down. Press space."},
        {SlotClothShirt, Shirt, 2, 40, "Your wet linen shirt is about to break down. Press space."},
        {SlotClothShirt, Shirt, 1, -1, "Your linen shirt is torn into pieces! Press space."},
        {SlotBoots, Boots, 1, -1, "Your iron boots are torn into pieces! Press space."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SetUp();
        wear(c.slot, c.kind, c.durability, 0, c.wetness);
        // One answer is enough because a single piece is worn and the empty slots draw nothing. It
        // takes a piece from 2 to 1 for the warning, or from 1 to 0 for the break.
        scriptRandomAnswers({0});
        memterm::pushKeys(" ");
        if (c.slot == SlotBoots) {
            player.wearDownArmour();
        } else {
            player.wearDownClothes();
        }
        EXPECT_EQ(shownRows(), c.shown);
        TearDown();
    }
    // A weapon is always "is", even for a name that ends in s.
    SetUp();
    // Redefines the dagger's kind under a plural name; gloves and boots get "are" above, but a
    // weapon keeps "is".
    defineKind(Dagger, "twin fangs", ClassWeapon, GripOneHanded, 1, 4);
    wear(SlotMainWeapon, Dagger, 1);
    scriptRandomAnswers({0});
    memterm::pushKeys(" ");
    player.wearDownWeapon(false);
    EXPECT_EQ(shownRows(), "Your twin fangs is cut in half! Press space.");
}

TEST_F(Wear, ABrokenMainWeaponGivesItsPlaceToTheSecond) {
    wear(SlotMainWeapon, Sword, 1);
    wear(SlotSecondWeapon, Dagger, 7);
    // One answer covers the whole step: the dagger that moves into the main hand does not wear in
    // the same call.
    scriptRandomAnswers({0});
    memterm::pushKeys(" ");
    player.wearDownWeapon(false);
    ASSERT_EQ(player.carriedItems.size(), 1u);
    // Erasing the sword moves the dagger's record from index 1 to 0, and the main slot must follow
    // it there.
    EXPECT_EQ(player.mainWeapon, 0);
    EXPECT_EQ(player.secondWeapon, -1);
    EXPECT_EQ(player.carriedItems[0].type, Dagger);
    // The second hand is now empty: its wear draws nothing.
    player.wearDownWeapon(true);
    EXPECT_TRUE(scriptedDrawRequests() == std::vector<int>{20});
}

// The shirt breaks first; the pieces after it wear through their slots as
// the erase and the sort left them.
TEST_F(Wear, ClothesGoOnAfterTheShirtBreaks) {
    carry(Dart, 0, -1, 1, 5);  // a record before the clothes, so indices move
    wear(SlotClothSocks, Socks, 5);
    wear(SlotClothShirt, Shirt, 1);
    wear(SlotClothTrousers, Trousers, 5);
    wear(SlotClothCap, Cap, 5);
    wear(SlotClothGloves, Gloves, 5);
    // Every piece wears: the shirt goes from 1 to 0 and breaks, and the other four go from 5 to 4.
    scriptRandomAnswers({0, 0, 0, 0, 0});
    memterm::pushKeys(" ");
    player.wearDownClothes();
    // Five draws mean each piece had one turn. A slot left with an old index after the erase could
    // wear the wrong record, which the durability check below would show as a 5 or a 3.
    EXPECT_EQ(scriptedDrawRequests(), (std::vector<int>{17, 17, 17, 17, 17}));
    EXPECT_EQ(player.clothShirt, -1);
    for (int slot : {SlotClothTrousers, SlotClothCap, SlotClothGloves, SlotClothSocks}) {
        // Stops the test before a lost slot's -1 is used as an index.
        ASSERT_GE(player.equipment[slot], 0);
        const ItemData& piece = player.carriedItems[player.equipment[slot]];
        EXPECT_EQ(piece.durability, 4) << itemTypes[piece.type].name;
    }
    // Six records were carried and only the shirt is gone.
    EXPECT_EQ(player.carriedItems.size(), 5u);
}

// Only the hands and the worn pieces wear: never the thrown stack, the
// readied swap weapons or a carried spare, and an empty slot draws nothing.
TEST_F(Wear, OnlyWornPiecesWear) {
    // All four pieces have a single point or are spares, so a wrongly worn one could break and
    // leave the pack short.
    wear(SlotThrownWeapon, Dart, 1);
    wear(SlotMainHandSwap, Sword, 1);
    wear(SlotSecondHandSwap, Shield, 1);
    // Carried but put in no slot, so the armour step must pass it by even though it is chest
    // armour.
    carry(Mail, 0, -1, 1);
    player.wearDownWeapon(false);
    player.wearDownWeapon(true);
    player.wearDownClothes();
    player.wearDownArmour();
    // No draw at all covers both rules: the pieces outside the wearing slots are not tried, and
    // the empty slots ask for nothing.
    EXPECT_TRUE(scriptedDrawRequests().empty());
    EXPECT_EQ(player.carriedItems.size(), 4u);
}

}  // namespace wear_tests
