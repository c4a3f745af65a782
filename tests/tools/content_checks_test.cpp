/*
 * Feeds whole data tables, as text in memory, to the parsers and content checks and compares the
 * first error message with the expected one. The shipped tables must pass untouched; the fault
 * tests then edit a copy of their lines, so the files themselves never change. Line numbers are
 * worked out from the edited copy, which keeps the tests valid when rows are added to the shipped
 * tables. The spawning rule is tested apart from these, on monster kinds built in code.
 */
#include "tools/datac/content_checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path is taken from the source folder, so the test does not depend on the working directory.
// A file that cannot be opened gives an empty list.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/" + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Each line gets its line end back, the last one too, so element i of the list is line i + 1 of
// the text the parser counts.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Answers a line number counted from 1, as the error messages do, and 0 when no line matches.
// Callers subtract 1 to index the list.
int lineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Searching backwards from position 0 can match only at the start of the line. The
        // trailing space in a start such as "rat " keeps it from matching a longer name that
        // begins with the same letters.
        if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Parses the text and runs the content checks; the message of the first
// failure, or "" when the table passes.
std::string firstFailure(bool items, const std::string& text) {
    std::istringstream in(text);
    // Parsing and checking share one try block, so a fault counts the same whichever of them finds
    // it. Any other exception passes through and fails the test.
    try {
        if (items) {
            datac::checkItemKinds(datac::parseItemTable(in, "data/items.txt"));
        } else {
            datac::checkMonsterKinds(datac::parseMonsterTable(in, "data/monsters.txt"));
        }
    } catch (const datac::DataError& error) {
        return error.what();
    }
    return "";
}

// The baseline for the fault cases: each of them changes one row, so its message can be blamed on
// that row only while the unchanged tables give none.
TEST(ContentChecks, ShippedTablesPass) {
    EXPECT_EQ(firstFailure(true, joinLines(readLines("data/items.txt"))), "");
    EXPECT_EQ(firstFailure(false, joinLines(readLines("data/monsters.txt"))), "");
}

// One fault per case, made in a copy of the shipped table: the row that
// begins with `row` is replaced by `replacement` (removed when it is empty;
// with an empty `row` the replacement is added at the end). The message
// points at the changed row, or at the header line for a rule that no single
// row breaks.
struct Fault {
    const char* what;
    bool items;
    std::string row;
    std::string replacement;
    bool atHeader;
    // The text after the file and line, which the test puts in front. It is compared whole, so
    // rewording a check's message means changing it here too.
    std::string message;
};

