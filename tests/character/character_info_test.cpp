// The three character pages and the way back to the map.
#include "character/character_info.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/output.h"
#include "tests/character/progression_fixture.h"
#include "tests/core/play_fixture.h"

namespace character_info_tests {

using namespace upkeep;

// Reads the pages back from the terminal's print log rather than from the final screen, because
// each page is gone once the next one is drawn. showPages must run before the other helpers have
// anything to look at.
class CharacterInfo : public ProgressionTest {
protected:
    // Shows the three pages, a key each.
    static void showPages() {
        // One key for each page. None may be left over, which would mean that a page was skipped
        // or did not wait.
        memterm::pushKeys("abc");
        player.showCharacterInfo();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
    }
    // The part of the print log that belongs to a page (1..3): each page
    // starts with its title; the map drawn afterwards belongs to none.
    static std::pair<std::size_t, std::size_t> pagePrints(int page) {
        // Returns a half-open range of log indices. Pages 1 and 2 share the title prefix at column
        // 28, the third has its own title at column 34.
        const auto& log = memterm::printLog();
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < log.size(); ++i) {
            const bool title = (log[i].x == 28 && log[i].y == 0 && log[i].text.rfind("Character Info: ", 0) == 0) ||
                               (log[i].x == 34 && log[i].y == 0 && log[i].text == "Floor Memory");
            if (title) starts.push_back(i);
        }
        // Without exactly three titles the pages cannot be told apart, and the empty range makes
        // the lookups find nothing.
        if (starts.size() != 3) return {0, 0};
        // The first two pages end where the next title starts. The third has no title after it, so
        // its end is found from the altar list, its last block: on to the first print of row 12,
        // then past the prints at column 8 down to row 23.
        if (page < 3) return {starts[page - 1], starts[page]};
        std::size_t end = starts[2];
        while (end < log.size() && log[end].y != 12) ++end;  // the altar heading's list
        while (end < log.size() && log[end].x == 8 && log[end].y >= 12 && log[end].y <= 23) ++end;
        return {starts[2], end};
    }
    // The text a page printed last at (x, y); "" when it printed nothing there.
    static std::string lastPrintAt(int page, int x, int y, int* colour = nullptr) {
        // Goes through the whole page and keeps overwriting, so that the latest print at the spot
        // wins, as it would on the screen.
        std::string text;
        const auto [begin, end] = pagePrints(page);
        const auto& log = memterm::printLog();
        for (std::size_t i = begin; i < end; ++i) {
            const memterm::Print& print = log[i];
            if (print.x != x || print.y != y) continue;
            text = print.text;
            if (colour) {
                *colour = -1;
                // Turns the logged attribute back into one of the 16 colour numbers, or -1 when
                // none fits. If nothing was printed at the spot, the caller's variable stays as it
                // was.
                for (int c = 0; c < 16; ++c)
                    if (colourAttribute(static_cast<std::uint16_t>(c)) == print.attr) {
                        *colour = c;
                        break;
                    }
            }
        }
        return text;
    }
    // Markup text printed one character at a time from (x, y) on.
    static std::string markupAt(int page, int x, int y) {
        std::string text;
        // Joins the prints of neighbouring columns and stops at the first column that has none.
        for (std::string ch; !(ch = lastPrintAt(page, x, y)).empty(); ++x) text += ch;
        return text;
    }
    // A text with the place and colour in which it should appear.
    struct Shown {
        const char* text;
        int x, y, colour;
    };
    static void expectPrinted(const std::vector<Shown>& items) {
        for (const Shown& item : items) {
            // The items share one assertion, so the trace is what tells which of them failed.
            SCOPED_TRACE(std::string(item.text) + " at " + std::to_string(item.x) + "," + std::to_string(item.y));
            EXPECT_TRUE(memterm::printed(item.text, item.x, item.y, item.colour));
        }
    }
};

