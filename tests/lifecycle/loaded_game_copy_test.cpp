// The copy a title-menu load keeps of the save it takes away: out of every
// load's reach, dropped by a save that replaces it or an end for good, and
// put back by any other end, whose last words say where the game is.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/line_wrap.h"
#include "core/startup.h"
#include "core/terminal.h"
#include "lifecycle/loaded_game_copy.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"
#include "lifecycle/signal_answers.h"
#include "lifecycle/termination.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_terminal.h"

namespace {

using LoadedGameCopy = SaveTest;

// The text, as the game breaks it at 80 columns for standard error.
std::string wrapped(const std::string& text) {
    std::string lines;
    for (const std::string& line : wrapWords(text)) lines += line + "\n";
    return lines;
}

bool screenHolds(const std::string& text) { return memterm::screenText().find(text) != std::string::npos; }

// What an end leaves at the save's name.
enum class SaveLeft { AsLoaded, Newer, None };

// Loads Tess from the title menu in a fresh game state.
void loadFromTheTitleMenu() {
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    if (!loadGame("Tess")) std::_Exit(5);
}

TEST_F(LoadedGameCopy, ATitleMenuLoadSetsTheSaveAsideUntilASaveReplacesIt) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    resetGameState();
    dataVersion = 105;
    memterm::reset();
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_FALSE(exists("Tess.shd"));
    EXPECT_EQ(readFile("Tess.shd.loaded"), file);
    EXPECT_TRUE(loadedGameCopyPending());

    ASSERT_TRUE(writeSave());
    EXPECT_TRUE(exists("Tess.shd"));
    EXPECT_FALSE(exists("Tess.shd.loaded"));
    EXPECT_FALSE(loadedGameCopyPending());

    // A named game keeps its save as it plays, and sets nothing aside.
    resetGameState();
    dataVersion = 105;
    programArgs = {"-name", "Tess"};
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_TRUE(exists("Tess.shd"));
    EXPECT_FALSE(exists("Tess.shd.loaded"));
    EXPECT_FALSE(loadedGameCopyPending());
}

// A copy left by a game that ended unseen is loaded by nothing, and the title
// menu says where it is and what lets it load, the name given back.
TEST_F(LoadedGameCopy, ACopyLeftBehindIsRefusedByTheTitleMenuAndLeftAlone) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    const struct {
        const char* what;
        bool saveToo;
        const char* advice;
    } cases[] = {
        {"the copy alone", false, "Renamed to Tess.shd, it loads again."},
        {"a save beside it", true, "Tess.shd is there too: keep the one to play as Tess.shd, and move the other away."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameState();
        std::filesystem::remove("Tess.shd");
        scratch->write("Tess.shd.loaded", file);
        if (c.saveToo) scratch->write("Tess.shd", file);
        dataVersion = 105;
        memterm::reset();
        memterm::pushKey(' ');
        EXPECT_FALSE(loadGame("Tess"));
        EXPECT_EQ(memterm::pendingKeys(), 0u);
        EXPECT_TRUE(screenHolds("Tess.shd.loaded keeps Tess's game as the last load found it: that game ended"));
        for (const std::string& line : wrapWords(c.advice)) EXPECT_TRUE(screenHolds(line)) << line;
        EXPECT_EQ(readFile("Tess.shd.loaded"), file);
        EXPECT_EQ(exists("Tess.shd"), c.saveToo);
        EXPECT_FALSE(loadedGameCopyPending());
        // The name was given back: this game may claim it again.
        EXPECT_TRUE(claimPlayerName("Tess"));
        givePlayerNameBack("Tess");
    }
    // The named player's game loads his save and leaves the copy as it is.
    resetGameState();
    scratch->write("Tess.shd", file);
    scratch->write("Tess.shd.loaded", file);
    dataVersion = 105;
    programArgs = {"-name", "Tess"};
    ASSERT_TRUE(loadGame("Tess"));
    EXPECT_EQ(readFile("Tess.shd.loaded"), file);
}

