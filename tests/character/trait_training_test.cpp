// The training room and the trait choice it shares with the level-up.
#include "character/trait_training.h"

#include <gtest/gtest.h>

#include "core/output.h"
#include "tests/character/progression_fixture.h"

namespace {

class TraitTraining : public ProgressionTest {};

// Two keys drive the whole visit: 'c' picks the third trait and the space leaves the room. Rows
// run by letter from y = 3, so 'c' is at 3 + 2 = 5 and 'm' at 3 + 12 = 15.
TEST_F(TraitTraining, TheTrainingRoomScreen) {
    player.extraDodge = 3;
    keys({'c', ' '});
    player.trainTrait();

    // The frame: the bar stands over the dashes where it crosses them.
    EXPECT_EQ(memterm::charAt(39, 10), '-');
    // A blank right of the bar shows that the dashes of row 10 belong to the left panel and stop
    // at column 40, while rows 20 and 23 are checked at the screen's outer edges.
    EXPECT_EQ(memterm::charAt(41, 10), ' ');
    EXPECT_EQ(memterm::charAt(0, 20), '-');
    EXPECT_EQ(memterm::charAt(79, 23), '-');
    for (int y = 0; y <= 23; ++y) EXPECT_EQ(memterm::charAt(40, y), '|') << y;
    EXPECT_EQ(memterm::colourAt(40, 23), Cyan);
    EXPECT_EQ(memterm::colourAt(5, 20), Cyan);

    // Each entry is one print with its own colour. Letters and numbers are printed separately into
    // the gaps of the longer texts, so " ) Extra HP" leaves x = 42 blank for the "a" and "( /5)"
    // leaves x = 75 for the step count.
    struct Item {
        const char* text;
        int x, y, colour;
    };
    const Item items[] = {
        // The attribute panel, all greyed.
        {"Select an attribute to train", 7, 1, DarkGrey},
        {"( ) Strength       [Current:   ]", 3, 3, DarkGrey},
        {"( ) Stamina        [Current:   ]", 3, 7, DarkGrey},
        {"1", 4, 3, DarkGrey},
        {"5", 4, 7, DarkGrey},
        {"12", 32, 3, DarkGrey},
        {"11", 32, 4, DarkGrey},
        {"(to check skill requirements, press s)", 1, 9, DarkGrey},
        {"No attributes gained.", 10, 12, DarkGrey},
        // The trait panel.
        {"Select a trait to improve further", 43, 1, White},
        {" ) Extra HP                     ( /5)", 42, 3, Cyan},
        {" ) Extra skill point            ( /5)", 42, 15, Cyan},
        {"a", 42, 3, LightCyan},
        {"m", 42, 15, LightCyan},
        {"3", 75, 5, LightCyan},
        // After the choice.
        {"c", 42, 5, LightGreen},
        {"Select a trait to improve further", 43, 1, DarkGrey},
        {"Press space to exit", 30, 24, White},
        {"4", 75, 5, LightCyan},
    };
    // printed() also finds text that was painted over later: "3" and "4" both pass at (75, 5), as
    // do both colours of the title. What is left on the screen at the end is checked with charAt()
    // below.
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        EXPECT_TRUE(memterm::printed(item.text, item.x, item.y, item.colour));
    }
    // Column 37 of row 9 is the "s" that ends the greyed skill hint, which starts at x = 1. No
    // separate print there means the key is not highlighted as one that works here.
    EXPECT_EQ(printCount("s", 37, 9), 0);
    EXPECT_EQ(memterm::charAt(42, 5), 'c');
    EXPECT_EQ(memterm::charAt(75, 5), '4');
    EXPECT_EQ(player.extraDodge, 4);
    EXPECT_EQ(memterm::pendingKeys(), 0u);
}

