// The identification picker as the sages' service uses it.
#include "world/identify_picker.h"

#include <gtest/gtest.h>

#include "tests/items/item_list_fixture.h"

namespace identify_picker_tests {

using namespace itemlist;

// Feeds scripted keys to player.chooseItemToIdentify and checks what it returns: the pack index of
// the item taken, or -1 when none is. The argument sets the rules: with 0 known kinds are refused
// and a leave key ends the list at once, with 1 known kinds are taken and leaving has to be
// confirmed.
class IdentifyPicker : public ItemListTest {};

TEST_F(IdentifyPicker, AServiceTakesOnlyMagicItemsOfUnknownKinds) {
    carry(Sword);
    carry(RedPotion);
    carry(BluePotion);
    carry(Ring);
    // Knowledge belongs to the kind, not to the carried item: index 1 is now refused, while the
    // blue potion at index 2 can still be taken.
    player.identifiedTypes[RedPotion] = 1;
    // The sword, the known potion: refused; the unknown potion is taken.
    memterm::pushKeys("i2i\n2i");
    EXPECT_EQ(player.chooseItemToIdentify(0), 2);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_TRUE(memterm::printed("    8 = up     page down = next page     i = identify a potion/wand/ring/amulet", 0, 0,
                                 Cyan));
    EXPECT_TRUE(memterm::printed("    2 = down   page up = previous page   z = exit", 0, 1, Cyan));
    EXPECT_TRUE(memterm::printed(std::string(80, '-'), 0, 2, Cyan));
    EXPECT_TRUE(memterm::printed("|", 0, 0, Cyan));
    EXPECT_TRUE(memterm::printed("|", 79, 1, Cyan));
    EXPECT_TRUE(memterm::printed("Eq.  Qty.  Durab.  Base+  Weight  Name", 0, 3, Cyan));
}

TEST_F(IdentifyPicker, AServiceIsLeftAtOnce) {
    carry(Ring);
    for (const char* key : {"z", "Z", "\x1b", "`"}) {
        SCOPED_TRACE(key);
        memterm::pushKeys(key);
        EXPECT_EQ(player.chooseItemToIdentify(0), -1);
        EXPECT_FALSE(memterm::findText("Exiting will waste the charge."));
    }
}

TEST_F(IdentifyPicker, AnEffectTakesKnownKindsAndAsksBeforeLeaving) {
    carry(Ring);
    player.identifiedTypes[Ring] = 1;
    memterm::pushKeys("i");
    EXPECT_EQ(player.chooseItemToIdentify(1), 0);
    // The N keeps the list open, so the second ` has to ask again, and its Y ends the call with
    // -1.
    memterm::pushKeys("`xN`Y");  // no, then yes
    EXPECT_EQ(player.chooseItemToIdentify(1), -1);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
}

TEST_F(IdentifyPicker, AnEmptyPackSaysSo) {
    EXPECT_EQ(player.chooseItemToIdentify(0), -1);
    EXPECT_EQ(pendingMessage(), "Your inventory is empty! ");
}

}  // namespace identify_picker_tests
