#include "core/startup.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <new>
#include <string>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/key_bindings.h"
#include "core/line_wrap.h"
#include "core/map_drawing.h"
#include "core/monster_type.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/tick_loop.h"
#include "dungeon/generation.h"
#include "items/appearance.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/character_creation.h"
#include "lifecycle/character_name.h"
#include "lifecycle/cpu_time.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/game_folder.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/memory_reserve.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/save_game.h"
#include "lifecycle/stack_room.h"
#include "lifecycle/termination.h"
#include "lifecycle/title_menu.h"
#include "lifecycle/tutorial.h"
#include "monsters/monster_descriptions.h"

namespace {

bool argIs(std::size_t index, const char* text) {
    return index < programArgs.size() && std::strcmp(programArgs[index], text) == 0;
}

void writeStdout(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Texts written to standard output stand on the terminal only once curses
// has let go of it: a curses key read would paint its own screen over them.
[[noreturn]] void quitWithPlainText(std::initializer_list<const char*> texts) {
    terminalEnd();
    for (const char* text : texts) writeStdout(text);
    terminalReadKeyAfterEnd();
    fatalQuit();
}

[[noreturn]] void refuseColourlessTerminal() {
    const char* dashes = "---------------------------------------------------------------------------";
    quitWithPlainText({dashes, "\n", "Your terminal program doesn't support the minimum requirement of 16 colors!\n",
                       "                             Press a key to exit                           \n", dashes});
}

void refuseSmallTerminal() {
    printTextAt("Your terminal is too small. Please resize it to 80x25 or larger.", 6, 2, Red);
    quitWithMessage("You'll have to restart the game after that.", 16, 3);
}

void findArrowItemType() {
    for (int row = 0; row < ItemTypeCount; ++row) {
        if (std::strcmp(itemTypes[row].name, "arrow") == 0) {
            arrowItemType = row;
            return;
        }
    }
    quitWithPlainText({"Error no arrow data found. Press a key."});
}

// Loads the named player's saved game, or creates him: true for a new game.
// His save, his character and his removal all go by the name cut to the
// length a name has; his folder "Data/<name>/" keeps the whole argument.
bool startNamedPlayer() {
    saveName = cutName(programArgs[1]);
    // Only no save at all makes a new character: a save this game may not
    // open is another player's or a damaged disk's, and something else at
    // its name (a link, dangling or not, a FIFO, a folder) was put there by
    // somebody: loadGame refuses both, and the first save would replace it.
    if (!somethingAtPath(saveFilePath(saveName).c_str())) {
        createCharacter();
        return true;
    }
    printTextAt("Loading...", 30, 5, Cyan);
    terminalRefresh();
    // A failed load must not go on to a new character, which would write
    // over the save when it is saved.
    if (!loadGame(saveName.c_str())) fatalQuit();
    clearScreen();
    dungeon[player.floorIndex].drawRemembered();
    return false;
}

void startNewGame() {
    printTextAt("Generating dungeon, please wait...", 23, 10, White);
    terminalRefresh();
    std::string postMortemPath;
    int firstRun = -1;
    buildPostMortemPath(postMortemPath, firstRun);
    shufflePotionAppearances();
    shuffleWandAppearances();
    shuffleAccessoryAppearances();
    player.applyTrainingToSkills(0);
    generateDungeon();
    player.placeOnUpStairs();
    dungeon[player.floorIndex].at(player.x, player.y).occupied = 1;
    clearScreen();
    if (firstRun == 0) showTutorial(false);
    // A new player starts ready to act, so that the greeting is still on
    // screen when his first key is read.
    player.energy = player.actionCost;
    if (!commandHasKey(Help)) {
        messageLog.appendWord("Good luck in the depths. ");
        return;
    }
    messageLog.appendWord("Good luck in the depths. Press ");
    char key[8];
    std::snprintf(key, sizeof key, "'%c' ", keyBindings[Help]);
    messageLog.appendWord(key);
    messageLog.appendWord("for help. ");
}

// What every way out does: the monsters freed, the terminal restored.
void leaveGame() {
    if (monsterList) freeMonsterList();
    terminalEnd();
}

}  // namespace

bool isNamedPlayerGame() { return programArgs.size() >= 2 && argIs(0, "-name"); }

int recordGameStartTime() {
    gameStartTime = static_cast<std::int32_t>(std::time(nullptr));
    return gameStartTime;
}

void fatalQuit() {
    // A want of memory ends the program through the request it made, at
    // the game's next safe point: the player is told why.
    if (memoryShortageRequest()) quitSaying(wantOfMemoryText());
    // A game loaded from the title menu and never saved since is not lost
    // with the program.
    const char* loadedGameBack = putLoadedGameBack();
    leaveGame();
    std::fputs(loadedGameBack, stderr);
    std::exit(1);
}

void quitSaying(const char* line) {
    const char* loadedGameBack = putLoadedGameBack();
    leaveGame();
    writeWrapped(stderr, line);
    std::fputs(loadedGameBack, stderr);
    std::exit(1);
}

namespace {

// A limit a player may set on the game's memory, and what the game needs
// under it.
struct MemoryLimit {
    int resource;
    const char* option;
    std::size_t neededKb;
    const char* what;
};

constexpr MemoryLimit memoryLimits[] = {
    {RLIMIT_AS, "-v", AddressSpaceNeededKb, "of address space"},
    {RLIMIT_DATA, "-d", DataNeededKb, "of data"},
};

// The limit the player set, in KB; 0 where there is none (or it cannot be
// read).
std::size_t setLimitKb(const MemoryLimit& limit) {
    rlimit set{};
    if (::getrlimit(limit.resource, &set) != 0 || set.rlim_cur == RLIM_INFINITY) return 0;
    // A limit below 1 KB is a limit all the same.
    return std::max<std::size_t>(1, static_cast<std::size_t>(set.rlim_cur / 1024));
}

// Whether the player set this limit lower than the game needs.
bool limitBelowNeed(const MemoryLimit& limit) {
    const std::size_t kb = setLimitKb(limit);
    return kb != 0 && kb < limit.neededKb;
}

}  // namespace

const char* memoryLimitAdvice() {
    static char text[256];
    text[0] = '\0';
    std::size_t used = 0;
    const auto add = [&](const char* piece) {
        const int added = std::snprintf(text + used, sizeof text - used, "%s", piece);
        if (added > 0) used = std::min(sizeof text - 1, used + static_cast<std::size_t>(added));
    };
    // A limit below the game's need is named with that need. Where none is,
    // the game may have needed more than usual (a long game's save): every
    // limit the player set is named, with its need added on top of it, as
    // room enough for the game's whole need again. Without any limit there
    // is nothing the player could raise.
    bool anyBelowNeed = false;
    for (const MemoryLimit& limit : memoryLimits) anyBelowNeed = anyBelowNeed || limitBelowNeed(limit);
    const auto named = [&](const MemoryLimit& limit) {
        return anyBelowNeed ? limitBelowNeed(limit) : setLimitKb(limit) != 0;
    };
    // The amounts first, then the limits to raise, each list joined by "and".
    bool any = false;
    for (const bool amounts : {true, false}) {
        const char* joint = !amounts ? ": raise " : anyBelowNeed ? "The game needs about " : "The game needs more than the ";
        for (const MemoryLimit& limit : memoryLimits) {
            if (!named(limit)) continue;
            const std::size_t setKb = setLimitKb(limit);
            char piece[64];
            if (amounts) {
                const std::size_t shownKb = anyBelowNeed ? limit.neededKb : setKb;
                // Under 1 MB a figure in KB says more than "0 MB".
                if (shownKb < 1024) {
                    std::snprintf(piece, sizeof piece, "%zu KB %s", shownKb, limit.what);
                } else {
                    std::snprintf(piece, sizeof piece, "%zu MB %s", (shownKb + 1023) / 1024, limit.what);
                }
            } else {
                const std::size_t raiseToKb =
                    anyBelowNeed ? limit.neededKb : (setKb + 1023) / 1024 * 1024 + limit.neededKb;
                std::snprintf(piece, sizeof piece, "ulimit %s to %zu", limit.option, raiseToKb);
            }
            add(joint);
            add(piece);
            joint = " and ";
            any = true;
        }
        if (amounts && any && !anyBelowNeed) add(" it may have");
    }
    if (any) add(" or more.");
    return text;
}

const char* openFilesLimitAdvice() {
    rlimit set{};
    if (::getrlimit(RLIMIT_NOFILE, &set) != 0 || set.rlim_cur == RLIM_INFINITY || set.rlim_cur >= OpenFilesNeeded)
        return "";
    // The figure is written out, so that the text takes no memory.
    static_assert(OpenFilesNeeded == 64, "the advice names the figure");
    return "The game needs about 64 open files: raise ulimit -n to 64 or more.";
}

const char* wantOfMemoryText() {
    static char text[320];
    const char* advice = memoryLimitAdvice();
    std::snprintf(text, sizeof text, "%s%s%s", std::strerror(ENOMEM), advice[0] == '\0' ? "" : ". ", advice);
    return text;
}

void quitWithMessage(const std::string& text, int x, int y) {
    printTextAt(text, x, y, Red);
    printTextAt("Press a key to exit.", 28, 5, Red);
    terminalRefresh();
    waitForAnyKey();
    fatalQuit();
}

void refuseUnreadableFile(const std::string& name, int reason, int row) {
    const std::string text = unreadableFileText(name, reason);
    quitWithMessage(text, centredColumn(text), row);
}

void takeProgramArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) programArgs.push_back(argv[i]);
    if (programArgs.empty()) programArgs.push_back("Noargs");
}

