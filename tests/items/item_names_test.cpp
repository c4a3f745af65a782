// Item names, articles and plurals.
#include "items/item_names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "items/appearance.h"
#include "tests/support/item_kinds_fixture.h"

namespace item_names_tests {

// The values are rows of itemTypes and also index player.identifiedTypes. Long has a name of 63
// letters, there to overrun the length of a composed name.
enum Kind : int { Sword = 1, Plate = 2, Socks = 3, Bread = 4, Healing = 5, Frost = 6, Speed = 7, Long = 8 };

class ItemNames : public ItemKindsTest {
protected:
    void SetUp() override {
        ItemKindsTest::SetUp();
        defineKind(Sword, "sword", ClassWeapon, GripOneHanded, 2, 6);
        defineKind(Plate, "plate", ClassArmour, WearChest, 3, 0);
        defineKind(Socks, "linen socks", ClassCloth, WearFeet, 1, 0);
        defineKind(Bread, "bread", ClassFood, 0, 0, 0);
        defineKind(Healing, "potion of healing", ClassPotion, 0, PotionHealFull, 0);
        defineKind(Frost, "wand of frost", ClassWand, 0, WandFrost, 0);
        defineKind(Speed, "ring of speed", ClassAccessory, WearRing, AccessorySpeed, 0);
        defineKind(Long, std::string(63, 'l').c_str(), ClassWeapon, GripOneHanded, 1, 2);
    }
};

// A prefix shows only on an identified item, while wetness shows on cloth either way: 0 and above
// is wet, -1 is dry. Food and potions ignore the value. Numbers 32 and 34 still put "Undefined"
// before the name, but from 35 the word stands alone. A kind just below or above the table gives
// an empty text.
TEST_F(ItemNames, FormattedNames) {
    const struct {
        int type, prefix, identified;
        const char* name;
    } cases[] = {
        {Sword, PrefixHeavy, 1, "heavy sword"},
        {Sword, PrefixHeavy, 0, "sword"},
        {Sword, -1, 1, "sword"},
        {Plate, PrefixDeflecting, 1, "deflecting plate"},
        {Plate, PrefixBloodBane, 1, "blood bane plate"},
        {Plate, 32, 1, "Undefined plate"},
        {Plate, 34, 1, "Undefined plate"},
        {Plate, 35, 1, "Undefined"},
        {Plate, 1000, 0, "plate"},
        {Socks, 0, 0, "wet linen socks"},
        {Socks, 700, 1, "wet linen socks"},
        {Socks, -1, 1, "linen socks"},
        {Bread, 5, 1, "bread"},
        {Healing, 3, 1, "potion of healing"},
        {-1, -1, 0, ""},
        {ItemTypeCount, -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatItemName(c.type, c.prefix, c.identified), c.name);
    }
    // A composed name longer than 71 characters is cut there.
    const std::string longName = formatItemName(Long, PrefixHeartSeeking, 1);
    // The prefix and its blank take 14 letters, so 14 and 63 make 77, and the cut at 71 leaves 57
    // of the name.
    EXPECT_EQ(longName, ("heart seeking " + std::string(63, 'l')).substr(0, 71));
    // Two names in one expression are two texts.
    EXPECT_EQ(formatItemName(Sword, PrefixHeavy, 1) + "/" + formatItemName(Plate, -1, 0), "heavy sword/plate");
}

TEST_F(ItemNames, ShownNameUsesTheAppearanceUntilTheKindIsKnown) {
    // Each of the three classes has one kind here, so one answer for each shuffle is enough, in
    // the order of the calls below. Changing that order changes the looks expected in the table.
    scriptRandomAnswers({0, 1, 2});
    shufflePotionAppearances();
    shuffleWandAppearances();
    shuffleAccessoryAppearances();
    const struct {
        int type;
        const char* unknown;
        const char* known;
    } cases[] = {
        {Healing, "purple potion", "potion of healing"},
        {Frost, "yellow wand", "wand of frost"},
        {Speed, "old ring", "ring of speed"},
        {Sword, "heavy sword", "heavy sword"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.known);
        ItemData item;
        item.type = c.type;
        // The item itself is identified throughout, so the change of name comes from
        // identifiedTypes alone. The sword has no look to hide behind and reads the same both
        // times.
        item.identified = 1;
        item.prefixOrWetness = c.type == Sword ? PrefixHeavy : -1;
        player.identifiedTypes[c.type] = 0;
        EXPECT_EQ(shownItemName(item), c.unknown);
        player.identifiedTypes[c.type] = 1;
        EXPECT_EQ(shownItemName(item), c.known);
    }
}

// Keys are tried before the first letter. By letter a small y counts as a vowel, hence "an yew
// bow", but "yellow" is a key and gets "a". Capital vowels do not count, so "Orb" gets "a". Each
// phrase ends in a blank, which is why the empty name yields "a" and two blanks.
TEST(ItemArticles, ArticleByKeyThenByFirstLetter) {
    const struct {
        const char* name;
        const char* phrase;
    } cases[] = {
        {"yellow potion", "a yellow potion "},
        {"yellow wand", "a yellow wand "},
        {"orange potion", "an orange potion "},
        {"old ring", "an old ring "},
        {"purple potion", "a purple potion "},
        {"wet linen socks", "a pair of wet linen socks "},
        {"spiky leather gauntlets", "a pair of spiky leather gauntlets "},
        {"cashmere gloves", "a pair of cashmere gloves "},
        {"firemead", "a bottle of firemead "},
        {"volcanic honey", "a jar of volcanic honey "},
        {"warm goo", "a pile of warm goo "},
        {"yew bow", "an yew bow "},
        {"ice axe", "an ice axe "},
        {"Ikuazz's eye", "a Ikuazz's eye "},
        {"Orb", "a Orb "},
        {"", "a  "},
        {"leather greaves", "a pair of leather greaves "},
        {"blessed leather boots", "a pair of blessed leather boots "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        EXPECT_EQ(addIndefiniteArticle(name), c.phrase);
        // Guards against the phrase being built in the caller's own string, which would spoil a
        // name that is used again.
        EXPECT_EQ(name, c.name) << "the caller's text is not changed";
    }
}

// Kinds that come in a container take the plural on the container, as in "bottles of firemead". In
// names with "of" the noun before it changes, even behind another word: "exploding potion of acid"
// becomes "exploding potions of acid". A final small s takes "es", but the match minds the case,
// so "GLASS" only gets an s. Every result ends in a blank.
TEST(ItemPlurals, PluralByTheFirstRuleThatApplies) {
    const struct {
        const char* name;
        const char* plural;
    } cases[] = {
        {"arrow", "arrows "},
        {"purple potion", "purple potions "},
        {"everburning leaf", "everburning leaves "},
        {"firemead", "bottles of firemead "},
        {"volcanic honey", "jars of volcanic honey "},
        {"warm goo", "piles of warm goo "},
        {"exploding potion of acid", "exploding potions of acid "},
        {"potion of healing", "potions of healing "},
        {"piece of frostwood", "pieces of frostwood "},
        {"lump of coal", "lumps of coal "},
        {"pile of ash", "piles of ash "},
        {"glass", "glasses "},
        {"leather boots  ", "leather boots  es "},
        {"GLASS", "GLASSs "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pluralizeItemName(c.name), c.plural);
    }
}

}  // namespace item_names_tests