// After a title-menu load, every end settles the copy: one that saves or
// ends the game for good drops it; one whose save fails, or that saves
// nothing, puts it back and says so.
TEST_F(LoadedGameCopy, EveryEndOfATitleMenuGameLeavesItLoadable) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    // The save's size as the advice gives it, rounded up to 100 KB.
    const std::string aboutKb = std::to_string((file.size() + 102399) / 102400 * 100);
    const std::string back = "The game as it was loaded is back in Tess.shd.";
    const std::string kept = "The game as it was loaded is kept in Tess.shd.loaded: renamed to Tess.shd, it loads again.";
    const auto endOnRequest = [] {
        memterm::pushSignal(SIGTERM);
        terminalReadKey();
    };
    const struct {
        const char* what;
        std::function<void()> end;
        std::string errors;
        SaveLeft save;
        bool copyLeft = false;
    } cases[] = {
        {"a request whose save fails",
         [&endOnRequest] {
             injectWriteFault(WriteFault::AfterBytes, 0);
             endOnRequest();
         },
         wrapped("Saving failed: Can't write Tess.shd.tmp: No space left on device. The save needs about " + aboutKb +
                 " KB free on its disk.") +
             wrapped(back),
         SaveLeft::AsLoaded},
        {"a request whose save fails under a file size limit lowered after the load",
         [&endOnRequest] {
             const rlimit limit{1024, RLIM_INFINITY};
             if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
             endOnRequest();
         },
         wrapped("Saving failed: Can't write Tess.shd.tmp: File too large. The save needs about " + aboutKb +
                 " KB: raise ulimit -f to 98304 or more.") +
             wrapped(back),
         SaveLeft::AsLoaded},
        {"a request whose save fails, something at the save's name",
         [&endOnRequest] {
             injectWriteFault(WriteFault::Rename);
             std::filesystem::create_directory("Tess.shd");
             endOnRequest();
         },
         wrapped("Saving failed: Can't rename Tess.shd.tmp: Input/output error") + wrapped(kept), SaveLeft::None, true},
        {"a request whose save works", endOnRequest, "", SaveLeft::Newer},
        {"an end that saves nothing", [] { fatalQuit(); }, wrapped(back), SaveLeft::AsLoaded},
        {"a quit without saving",
         [] {
             memterm::pushKey('Y');
             quitWithoutSavingCommand(player);
         },
         "", SaveLeft::None},
        {"a death", [] { forgetSavedGame(); fatalQuit(); }, "", SaveLeft::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("Tess.shd");
        std::filesystem::remove("Tess.shd.loaded");
        scratch->write("Tess.shd", file);
        const ChildOutcome outcome = runInChild([&c] {
            loadFromTheTitleMenu();
            answerEverySignal();
            std::signal(SIGXFSZ, SIG_IGN);
            c.end();
            std::_Exit(4);  // the game went on
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.exitCode << " " << outcome.signal;
        EXPECT_EQ(outcome.errors, c.errors);
        EXPECT_EQ(exists("Tess.shd.loaded"), c.copyLeft);
        switch (c.save) {
            case SaveLeft::AsLoaded: EXPECT_EQ(readFile("Tess.shd"), file); break;
            case SaveLeft::Newer:
                EXPECT_TRUE(exists("Tess.shd"));
                EXPECT_NE(readFile("Tess.shd"), file);
                break;
            case SaveLeft::None: EXPECT_FALSE(std::filesystem::is_regular_file("Tess.shd")); break;
        }
        if (c.copyLeft) {
            EXPECT_EQ(readFile("Tess.shd.loaded"), file);
        }
    }
}

// A named player's game keeps its save as it plays: an end whose save fails
// says that the save written last is the one left.
TEST_F(LoadedGameCopy, ANamedGameWhoseSaveFailsAtTheEndSaysItsLastSaveIsLeft) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    const ChildOutcome outcome = runInChild([] {
        resetGameState();
        dataVersion = 105;
        programArgs = {"-name", "Tess"};
        memterm::reset();
        if (!loadGame("Tess")) std::_Exit(5);
        answerEverySignal();
        injectWriteFault(WriteFault::AfterBytes, 0);
        memterm::pushSignal(SIGTERM);
        terminalReadKey();
        std::_Exit(4);
    });
    EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.exitCode << " " << outcome.signal;
    EXPECT_TRUE(outcome.errors.starts_with("Saving failed: Can't write Tess.shd.tmp: No space left on device"))
        << outcome.errors;
    EXPECT_TRUE(outcome.errors.ends_with("\nTess.shd keeps the game as it was saved last.\n")) << outcome.errors;
    EXPECT_EQ(readFile("Tess.shd"), file);
}

// A crash of the game's own puts the game as loaded back from its handler,
// and still ends by its signal; a crash signal another process sends is a
// request to end, which saves the game.
TEST_F(LoadedGameCopy, ACrashPutsTheGameAsLoadedBackASentCrashSignalSaves) {
    writePackedSave("Tess", image());
    const Bytes file = readFile("Tess.shd");
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent by another process" : "an abort of the game's own");
        std::filesystem::remove("Tess.shd.loaded");
        scratch->write("Tess.shd", file);
        const ChildOutcome outcome = runInChild([sent] {
            loadFromTheTitleMenu();
            answerEverySignal();
            if (!sent) std::abort();
            const pid_t game = ::getpid();
            const pid_t sender = ::fork();
            if (sender == 0) {
                ::kill(game, SIGSEGV);
                std::_Exit(0);
            }
            ::waitpid(sender, nullptr, 0);
            actOnTerminateRequest();
            std::_Exit(4);  // the request was not there
        });
        EXPECT_FALSE(exists("Tess.shd.loaded"));
        ASSERT_TRUE(exists("Tess.shd"));
        if (sent) {
            EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.exitCode << " " << outcome.signal;
            EXPECT_NE(readFile("Tess.shd"), file);
        } else {
            EXPECT_EQ(outcome.signal, SIGABRT);
            EXPECT_NE(outcome.errors.find("The game as it was loaded is back in Tess.shd."), std::string::npos)
                << outcome.errors;
            EXPECT_EQ(readFile("Tess.shd"), file);
        }
    }
}

}  // namespace