void initGame() {
    // Before the first screen: a hang-up or a terminate request at any of
    // the screens before the game (the hall of fame of "-scores", the
    // refusals of the terminal) ends the program with the terminal given
    // back, instead of killing it with the terminal left in the game's modes.
    answerEverySignal();
    writeStdout("...");
    dataVersion = 105;
    mainWindow = terminalStart();
    terminalSetCursor(accessibilityFileExists() ? 1 : 0);
    if (!terminalHasColours()) refuseColourlessTerminal();
    terminalStartColours();
    initColourPairs();
    if (argIs(0, "-scores")) {
        loadHallOfFame(hallOfFame);
        showHallOfFame(hallOfFame);
    }
    printTextAt("Initializing game, please wait... ", 20, 10, White);
    terminalNoEcho();
    terminalKeypad(true);
    if (terminalColumns() < 80 || terminalLines() < 25) refuseSmallTerminal();
    recordGameStartTime();
    monsterList = nullptr;
    loadMonsterTypes(monsterTypes);
    loadItemTypes(itemTypes);
    mapItemTypeColours(itemTypes);
    loadKeyBindings();
    loadHallOfFame(hallOfFame);
    findArrowItemType();
    clearScreen();
    initItemPrefixes();
    monsterDescription("rat");
    char version[32];
    std::snprintf(version, sizeof version, "Version %d.0%d", dataVersion / 100, dataVersion % 100);
    printTextAt(version, 60, 24, DarkGrey);
    terminalRefresh();

    bool newGame = argIs(0, "-name") ? startNamedPlayer() : runTitleMenu();
    if (newGame) startNewGame();
    player.updateDerivedStats();
    fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
    refreshGameScreen();
    if (!newGame) {
        // A game saved in the middle of a monster's death that waits for the
        // player's choices holds the game from before that death (with the
        // command of his that brought it done): the death is carried out
        // now, before his first move, as it would have been had he pressed
        // on.
        notePlayerTurnsOver(false);
        handleDeathsOfPlayerFloor();
        // After the last wait before the first command (the screen's low hit
        // points warning, the death's), so that a save made at it holds the
        // loaded energy.
        giveBackPaidAction(player);
    }
    // A loaded game is under way since its load.
    gameUnderWay = true;
}