// Covers the labels and figures of an unchanged new character in one go; the next test varies
// single figures.
TEST_F(CharacterInfo, TheFirstPageOfTheNewWarrior) {
    // This amount is what makes the Experience line read 50%.
    player.experience = 21;
    showPages();
    expectPrinted({
        {"Character Info: Adventurer", 28, 0, Cyan},
        {"Press a key to go to next page", 24, 24, Cyan},
        {"Strength:", 2, 2, Cyan},
        {"Vitality:", 2, 3, Cyan},
        {"Dexterity:", 2, 4, Cyan},
        {"Agility:", 2, 5, Cyan},
        {"Stamina:", 2, 6, Cyan},
        {"12", 13, 2, LightCyan},
        {"11", 13, 3, LightCyan},
        {"9", 13, 4, LightCyan},
        {"9", 13, 5, LightCyan},
        {"9", 13, 6, LightCyan},
        {"Hit points:", 42, 2, Blue},
        {"Special points:", 42, 3, Blue},
        {"28/28", 58, 2, LightBlue},
        {"10/10", 58, 3, LightBlue},
        {"Average HP regen:", 42, 5, Blue},
        {"Average SP regen:", 42, 6, Blue},
        {"2 HP / 33 turns", 60, 5, LightBlue},
        {"1 SP / 33 turns", 60, 6, LightBlue},
        {"One-handed weapons:", 2, 9, Cyan},
        {"Shield proficiency:", 2, 10, Cyan},
        {"Two-handed weapons:", 2, 11, Cyan},
        {"Two-weapon combat:", 2, 12, Cyan},
        {"Ranged weapons:", 2, 13, Cyan},
        {"Throwing weapons:", 2, 14, Cyan},
        {"0", 22, 9, LightCyan},
        {"Melee damage:", 42, 9, Blue},
        {"Thrown damage:", 42, 10, Blue},
        {"Armor:", 42, 11, Blue},
        {"Clothing:", 42, 12, Blue},
        {"Warmth now:", 42, 13, Blue},
        {"Temperature:", 42, 14, Blue},
        {"1-10", 57, 9, LightBlue},
        {"-", 57, 10, LightBlue},
        {"3", 57, 11, LightBlue},
        {"0", 57, 12, LightBlue},
        {"Normal", 57, 13, Brown},
        {"Depth:", 2, 17, Cyan},
        {"Gold:", 2, 18, Cyan},
        {"Turns:", 2, 19, Cyan},
        {"Slain monsters:", 2, 20, Cyan},
        {"Prepared skill:", 2, 21, Cyan},
        {"Active buff:", 2, 22, Cyan},
        {"1", 18, 17, LightCyan},
        {"0", 18, 18, LightCyan},
        {"None", 18, 21, LightCyan},
        {"None", 18, 22, LightCyan},
        {"Race:", 42, 17, Blue},
        {"Training:", 42, 18, Blue},
        {"Level:", 42, 19, Blue},
        {"Experience:", 42, 20, Blue},
        {"Burden:", 42, 21, Blue},
        {"Human", 55, 17, LightBlue},
        {"Warrior", 55, 18, LightBlue},
        {"1", 55, 19, LightBlue},
        {"50%", 55, 20, LightBlue},
        {"0%", 55, 21, LightBlue},
    });
    // The temperature trend goes through the markup printer.
    EXPECT_EQ(markupAt(1, 57, 14), "Decreasing");
}