TEST_F(TraitTraining, EachChoiceRaisesOneTraitAndHealsFully) {
    struct Case {
        int key;
        int hitPoints, maxHitPoints, specialPoints, maxSpecialPoints, skillPoints;
    };
    // Trait 'a' adds 4 to the maximum of 40 hit points, 'b' adds 4 to 10 special points and 'm'
    // adds one skill point. 'e' changes none of these numbers, so its row shows the healing alone.
    const Case cases[] = {
        {'a', 44, 44, 10, 10, 1},
        {'b', 40, 40, 14, 14, 1},
        {'m', 40, 40, 10, 10, 2},
        {'e', 40, 40, 10, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        // The framework has already called SetUp() once and calls TearDown() again after the loop,
        // so both must bear repeated calls. The fresh start keeps one case's trait step out of the
        // next case's sum.
        SetUp();
        player.maxHitPoints = 40;
        player.hitPoints = 12;
        player.specialPoints = 3;
        // Capitals, digits, Enter and space do not choose.
        keys({'A', '1', '\n', keys::Enter, ' ', c.key, 'x', ' '});
        player.trainTrait();
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_EQ(player.hitPoints, c.hitPoints);
        EXPECT_EQ(player.maxHitPoints, c.maxHitPoints);
        EXPECT_EQ(player.specialPoints, c.specialPoints);
        EXPECT_EQ(player.maxSpecialPoints, c.maxSpecialPoints);
        EXPECT_EQ(player.skillPoints, c.skillPoints);
        int steps = 0;
        for (const TraitRow& row : traitRows) steps += player.*row.field;
        EXPECT_EQ(steps, 1);
        // Together with the sum of 1 this proves that the right trait rose and no other. It needs
        // traitRows to stay in letter order: 'e' is index 4 and 'm' index 12.
        EXPECT_EQ(player.*traitRows[c.key - 'a'].field, 1);
        TearDown();
    }
}

TEST_F(TraitTraining, AMaxedTraitAsksAgain) {
    player.extraHp = 5;
    // The first 'b' arrives while the refusal waits for a space and is swallowed; only the second
    // one chooses. Had the first counted, the keys and extraSp would not come out as checked
    // below.
    keys({'a', 'b', ' ', 'b', ' '});
    player.trainTrait();
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    EXPECT_EQ(player.extraHp, 5);
    EXPECT_EQ(player.extraSp, 1);
    EXPECT_TRUE(memterm::printed("That trait is maxed out already!", 43, 17, White));
    EXPECT_TRUE(memterm::printed("           Press Space          ", 43, 18, White));
    // The refusal is wiped by printing 32 blanks, the exact length of its text, over both rows.
    EXPECT_TRUE(memterm::printed(std::string(32, ' '), 43, 17, Black));
    EXPECT_TRUE(memterm::printed(std::string(32, ' '), 43, 18, Black));
    EXPECT_EQ(trimmedText(43, 17, 32), "");
}

TEST_F(TraitTraining, WithEveryTraitMaxedOneSpaceEndsTheChoice) {
    for (const TraitRow& row : traitRows) player.*row.field = 5;
    player.hitPoints = 3;
    // A single space has to serve for everything: with nothing left to choose there is no separate
    // wait after the message, yet the healing and the closing prompt still come.
    keys({' '});
    player.trainTrait();
    EXPECT_EQ(memterm::pendingKeys(), 0u);
    for (const TraitRow& row : traitRows) EXPECT_EQ(player.*row.field, 5);
    EXPECT_EQ(player.hitPoints, player.maxHitPoints);
    EXPECT_EQ(player.skillPoints, 1);
    EXPECT_TRUE(memterm::printed("All traits are maxed out already!", 43, 17, White));
    EXPECT_TRUE(memterm::printed("Select a trait to improve further", 43, 1, DarkGrey));
    EXPECT_TRUE(memterm::printed("Press space to exit", 30, 24, White));
}

TEST_F(TraitTraining, TheRoomClearsNothingAndDrawsNoMap) {
    // The mark is put on a cell that the room itself does not draw, so it survives only if the
    // screen is not cleared first.
    printCharAt('X', 5, 16, White);
    keys({'d', ' '});
    player.trainTrait();
    EXPECT_EQ(memterm::charAt(5, 16), 'X');
    EXPECT_EQ(printCount("@", player.x, player.y), 0);
    EXPECT_TRUE(memterm::findText("Press space to exit"));
}

}  // namespace
