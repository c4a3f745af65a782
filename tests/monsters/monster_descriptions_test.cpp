/*
 * Pins down the lookup from a monster's display name to its examination text, and the table of
 * rows behind it. One group of tests feeds names to the lookup and compares whole texts or
 * openings. The other reads the table and checks its order, its uniqueness and the shape of each
 * text. The table tests call the lookup once before they read the rows, so they hold even if the
 * table is only filled on first use. The expected order of names is kept here as a second copy, so
 * a change to the rows has to be made in both places.
 */
#include "monsters/monster_descriptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

// Expected for a name that matches no row, the empty name included; a failed lookup still gives a
// printable sentence.
const char* const fallback = "Hmm, one can't say anything about this being. Strange.";
const char* const ratText = "This rodent, although surprisingly aggressive, looks like the most ordinary being here.";

// Position matters: entry i is compared with row i of the table, so a new monster goes in at the
// same place here as there.
const char* const rowNames[] = {
    "rat", "bat", "arctic chameleon", "winter ant", "spear-horn deer", "frost crab", "carrion vulture",
    "blood pixie", "mud monster", "unknown larva", "goblin duelist", "kobold archer", "twisted cat",
    "toxic snake", "war raven", "blink worm", "slush ooze", "thorny beetle", "gnome marksman", "yeti child",
    "tar sludge", "walrus", "giant ant", "jelly slime", "sabre-clawed wolverine", "cave kangaroo",
    "halfling slinger", "animated snowman", "vudezil leech", "translucent dire fox", "horror spider",
    "three-armed skeleton", "cold-heart harpy", "snow piranha", "blue orc", "cryomancer", "polar crocodile",
    "unstable golem", "wolf", "lynx", "zombie", "dragonfly", "floating eye", "deep dwarf", "yeti",
    "enchanted icicle", "rust predator", "ettin", "centaur archer", "frostbite wisp", "orc slavemaster",
    "troll spearthrower", "polar bear", "snow leopard", "ghoul", "swarm of iceflies", "chupacabra",
    "snow serpent", "spike beast", "rothe", "ogre", "ice walker", "imp", "fiery fog", "black elf archer",
    "doppelganger", "sharpshooter", "floating wall", "hrimthurs", "liquid wight", "earth elemental",
    "hellhound", "ice ooze", "genie", "air elemental", "wintry treant", "clay golem", "rolling boulder",
    "strange tentacle", "fairy bowman", "shadow", "fluff dragon", "fire elemental", "snow diver",
    "pyromancer", "dust cloud", "recycler", "mummy", "animated sword", "demonic crossbowman",
    "ice elemental", "wyvern", "snow walker", "minotaur", "orb of destruction", "gargoyle",
    "razor-wing penguin", "black elf hunter", "iceman", "ghastly assassin", "demon",
    "manifestation of energy", "wraith", "ice statue", "illusion", "spike golem", "fiend", "chilling fog",
    "ghost", "mammoth", "pale siren", "degrader", "ice-water drake", "poltergeist", "balor", "mindflayer",
    "lich", "blood beast", "electric creature", "lost soul", "iron archon", "behemoth", "revenant",
    "fallen angel", "vampire", "flying skull", "red dragon", "gelid mutant", "efreet", "chimera", "wyrm",
    "massive tentacle", "abomination", "frozen sphinx", "titan", "frost devil", "Vir've", "Ikuazz",
    "Omuerp", "Nonehes", "Uramesiel",
};

// Pins the order of the variant words: "superior" comes first, then one of the others. "superior
// quick rat" therefore reaches the rat row, while "quick superior rat" does not. What remains must
// equal a row name exactly, so capitals, plurals and stray blanks all end in the fallback.
TEST(MonsterDescriptions, LookUpTakesOffOneVariantWordOfEachKind) {
    struct Case {
        const char* name;
        bool ratRow;
    };
    const Case cases[] = {
        {"rat", true},         {"quick rat", true},  {"superior rat", true}, {"fierce rat", true},
        {"tough rat", true},   {"agile rat", true},  {"superior quick rat", true},
        {"quick superior rat", false}, {"Rat", false}, {"rats", false}, {"rat ", false},
        {"quickrat", false},   {"", false},          {"quick ", false},      {" rat", false},
        {"giant rat", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monsterDescription(c.name), c.ratRow ? ratText : fallback) << '"' << c.name << '"';
    }
}