// Each row changes a little of the new character's state and checks one spot of the first page.
TEST_F(CharacterInfo, FiguresOfTheFirstPage) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string text;
        int x, y, colour;
    };
    // The warmth rows sit on both sides of a limit: 2000 is still "Cold" and 2001 is "Cool", with
    // further steps just above 4000, 6000, 8000 and 10000. Fever overrides the scale, since a
    // warmth of 100 would read "Cold" without it. With a need of 0, an experience of 5 shows 500%,
    // as if the need were 1.
    const std::vector<Case> cases = {
        {"armour above the cap", [] { player.naturalArmour = 30, player.level = 4; }, "18", 57, 11, LightBlue},
        {"with stone skin", [] { player.naturalArmour = 30, player.level = 4, player.stoneSkin = 2; }, "20", 57, 11,
         LightBlue},
        {"regeneration on a lively floor with a Regeneration ring",
         [] {
             // Three sources work together here: the base amount, the floor's kind and the worn
             // ring. The expected 10 is their combined result.
             player.hpRegenAmount = 4;
             dungeon[0].kind = 7;
             wearAccessory(3, 27);
         },
         "10 HP / 33 turns", 60, 5, LightBlue},
        {"a regenerating rage", [] { player.berserkState = BerserkRegenerating; }, "1 SP / 3 turns", 60, 6, LightBlue},
        {"warmth 0", [] { player.warmth = 0; }, "Freezing", 57, 13, Cyan},
        {"warmth 1", [] { player.warmth = 1; }, "Cold", 57, 13, LightCyan},
        {"warmth 2000", [] { player.warmth = 2000; }, "Cold", 57, 13, LightCyan},
        {"warmth 2001", [] { player.warmth = 2001; }, "Cool", 57, 13, White},
        {"warmth 4001", [] { player.warmth = 4001; }, "Normal", 57, 13, Brown},
        {"warmth 6001", [] { player.warmth = 6001; }, "Warm", 57, 13, Yellow},
        {"warmth 8001", [] { player.warmth = 8001; }, "Hot", 57, 13, LightRed},
        {"warmth 10001", [] { player.warmth = 10001; }, "Boiling", 57, 13, Red},
        {"any fever", [] { player.warmth = 100, player.feverTurns = 3; }, "Hot", 57, 13, LightRed},
        {"fever colours the ranges", [] { player.feverTurns = 3; }, "-", 57, 10, Green},
        {"a bow", [] { equip(player.mainWeapon, Bow); }, "Ranged damage:", 42, 9, Blue},
        {"the rending strike prepared", [] { player.preparedAttack = SkillEffect::WarriorsRendingStrike; },
         "Warrior's rending st...", 18, 21, LightCyan},
        {"another skill prepared", [] { player.preparedAttack = SkillEffect::CriticalStrike; }, "Critical strike", 18,
         21, LightCyan},
        {"a value no skill holds", [] { player.preparedAttack = 99; }, "None", 18, 21, LightCyan},
        {"a buff", [] { player.activeBuff = SkillEffect::WildRage; }, "Wild rage", 18, 22, LightCyan},
        {"a need of 0", [] { player.experience = 5, player.experienceForNextLevel = 0; }, "500%", 55, 20, LightBlue},
        {"an unknown race", [] { player.race = 0; }, "", 55, 17, LightBlue},
        {"an unknown training", [] { player.training = 7; }, "", 55, 18, LightBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp and TearDown are called by hand for each row, inside the pair the framework runs
        // around the test, so that a row starts from the new warrior.
        SetUp();
        c.setUp();
        showPages();
        int colour = -1;
        EXPECT_EQ(lastPrintAt(1, c.x, c.y, &colour), c.text);
        // An empty expected text may mean that nothing was printed, and then there is no colour to
        // compare.
        if (!c.text.empty()) {
            EXPECT_EQ(colour, c.colour);
        }
        TearDown();
    }
}