namespace {

int startAndRunGame(int argc, char** argv) {
    // Before any file is touched: a game installed for a game group settles
    // its folders itself, trusting nothing the player controls.
    const std::string refusal = settleGameFolder();
    if (!refusal.empty()) {
        writeWrapped(stderr, refusal.c_str());
        return 1;
    }
    takeProgramArgs(argc, argv);
    if (argIs(0, "-name") && programArgs.size() == 1) {
        writeStdout("Provide a name too.");
        return -1;
    }
    if (argIs(0, "-name") && !usableName(programArgs[1])) {
        writeStdout("That name can't be used.");
        return -1;
    }
    // Before the save is looked for, and before curses takes the terminal,
    // so that the refusal stands on it after the program ends.
    if (argIs(0, "-name") && !claimPlayerName(programArgs[1])) {
        writeWrapped(stderr, nameRefusalText(programArgs[1]).c_str());
        return 1;
    }
    initGame();
    for (;;) runTick();
}

}  // namespace

int runGame(int argc, char** argv) {
    // First of all, so that no need of the game finds the address space
    // full while the stack's room and the reserve could still be had.
    const StackRoom stack = makeStackRoom();
    // Before the game can be under way: a limit on processor time warns in
    // time for the save, or the game does not start.
    const CpuLimitRoom cpuRoom = leaveTimeToSaveBeforeTheCpuLimit();
    // The lines here are formatted apart and written with fputs: fprintf to
    // the unbuffered standard error takes a frame of 8 KB, more than a small
    // stack limit leaves, and the stack may have no room to grow.
    if (stack == StackRoom::OverStackLimit) {
        char line[128];
        std::snprintf(line, sizeof line, "The game needs a stack of about %zu KB: raise ulimit -s to %zu or more.\n",
                      StackLimitAdvisedKb, StackLimitAdvisedKb);
        std::fputs(line, stderr);
        return 1;
    }
    if (stack == StackRoom::NoAddressSpace || !takeMemoryReserve()) {
        writeWrapped(stderr, wantOfMemoryText());
        return 1;
    }
    if (cpuRoom != CpuLimitRoom::Enough) {
        writeWrapped(stderr, cpuLimitRefusal());
        return 1;
    }
    try {
        return startAndRunGame(argc, argv);
    } catch (const std::bad_alloc&) {
        // A want of memory that nothing on its way could answer (a player's
        // own limit on it). What the game holds may be half way through an
        // action, and a save needs more memory still: the program ends as
        // a killed one does, only with the terminal given back and why.
        quitSaying(wantOfMemoryText());
    }
}