TEST(ContentChecks, EachFaultStopsWithFileLineAndMessage) {
    // The end of the ogre row from the speed onward, for cases whose fault lies in an earlier
    // column. It begins with a space because it is joined straight onto the last number before it.
    const std::string monsterTail = " 1000 1000 161 20 3 11 11 - 0 1 0";
    // Only the first failure is seen, so a replacement must satisfy every rule that is tested
    // before the one it is meant to break. The ogre rows show this: the level case has 20 where 22
    // is expected, while the others keep 22 and so get as far as their own fault. Action costs 0
    // and 900 are separate cases because they give different messages.
    const Fault faults[] = {
        {"misspelt kind", false, "\"kobold archer\"", "\"kobold bowman\" k green 4 24 4 6 32 292 1000 1000 3 20 1 2 2 - 1 1 0",
         false, "row 11 must be \"kobold archer\", not \"kobold bowman\""},
        {"live row after the ordinary kinds", false, "", "\"ice troll\" T lightcyan 50 231 35 59 170 200 1000 1000 104032 20 6 25 25 - 0 1 0",
         false, "\"ice troll\": kinds are the 136 names of the description table"},
        {"demon's name", false, "rat ", "Ikuazz r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0", false,
         "name is reserved for a named demon"},
        {"variant word", false, "rat ", "\"quick rat\" r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0", false,
         "name begins with the variant word 'quick '"},
        {"name too long for a variant word", false, "rat ",
         std::string(61, 'm') + " r brown 1 10 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0", false,
         "name is longer than 60 characters"},
        {"no hit points", false, "rat ", "rat r brown 1 0 1 3 23 298 1000 1000 1 20 1 0 0 - 0 1 0", false,
         "\"rat\": hit points must be at least 1"},
        {"wrong level", false, "ogre", "ogre O brown 20 105 16 26 86 256" + monsterTail, false,
         "\"ogre\": level 20, expected 22"},
        {"speed 0", false, "ogre", "ogre O brown 22 105 16 26 86 256 0 1000 161 20 3 11 11 - 0 1 0", false,
         "\"ogre\": speed 0 is outside 500..2000"},
        {"action cost 0", false, "ogre", "ogre O brown 22 105 16 26 86 256 1000 0 161 20 3 11 11 - 0 1 0", false,
         "action cost must be at least 1"},
        {"action cost not 1000", false, "ogre", "ogre O brown 22 105 16 26 86 256 1000 900 161 20 3 11 11 - 0 1 0", false,
         "\"ogre\": cost 900 must be 1000"},
        {"regeneration period 0", false, "ogre", "ogre O brown 22 105 16 26 86 256 1000 1000 161 0 3 11 11 - 0 1 0", false,
         "\"ogre\": regper 0 is outside 5..50"},
        {"hit points far above the band", false, "ogre", "ogre O brown 22 9999 16 26 86 256" + monsterTail, false,
         "\"ogre\": hp 9999 is outside 35..315"},
        {"ability the kind does not have", false, "ogre",
         "ogre O brown 22 105 16 26 86 256 1000 1000 161 20 3 11 11 Poisonous 0 1 0", false,
         "\"ogre\": ability 5, expected 0"},
        {"glyph not a letter", false, "ogre", "ogre & brown 22 105 16 26 86 256" + monsterTail, false,
         "\"ogre\": glyph must be a letter"},
        {"floating wall as a letter", false, "\"floating wall\"",
         "\"floating wall\" W lightgrey 25 147 18 30 95 250 700 1000 323 20 3 12 12 DeflectsMissiles 0 0 0", false,
         "\"floating wall\" must have glyph '#'"},
        {"terrain-specific kind that never matches a terrain", false, "\"ice walker\"",
         "\"ice walker\" W red 23 109 17 27 89 254 1000 1000 203 20 3 11 11 TerrainSpecific 0 1 0", false,
         "\"ice walker\": a terrain-specific kind must be light grey, light cyan or white"},

        {"armour on a ring's place", true, "\"iron boots\"", "\"iron boots\" Armour Ring [ lightgrey 25 158 3 55 4 0 0",
         false, "\"iron boots\": armour sub-kind must be 3..8"},
        {"potion kind without a row", true, "\"potion of antidote\"", "", true, "potion kind 14 has no row"},
        {"ring worn as an amulet", true, "\"ring of stealth\"",
         "\"ring of stealth\" Accessory Amulet \"\\\"\" lightgrey 19 178 0 0 13 0 0", false,
         "\"ring of stealth\": accessory kind 13 is worn as a ring (sub-kind 9)"},
        {"required kind missing", true, "firemead", "", true, "required kind \"firemead\" is missing"},
        {"required kind of the wrong class", true, "dart ", "dart Food - % lightgrey 5 5 1 0 0 0 0", false,
         "\"dart\" must be Ammunition"},
        {"crafting hole", true, "\"elm longbow\"", "", true, "no target for grade 3 crafting: Weapon, grip 2, level 20"},
        {"name read with 'an'", true, "\"horn bow\"", "\"yew bow\" Weapon Bow } brown 15 147 3 45 4 15 0", false,
         "\"yew bow\": a name beginning with 'y' reads \"an yew bow\""},
        {"irregular plural", true, "\"bone javelin\"", "\"throwing knife\" Ammunition - { white 20 3 1 0 5 13 0", false,
         "\"throwing knife\": plural would read \"throwing knifes\""},
        {"pair without a key", true, "\"demonhide legguard\"",
         "\"demonhide greaves\" Armour Legs [ red 50 308 5 80 11 0 0", false,
         "\"demonhide greaves\": worn in pairs but contains no pair key"},
        {"plural shield read with 'a'", true, "\"demonhide aegis\"",
         "\"demonhide bucklers\" Armour Shield [ red 50 308 7 80 14 0 0", false,
         "\"demonhide bucklers\": a plural name reads \"a demonhide bucklers\"; add it to the pair keys of "
         "items/item_words.h or name it in the singular"},
        {"plural weapon read with 'an'", true, "\"iron hand axe\"",
         "\"iron claws\" Weapon OneHanded ) lightgrey 15 130 5 45 4 13 0", false,
         "\"iron claws\": a plural name reads \"an iron claws\"; add it to the pair keys of items/item_words.h or "
         "name it in the singular"},
        {"shortcut piece below the kit's durability", true, "\"leather cuirass\"",
         "\"leather cuirass\" Armour Chest [ brown 5 38 8 15 3 0 0", false,
         "\"leather cuirass\": max durability 15 is below the 20 the shortcut kit gives"},
        {"weaker armour deeper down", true, "\"mithril hauberk\"",
         "\"mithril hauberk\" Armour Chest [ lightcyan 35 218 9 65 5 0 0", false,
         "\"mithril hauberk\": armour 5 at level 35 is below the 7 of \"bronze breastplate\" at level 15"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // The same path that firstFailure hands to the parser as the table's name, so it must
        // match the beginning of the message.
        const std::string path = fault.items ? "data/items.txt" : "data/monsters.txt";
        std::vector<std::string> lines = readLines(path);
        int line = 0;
        if (fault.row.empty()) {
            lines.push_back(fault.replacement);
            line = static_cast<int>(lines.size());
        } else {
            line = lineStartingWith(lines, fault.row);
            // Ends the test here if the shipped table no longer has the row; going on with 0 would
            // index before the first line.
            ASSERT_GT(line, 0);
            if (fault.replacement.empty()) {
                // The removed row has no line left to point at, which is why every case with an
                // empty replacement sets atHeader.
                lines.erase(lines.begin() + (line - 1));
            } else {
                lines[static_cast<std::size_t>(line - 1)] = fault.replacement;
            }
        }
        // Looked up after the edit, so the number fits the text that is checked.
        if (fault.atHeader) line = lineStartingWith(lines, "name ");
        const std::string failure = firstFailure(fault.items, joinLines(lines));
        EXPECT_EQ(failure, path + ":" + std::to_string(line) + ": " + fault.message);
    }
}

TEST(ContentChecks, RandomChoiceHoleNamesTheWindowAndLevel) {
    // Without the three weapons of level 40 the windows around it hold none.
    std::vector<std::string> lines = readLines("data/items.txt");
    // Each name is looked up afresh, because every removal moves the rows below it up by one.
    for (const char* name : {"\"mithril-strung bow\"", "\"mithril rapier\"", "\"mithril zweihander\""}) {
        const int line = lineStartingWith(lines, name);
        ASSERT_GT(line, 0);
        lines.erase(lines.begin() + (line - 1));
    }
    const int header = lineStartingWith(lines, "name ");
    // The window in this message reaches three levels each way: 39 - 3 is 36 and 39 + 3 is 42. The
    // rule concerns the table as a whole, so the failure points at the header line.
    EXPECT_EQ(firstFailure(true, joinLines(lines)),
              "data/items.txt:" + std::to_string(header) + ": no Weapon within item levels 36..42 (item level 39)");
}

TEST(ContentChecks, KitBowMustSortAheadOfTheOneHandedWeapon) {
    std::vector<std::string> lines = readLines("data/items.txt");
    const int bow = lineStartingWith(lines, "\"crude willow bow\"");
    // Copied before the erase, so that the row can be put back unchanged at the end; only its
    // position breaks the rule.
    const std::string bowRow = lines[static_cast<std::size_t>(bow - 1)];
    lines.erase(lines.begin() + (bow - 1));
    lines.push_back(bowRow);
    // Searched for only after the bow has moved, since taking out a row above the sword shifts the
    // sword up by one.
    const int sword = lineStartingWith(lines, "\"crude copper sword\"");
    // The bow is now the last row, so the number of lines is its line number. The message gives it
    // twice, as the place of the failure and beside the bow's name.
    const int moved = static_cast<int>(lines.size());
    EXPECT_EQ(firstFailure(true, joinLines(lines)),
              "data/items.txt:" + std::to_string(moved) + ": \"crude willow bow\" (line " + std::to_string(moved) +
                  ") must come before \"crude copper sword\" (line " + std::to_string(sword) + ")");
}

// A small monster table: kind k at level k, all plain, for the spawning rule.
MonsterType plainKind(int level, int ability, int fileColour) {
    // Fields not set here keep the defaults of MonsterType, so rows differ only in level, ability
    // and file colour.
    MonsterType kind;
    kind.hitPoints = 10;
    kind.level = level;
    kind.ability = ability;
    kind.fileColour = fileColour;
    return kind;
}

TEST(ContentChecks, SpawningHolesAreFoundPerLevelColourAndVariant) {
    // Ability 24 appears with two file colours: 13 leaves a hole on terrain colour 11, and 12
    // leaves one on 7. The check therefore has to weigh ability and colour together.
    struct Hole {
        const char* what;
        int gatedAbility;
        int gatedColour;
        std::string message;
    };
    // Levels 21..25 hold only gated kinds, so target level 23 sees nothing
    // else within two levels.
    const Hole holes[] = {
        {"pack kinds when a variant is wanted", 26, 4, "no monster kind for target level 23 on terrain colour 7 (variant wanted)"},
        {"white stalkers on an icy floor", 24, 13, "no monster kind for target level 23 on terrain colour 11"},
        {"light cyan stalkers elsewhere", 24, 12, "no monster kind for target level 23 on terrain colour 7"},
        {"white terrain kinds on grey terrain", 22, 13, "no monster kind for target level 23 on terrain colour 7"},
    };
    for (const Hole& hole : holes) {
        SCOPED_TRACE(hole.what);
        std::vector<MonsterType> rows;
        for (int level = 1; level <= 30; ++level) {
            // Target 23 looks at levels 21 to 25 and finds only gated kinds. Target 22 still
            // reaches level 20 and target 24 reaches level 26, so the hole is at 23 alone.
            const bool gated = level >= 21 && level <= 25;
            // Five copies per level, because at least five ungated kinds are wanted near a target:
            // for target 22, level 20 alone supplies exactly that many.
            for (int copy = 0; copy < 5; ++copy) rows.push_back(plainKind(level, gated ? hole.gatedAbility : 0, hole.gatedColour));
        }
        EXPECT_EQ(datac::spawningHole(rows), hole.message);
    }
    // The same thirty levels with no gated kinds must pass, which shows that the gates caused the
    // holes above.
    std::vector<MonsterType> full;
    for (int level = 1; level <= 30; ++level) {
        for (int copy = 0; copy < 5; ++copy) full.push_back(plainKind(level, 0, 4));
    }
    EXPECT_EQ(datac::spawningHole(full), "");
    std::vector<MonsterType> sparse;
    // With one kind per level, target 1 can reach only levels 1, 2 and 3. That makes three kinds,
    // short of the five wanted, though none of them is gated.
    for (int level = 1; level <= 10; ++level) sparse.push_back(plainKind(level, 0, 4));
    EXPECT_EQ(datac::spawningHole(sparse), "only 3 kinds without a spawning gate near target level 1, at least 5 wanted");
}

}  // namespace