// Goes from the untouched page to single figures, then to each ailment alone, and last to several
// ailments together.
TEST_F(CharacterInfo, TheSecondPage) {
    showPages();
    expectPrinted({
        {"Character Info: Adventurer", 28, 0, Cyan},
        {"Extra HP                     ( /5)", 42, 3, Blue},
        {"Extra dodge                  ( /5)", 42, 5, Blue},
        {"Extra skill point            ( /5)", 42, 15, Blue},
        {"0", 72, 3, LightBlue},
        {"0", 72, 15, LightBlue},
        {"Chance to hit:", 4, 3, Cyan},
        {"Chance to crit:", 4, 4, Cyan},
        {"Chance to dodge:", 4, 5, Cyan},
        {"Speed:", 4, 6, Cyan},
        {"Can pray:", 4, 7, Cyan},
        {"55%", 21, 3, LightCyan},
        {"2%", 21, 4, LightCyan},
        {"4%", 21, 5, LightCyan},
        {"109%", 21, 6, LightCyan},
        {"No: Piety 0%", 21, 7, LightCyan},
        {"Ailments & effects:", 4, 10, Cyan},
        {"None", 7, 11, LightCyan},
    });

    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string text;
        int x, y;
    };
    // The clumsy row halves 55 and truncates to 27. An action cost of 0 counts as 1, so speed 5
    // shows 500%. The same piety of 330 reads 150% on the first floor and 75% on the seventh, so
    // the need has doubled by then.
    const std::vector<Case> cases = {
        {"clumsy", [] { player.clumsinessTurns = 4; }, "27%", 21, 3},
        {"a trait level", [] { player.extraSpeed = 3; }, "3", 72, 6},
        {"enhanced deadliness", [] { skills[40].known = 1; }, "8%", 21, 4},
        {"a deadlier rage", [] { player.berserkState = BerserkDeadlier; }, "32%", 21, 4},
        {"slowed", [] { player.slownessTurns = 2; }, "64%", 21, 6},
        {"a speed boost", [] { player.speedBoost = 3; }, "130%", 21, 6},
        {"stone skin", [] { player.stoneSkin = 3; }, "100%", 21, 6},
        {"an action cost of 0", [] { player.actionCost = 0, player.speed = 5; }, "500%", 21, 6},
        {"piety enough", [] { player.piety = 330; }, "Yes: Piety 150%", 21, 7},
        {"piety deeper down", [] { player.piety = 330, player.floorIndex = 6; }, "No: Piety 75%", 21, 7},
    };
    for (const Case& c : cases) {
        // Starts again from the new character for each row, since a leftover such as slowness
        // would change the speed of the rows after it.
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        showPages();
        EXPECT_EQ(lastPrintAt(2, c.x, c.y), c.text);
        TearDown();
    }

    // Each ailment or effect alone, listed from row 11 with nothing after.
    struct Entry {
        // The wording of an ailment and the state that should bring it up.
        const char* text;
        std::function<void()> setUp;
    };
    // berserkState feeds two wordings: the absorbed mask has its own, while the stronger and the
    // swifter rage both read "Berserking".
    const std::vector<Entry> entries = {
        {"Life insurance", [] { player.resurrectionInsured = 1; }},
        {"Paralyzed", [] { player.paralysisTurns = 1; }},
        {"Sleeping", [] { player.sleepTurns = 1; }},
        {"Confused", [] { player.confusionTurns = 1; }},
        {"Sick", [] { player.sicknessTurns = 1; }},
        {"Feverish", [] { player.feverTurns = 1; }},
        {"Bleeding", [] { player.bleedingTurns = 1; }},
        {"Poisoned", [] { player.poisonTurns = 1; }},
        {"Immobilized", [] { player.immobilisedTurns = 1; }},
        {"Fearful", [] { player.horrorTurns = 1; }},
        {"Clumsy", [] { player.clumsinessTurns = 1; }},
        {"Frostbitten", [] { player.frostbite = 1; }},
        {"Slowed", [] { player.slownessTurns = 1; }},
        {"Mask melded inside", [] { player.berserkState = MaskAbsorbed; }},
        {"Berserking", [] { player.berserkState = BerserkStronger; }},
        {"Berserking", [] { player.berserkState = BerserkSwifter; }},
        {"Boosted strength", [] { player.strengthBoost = 1; }},
        {"Boosted dexterity", [] { player.dexterityBoost = 1; }},
        {"Boosted agility", [] { player.agilityBoost = 1; }},
        {"Boosted speed", [] { player.speedBoost = 1; }},
        {"Stone skin", [] { player.stoneSkin = 1; }},
        {"Burdened", [] { player.burdened = 1; }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.text);
        SetUp();
        e.setUp();
        showPages();
        // Row 11 is also where "None" stands without ailments, so the entry has to take its place.
        // An empty row 12 shows that the state adds one line and no more.
        EXPECT_EQ(lastPrintAt(2, 7, 11), e.text);
        EXPECT_EQ(lastPrintAt(2, 7, 12), "");
        TearDown();
    }

    // Several in the order of the list.
    SetUp();
    // The three are far apart in the list, yet must fill rows 11 to 13 without gaps, in the list's
    // order.
    player.confusionTurns = 2;
    player.poisonTurns = 5;
    player.burdened = 1;
    showPages();
    EXPECT_EQ(lastPrintAt(2, 7, 11), "Confused");
    EXPECT_EQ(lastPrintAt(2, 7, 12), "Poisoned");
    EXPECT_EQ(lastPrintAt(2, 7, 13), "Burdened");
    EXPECT_EQ(lastPrintAt(2, 7, 14), "");
}