TEST(MonsterDescriptions, QuotedRowsAreExact) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"rat", ratText},
        {"arctic chameleon",
         "Normally arctic chameleons use their shifting colors as a way to hide from danger. Now it seems "
         "they've formed color-coded beastial factions in the shifting dungeon environment."},
        {"doppelganger",
         "It looks... just like you? What? Do you really have a nose like that? Oh wait, it also wants you "
         "dead, possibly to become the only real you."},
        {"frost devil",
         "Devil is an honorary title given to demons on the very highest hierarchical tier for furthering "
         "Hell's sadistic plans considerably."},
        {"Vir've",
         "A lieutenant of the invading demonic forces, this feminine demon looks like a teacher, trainer or "
         "perhaps an instructor of lesser troops. You certainly wouldn't like to get punished by her as she "
         "seems to have very sharp eyes for weakness."},
        {"Uramesiel",
         "The general of the invading demonic forces, this bastard is behind the whole invasion, comfortably "
         "drenched in the pale blood of virgins while others do the dirty work. He seems to be ever shifting, "
         "at times blurred and at others as if his whole body was mirror-twisted."},
    };
    for (const Case& c : cases) EXPECT_EQ(monsterDescription(c.name), c.text) << c.name;
    // A variant word is taken off a named demon too. The index 5 is Uramesiel's place in the cases
    // above, so a case added before it shifts this line.
    EXPECT_EQ(monsterDescription("superior Uramesiel"), cases[5].text);

    const std::pair<const char*, const char*> ranks[] = {
        {"Ikuazz", "A captain of the invading demonic forces"},
        {"Omuerp", "A major of the invading demonic forces"},
        {"Nonehes", "A colonel of the invading demonic forces"},
    };
    // rfind with start 0 can only match at the very beginning, so a result of 0 means the text
    // starts with the opening.
    for (auto [name, opening] : ranks) EXPECT_EQ(monsterDescription(name).rfind(opening, 0), 0u) << name;
}

TEST(MonsterDescriptions, TableHoldsItsRowsInOrderOnce) {
    monsterDescription("rat");
    // Taken as a copy, so its size is still the old one when it is compared after the second
    // lookup.
    const std::vector<MonsKuvaus> first = monsterDescriptions();
    // Must stop the test on failure, since the loop uses the table's index on rowNames and a
    // longer table would read past its end.
    ASSERT_EQ(first.size(), std::size(rowNames));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, rowNames[i]) << "row " << i + 1;
        // insert reports false in second when the name is already in the set, which is how a
        // repeated row shows up.
        EXPECT_TRUE(seen.insert(first[i].name).second) << first[i].name;
    }
    // Another lookup must not fill the table again, or the rows would appear twice.
    monsterDescription("wolf");
    EXPECT_EQ(monsterDescriptions().size(), first.size());
}

TEST(MonsterDescriptions, TextsFitTheExaminationScreen) {
    monsterDescription("rat");
    for (const MonsKuvaus& row : monsterDescriptions()) {
        SCOPED_TRACE(row.name);
        const std::string& text = row.description;
        EXPECT_GE(text.size(), 75u);
        EXPECT_LE(text.size(), 270u);
        std::size_t run = 0;
        for (char ch : text) {
            // A byte outside ASCII fails whether char is signed (it is negative, below 32) or
            // unsigned (it is above 126). The cast prints the code instead of the raw character.
            EXPECT_TRUE(ch >= 32 && ch < 127) << static_cast<int>(ch);
            EXPECT_NE(ch, '"');
            EXPECT_NE(ch, '@');
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(ch)));
            // Counts the characters since the last blank. A hyphen does not end a run:
            // "mirror-twisted." counts as 15.
            run = ch == ' ' ? 0 : run + 1;
            EXPECT_LE(run, 59u);
        }
        // Each row must be reachable by its own name; one that the lookup cut down as a variant
        // would come back with another text.
        EXPECT_EQ(monsterDescription(row.name), text);
    }
}

}  // namespace
