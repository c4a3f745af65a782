#include "lifecycle/victory.h"

#include <cstring>
#include <new>
#include <string>

#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/termination.h"

namespace {

const char* const VictoryText = "He saved the surface people and won!";

struct EndingLine {
    int row;
    const char* text;
};

const EndingLine BestEnding[] = {
    {2, "The surface people have already noticed the change of weather before you arrive."},
    {3, "The first thing you see after the last snowy step is a huge celebration party!"},
    {4, "Everything seems to be well here. The birds are singing, everyone is dancing and"},
    {5, "feasting for you. The priests take care of your wounds and wipe the sweat from"},
    {6, "your forehead. That was a long trip indeed. The party goes on for several days,"},
    {7, "but you aren't sure about the time, since you sleep for almost three days before"},
    {8, "finally waking up after the well deserved rest."},
    {10, "Life starts to go slowly on its normal course again. A couple of months after"},
    {11, "the party people stop telling you \"Well done, mate!\", but everyone still"},
    {12, "remembers your noble deeds and thinks of you as the saviour and hero of the time."},
    {14, "After many years, bards sing about you and you tell stories of your little trip"},
    {15, "to your grandchildren."},
    {17, "You die an almost normal death as a very old geezer, but your legend lives on."},
    {18, "After a couple of generations, your adventure is only a myth, but the wisest"},
    {19, "know that without you, they wouldn't exist."},
    {21, "Congratulations, you made it! I hope you enjoyed playing the game."},
    {22, "Now message me and tell me about your adventures and this victory! :)"},
};

const EndingLine SecondBestEnding[] = {
    {2, "The surface people have already noticed a change of weather before you arrive."},
    {3, "The first thing you see after the last snowy step is a huge celebration party!"},
    {4, "Everything seems to be okay here. The birds are returning and everyone is"},
    {5, "relieved: the certain doom has been averted. Your wounds are taken care of and a"},
    {6, "party is held in your honor. The feasting goes on for a few days before being"},
    {7, "abruptly stopped by a strong gust of cold air, coming from the Hollows. The wise"},
    {8, "men are set to investigate what this could mean, the demon was killed after all!"},
    {10, "A month of research into ancient writings reveals the terrible truth: the demon"},
    {11, "Uramesiel wasn't destroyed deep enough in the Hollows to properly seal him away"},
    {12, "from this world. He was merely forced into a long slumber, a problem for the"},
    {13, "next generation. There will be a moment of peace, but it won't last forever."},
    {15, "The summers don't feel like the ones of your childhood, but at least the winters"},
    {16, "are bearable now. You're torn by the choices you made in the dark Hollows: you"},
    {17, "had a chance to destroy the demon, but would you have been strong enough? On the"},
    {18, "other hand you saved all of your people from a certain doom, if only for a time."},
    {19, "Nobody blames you openly for the situation, but you'll never forgive yourself."},
    {21, "Congratulations, the second best ending! Perhaps next time it's the best ending?"},
    {22, "I hope you enjoyed the adventure. Do message me and tell me all about it! :)"},
};

template <std::size_t N>
void showLines(const EndingLine (&lines)[N]) {
    for (const EndingLine& line : lines) printTextAt(line.text, 0, line.row, LightCyan);
}

// Whether the won game has gone to the hall of fame: it goes there once,
// after the '5' or at a terminate request, whichever comes first.
bool victoryRecorded = false;

ScoreRecord recordVictory() {
    victoryRecorded = true;
    return enterHallOfFame(hallOfFame, VictoryText);
}

// A won game is over: every item is shown and reported for what it is.
void revealEverything() {
    std::memset(player.identifiedTypes, 1, sizeof player.identifiedTypes);
    for (ItemData& item : player.carriedItems) item.identified = 1;
}

// What the '5' and the screens after it leave: the hall-of-fame row, the
// post-mortem and the save as it was. Answers why no post-mortem was
// written, as writeEndingPostMortem does.
std::string leaveVictoryFiles() {
    if (!victoryRecorded) recordVictory();
    revealEverything();
    return writeEndingPostMortem(VictoryText, 1);
}

// A terminate request or a hang-up anywhere in the ending leaves those files
// without showing or waiting for anything more, nor why a post-mortem was
// not written.
[[noreturn]] void finishVictory() {
    leaveVictoryFiles();
    fatalQuit();
}

}  // namespace

void showEnding() {
    // The game is won: from here on a request finishes it, and never saves it
    // with the floor of a won game, which no load accepts. Nor does an end
    // put a title-menu load's copy back: a won game is over.
    victoryRecorded = false;
    dropLoadedGameCopy();
    try {
        const EndingScope ending(finishVictory);
        clearScreen();
        printTextAt("The End", 35, 0, Cyan);
        if (player.bestEnding) {
            showLines(BestEnding);
        } else {
            showLines(SecondBestEnding);
        }
        printTextAt("To exit, wait 10 seconds and press '5'.", 19, 24, Cyan);
        terminalRefresh();
        // Keys typed during the pause stay queued and are read after it.
        sleepMs(10000);
        while (readKey() != '5') {
        }

        const ScoreRecord record = recordVictory();
        if (hallOfFameMissed(record)) {
            // Below the ending's text, in place of the way out of it.
            printTextAt(std::string(40, ' '), 19, 24, Black);
            printTextAt(HallOfFameMissedText, 7, 23, Red);
            // Why, on the one row both endings leave empty above it.
            const std::string reason = hallOfFameFailureText();
            printTextAt(reason, centredColumn(reason), 20, Red);
            printTextAt("Press a key.", 34, 24, Red);
            terminalRefresh();
            waitForAnyKey();
        }
        if (endShowsHallOfFame(record)) {
            clearScreen();
            showHallOfFame(hallOfFame);
        }

        clearScreen();
        revealEverything();
        player.showInventory();
        sleepMs(150);
        messageLog.showHistoryScreen();
        sleepMs(150);
        player.learnSkills(0);
        sleepMs(150);
        player.showCharacterInfo();

        showPostMortemFailure(writeEndingPostMortem(VictoryText, 1));
    } catch (const std::bad_alloc&) {
        // A player's own limit on his memory cuts the ending short: its
        // files are left as far as they can be, and the player told why.
        quitEndingWithoutMemory(leaveVictoryFiles());
    }
    fatalQuit();
}