// Every entry of a long list stays on screen, above the footer and clear of
// the traits on the right: one column while 13 rows hold it, two beyond.
TEST_F(CharacterInfo, ALongListOfAilmentsFitsAboveTheFooter) {
    // Sets thirteen states, as many as rows 11 to 23 can hold, so that one more forces the second
    // column.
    const auto setThirteen = [] {
        player.resurrectionInsured = 1;
        player.paralysisTurns = player.sleepTurns = player.confusionTurns = player.sicknessTurns = 1;
        player.feverTurns = player.bleedingTurns = player.poisonTurns = player.immobilisedTurns = 1;
        player.horrorTurns = player.clumsinessTurns = player.frostbite = player.slownessTurns = 1;
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int count;
        // Only the text and place of these are compared, hence the 0 given as their colour.
        std::vector<Shown> entries;  // colour unused
    };
    // Two columns split the list in half: fourteen entries make 7 and 7 on rows 11 to 17, twenty
    // make 10 and 10 on rows 11 to 20. The entries checked include the first and last of each
    // column. Twenty is the most at once, because berserkState holds a single value and so shows
    // either the mask or the rage.
    const std::vector<Case> cases = {
        {"thirteen in one column",
         setThirteen,
         13,
         {{"Life insurance", 7, 11, 0}, {"Confused", 7, 14, 0}, {"Slowed", 7, 23, 0}}},
        {"fourteen in two columns",
         [&] {
             setThirteen();
             player.burdened = 1;
         },
         14,
         {{"Life insurance", 4, 11, 0}, {"Bleeding", 4, 17, 0}, {"Poisoned", 23, 11, 0}, {"Burdened", 23, 17, 0}}},
        {"every entry at once",
         [&] {
             setThirteen();
             player.berserkState = MaskAbsorbed;
             player.strengthBoost = player.dexterityBoost = player.agilityBoost = player.speedBoost = 1;
             player.stoneSkin = player.burdened = 1;
         },
         20,
         {{"Life insurance", 4, 11, 0},
          {"Fearful", 4, 20, 0},
          {"Clumsy", 23, 11, 0},
          {"Mask melded inside", 23, 14, 0},
          {"Boosted dexterity", 23, 16, 0},
          {"Burdened", 23, 20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        showPages();
        // The streamed text names the entry in a failure, since the trace gives only the row of
        // the table.
        for (const Shown& entry : c.entries) EXPECT_EQ(lastPrintAt(2, entry.x, entry.y), entry.text) << entry.text;
        // Nothing of the list reaches the footer's row, the screen's edge or
        // the traits' column on their rows (3 to 15).
        const auto [begin, end] = pagePrints(2);
        const auto& log = memterm::printLog();
        int listed = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const memterm::Print& print = log[i];
            // Picks out the list entries: the figures at the upper left share their colour but
            // stand above row 11, and the traits' values on the right are LightBlue.
            if (print.y < 11 || print.attr != colourAttribute(LightCyan)) continue;
            ++listed;
            // The last column the text covers. "Mask melded inside" is 18 characters long and
            // starts at column 23, so it ends at 40, exactly the limit beside the traits, which
            // start at 42.
            const int last = print.x + static_cast<int>(print.text.size()) - 1;
            EXPECT_LE(print.y, 23) << print.text;
            EXPECT_LE(last, print.y <= 15 ? 40 : 79) << print.text;
        }
        // The limits above would also hold if entries were dropped, so the number listed is
        // checked as well.
        EXPECT_EQ(listed, c.count);
        EXPECT_EQ(lastPrintAt(2, 24, 24), "Press a key to go to next page");
        TearDown();
    }
}

// Floors are stored from 0 and shown from 1: the sages seen on indices 2 and 9 appear as "3, 10".
TEST_F(CharacterInfo, TheFloorMemory) {
    // Sets the glyph together with the remembered mark; the page reports a cell only when it has
    // both.
    const auto remember = [](int floor, int x, int y, char glyph) {
        dungeon[floor].at(x, y).glyph = glyph;
        dungeon[floor].at(x, y).remembered = 1;
    };
    // The scan ends at this floor, which is why the remembered altar on index 12 must stay off the
    // list.
    player.deepestFloorIndex = 9;
    for (int floor : {2, 5, 9}) {
        cSage sage;
        sage.floor = floor;
        // The sage on index 5 has not been seen and must be left out.
        sage.seen = floor != 5;
        sages.push_back(sage);
    }
    remember(1, 4, 4, '@');
    remember(4, 70, 2, '@');
    dungeon[6].at(5, 5).glyph = '@';  // never seen
    // Two altars on one floor are both listed, which gives "4, 4".
    remember(3, 10, 10, '_');
    remember(3, 11, 12, '_');
    remember(12, 11, 12, '_');  // below the deepest floor reached
    showPages();
    expectPrinted({
        {"Floor Memory", 34, 0, Cyan},
        {"Press a key to exit", 30, 24, Cyan},
        {"You've met sages on the following floors:", 4, 3, Cyan},
        {"3, 10", 8, 4, LightCyan},
        {"You've met deep smiths on the following floors:", 4, 7, Cyan},
        {"2, 5", 8, 8, LightCyan},
        {"You've found altars on the following floors:", 4, 11, Cyan},
        {"4, 4", 8, 12, LightCyan},
    });

    // The shortcut start scans from the eighth floor.
    SetUp();
    // The '@' on index 4 lies above the eighth floor and is not listed, while the one on index 8
    // shows as "9". The sages and altars of the first half are gone after SetUp, so their lists
    // read as empty.
    player.startMode = Shortcut;
    player.deepestFloorIndex = 9;
    remember(4, 1, 1, '@');
    remember(8, 1, 1, '@');
    showPages();
    EXPECT_EQ(lastPrintAt(3, 8, 8), "9");
    EXPECT_EQ(lastPrintAt(3, 8, 4), "None met");
    EXPECT_EQ(lastPrintAt(3, 8, 12), "None found");
}

// Fills two lists past one row to check where they break and what happens when the space below
// runs out.
TEST_F(CharacterInfo, LongFloorListsBreakAfterASeparator) {
    // 35 floors, two altars each: 70 numbers; and 70 sages seen on floor 35.
    player.deepestFloorIndex = 34;
    // Row 12 takes 22 numbers, and a row of two-digit numbers holds 18, so the 70 altars end on
    // row 15.
    for (int floor = 0; floor < FloorCount; ++floor) {
        for (int y : {1, 2}) {
            dungeon[floor].at(1, y).glyph = '_';
            dungeon[floor].at(1, y).remembered = 1;
        }
    }
    // Each entry is "35, ", four characters, so a row of 72 columns holds 18 of them. Three rows
    // take 54 of the 70 sages.
    for (int i = 0; i < 70; ++i) {
        cSage sage;
        sage.floor = 34;
        sage.seen = 1;
        sages.push_back(sage);
    }
    showPages();
    // Columns 8 to 79 hold 70 characters of "1, 1, 2, 2, ...": the next
    // number and its separator would not fit.
    EXPECT_EQ(lastPrintAt(3, 8, 12), "1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, ");
    // The number that did not fit must open the next row whole, back at column 8.
    EXPECT_EQ(lastPrintAt(3, 8, 13).rfind("12, 12, 13, ", 0), 0u);
    // Text running over the right edge would carry on at column 0, so nothing may stand there.
    EXPECT_EQ(lastPrintAt(3, 0, 13), "");
    // The list closes with its last number, without a separator after it.
    EXPECT_EQ(lastPrintAt(3, 8, 15).substr(lastPrintAt(3, 8, 15).size() - 6), "35, 35");
    // The sages fill rows 4 to 6 and stop there: 18 a row.
    for (int row = 4; row <= 6; ++row) EXPECT_EQ(lastPrintAt(3, 8, row).size(), 72u) << row;
    // Row 7 belongs to the next heading: it must be intact, with no sage number started at column
    // 8.
    EXPECT_EQ(lastPrintAt(3, 4, 7), "You've met deep smiths on the following floors:");
    EXPECT_EQ(lastPrintAt(3, 8, 7), "");
}

// Leaving the pages redraws the map only with hit points above 0 and a valid floor.
TEST_F(CharacterInfo, TheMapComesBackOnlyForTheLivingInTheDungeon) {
    struct Case {
        int hitPoints, floorIndex;
        bool mapDrawn;
    };
    // Besides the normal case these are hit points of exactly 0, hit points below 0, and a living
    // player outside the dungeon, where the floor index is -1.
    for (const Case& c : {Case{28, 0, true}, Case{0, 0, false}, Case{-3, 0, false}, Case{28, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.hitPoints) + " " + std::to_string(c.floorIndex));
        SetUp();
        player.hitPoints = c.hitPoints;
        player.floorIndex = c.floorIndex;
        showPages();
        // The player's own glyph at the player's position serves as the sign that the map was
        // drawn.
        EXPECT_EQ(printCount("@", player.x, player.y) > 0, c.mapDrawn);
        // The titles stood on row 0, so it must be blank in all four cases, with or without a map.
        EXPECT_EQ(trimmedText(0, 0, 80), "");
        TearDown();
    }
}

// Uses the play fixture because the pages are reached here through the command key instead of a
// direct call.
class CharacterInfoCommand : public PlayTest {};

TEST_F(CharacterInfoCommand, TakesNoTime) {
    const int turns = player.turnCount;
    // 'C' opens the pages and the other three keys leave one page each; the result of 0 and the
    // unchanged turn count show that no time passes.
    EXPECT_EQ(press("Cxyz"), 0);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.turnCount, turns);
    EXPECT_TRUE(memterm::printed("Floor Memory", 34, 0, Cyan));
    // Back in play, the player's glyph must be on the screen again.
    EXPECT_EQ(memterm::charAt(player.x, player.y), '@');
}

}  // namespace character_info_tests
